/*
 * Runs the quality analysis over all counted poses of a docking run and writes its table, summary
 * and funnel pictures. Consumers made by makeConsumer measure poses into their own buffers; merge
 * gathers their results, and finish derives the rankings and texts, writes the files and draws the
 * funnel. Table rows go out as text at once unless a cluster or score column is wanted, in which
 * case they are kept until finish. Closed-form measures carry bounds, and poses whose bounds leave
 * something open are measured again atom by atom, in addPose or in settleFunnel. addToReport reads
 * what finish has stored and therefore comes after it.
 */
#include "quality/quality_analysis.h"

#include <algorithm>
#include <optional>

#include "analysis/atom_locations.h"
#include "contacts/pose_contacts.h"
#include "core/allocate.h"
#include "quality/quality.h"
#include "quality/quality_report.h"
#include "core/error.h"
#include "io/file_io.h"
#include "io/structure_io.h"
#include "output/funnel_svg.h"
#include "output/quality_table.h"

namespace ostrel {

namespace {

std::vector<QualityReference> readReferences(const RunSettings& settings, const Structure& pdbR,
                                             const Structure& pdbL) {
    const std::string recPath = structurePath(settings.pdbDir, settings.receptor);
    const std::string ligPath = structurePath(settings.pdbDir, settings.ligand);
    const Structure native = readStructure(settings.nativeFile);
    // The three masks leave one location per atom, which matching by atom name depends on: a
    // second atom of the same name in a residue would make the partner ambiguous.
    const AtomMask recAtoms = heavyAtomsOneLocation(pdbR);
    const AtomMask ligAtoms = heavyAtomsOneLocation(pdbL);
    const AtomMask nativeAtoms = heavyAtomsOneLocation(native);
    // The maps serve only poses that come without the run's interface.
    const bool nearMaps = !interfaceHoldsContacts(pdbR, pdbL, settings.cutoff, contactDistance);
    return makeQualityReferences({pdbR, recAtoms, recPath}, {pdbL, ligAtoms, ligPath},
                                 {native, nativeAtoms, settings.nativeFile}, settings.allowedMismatches, nearMaps);
}

// Under 90 % of the ligand's heavy atoms measured: the figures describe part of it.
std::string matchWarning(const QualityReference& ref, const std::string& nativeFile) {
    // Whole numbers avoid rounding at the limit: 90 of 100 gives 900 >= 900 and no warning, 89
    // gives 890 and warns. Widening to 64 bits keeps the products from overflowing.
    if (std::int64_t{ref.matchedAtoms} * 10 >= std::int64_t{ref.ligandAtoms} * 9) return {};
    return nativeFile + ": only " + std::to_string(ref.matchedAtoms) + " of the " + std::to_string(ref.ligandAtoms) +
           " heavy atoms of the ligand match an atom of the native ligand (under 90 %): the measures use those "
           "alone\n";
}

// The bounds, the mapping and the count of native contacts go along so that settleFunnel can later
// compute DockQ anew without finding contacts again. The cluster rank is not known yet;
// writeFunnel sets it.
FunnelPoint funnelPoint(std::int32_t conf, float score, const PoseQuality& q) {
    return {conf,
            score,
            static_cast<float>(q.irmsd),
            static_cast<float>(q.dockq),
            q.capri,
            0,
            static_cast<float>(q.irmsdLow),
            static_cast<float>(q.irmsdHigh),
            static_cast<float>(q.dockqLow),
            static_cast<float>(q.dockqHigh),
            q.mapping,
            q.natCorrect};
}

// What the pictures keep of one measured pose: its funnel point, and the pose
// itself when it is the best so far.
void keepForPictures(const PoseView& pose, const PoseQuality& q, bool withEnergy, std::vector<FunnelPoint>& funnel,
                     BestPose& best) {
    // Without energies the pose's number takes the place of the score, which is also what
    // writeFunnel then names the axis.
    const float score = withEnergy ? pose.energy : static_cast<float>(pose.conf);
    funnel.push_back(funnelPoint(pose.conf, score, q));
    // A negative conf means that no pose is kept yet. Equal DockQ goes to the lower conf, so the
    // result does not depend on the order in which poses arrive. Atoms are placed on request,
    // hence the call for all of them before the copy.
    if (best.conf < 0 || q.dockq > best.quality.dockq || (q.dockq == best.quality.dockq && pose.conf < best.conf)) {
        best.conf = pose.conf;
        best.quality = q;
        if (pose.atoms != nullptr) pose.atoms->all();  // the whole ligand is kept
        best.placed = pose.placed;                     // the buffers of the pose before are reused
    }
}

// Measures poses and collects their results until merge takes them over. Each consumer has its own
// works_, which every pose overwrites, so a consumer must not be shared between threads. It refers
// to the references without copying them, and they have to outlive it.
class QualityConsumer : public PoseConsumer {
public:
    // Reach cubes are read just where contacts are found about the run's interface, so they are
    // not made when that interface may miss contacts.
    QualityConsumer(const std::vector<QualityReference>& refs, bool withEnergy, bool keepRows, bool interfaceHolds,
                    bool reachCubes)
        : refs_(refs),
          withEnergy_(withEnergy),
          keepRows_(keepRows),
          interfaceHolds_(interfaceHolds),
          works_(makeQualityWorks(refs, interfaceHolds && reachCubes)) {}

