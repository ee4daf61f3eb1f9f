/*
 * Writes a counted pose as a PDB model of both molecules, using the input files' atom lines, the
 * pose's ligand coordinates and a set of remarks. The chain renaming is settled when the writer is
 * made, and each worker's consumer then calls the one shared writer with its own quality buffers.
 * Paths come from the receptor, the ligand and the pose's slot, and a path that is one of the
 * inputs is refused.
 */
#include "analysis/models.h"

#include <algorithm>
#include <optional>

#include "analysis/propensity.h"
#include "core/error.h"
#include "io/file_io.h"
#include "io/pdb_io.h"
#include "io/structure_io.h"
#include "output/model_pdb.h"

namespace ostrel {

namespace {

constexpr const char* chainLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

std::string chainsOf(const pdb_values& pdb) {
    std::string chains;
    for (const residue& res : pdb.residues) {
        if (chains.find(res.chain) == std::string::npos) chains += res.chain;
    }
    return chains;
}

}  // namespace

ChainRenaming chainRenaming(const pdb_values& pdbR, const pdb_values& pdbL) {
    const std::string rec = chainsOf(pdbR);
    // Letters of both molecules are taken, so a new letter cannot meet a ligand chain that keeps
    // its own: receptor A, B and ligand A, C give used ABAC, and A becomes D.
    std::string used = rec + chainsOf(pdbL);
    ChainRenaming chains;
    for (const char c : chainsOf(pdbL)) {
        // A ligand chain the receptor lacks keeps its letter and gets no entry.
        if (rec.find(c) == std::string::npos) continue;
        const char* letter = chainLetters;
        while (*letter != '\0' && used.find(*letter) != std::string::npos) ++letter;
        if (*letter == '\0') {
            fail(std::string("Cannot write the models: no chain letter is left for ligand chain ") + c +
                 ", which the receptor uses too\n");
        }
        chains.renamed.emplace_back(c, *letter);
        // Keeps the next clashing chain from getting the same letter.
        used += *letter;
    }
    return chains;
}

std::string chainRenamingWarning(const ChainRenaming& chains) {
    if (chains.renamed.empty()) return {};
    std::string from, to;
    for (const auto& [read, written] : chains.renamed) {
        from += (from.empty() ? "" : ", ") + std::string(1, read);
        to += (to.empty() ? "" : ", ") + std::string(1, written);
    }
    const bool one = chains.renamed.size() == 1;
    return "In the models, ligand chain" + std::string(one ? " " : "s ") + from + (one ? " is" : " are") +
           " written as " + to + ": the receptor has chain" + (one ? " " : "s ") + from + " too\n";
}

ModelWriter::ModelWriter(const RunSettings& settings, const pdb_values& pdbR, const pdb_values& pdbL,
                         const QualityReference* quality)
    : settings_(settings),
      recLines_(readAtomLines(structurePath(settings.pdbDir, settings.receptor), pdbR)),
      ligLines_(readAtomLines(structurePath(settings.pdbDir, settings.ligand), pdbL)),
      chains_(chainRenaming(pdbR, pdbL)),
      quality_(quality),
      inputs_{structurePath(settings.pdbDir, settings.receptor), structurePath(settings.pdbDir, settings.ligand),
              settings.dockingFile} {
    // A model may not replace the native structure either; write() checks each path against this
    // list.
    if (!settings.nativeFile.empty()) inputs_.push_back(settings.nativeFile);
}

std::string ModelWriter::path(const std::string& name) const {
    return settings_.modelsDir + "/" + settings_.receptor + "-" + settings_.ligand + "_" + name + ".pdb";
}

void ModelWriter::write(const std::string& path, const pdb_values& placed, ModelRemarks remarks,
                        QualityWork* work) const {
    for (const std::string& input : inputs_) {
        if (sameFile(path, input)) fail("Refusing to write the model to " + path + ": it is the input file " + input + "\n");
    }
    // Measured only when the caller brings buffers as well as the writer a reference.
    if (quality_ != nullptr && work != nullptr) remarks.quality = measurePose(*quality_, placed, *work);
    remarks.zdockEnergy = settings_.zdock && remarks.energy.has_value();
    writeWholeFile(path, formatModel(recLines_, ligLines_, placed, chains_, remarks));
}

namespace {

// Leaves placedAtoms() at its default, because a model writes the whole ligand and needs every
// atom placed.
class ModelsConsumer : public PoseConsumer {
public:
    explicit ModelsConsumer(const ModelWriter& writer) : writer_(writer) {
        // Scratch space of this worker's own, since the writer is shared.
        if (writer.quality() != nullptr) work_ = makeQualityWork(*writer.quality());
    }

    void addPose(const PoseView& pose, std::string&) override {
        ModelRemarks remarks;
        remarks.conf = pose.conf;
        if (writer_.withEnergy()) remarks.energy = pose.energy;
        writer_.write(writer_.path(std::to_string(pose.conf)), pose.placed, remarks, work_ ? &*work_ : nullptr);
    }

private:
    const ModelWriter& writer_;
    std::optional<QualityWork> work_;
};

}  // namespace

std::unique_ptr<PoseConsumer> ModelsAnalysis::makeConsumer() const { return std::make_unique<ModelsConsumer>(*writer_); }

}  // namespace ostrel
