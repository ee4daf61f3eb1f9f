/*
 * Clusters the counted poses of a run and writes what follows from it: the table, the picture, the
 * models and the values of the report section. Workers fill consumers from makeConsumer; merge
 * appends each share to the members here; finish then orders everything by conformation, builds
 * the neighbour graph for fcc or RMSD, clusters greedily, ranks and writes. poses_ runs parallel
 * to sets_ (fcc) or motions_ (RMSD): one index means one pose, so they must be appended and
 * reordered together. finish empties the sets or motions, so it can run only once, after the last
 * merge and the setters; addToReport reads what it leaves behind.
 */
#include "clustering/cluster_analysis.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <optional>

#include "analysis/atom_locations.h"
#include "clustering/cluster_report.h"
#include "output/cluster_svg.h"
#include "cluster/greedy.h"
#include "cluster/rmsd.h"
#include "core/allocate.h"
#include "core/error.h"
#include "io/file_io.h"
#include "io/pdb_io.h"
#include "io/structure_io.h"
#include "output/cluster_table.h"
#include "search/ligand_contacts.h"

namespace ostrel {

namespace {

// One worker's share of the poses. Which vectors fill depends on the method: sets for fcc, motions
// and ligNear for RMSD. They are public because merge takes them over directly.
class ClusterConsumer : public PoseConsumer {
public:
    ClusterConsumer(const RunSettings& settings, const Structure& pdbR, const SphereSet& recSpheres,
                    const std::vector<std::int32_t>& ligCentral, std::size_t ligRes)
        : pdbR_(pdbR),
          fcc_(settings.cluster.method == ClusterMethod::fcc),
          recSpheres_(recSpheres),
          ligCentral_(ligCentral),
          cutoff_(settings.cutoff) {
        // Under fcc this stays empty, as does the analysis's own ligNear_, so merge's loop over
        // the flags does nothing.
        if (!fcc_) ligNear.assign(ligRes, 0);
    }

    // The atoms are asked for only in markLigandSide, through pose.atoms. An fcc pose, or one for
    // which that method returns early, never asks.
    PlacedAtoms placedAtoms() const override { return PlacedAtoms::asked; }

    // Each call adds one entry to poses and one to either sets or motions, which keeps their
    // indices in step for merge and finish.
    void addPose(const PoseView& pose, std::string&) override {
        poses.push_back({pose.conf, pose.energy});
        if (fcc_) {
            if (pose.contacts == nullptr) fail("internal error: a pose without its contacts for fcc\n");
            sets.add(*pose.contacts);
            return;
        }
        if (pose.motion == nullptr) fail("internal error: a pose without its rigid motion\n");
        motions.push_back(*pose.motion);
        markLigandSide(pose);
    }

    std::vector<ClusteredPose> poses;
    ContactSets sets;
    std::vector<RigidMotion> motions;
    std::vector<std::uint8_t> ligNear;

private:
    // The ligand residues within the cutoff of the receptor, as the propensity
    // counts them; a residue found in an earlier pose is not asked again.
    void markLigandSide(const PoseView& pose) {
        const Structure& placed = pose.placed;
        bool all = true;
        for (std::size_t l = 0; l < ligNear.size(); ++l) {
            // A residue already flagged as a candidate counts as near without any distance test;
            // the rest are left to ligandResiduesInContact below.
            if (placed.residues[l].isCandidate == 1) ligNear[l] = 1;
            all = all && ligNear[l] != 0;
        }
        // Flags only go from 0 to 1, so once the whole ligand is marked, each later pose costs
        // just the loop above.
        if (all) return;
        recList_.clear();
        for (std::size_t r = 0; r < pose.recResidues.size(); ++r) {
            if (pose.recResidues[r].isCandidate == 1) recList_.push_back(static_cast<std::int32_t>(r));
        }
        // With no receptor candidate there is no residue pair to test, so the spheres are not
        // computed either.
        if (recList_.empty()) return;
        const SphereSet* spheres = pose.ligSpheres;
        // Spheres that come with the pose are reused. Otherwise the atoms must be asked for first,
        // because computePlacedSpheres works from the placed structure.
        if (spheres == nullptr) {
            if (pose.atoms != nullptr) pose.atoms->all();
            computePlacedSpheres(placed, ligCentral_, ligSpheres_);
            spheres = &ligSpheres_;
        }
        ligandResiduesInContact(pdbR_, recSpheres_, recList_, placed, *spheres, cutoff_, ligNear, scratch_, pose.atoms,
                                pose.ligNear);
    }

