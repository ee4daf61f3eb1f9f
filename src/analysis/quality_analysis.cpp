#include "analysis/quality_analysis.h"

#include <cstdio>
#include <optional>

#include "analysis/atom_locations.h"
#include "analysis/quality.h"
#include "core/error.h"
#include "io/file_io.h"
#include "io/pdb_io.h"
#include "output/quality_table.h"

namespace ostrel {

namespace {

QualityReference readReference(const RunSettings& settings, const pdb_values& pdbR, const pdb_values& pdbL) {
    const std::string recPath = pdbPath(settings.pdbDir, settings.receptor);
    const std::string ligPath = pdbPath(settings.pdbDir, settings.ligand);
    const std::string table = qualityTableName(settings);
    for (const std::string& input : {recPath, ligPath, settings.dockingFile, settings.nativeFile}) {
        if (sameFile(table, input)) {
            fail("Refusing to write the quality table to " + table + ": it is the input file " + input + "\n");
        }
    }
    LineReader lines = LineReader::openFile(settings.nativeFile);
    const pdb_values native = parsePDB(lines);
    const AtomMask recAtoms = heavyAtomsOneLocation(pdbR);
    const AtomMask ligAtoms = heavyAtomsOneLocation(pdbL);
    const AtomMask nativeAtoms = heavyAtomsOneLocation(native);
    return makeQualityReference({pdbR, recAtoms, recPath}, {pdbL, ligAtoms, ligPath},
                                {native, nativeAtoms, settings.nativeFile}, settings.allowedMismatches);
}

// Under 90 % of the ligand's heavy atoms measured: the figures describe part of it.
std::string matchWarning(const QualityReference& ref, const std::string& nativeFile) {
    if (std::int64_t{ref.matchedAtoms} * 10 >= std::int64_t{ref.ligandAtoms} * 9) return {};
    return nativeFile + ": only " + std::to_string(ref.matchedAtoms) + " of the " + std::to_string(ref.ligandAtoms) +
           " heavy atoms of the ligand match an atom of the native ligand (under 90 %): the measures use those "
           "alone\n";
}

class QualityConsumer : public PoseConsumer {
public:
    QualityConsumer(const QualityReference& ref, bool withEnergy)
        : ref_(ref), withEnergy_(withEnergy), work_(makeQualityWork(ref)) {}

    void addPose(const PoseView& pose, std::string& rows) override {
        const PoseQuality q = measurePose(ref_, pose.placed, work_);
        formatQualityRow(pose.conf, withEnergy_ ? std::optional<float>(pose.energy) : std::nullopt, q, rows);
        summary.add({pose.energy, pose.conf, q.capri});
    }

    QualitySummary summary;

private:
    const QualityReference& ref_;
    bool withEnergy_;
    QualityWork work_;
};

}  // namespace

QualityAnalysis::QualityAnalysis(const RunSettings& settings, const pdb_values& pdbR, const pdb_values& pdbL)
    : settings_(settings),
      ref_(readReference(settings, pdbR, pdbL)),
      warnings_(matchWarning(ref_, settings.nativeFile)),
      recResidues_(pdbR.nbRes),
      ligResidues_(pdbL.nbRes) {}

std::unique_ptr<PoseConsumer> QualityAnalysis::makeConsumer() const {
    return std::make_unique<QualityConsumer>(ref_, hasEnergies(settings_));
}

std::string QualityAnalysis::rowFilePath() const { return qualityTableName(settings_); }

std::string QualityAnalysis::rowFileHead() const {
    return formatQualityHead({settings_.nativeFile, ref_.chains, ref_.matchedAtoms, ref_.ligandAtoms,
                              static_cast<std::int32_t>(ref_.nativeContacts.size()), ref_.interfaceRec,
                              ref_.interfaceLig, ref_.ligandSuperposed, recResidues_, ligResidues_});
}

void QualityAnalysis::merge(PoseConsumer& consumer) {
    summary_.merge(static_cast<QualityConsumer&>(consumer).summary);
}

void QualityAnalysis::finish(OutputFile* rowFile) {
    std::optional<ProteinAucs> aucs;
    if (aucs_) aucs = aucs_();
    summaryText_ = formatQualitySummary(summary_.counts(), topClasses(summary_), hasEnergies(settings_), aucs);
    if (rowFile != nullptr) rowFile->write(summaryText_);
}

}  // namespace ostrel
