/*
 * Chooses the poses to write as models and writes them, one file each and then one ensemble.
 * ModelWriter reads the atom lines and settles the chain renaming once, in its constructor; its
 * writing methods are const, so the workers can share it. ModelsAnalysis::setCounted marks the
 * chosen poses and keeps their order, each ModelsConsumer writes the marked poses it is handed,
 * and finish places the chosen poses again for the ensemble. So setCounted has to come before the
 * poses, and setPlacement before finish.
 */
#include "models/models.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "propensity/propensity.h"
#include "core/allocate.h"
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
    // The receptor goes first and unchanged, so its residues and atoms keep their indices; what
    // belongs to the ligand is appended behind them.
    Structure model = rec;
    auto append = [](auto& to, const auto& from) { to.insert(to.end(), from.begin(), from.end()); };
    for (Residue res : placed.residues) {
        const std::string name = chains.of(chainName(res));
        // The first character goes to chain, and a name of two or more characters also goes whole
        // to longChain. The fill before the copy clears the old name and leaves a closing null,
        // since at most size - 1 characters are copied.
        res.chain = name.empty() ? ' ' : name[0];
        res.longChain.fill('\0');
        if (name.size() > 1) name.copy(res.longChain.data(), res.longChain.size() - 1);
        // Atom indices now count from the receptor's first atom: with 1000 receptor atoms, a
        // ligand residue that began at atom 0 begins at 1000.
        res.firstAtom += rec.nbAtom;
        model.residues.push_back(res);
    }
    append(model.x, placed.x), append(model.y, placed.y), append(model.z, placed.z);
    append(model.atomName, placed.atomName), append(model.idAtom, placed.idAtom);
    // The per-atom columns as read: kept when both have them, else left out.
    auto both = [&](auto& to, const auto& from) {
        // A column that only one molecule has would be shorter than the atom list, and its entries
        // would then stand for the wrong atoms.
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

// Letters already in use are gathered from both molecules first, and each letter given out joins
// them, so no two renamed chains share one and none takes the name of a ligand chain that is kept.
// With receptor A, B and ligand A, B, the ligand's A becomes C and its B becomes D.
ChainRenaming chainRenaming(const Structure& pdbR, const Structure& pdbL) {
    const std::vector<std::string> rec = chainNames(pdbR);
    std::vector<std::string> used = rec;
    for (const std::string& c : chainNames(pdbL)) used.push_back(c);
    ChainRenaming chains;
    for (const std::string& c : chainNames(pdbL)) {
        // A chain that only the ligand has keeps its name and gets no entry.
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

// Builds both lists in the order of the renaming, so the names match by position: "ligand chains
// A, B are written as C, D".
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

// The settings and both structures are kept as references and must outlive the writer too, not
// just quality. The members are set in the order the header declares them, whatever the order
// written here.
ModelWriter::ModelWriter(const RunSettings& settings, const Structure& pdbR, const Structure& pdbL,
                         const std::vector<QualityReference>* quality)
    : settings_(settings),
      recLines_(readAtomLines(structurePath(settings.pdbDir, settings.receptor), pdbR)),
      ligLines_(readAtomLines(structurePath(settings.pdbDir, settings.ligand), pdbL)),
      pdbR_(pdbR),
      pdbL_(pdbL),
      chains_(chainRenaming(pdbR, pdbL)),
      quality_(quality),
      inputs_(runInputs(settings)) {
    std::vector<std::string> replaced;
    // ZDOCK's marked files keep atom types and charges there: PyMOL reads them
    // as occupancy and B-factor, gemmi refuses the file.
    const std::pair<std::vector<std::string>*, const std::string*> structures[] = {{&recLines_, &settings.receptor},
                                                                                   {&ligLines_, &settings.ligand}};
    for (const auto& [lines, name] : structures) {
        // One line whose tail does not read is enough to replace the tails of the whole structure,
        // so a model never mixes real and made-up values within a molecule. An empty list, as for
        // mmCIF, passes all_of and is skipped.
        if (std::all_of(lines->begin(), lines->end(), [](const std::string& l) { return hasPdbTail(l); })) continue;
        for (std::string& line : *lines) line = withPlainTail(line);
        replaced.push_back(structurePath(settings.pdbDir, *name));
    }
    if (replaced.empty()) return;
    warnings_ = "In the models, columns 55-80 of " + replaced[0] + (replaced.size() > 1 ? " and " + replaced[1] : "") +
                " do not read as PDB values (ZDOCK's atom types, say): written as occupancy 1.00, temperature "
                "factor 0.00 and the element of the atom name\n";
}

// One molecule without PDB lines is enough: the complex is a single file, so both then go into
// mmCIF.
bool ModelWriter::asMmcif() const { return recLines_.empty() || ligLines_.empty(); }

std::string ModelWriter::path(const std::string& name) const {
    return settings_.modelsDir + "/" + settings_.receptor + "-" + settings_.ligand + "_" + name +
           (asMmcif() ? ".cif" : ".pdb");
}

// remarks comes by value: the quality and the energy flag filled in here do not reach the caller's
// copy.
void ModelWriter::write(const std::string& path, const Structure& placed, ModelRemarks remarks,
                        std::vector<QualityWork>* work) const {
    // Compared with every input before anything is written, since writing the model would destroy
    // the structure or table it came from.
    for (const std::string& input : inputs_) {
        if (sameFile(path, input))
            fail("Refusing to write the model to " + path + ": it is the input file " + input + "\n");
    }
    if (quality_ != nullptr && work != nullptr) remarks.quality = measureBestMapping(*quality_, placed, *work);
    remarks.zdockEnergy = settings_.zdock && remarks.energy.has_value();
    if (asMmcif()) {
        // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole path is the
        // name. Its last four characters, ".cif", are then cut: "REC-LIG_12.cif" gives the data
        // block "REC-LIG_12".
        const std::string name = path.substr(path.rfind('/') + 1);
        writeWholeFile(path, formatModelMmcif(complexOf(pdbR_, placed, chains_), chains_, remarks,
                                              name.substr(0, name.size() - 4)));
    } else {
        writeWholeFile(path, formatModel(recLines_, ligLines_, placed, chains_, remarks));
    }
}

// nbModels 0 stands for "not given": 0 yields 10, 25 yields 25.
std::int32_t clusterModelCount(const RunSettings& settings) {
    return settings.nbModels != 0 ? settings.nbModels : defaultClusterModels;
}

std::string ModelWriter::ensemblePath() const {
    return settings_.modelsDir + "/" + settings_.receptor + "-" + settings_.ligand + "_models.pdb";
}

// Goes over the models twice, because all the remarks must stand before the first atom. With a
// native, each pose is placed once to measure its quality and once more to write its atoms. No
// models, or mmCIF ones, leave no file.
void ModelWriter::writeEnsemble(const std::vector<ModelRemarks>& models, const PlacePose& place,
                                std::vector<QualityWork>* work) const {
    if (!writesEnsemble() || models.empty()) return;
    const std::string path = ensemblePath();
    for (const std::string& input : inputs_) {
        if (sameFile(path, input))
            fail("Refusing to write the models to " + path + ": it is the input file " + input + "\n");
    }
    // One ligand copy serves all poses; each call of place overwrites it, so it must be used
    // before the next call.
    Structure placed = allocate_placedCopy(pdbL_);
    // The remarks lead the file: PDB readers take them from its head only.
    std::string head;
    for (std::size_t k = 0; k < models.size(); ++k) {
        ModelRemarks remarks = models[k];
        remarks.zdockEnergy = settings_.zdock && remarks.energy.has_value();
        if (quality_ != nullptr && work != nullptr) {
            place(remarks.conf, placed);
            remarks.quality = measureBestMapping(*quality_, placed, *work);
        }
        // The empty renaming keeps the chain remarks out of each model's block; they follow once,
        // for the whole file, after this loop.
        head += modelRemarks(remarks, ChainRenaming{}, "REMARK   model " + std::to_string(k + 1) + ": ");
    }
    for (const auto& [from, to] : chains_.renamed) head += "REMARK   ligand chain " + from + " written as " + to + "\n";
    OutputFile file(path);
    file.write(head);
    for (std::size_t k = 0; k < models.size(); ++k) {
        place(models[k].conf, placed);
        char line[32];
        // The number ends in column 14, as PDB's MODEL record wants it: ten characters, then four
        // for the number.
        std::snprintf(line, sizeof line, "MODEL     %4zu\n", k + 1);
        file.write(line);
        file.write(modelAtomLines(recLines_, ligLines_, placed, chains_));
        file.write("ENDMDL\n");
    }
    file.write("END\n");
    file.close();
}

// Fills chosen_ for the workers and order_ for the ensemble from one selection, so both cover the
// same poses. Calling it again starts both afresh.
void ModelsAnalysis::setCounted(const DockingResults& docking, const std::vector<std::int32_t>& counted) {
    const RunSettings& settings = writer_->settings();
    const std::int64_t n = static_cast<std::int64_t>(counted.size());
    // Stops before any file is written: 1,000 conformations pass, 1,001 need -nbModels.
    if (settings.nbModels == 0 && n > modelsWithoutAsking) {
        fail("Option -models would write " + std::to_string(n) +
                 " models, one per counted conformation: give -nbModels " + std::to_string(n) +
                 " to write them all, or -nbModels N for the N best, or -cluster\n",
             exitUsage);
    }
    // Without energies this copy stays in the order of counted, and the cut below takes its first
    // N.
    std::vector<std::int32_t> best = counted;
    const bool withEnergy = writer_->withEnergy();
    if (withEnergy) {
        // Best first, the lower number on ties, as -top takes them.
        std::stable_sort(best.begin(), best.end(), [&](std::int32_t a, std::int32_t b) {
            return docking.energy[static_cast<std::size_t>(a)] < docking.energy[static_cast<std::size_t>(b)];
        });
    }
    if (settings.nbModels != 0 && best.size() > static_cast<std::size_t>(settings.nbModels)) {
        best.resize(static_cast<std::size_t>(settings.nbModels));
    }
    // One flag per slot, unlisted ones included, so a conformation number is its own index.
    chosen_.assign(docking.listed.size(), 0);
    order_.clear();
    for (const std::int32_t conf : best) {
        chosen_[static_cast<std::size_t>(conf)] = 1;
        ModelRemarks remarks;
        remarks.conf = conf;
        if (withEnergy) remarks.energy = docking.energy[static_cast<std::size_t>(conf)];
        order_.push_back(remarks);
    }
}

// The remarks carry only the conformation and its energy, not coordinates, so the ensemble needs
// place_ to rebuild each pose. The output file handed in is not used.
void ModelsAnalysis::finish(OutputFile*) {
    if (!place_) fail("internal error: the models' ensemble without a way to place them\n");
    std::optional<std::vector<QualityWork>> work;
    if (writer_->quality() != nullptr) work = makeQualityWorks(*writer_->quality());
    writer_->writeEnsemble(order_, place_, work ? &*work : nullptr);
}

namespace {

// Writes the chosen poses among those it is handed. It refers to the analysis's writer and flags,
// so the analysis must outlive it and leave chosen_ alone while poses are added.
class ModelsConsumer : public PoseConsumer {
public:
    ModelsConsumer(const ModelWriter& writer, const std::vector<std::uint8_t>& chosen)
        : writer_(writer), chosen_(chosen) {
        if (writer.quality() != nullptr) work_ = makeQualityWorks(*writer.quality());
    }

    void addPose(const PoseView& pose, std::string&) override {
        // A negative number turns into a huge one in the cast, so the size test turns it away too,
        // before chosen_ is indexed.
        if (static_cast<std::size_t>(pose.conf) >= chosen_.size() ||
            chosen_[static_cast<std::size_t>(pose.conf)] == 0) {
            return;
        }
        ModelRemarks remarks;
        remarks.conf = pose.conf;
        if (writer_.withEnergy()) remarks.energy = pose.energy;
        // The conformation number names the file, so different conformations go to different files
        // and consumers need no lock between them.
        writer_.write(writer_.path(std::to_string(pose.conf)), pose.placed, remarks, work_ ? &*work_ : nullptr);
    }

private:
    const ModelWriter& writer_;
    const std::vector<std::uint8_t>& chosen_;
    // Each consumer has its own work space, since measuring changes it while the writer is shared.
    // It stays unset without a native.
    std::optional<std::vector<QualityWork>> work_;
};

}  // namespace

std::unique_ptr<PoseConsumer> ModelsAnalysis::makeConsumer() const {
    return std::make_unique<ModelsConsumer>(*writer_, chosen_);
}

}  // namespace ostrel