    // The references point at the caller's receptor and at members of the ClusterAnalysis that
    // made this consumer, so both must outlive it.
    const Structure& pdbR_;
    bool fcc_;
    const SphereSet& recSpheres_;
    const std::vector<std::int32_t>& ligCentral_;
    float cutoff_;
    // Working buffers kept from pose to pose. Each consumer has its own, so workers share no
    // writable state.
    std::vector<std::int32_t> recList_;
    SphereSet ligSpheres_;
    LigandContactScratch scratch_;
};

// strcmp needs the whole text to match, trailing blank included: "CB " fails, and so would a bare
// "CA".
bool isCA(const TextField<5>& name) { return std::strcmp(atomType(name), "CA ") == 0; }

// The CA atoms (one location each) of the marked residues, or of every residue when none is.
std::vector<std::int32_t> caAtoms(const Structure& lig, const std::vector<std::uint8_t>& near, bool& every) {
    const AtomMask one = oneLocationPerAtom(lig);
    // Also true when near is empty. Otherwise near is indexed by residue below and must be as long
    // as lig.residues.
    every = std::find(near.begin(), near.end(), 1) == near.end();
    std::vector<std::int32_t> atoms;
    for (std::size_t r = 0; r < lig.residues.size(); ++r) {
        if (!every && near[r] == 0) continue;
        const Residue& res = lig.residues[r];
        for (std::int32_t a = res.firstAtom; a < res.firstAtom + res.nbAtom; ++a) {
            const std::size_t ai = static_cast<std::size_t>(a);
            // Without the mask, an atom read at two locations would enter the mean and the spread
            // twice.
            if (one[ai] != 0 && isCA(lig.atomName[ai])) atoms.push_back(a);
        }
    }
    return atoms;
}

}  // namespace

// settings, pdbR and pdbL are kept by reference and must outlive the analysis.
ClusterAnalysis::ClusterAnalysis(const RunSettings& settings, const Structure& pdbR, const Structure& pdbL,
                                 std::unique_ptr<ModelWriter> models)
    : settings_(settings), pdbR_(pdbR), pdbL_(pdbL), models_(std::move(models)) {
    // fcc works from the contacts alone, so the spheres, central atoms and flags below stay empty
    // for it.
    if (settings.cluster.method == ClusterMethod::fcc) return;
    if (countCA(pdbL) == 0) {
        fail(structurePath(settings.pdbDir, settings.ligand) + ": no CA atom, which RMSD clustering needs\n");
    }
    computeResidueSpheres(pdbR, recSpheres_);
    ligCentral_ = centralAtoms(pdbL);
    // Same length as the flags of each RMSD consumer; merge combines the two index by index
    // without checking.
    ligNear_.assign(pdbL.residues.size(), 0);
}

// Consumers only read the shared spheres and central atoms, which the constructor has filled, so
// several can work at once.
std::unique_ptr<PoseConsumer> ClusterAnalysis::makeConsumer() const {
    return std::make_unique<ClusterConsumer>(settings_, pdbR_, recSpheres_, ligCentral_, pdbL_.residues.size());
}

// The cast is unchecked: the consumer must come from makeConsumer. Nothing is locked here, so
// calls must not overlap.
void ClusterAnalysis::merge(PoseConsumer& consumer) {
    ClusterConsumer& c = static_cast<ClusterConsumer&>(consumer);
    poses_.insert(poses_.end(), c.poses.begin(), c.poses.end());
    // Sets go in one at a time in the consumer's order, the order its poses were just appended in.
    for (std::int32_t p = 0; p < c.sets.size(); ++p) sets_.add(c.sets.of(p));
    motions_.insert(motions_.end(), c.motions.begin(), c.motions.end());
    // A residue near in one worker's poses is near for the run; with OR the order of merging makes
    // no difference.
    for (std::size_t l = 0; l < c.ligNear.size(); ++l) ligNear_[l] |= c.ligNear[l];
    // Its share is kept here now.
    c.poses = {};
    c.sets = ContactSets();
    c.motions = {};
}

std::string fewPosesWarning(const ClusterSettings& cluster, std::int64_t counted) {
    // With minSize 4, three conformations give the warning and four do not. RMSD clustering has no
    // smallest size, so it gets no text.
    if (cluster.method != ClusterMethod::fcc || counted >= cluster.minSize) return {};
    return "Clustering " + std::to_string(counted) + (counted == 1 ? " conformation" : " conformations") +
           ", fewer than the smallest cluster (-minSize " + std::to_string(cluster.minSize) +
           "): no cluster can form\n";
}

void ClusterAnalysis::finish(OutputFile*) {
    const ClusterSettings& cs = settings_.cluster;
    const bool fcc = cs.method == ClusterMethod::fcc;
    // The workers' shares in conformation order, whatever worker had which.
    std::vector<std::size_t> order(poses_.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Indices are sorted, not the poses, so that one order serves the poses and their sets or
    // motions. Conformations 7, 2, 5 give the order 1, 2, 0 and are then read as 2, 5, 7.
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return poses_[a].conf < poses_[b].conf; });
    std::vector<ClusteredPose> poses;
    poses.reserve(order.size());
    for (const std::size_t p : order) poses.push_back(poses_[p]);
    const ClusterRanking ranking = rankingOf(cs, hasEnergies(settings_));
    if (ranking == ClusterRanking::score) {
        if (!scores_) fail("internal error: clusters ranked by score without the scores\n");
        for (ClusteredPose& p : poses) {
            const std::optional<double> score = scores_(p.conf);
            if (!score) fail("internal error: a clustered pose without its score\n");
            p.score = *score;
        }
    }

