#include "output/interface_output.h"

#include "io/file_io.h"

namespace ostrel {

std::string interfaceFileName(const RunSettings& settings, const char* side, std::int32_t numConf) {
    return settings.outputDir + "/" + settings.receptor + "-" + settings.ligand + "_" + side + "_" +
           std::to_string(numConf) + "_dockinter.txt";
}

void formatInterface(const CandidateList& cand, std::int32_t nbCand, std::string& out) {
    out.clear();
    for (std::int32_t i = 0; i < nbCand; ++i) {
        const Residue& res = *cand[static_cast<std::size_t>(i)];
        if (res.isCandidate != 1) continue;
        out.append(res.resName.data());
        out.push_back(' ');
        out.append(res.idRes.data());
        out.push_back(' ');
        out.append(chainName(res));
        out.push_back('\n');
    }
}

std::string tableFileName(const RunSettings& settings) {
    return settings.outputDir + "/" + settings.receptor + "-" + settings.ligand + "_interface.tsv";
}

void appendResidueColumns(const Residue& res, std::string& out) {
    if (res.chain != ' ' && res.chain != '\0') out.append(chainName(res));
    out.append("\t").append(trimBlanks(res.resName.data())).append("\t");
    out.append(residueNumber(res)).append("\t");
    if (insertionCode(res) != ' ') out.push_back(insertionCode(res));
}

void formatTableRows(std::int32_t numConf, const char* side, const CandidateList& cand, std::int32_t nbCand,
                     std::string& out) {
    const std::string conf = std::to_string(numConf);
    for (std::int32_t i = 0; i < nbCand; ++i) {
        const Residue& res = *cand[static_cast<std::size_t>(i)];
        if (res.isCandidate != 1) continue;
        out.append(conf).append("\t").append(side).append("\t");
        appendResidueColumns(res, out);
        out.push_back('\n');
    }
}

void writeInterfaceFiles(const RunSettings& settings, std::int32_t numConf, const InterfaceLists& lists,
                         std::string& text) {
    formatInterface(lists.lig, lists.nbLig, text);
    writeWholeFile(interfaceFileName(settings, "lig", numConf), text, nullptr, OpenReport::plain);
    formatInterface(lists.rec, lists.nbRec, text);
    writeWholeFile(interfaceFileName(settings, "rec", numConf), text, nullptr, OpenReport::plain);
}

}  // namespace ostrel