    // Atoms are placed when asked for, which spares those that no measure reads. Code that reads
    // pose.placed directly must have asked for the atoms first.
    PlacedAtoms placedAtoms() const override { return PlacedAtoms::asked; }

    void addPose(const PoseView& pose, std::string& rows) override {
        SearchedPose searched;
        // All three are needed: an interface wide enough to hold each contact, its receptor
        // residues, and the placed ligand's spheres. If one is missing, measurePose is given no
        // search result and looks for the contacts itself.
        const bool known = interfaceHolds_ && pose.recInterface != nullptr && pose.ligSpheres != nullptr;
        if (known) searched = {*pose.recInterface, pose.ligSpheres, pose.ligNear};
        const SearchedPose* around = known ? &searched : nullptr;
        // The first try uses bounds, which is enough for a pose that cannot be the best: with a
        // best DockQ of 0.52, an upper bound of 0.49 rules it out.
        PoseQuality q = measureBestMapping(refs_, pose.placed, works_, pose.atoms, RmsdPath::closedForm, around);
        // A pose that may be the best is measured atom by atom: the best's
        // figures are exact, and so is every comparison with it.
        if (!q.exact && (best.conf < 0 || q.dockqHigh >= best.quality.dockq)) {
            // An upper bound equal to the best is measured again too, since a tie can still be won
            // by the lower conf.
            q = measureBestMapping(refs_, pose.placed, works_, pose.atoms, RmsdPath::atoms, around);
        }
        if (keepRows_) {
            // Cluster rank and score are looked up in writeRows, so the row cannot be formatted
            // yet.
            kept.push_back({pose.conf, pose.energy, q});
        } else {
            // No cluster or score column is wanted here, so the tail holds nothing but the mapping
            // flag, set when there are several references.
            formatQualityRow(pose.conf, withEnergy_ ? std::optional<float>(pose.energy) : std::nullopt, q,
                             QualityRowTail{refs_.size() > 1, false, std::nullopt, false, std::nullopt}, rows);
        }
        summary.add({pose.energy, pose.conf, q.capri});
        keepForPictures(pose, q, withEnergy_, funnel, best);
    }