    const bool withEnergy = hasEnergies(settings_);
    ClusterTableHead& head = head_;
    // Filled through the member because addToReport needs it later. The RMSD branch sets caAtoms
    // and everyCa afterwards.
    head = {cs, settings_.energyColumn, settings_.cutoff, 0, false, settings_.zdock};
    GreedyClusters greedy;
    if (fcc) {
        ContactSets sets;
        sets.pairs.reserve(sets_.pairs.size());
        for (const std::size_t p : order) sets.add(sets_.of(static_cast<std::int32_t>(p)));
        // The unsorted copy is dropped before the neighbour search, so the contact sets are not
        // held twice while the graph is built.
        sets_ = ContactSets();
        // minSize counts the centre, hence the minus 1: a smallest cluster of 4 asks for 3
        // neighbours. RMSD passes 0, so there a lone pose can be a cluster.
        greedy = greedyClusters(fccNeighbours(sets, cs.fccCutoff, cs.strictness, settings_.nbThreads),
                                tiePreference(cs.method, poses), cs.minSize - 1);
    } else {
        std::vector<RigidMotion> motions;
        motions.reserve(order.size());
        for (const std::size_t p : order) motions.push_back(motions_[p]);
        motions_.clear();
        // The atoms depend on the flags of all workers together, which is why no RMSD can be
        // formed before the last merge.
        const std::vector<std::int32_t> atoms = caAtoms(pdbL_, ligNear_, head.everyCa);
        head.caAtoms = static_cast<std::int32_t>(atoms.size());
        greedy = greedyClusters(rmsdNeighbours(motions, atomMoments(pdbL_, atoms), cs.radius, settings_.nbThreads),
                                tiePreference(cs.method, poses), 0);
    }
    // The clusters refer to positions in the sorted poses, so poses must keep the order the graph
    // was built in.
    result_ = rankClusters(greedy, poses, cs.method, ranking, representativeOf(cs, withEnergy), withEnergy);
    std::vector<std::optional<PoseQuality>> quality;
    // Without a quality source the loop never starts, and the table gets a null pointer instead of
    // an empty list.
    for (std::size_t i = 0; centreQuality_ && i < result_.clusters.size(); ++i) {
        quality.push_back(centreQuality_(result_.clusters[i].model));
    }
    writeWholeFile(clusterTableName(settings_), formatClusterTable(head, result_, centreQuality_ ? &quality : nullptr));
    // Without a native there is no funnel: the clusters' energies are the run's picture.
    if (settings_.nativeFile.empty() && withEnergy && !result_.clusters.empty()) writeClusterPicture(poses);
    // With no cluster topCentre_ keeps its conf of -1, which is how a caller can tell.
    if (place_ && !result_.clusters.empty()) {
        const Cluster& top = result_.clusters.front();
        topCentre_.conf = top.model;
        topCentre_.size = top.size();
        topCentre_.isCentre = result_.model == ClusterModel::centre;
        topCentre_.placed = allocate_placedCopy(pdbL_);
        place_(top.model, topCentre_.placed);
    }
    if (models_) writeModels();
}

