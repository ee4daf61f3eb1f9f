#include "analysis/quality_analysis.h"

#include <cstdio>
#include <optional>

#include "analysis/atom_locations.h"
#include "analysis/quality.h"
#include "core/error.h"
#include "io/file_io.h"
#include "io/structure_io.h"
#include "output/quality_table.h"

namespace ostrel {

namespace {

QualityReference readReference(const RunSettings& settings, const pdb_values& pdbR, const pdb_values& pdbL) {
    const std::string recPath = structurePath(settings.pdbDir, settings.receptor);
    const std::string ligPath = structurePath(settings.pdbDir, settings.ligand);
    const std::string table = qualityTableName(settings);
    for (const std::string& input : {recPath, ligPath, settings.dockingFile, settings.nativeFile}) {
        if (sameFile(table, input)) {
            fail("Refusing to write the quality table to " + table + ": it is the input file " + input + "\n");
        }
    }
    const pdb_values native = readStructure(settings.nativeFile);
    const AtomMask recOne = oneLocationPerAtom(pdbR);
    const AtomMask ligOne = oneLocationPerAtom(pdbL);
    const AtomMask nativeOne = oneLocationPerAtom(native);
    return makeQualityReference(pdbR, recOne, recPath, pdbL, ligOne, native, nativeOne, settings.nativeFile);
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
    : settings_(settings), ref_(readReference(settings, pdbR, pdbL)) {}

std::unique_ptr<PoseConsumer> QualityAnalysis::makeConsumer() const {
    return std::make_unique<QualityConsumer>(ref_, settings_.energyColumn > 0);
}

std::string QualityAnalysis::rowFilePath() const { return qualityTableName(settings_); }

std::string QualityAnalysis::rowFileHead() const {
    return formatQualityHead({settings_.nativeFile, ref_.matchedAtoms,
                              static_cast<std::int32_t>(ref_.nativeContacts.size()), ref_.interfaceRec,
                              ref_.interfaceLig});
}

void QualityAnalysis::merge(PoseConsumer& consumer) {
    summary_.merge(static_cast<QualityConsumer&>(consumer).summary);
}

void QualityAnalysis::finish(OutputFile* rowFile) {
    std::optional<ProteinAucs> aucs;
    if (aucs_) aucs = aucs_();
    summaryText_ = formatQualitySummary(summary_.counts(), topClasses(summary_), settings_.energyColumn > 0, aucs);
    if (rowFile != nullptr) rowFile->write(summaryText_);
}

}  // namespace ostrel