    // Public because merge reads and empties these fields. kept stays empty unless rows are kept.
    QualitySummary summary;
    std::vector<FunnelPoint> funnel;
    BestPose best;
    std::vector<MeasuredPose> kept;

private:
    const std::vector<QualityReference>& refs_;
    bool withEnergy_;
    bool keepRows_;
    bool interfaceHolds_;  // the run's interface holds every contact of a pose
    std::vector<QualityWork> works_;
};

// Poses per receptor atom from which the contacts' reach cubes pay (1CGI's
// ZDOCK run has 30, the bench pair 2.2).
constexpr std::size_t cubesPerAtom = 8;

// The funnel draws the centres of this many of the best clusters: more would
// bury the funnel under labels (rmsd leaves hundreds of singletons).
constexpr std::int32_t funnelCentres = 10;

}  // namespace

// Same order as in keepForPictures: higher DockQ, then lower conf. An empty b is replaced in any
// case, and an empty a never displaces a real pose. Equal rules in both places make the final best
// independent of how poses were shared out and merged.
bool betterPose(const BestPose& a, const BestPose& b) {
    return b.conf < 0 || (a.conf >= 0 && (a.quality.dockq > b.quality.dockq ||
                                          (a.quality.dockq == b.quality.dockq && a.conf < b.conf)));
}

// warnings_ and the interface test are worked out once here. warnings_ reads refs_, so refs_ has
// to be declared before it in the class. The warning speaks for the first reference.
QualityAnalysis::QualityAnalysis(const RunSettings& settings, const Structure& pdbR, const Structure& pdbL)
    : settings_(settings),
      pdbL_(pdbL),
      refs_(readReferences(settings, pdbR, pdbL)),
      warnings_(matchWarning(refs_.front(), settings.nativeFile)),
      recResidues_(pdbR.nbRes),
      ligResidues_(pdbL.nbRes),
      interfaceHolds_(interfaceHoldsContacts(pdbR, pdbL, settings.cutoff, contactDistance)) {}

std::unique_ptr<PoseConsumer> QualityAnalysis::makeConsumer() const {
    // A cube serves the poses whose atoms fall in it: worth its making when
    // the poses are many beside the receptor's atoms (ZDOCK's runs).
    const std::size_t recAtoms = refs_.front().index.x.size();
    // Needs counted_, so setCounted has to come before the consumers are made. With 2000 receptor
    // atoms the cubes are made from 16000 poses on.
    const bool reachCubes = counted_ >= cubesPerAtom * recAtoms;
    // The third argument makes the consumer keep its rows, which happens as soon as a cluster or a
    // score column is wanted.
    return std::make_unique<QualityConsumer>(refs_, hasEnergies(settings_), clusters_ || scores_, interfaceHolds_,
                                             reachCubes);
}

void QualityAnalysis::setCounted(const DockingResults&, const std::vector<std::int32_t>& counted) {
    counted_ = counted.size();
}

std::string QualityAnalysis::rowFilePath() const { return qualityTableName(settings_); }

// Chains, atom counts and interface sizes are those of the first reference, also when several
// mappings are measured; the mapping column then tells which one a row used.
QualityHead QualityAnalysis::head() const {
    const QualityReference& ref = refs_.front();
    QualityHead head{settings_.nativeFile,
                     ref.chains,
                     ref.matchedAtoms,
                     ref.ligandAtoms,
                     static_cast<std::int32_t>(ref.nativeContacts.size()),
                     ref.interfaceRec,
                     ref.interfaceLig,
                     ref.ligandSuperposed,
                     recResidues_,
                     ligResidues_,
                     static_cast<bool>(clusters_)};
    head.scoreColumn = static_cast<bool>(scores_);
    head.complex = ref.complex;
    head.mappingColumn = refs_.size() > 1;
    return head;
}

std::string QualityAnalysis::rowFileHead() const { return formatQualityHead(head()); }

void QualityAnalysis::merge(PoseConsumer& consumer) {
    // The cast is unchecked: consumer has to be one that makeConsumer returned.
    QualityConsumer& own = static_cast<QualityConsumer&>(consumer);
    summary_.merge(own.summary);
    // Points arrive in merge order and stay so until writeFunnel sorts them; code that reads
    // funnel_ before that must not count on slot order.
    funnel_.insert(funnel_.end(), own.funnel.begin(), own.funnel.end());
    if (betterPose(own.best, best_)) best_ = std::move(own.best);
    // Kept in slot order as they come, so that the measures can be looked up
    // once the merges are done (the cluster table's, before this finish).
    const auto byConf = [](const MeasuredPose& a, const MeasuredPose& b) { return a.conf < b.conf; };
    std::sort(own.kept.begin(), own.kept.end(), byConf);
    // Marks where the sorted old rows end and the sorted new ones begin. Old confs 1, 4, 9 and new
    // ones 2, 5 merge to 1, 2, 4, 5, 9. rows_ is thus sorted after each merge, which the binary
    // search in measured needs.
    const std::size_t before = rows_.size();
    rows_.insert(rows_.end(), own.kept.begin(), own.kept.end());
    std::inplace_merge(rows_.begin(), rows_.begin() + static_cast<std::ptrdiff_t>(before), rows_.end(), byConf);
    own.kept = {};
}

std::vector<PoseRanking> QualityAnalysis::rankings() const {
    const bool withEnergy = hasEnergies(settings_);
    std::vector<RankedPose> poses;
    poses.reserve(funnel_.size());
    // Without energies each pose gets the same 0, so the energy cannot set an order and the slot
    // number is left to do so.
    for (const FunnelPoint& p : funnel_) poses.push_back({withEnergy ? p.score : 0.0f, p.conf, p.capri});
    std::vector<PoseRanking> all = {
        {withEnergy ? "by energy" : "in slot order", topClasses(summary_), firstRanks(std::move(poses))}};
    if (scores_) {
        // Lower first, ties to the lower slot; a pose without a score last.
        struct Scored {
            std::optional<double> score;
            std::int32_t conf;
            CapriClass capri;
        };
        std::vector<Scored> scored;
        scored.reserve(funnel_.size());
        for (const FunnelPoint& p : funnel_) scored.push_back({scores_(p.conf), p.conf, p.capri});
        // funnel_ may still be in merge order, so the sort needs a full order of its own. Scores
        // 1.2 for conf 7, 1.2 for conf 3 and none for conf 1 come out as 3, 7, 1.
        std::sort(scored.begin(), scored.end(), [](const Scored& a, const Scored& b) {
            if (a.score.has_value() != b.score.has_value()) return a.score.has_value();
            if (a.score && *a.score != *b.score) return *a.score < *b.score;
            return a.conf < b.conf;
        });
        std::vector<CapriClass> classes;
        classes.reserve(scored.size());
        for (const Scored& s : scored) classes.push_back(s.capri);
        all.push_back({"by score", topClassesOf(classes), firstRanksOf(classes)});
    }
    return all;
}

// A binary search, valid as long as rows_ is sorted by conf. When no rows are kept, rows_ is empty
// and each lookup gives nullopt.
std::optional<PoseQuality> QualityAnalysis::measured(std::int32_t conf) const {
    const auto at = std::lower_bound(rows_.begin(), rows_.end(), conf,
                                     [](const MeasuredPose& row, std::int32_t c) { return row.conf < c; });
    if (at == rows_.end() || at->conf != conf) return std::nullopt;
    return at->quality;
}

std::optional<CentreClasses> QualityAnalysis::centreClasses(const ClusterResult* clusters) const {
    // No source of clusters means no such section at all. A source that returned null still gives
    // one, filled from an empty list of classes.
    if (!clusters_) return std::nullopt;
    CentreClasses centres;
    std::vector<CapriClass> classes;
    if (clusters != nullptr) {
        centres.clustering = std::string(clusters->method == ClusterMethod::fcc ? "fcc" : "rmsd") + ", ranked by " +
                             (clusters->rankedBy == ClusterRanking::energy  ? "energy"
                              : clusters->rankedBy == ClusterRanking::best  ? "the best member's energy"
                              : clusters->rankedBy == ClusterRanking::score ? "the best member's score"
                                                                            : "size");
        centres.byCentre = clusters->model == ClusterModel::centre;
        for (const Cluster& c : clusters->clusters) {
            // The classes follow the order of the clusters, which the top counts and first ranks
            // below take as the ranking. Each cluster's model has to be among the measured poses,
            // so a miss is treated as an internal error and not skipped.
            const std::optional<PoseQuality> q = measured(c.model);
            if (!q) fail("internal error: a cluster's model not measured\n");
            classes.push_back(q->capri);
        }
    }
    centres.tops = topCentreClasses(classes);
    centres.first = firstRanksOf(classes);
    return centres;
}

void QualityAnalysis::writeRows(const ClusterResult* clusters, OutputFile& rowFile) {
    const bool withEnergy = hasEnergies(settings_);
    std::string text;
    for (const MeasuredPose& row : rows_) {
        QualityRowTail tail{refs_.size() > 1, static_cast<bool>(clusters_), std::nullopt, static_cast<bool>(scores_),
                            std::nullopt};
        // Rank and score are looked up by conf for each row; they stay empty when there is no
        // cluster result or no score.
        if (clusters != nullptr) tail.clusterRank = clusters->rankOf(row.conf);
        if (scores_) tail.score = scores_(row.conf);
        formatQualityRow(row.conf, withEnergy ? std::optional<float>(row.energy) : std::nullopt, row.quality, tail,
                         text);
        // Text goes out in blocks of about 64 KiB (1 << 16 bytes), so memory stays bounded however
        // many rows there are. The write after the loop takes the last, shorter block.
        if (text.size() >= std::size_t{1} << 16) {
            rowFile.write(text);
            text.clear();
        }
    }
    rowFile.write(text);
}

void QualityAnalysis::finish(OutputFile* rowFile) {
    // Fetched once and passed on, so the table, the centre classes and the funnel speak of the
    // same clustering.
    const ClusterResult* clusters = clusters_ ? clusters_() : nullptr;
    // Slot order, whichever worker measured each pose.
    std::sort(rows_.begin(), rows_.end(), [](const MeasuredPose& a, const MeasuredPose& b) { return a.conf < b.conf; });
    std::optional<ProteinAucs> aucs;
    if (aucs_) aucs = aucs_();
    // Looks poses up through measured, so it must follow the sort of rows_.
    centres_ = centreClasses(clusters);
    rankings_ = rankings();
    summaryText_ = formatQualitySummary(summary_.counts(), rankings_, aucs, centres_ ? &*centres_ : nullptr);
    if (rowFile != nullptr) {
        // Otherwise the consumers have already formatted their rows, and just the summary is left
        // to write.
        if (clusters_ || scores_) writeRows(clusters, *rowFile);
        rowFile->write(summaryText_);
        rowFile->close();  // whole, whatever becomes of the picture
    }
    // Comes last because it moves funnel_ out for a while and alters its points, while rankings
    // reads them above.
    writeFunnel(clusters);
}

void QualityAnalysis::addToReport(ReportValues& report) const {
    // The best pose, rankings, centre classes and picture are those finish left behind; before it
    // they would be empty or incomplete.
    report.quality =
        qualityReport({settings_, head(), summary_.counts(), rankings_,
                       aucs_ ? std::optional<ProteinAucs>(aucs_()) : std::nullopt, best_, funnelSvg_, centres_});
    // Empty when the run has no scores, since writeFunnel draws the second picture only with them.
    report.quality->secondSvg = scoreFunnelSvg_;
}

void QualityAnalysis::writeFunnel(const ClusterResult* clusters) {
    // Slot order, whichever worker measured each pose.
    std::sort(funnel_.begin(), funnel_.end(),
              [](const FunnelPoint& a, const FunnelPoint& b) { return a.conf < b.conf; });
    for (std::size_t i = 0; clusters != nullptr && i < clusters->clusters.size(); ++i) {
        const Cluster& c = clusters->clusters[i];
        // Leaving the loop here relies on the clusters being in order of rank.
        if (c.rank > funnelCentres) break;
        // Needs the sort by conf above. A model without a point in the funnel is passed over.
        const auto at = std::lower_bound(funnel_.begin(), funnel_.end(), c.model,
                                         [](const FunnelPoint& p, std::int32_t conf) { return p.conf < conf; });
        if (at != funnel_.end() && at->conf == c.model) at->clusterRank = c.rank;
    }
    FunnelPlot plot;
    const std::string stands = clusters != nullptr && clusters->model == ClusterModel::best ? "best member" : "centre";
    // With 37 clusters the note reads "centre of one of the 10 best of 37 clusters, with its
    // rank". With ten or fewer and centres as models, the plot keeps its default note.
    if (clusters != nullptr && clusters->clusters.size() > static_cast<std::size_t>(funnelCentres)) {
        plot.centreNote = stands + " of one of the " + std::to_string(funnelCentres) + " best of " +
                          std::to_string(clusters->clusters.size()) + " clusters, with its rank";
    } else if (stands != "centre") {
        plot.centreNote = "best member of a cluster, with its rank";
    }
    // Built before the points are moved out, because funnel_.size() would be 0 afterwards.
    plot.title = "Funnel of " + settings_.receptor + " (receptor) and " + settings_.ligand +
                 " (ligand): " + std::to_string(funnel_.size()) +
                 (funnel_.size() == 1 ? " conformation" : " conformations");
    plot.scoreName = settings_.zdock              ? std::string("energy (minus the ZDOCK score)")
                     : settings_.energyColumn > 0 ? "energy (field " + std::to_string(settings_.energyColumn) + ")"
                                                  : std::string("conformation number");
    if (best_.conf >= 0) {
        plot.markedConf = best_.conf;
        plot.markedNote =
            "best DockQ: conformation " + std::to_string(best_.conf) + " (" + dockqText(best_.quality.dockq) + ")";
    }
    // Moved instead of copied, so funnel_ is empty until it is handed back below. Settling works
    // on plot.points, and the settled values return to funnel_ with them.
    plot.points = std::move(funnel_);
    settleFunnel(plot);
    funnelSvg_ = formatFunnelSvg(plot);
    funnel_ = std::move(plot.points);
    writeWholeFile(funnelFileName(settings_.outputDir, settings_.receptor, settings_.ligand), funnelSvg_);
    if (scores_) {
        plot.title = "Score funnel of " + settings_.receptor + " (receptor) and " + settings_.ligand +
                     " (ligand): " + std::to_string(funnel_.size()) +
                     (funnel_.size() == 1 ? " conformation" : " conformations");
        plot.scoreName = "score (lower is better)";
        // A copy this time, so that replacing the scores leaves those in funnel_ alone. The rest
        // of the plot, such as the marked pose and the notes, is taken over from the first
        // picture.
        plot.points = funnel_;
        // A pose without a score is drawn at 0.
        for (FunnelPoint& p : plot.points) p.score = static_cast<float>(scores_(p.conf).value_or(0.0));
        scoreFunnelSvg_ = formatFunnelSvg(plot);
        writeWholeFile(scoreFunnelFileName(settings_.outputDir, settings_.receptor, settings_.ligand), scoreFunnelSvg_);
    }
}

// Replaces bounded RMSDs and DockQs with values from the atoms until unsettledPoints names no more
// points. Returning early when none is open spares the works and the placement.
void QualityAnalysis::settleFunnel(FunnelPlot& plot) const {
    std::vector<std::size_t> open = unsettledPoints(plot);
    if (open.empty()) return;
    // start_ puts a pose back by its number. It is needed as soon as one point is open, since the
    // placed atoms were not kept.
    if (!start_) fail("internal error: the funnel's poses cannot be placed again\n");
    // Made without reach cubes, as no contacts are searched for here.
    std::vector<QualityWork> works = makeQualityWorks(refs_);
    PosePlacement placement(pdbL_);
    while (!open.empty()) {
        for (const std::size_t i : open) {
            FunnelPoint& p = plot.points[i];
            // Has to come before rmsdsOfPlacement, which measures whatever pose the placement was
            // last started on.
            start_(p.conf, placement);
            // Its contacts are known: only the RMSDs are measured again, of the backbone placed alone.
            const std::size_t m = static_cast<std::size_t>(p.mapping);
            const QualityReference& ref = refs_[m];
            // The same ratio as in measurePose, rebuilt from the stored count: 30 of 40 native
            // contacts give 0.75 again. The reference must be that of the point's own mapping,
            // since native contacts can differ between mappings.
            const double fnat = static_cast<double>(p.natCorrect) / static_cast<double>(ref.nativeContacts.size());
            const RmsdPair r = rmsdsOfPlacement(ref, works[m], placement);
            // Value and both bounds become one number, so the point has no width left to be in
            // doubt about.
            p.irmsd = p.irmsdLow = p.irmsdHigh = static_cast<float>(r.after);
            p.dockq = p.dockqLow = p.dockqHigh = static_cast<float>(dockQ(fnat, r.asPlaced, r.after));
        }
        // Asked again after each pass, because new values may leave other points open.
        open = unsettledPoints(plot);
    }
}

// Names the files the analysis will write; the list is empty without a native file. The paths come
// from the same functions that the writing code calls, so the two must be changed together. The
// score's funnel is listed just when the run has scores.
std::vector<DeclaredOutput> qualityOutputs(const RunSettings& s) {
    if (s.nativeFile.empty()) return {};
    std::vector<DeclaredOutput> out = {
        {qualityTableName(s), "the quality table", "the measures of every counted conformation and the summary"},
        {funnelFileName(s.outputDir, s.receptor, s.ligand), "the funnel", "the funnel above"}};
    if (s.score) out.push_back({scoreFunnelFileName(s.outputDir, s.receptor, s.ligand), "the score's funnel", ""});
    return out;
}

}  // namespace ostrel