// byConf must be sorted by conformation, since energyOf finds each member by binary search.
void ClusterAnalysis::writeClusterPicture(const std::vector<ClusteredPose>& byConf) {
    ClusterPlot plot;
    plot.title = "Clusters of " + settings_.receptor + " (receptor) and " + settings_.ligand +
                 " (ligand): " + std::to_string(byConf.size()) +
                 (byConf.size() == 1 ? " conformation" : " conformations");
    plot.scoreName = settings_.zdock ? std::string("energy (minus the ZDOCK score)")
                                     : "energy (field " + std::to_string(settings_.energyColumn) + ")";
    plot.modelNote = std::string("the cluster's ") +
                     (result_.model == ClusterModel::centre ? "centre" : "best member") + " (its model)";
    plot.allClusters = static_cast<std::int32_t>(result_.clusters.size());
    auto energyOf = [&](std::int32_t conf) {
        const auto at = std::lower_bound(byConf.begin(), byConf.end(), conf,
                                         [](const ClusteredPose& p, std::int32_t c) { return p.conf < c; });
        return at != byConf.end() && at->conf == conf ? at->energy : 0.0f;
    };
    // Only the first plottedClusters get a column; allClusters above still holds the full number.
    for (std::size_t i = 0; i < result_.clusters.size() && i < plottedClusters; ++i) {
        const Cluster& c = result_.clusters[i];
        ClusterColumn column{c.rank, c.size(), {}, energyOf(c.model)};
        for (const std::int32_t m : c.members) column.energies.push_back(energyOf(m));
        plot.clusters.push_back(std::move(column));
    }
    // Kept as well as written, so that addToReport can put the same picture into the page.
    svg_ = formatClusterSvg(plot);
    writeWholeFile(clusterSvgFileName(settings_.outputDir, settings_.receptor, settings_.ligand), svg_);
}

void ClusterAnalysis::addToReport(ReportValues& report) const {
    std::vector<std::string> models;
    std::vector<std::optional<PoseQuality>> quality;
    for (std::size_t i = 0; i < result_.clusters.size() && i < reportedClusters; ++i) {
        const Cluster& c = result_.clusters[i];
        // The same limit and the same name as in writeModels, so a link is made only for a model
        // written there.
        if (models_ && c.rank <= clusterModelCount(settings_)) {
            models.push_back(models_->path("cluster_" + std::to_string(c.rank)));
        }
        // One entry per reported cluster, even an empty one, so that clusterReport can match them
        // by index.
        if (centreQuality_) quality.push_back(centreQuality_(c.model));
    }
    report.clusters = clusterReport({settings_, head_, result_, models, quality});
    report.clusters->svg = svg_;
}

void ClusterAnalysis::writeModels() {
    if (!place_) fail("internal error: models of cluster centres without a way to place them\n");
    // One copy serves all the models; place_ overwrites it for each cluster.
    Structure placed = allocate_placedCopy(pdbL_);
    std::optional<std::vector<QualityWork>> work;
    if (models_->quality() != nullptr) work = makeQualityWorks(*models_->quality());
    // The best clusters only: a run of 54,000 poses has a hundred and more.
    std::vector<ModelRemarks> written;
    for (const Cluster& c : result_.clusters) {
        // Skips rather than stops, so the loop does not rely on the clusters being in rank order;
        // the sort below does the same for the ensemble.
        if (c.rank > clusterModelCount(settings_)) continue;
        place_(c.model, placed);
        ModelRemarks remarks;
        remarks.conf = c.model;
        if (result_.withEnergy) remarks.energy = c.modelEnergy;
        remarks.cluster = ModelRemarks::ClusterPlace{c.rank, c.size()};
        models_->write(models_->path("cluster_" + std::to_string(c.rank)), placed, remarks, work ? &*work : nullptr);
        written.push_back(remarks);
    }
    std::sort(written.begin(), written.end(),
              [](const ModelRemarks& a, const ModelRemarks& b) { return a.cluster->rank < b.cluster->rank; });
    // The ensemble gets place_ and not coordinates, as placed holds only the last model by now.
    models_->writeEnsemble(written, place_, work ? &*work : nullptr);
}

std::vector<DeclaredOutput> clusterOutputs(const RunSettings& settings) {
    if (settings.cluster.method == ClusterMethod::none) return {};
    std::vector<DeclaredOutput> out = {
        {clusterTableName(settings), "the cluster table",
         std::string("every cluster with all its members") +
             (settings.cluster.method == ClusterMethod::fcc ? ", and the conformations left unclustered" : "")}};
    // Without a native the clusters' picture stands for the funnel.
    if (settings.nativeFile.empty() && hasEnergies(settings)) {
        out.push_back(
            {clusterSvgFileName(settings.outputDir, settings.receptor, settings.ligand), "the clusters' picture", ""});
    }
    return out;
}

}  // namespace ostrel
