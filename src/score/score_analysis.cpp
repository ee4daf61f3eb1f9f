/*
 * Scores poses one at a time, writes a table row for each and keeps the combined scores for lookup
 * by conformation. The reference data is built once in the constructor and lent to the consumers,
 * so the analysis and both settings and receptor must outlive them. A consumer gathers its scores
 * in order of arrival; merge folds them into one list sorted by conformation, and scoreOf relies
 * on that order for its binary search.
 */
#include "score/score_analysis.h"

#include <algorithm>

#include "core/error.h"
#include "io/structure_io.h"
#include "output/score_table.h"
#include "score/score_weights.h"

namespace ostrel {

namespace {

// One score_ and one set of work buffers are reused from pose to pose, so a consumer can take only
// one pose at a time.
class ScoreConsumer : public PoseConsumer {
public:
    ScoreConsumer(const ScoreReference& ref, const Structure& rec, bool withEnergy)
        : ref_(ref), rec_(rec), withEnergy_(withEnergy) {}

    PlacedAtoms placedAtoms() const override { return PlacedAtoms::asked; }

    void addPose(const PoseView& pose, std::string& rows) override {
        if (pose.motion == nullptr) fail("internal error: a pose without its motion for the scores\n");
        score_.conf = pose.conf;
        recInterface_.clear();
        for (std::size_t r = 0; r < pose.recResidues.size(); ++r) {
            if (pose.recResidues[r].isCandidate == 1) recInterface_.push_back(static_cast<std::int32_t>(r));
        }
        const PoseSearch search{recInterface_, pose.ligSpheres, pose.ligNear};
        scorePose(ref_, rec_, pose.placed, *pose.motion, pose.atoms, search, work_, score_);
        // Must come before combinedScore, which picks its weight table by whether the energy has a
        // value.
        if (withEnergy_) score_.energy = pose.energy;
        score_.score = combinedScore(score_);
        formatScoreRow(score_, rows);
        kept.push_back({pose.conf, score_.score});
    }

    std::vector<ScoredConformation> kept;

private:
    const ScoreReference& ref_;
    const Structure& rec_;
    bool withEnergy_;
    ScoreWork work_;
    PoseScore score_;
    std::vector<std::int32_t> recInterface_;
};

std::string fallbackWarning(const RunSettings& settings, const ScoreReference& ref) {
    const std::int32_t residues = ref.recTypes.unknownResidues + ref.ligTypes.unknownResidues;
    const std::int32_t atoms = ref.recTypes.unknownAtoms + ref.ligTypes.unknownAtoms;
    if (residues == 0 && atoms == 0) return {};
    return structurePath(settings.pdbDir, settings.receptor) + ", " + structurePath(settings.pdbDir, settings.ligand) +
           ": " + std::to_string(residues) + " residues and " + std::to_string(atoms) +
           " heavy atoms that the scoring tables do not name are scored by the fallback (atoms by their element, "
           "charge 0; those residues left out of mj, ic_* and nis_*)\n";
}

}  // namespace

// warnings_ is computed from ref_, so ref_ must stay declared before it in the class: members are
// initialised in declaration order.
ScoreAnalysis::ScoreAnalysis(const RunSettings& settings, const Structure& pdbR, const Structure& pdbL)
    : settings_(settings),
      pdbR_(pdbR),
      ref_(makeScoreReference(pdbR, pdbL, settings.cutoff)),
      warnings_(fallbackWarning(settings, ref_)) {}

std::unique_ptr<PoseConsumer> ScoreAnalysis::makeConsumer() const {
    return std::make_unique<ScoreConsumer>(ref_, pdbR_, hasEnergies(settings_));
}

std::string ScoreAnalysis::rowFilePath() const { return scoreTableName(settings_); }

std::string ScoreAnalysis::rowFileHead() const {
    ScoreHead head;
    head.energyColumn = settings_.energyColumn;
    head.zdock = settings_.zdock;
    // The same hasEnergies test as in makeConsumer, so the head's weights and the rows agree on
    // whether an energy counts.
    head.weights = scoreWeights(hasEnergies(settings_));
    head.unknownResidues = ref_.recTypes.unknownResidues + ref_.ligTypes.unknownResidues;
    head.unknownAtoms = ref_.recTypes.unknownAtoms + ref_.ligTypes.unknownAtoms;
    return formatScoreHead(head);
}

// The consumer must come from makeConsumer, as the cast is unchecked. With scores_ holding
// conformations 1, 4 and kept holding 3, 2, kept is sorted to 2, 3, appended to give 1, 4, 2, 3,
// and merged at offset 2 into 1, 2, 3, 4.
void ScoreAnalysis::merge(PoseConsumer& consumer) {
    ScoreConsumer& own = static_cast<ScoreConsumer&>(consumer);
    // An offset, not an iterator, because the insert may reallocate scores_.
    const auto middle = static_cast<std::ptrdiff_t>(scores_.size());
    std::sort(own.kept.begin(), own.kept.end(),
              [](const ScoredConformation& a, const ScoredConformation& b) { return a.conf < b.conf; });
    scores_.insert(scores_.end(), own.kept.begin(), own.kept.end());
    std::inplace_merge(scores_.begin(), scores_.begin() + middle, scores_.end(),
                       [](const ScoredConformation& a, const ScoredConformation& b) { return a.conf < b.conf; });
    own.kept = {};
}

void ScoreAnalysis::addToReport(ReportValues& report) const {
    const std::string path = scoreTableName(settings_);
    // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is kept
    // as the name.
    report.files.push_back({path.substr(path.find_last_of('/') + 1),
                            "every counted conformation's interface descriptors, energy terms and score"});
}

// lower_bound gives the first entry not below conf, which may be a later one: among 2, 5, 9 a
// search for 6 lands on 9, hence the equality test.
std::optional<double> ScoreAnalysis::scoreOf(std::int32_t conf) const {
    const auto at = std::lower_bound(scores_.begin(), scores_.end(), conf,
                                     [](const ScoredConformation& s, std::int32_t c) { return s.conf < c; });
    if (at == scores_.end() || at->conf != conf) return std::nullopt;
    return at->score;
}

std::vector<DeclaredOutput> scoreOutputs(const RunSettings& settings) {
    if (!settings.score) return {};
    return {{scoreTableName(settings), "the scores table", ""}};
}

}  // namespace ostrel
