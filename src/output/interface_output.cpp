/*
 * Turns the marked residues of a candidate list into text in two forms: a small file per side for
 * one conformation, and tab-separated table rows. Both walk the first nbCand pointers in list
 * order and keep a residue only when its isCandidate is 1. Table rows are built afresh by
 * formatTableRows or copied from a TableRowTexts; both get their columns from
 * appendResidueColumns, so they agree. Only writeInterfaceFiles writes to disk.
 */
#include "output/interface_output.h"

#include <charconv>
#include <string_view>

#include "io/file_io.h"

namespace ostrel {

std::string interfaceFileName(const RunSettings& settings, const char* side, std::int32_t numConf) {
    return settings.outputDir + "/" + settings.receptor + "-" + settings.ligand + "_" + side + "_" +
           std::to_string(numConf) + "_dockinter.txt";
}

// Replaces whatever out held, whereas the table functions append to it.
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

std::string tableFileName(const RunSettings& settings) { return pairFileName(settings, "_interface.tsv"); }

void appendResidueColumns(const Residue& res, std::string& out) {
    // A blank or NUL chain adds nothing, but the tab after it is still written, so the later
    // columns keep their places.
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

TableRowTexts::TableRowTexts(const char* side, const std::vector<Residue>& residues) {
    // One entry more than residues: the last marks where the final text ends.
    start_.reserve(residues.size() + 1);
    for (const Residue& res : residues) {
        start_.push_back(text_.size());
        text_.append("\t").append(side).append("\t");
        appendResidueColumns(res, text_);
        text_.push_back('\n');
    }
    start_.push_back(text_.size());
}

void TableRowTexts::format(std::int32_t numConf, const Residue* first, const CandidateList& cand, std::int32_t nbCand,
                           std::string& out) const {
    // Room for any 32-bit number: the longest, -2147483648, takes 11 characters, so to_chars
    // cannot fail here.
    char number[16];
    const std::to_chars_result end = std::to_chars(number, number + sizeof number, numConf);
    const std::string_view conf(number, static_cast<std::size_t>(end.ptr - number));
    for (std::int32_t i = 0; i < nbCand; ++i) {
        const Residue* res = cand[static_cast<std::size_t>(i)];
        if (res->isCandidate != 1) continue;
        // The position in the copy is the index into start_, so first must be that copy's element
        // 0. The mark is read from the copy, the row's text from the residues given to the
        // constructor.
        const std::size_t r = static_cast<std::size_t>(res - first);
        out.append(conf).append(text_, start_[r], start_[r + 1] - start_[r]);
    }
}

void writeInterfaceFiles(const RunSettings& settings, std::int32_t numConf, const InterfaceLists& lists,
                         std::string& text) {
    formatInterface(lists.lig, lists.nbLig, text);
    // In place: a stop or a failure still removes a file cut short.
    writeWholeFile(interfaceFileName(settings, "lig", numConf), text, nullptr, OpenReport::plain, Placement::inPlace);
    formatInterface(lists.rec, lists.nbRec, text);
    writeWholeFile(interfaceFileName(settings, "rec", numConf), text, nullptr, OpenReport::plain, Placement::inPlace);
}

}  // namespace ostrel
