#include "models/models.h"

#include <algorithm>
#include <optional>

#include "propensity/propensity.h"
#include "core/error.h"
#include "io/file_io.h"
#include "io/pdb_io.h"
#include "io/structure_io.h"
#include "output/model_pdb.h"
#include "output/pdb_columns.h"

namespace ostrel {

namespace {

constexpr const char* chainLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

bool holds(const std::vector<std::string>& chains, const std::string& chain) {
    return std::find(chains.begin(), chains.end(), chain) != chains.end();
}

// The receptor's atoms, then the placed ligand's, its chains renamed: the model
// as one structure, for the mmCIF writer.
Structure complexOf(const Structure& rec, const Structure& placed, const ChainRenaming& chains) {
    Structure model = rec;
    auto append = [](auto& to, const auto& from) { to.insert(to.end(), from.begin(), from.end()); };
    for (Residue res : placed.residues) {
        const std::string name = chains.of(chainName(res));
        res.chain = name.empty() ? ' ' : name[0];
        res.longChain.fill('\0');
        if (name.size() > 1) name.copy(res.longChain.data(), res.longChain.size() - 1);
        res.firstAtom += rec.nbAtom;
        model.residues.push_back(res);
    }
    append(model.x, placed.x), append(model.y, placed.y), append(model.z, placed.z);
    append(model.atomName, placed.atomName), append(model.idAtom, placed.idAtom);
    // The per-atom columns as read: kept when both have them, else left out.
    auto both = [&](auto& to, const auto& from) {
        if (to.empty() || from.empty()) {
            to.clear();
        } else {
            append(to, from);
        }
    };
    both(model.serialText, placed.serialText), both(model.altLoc, placed.altLoc);
    both(model.occupancy, placed.occupancy), both(model.bFactor, placed.bFactor);
    both(model.element, placed.element);
    // One run of serials over both molecules, as in the PDB models.
    model.serialText.clear();
    for (std::size_t a = 0; a < model.idAtom.size(); ++a) model.idAtom[a] = static_cast<std::int32_t>(a + 1);
    model.nbRes = static_cast<std::int32_t>(model.residues.size());
    model.nbAtom = rec.nbAtom + placed.nbAtom;
    return model;
}

}  // namespace

ChainRenaming chainRenaming(const Structure& pdbR, const Structure& pdbL) {
    const std::vector<std::string> rec = chainNames(pdbR);
    std::vector<std::string> used = rec;
    for (const std::string& c : chainNames(pdbL)) used.push_back(c);
    ChainRenaming chains;
    for (const std::string& c : chainNames(pdbL)) {
        if (!holds(rec, c)) continue;
        const char* letter = chainLetters;
        while (*letter != '\0' && holds(used, std::string(1, *letter))) ++letter;
        if (*letter == '\0') {
            fail("Cannot write the models: no chain letter is left for ligand chain " + c +
                 ", which the receptor uses too\n");
        }
        chains.renamed.emplace_back(c, std::string(1, *letter));
        used.emplace_back(1, *letter);
    }
    return chains;
}

std::string chainRenamingWarning(const ChainRenaming& chains) {
    if (chains.renamed.empty()) return {};
    std::string from, to;
    for (const auto& [read, written] : chains.renamed) {
        from += (from.empty() ? "" : ", ") + read;
        to += (to.empty() ? "" : ", ") + written;
    }
    const bool one = chains.renamed.size() == 1;
    return "In the models, ligand chain" + std::string(one ? " " : "s ") + from + (one ? " is" : " are") +
           " written as " + to + ": the receptor has chain" + (one ? " " : "s ") + from + " too\n";
}

ModelWriter::ModelWriter(const RunSettings& settings, const Structure& pdbR, const Structure& pdbL,
                         const std::vector<QualityReference>* quality)
    : settings_(settings),
      recLines_(readAtomLines(structurePath(settings.pdbDir, settings.receptor), pdbR)),
      ligLines_(readAtomLines(structurePath(settings.pdbDir, settings.ligand), pdbL)),
      pdbR_(pdbR),
      chains_(chainRenaming(pdbR, pdbL)),
      quality_(quality),
      inputs_(runInputs(settings)) {
    std::vector<std::string> replaced;
    // ZDOCK's marked files keep atom types and charges there: PyMOL reads them
    // as occupancy and B-factor, gemmi refuses the file.
    const std::pair<std::vector<std::string>*, const std::string*> structures[] = {{&recLines_, &settings.receptor},
                                                                                  {&ligLines_, &settings.ligand}};
    for (const auto& [lines, name] : structures) {
        if (std::all_of(lines->begin(), lines->end(), [](const std::string& l) { return hasPdbTail(l); })) continue;
        for (std::string& line : *lines) line = withPlainTail(line);
        replaced.push_back(structurePath(settings.pdbDir, *name));
    }
    if (replaced.empty()) return;
    warnings_ = "In the models, columns 55-80 of " + replaced[0] + (replaced.size() > 1 ? " and " + replaced[1] : "") +
                " do not read as PDB values (ZDOCK's atom types, say): written as occupancy 1.00, temperature "
                "factor 0.00 and the element of the atom name\n";
}

bool ModelWriter::asMmcif() const { return recLines_.empty() || ligLines_.empty(); }

std::string ModelWriter::path(const std::string& name) const {
    return settings_.modelsDir + "/" + settings_.receptor + "-" + settings_.ligand + "_" + name +
           (asMmcif() ? ".cif" : ".pdb");
}

void ModelWriter::write(const std::string& path, const Structure& placed, ModelRemarks remarks,
                        std::vector<QualityWork>* work) const {
    for (const std::string& input : inputs_) {
        if (sameFile(path, input)) fail("Refusing to write the model to " + path + ": it is the input file " + input + "\n");
    }
    if (quality_ != nullptr && work != nullptr) remarks.quality = measureBestMapping(*quality_, placed, *work);
    remarks.zdockEnergy = settings_.zdock && remarks.energy.has_value();
    if (asMmcif()) {
        const std::string name = path.substr(path.rfind('/') + 1);
        writeWholeFile(path, formatModelMmcif(complexOf(pdbR_, placed, chains_), chains_, remarks,
                                              name.substr(0, name.size() - 4)));
    } else {
        writeWholeFile(path, formatModel(recLines_, ligLines_, placed, chains_, remarks));
    }
}

namespace {

class ModelsConsumer : public PoseConsumer {
public:
    explicit ModelsConsumer(const ModelWriter& writer) : writer_(writer) {
        if (writer.quality() != nullptr) work_ = makeQualityWorks(*writer.quality());
    }

    void addPose(const PoseView& pose, std::string&) override {
        ModelRemarks remarks;
        remarks.conf = pose.conf;
        if (writer_.withEnergy()) remarks.energy = pose.energy;
        writer_.write(writer_.path(std::to_string(pose.conf)), pose.placed, remarks, work_ ? &*work_ : nullptr);
    }

private:
    const ModelWriter& writer_;
    std::optional<std::vector<QualityWork>> work_;
};

}  // namespace

std::unique_ptr<PoseConsumer> ModelsAnalysis::makeConsumer() const { return std::make_unique<ModelsConsumer>(*writer_); }

}  // namespace ostrel
