#pragma once
// Clustering of the counted poses (-cluster fcc | rmsd): the workers keep what
// each method needs (integer contact sets, or rigid motions and the ligand
// residues in contact), the clustering runs once after them, and its result
// goes to the cluster table and, with -models, to each cluster's model (its
// centre or its best member).
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/outputs.h"
#include "models/models.h"
#include "cluster/fcc.h"
#include "cluster/ranking.h"
#include "core/structure.h"
#include "core/run_settings.h"
#include "geometry/rigid_motion.h"
#include "output/cluster_table.h"
#include "search/spheres.h"
#include "values/cluster_values.h"

namespace ostrel {

// For fcc over fewer counted poses than -minSize, where no cluster can form,
// the line that says so on standard error; else empty.
std::string fewPosesWarning(const ClusterSettings& cluster, std::int64_t counted);

class ClusterAnalysis : public RunAnalysis {
public:
    FinishPhase phase() const override { return FinishPhase::clustering; }
    // Fails before any output when the ligand has no CA atom for rmsd. models,
    // when given, writes the centres.
    ClusterAnalysis(const RunSettings& settings, const Structure& pdbR, const Structure& pdbL,
                    std::unique_ptr<ModelWriter> models = nullptr);

    std::unique_ptr<PoseConsumer> makeConsumer() const override;
    // fcc's contact sets are the poses' contacts.
    bool usesPoseContacts() const override { return settings_.cluster.method == ClusterMethod::fcc; }
    void merge(PoseConsumer& consumer) override;
    void setPlacement(PlacePose place) override { place_ = std::move(place); }
    void finish(OutputFile* rowFile) override;

    void addToReport(ReportValues& report) const override;
    std::string warnings() const override { return models_ ? models_->warnings() : std::string(); }
    // A model's measures against the native, asked for by the report page
    // (after every finish); none without a native.
    void setCentreQuality(std::function<std::optional<PoseQuality>(std::int32_t conf)> source) {
        centreQuality_ = std::move(source);
    }

    // -score: each counted conformation's score, asked for at finish (the
    // scores are merged by then); what -rankBy score ranks by.
    void setScores(std::function<std::optional<double>(std::int32_t conf)> source) { scores_ = std::move(source); }

    // After finish: what another output can be handed (a pose's cluster rank, say).
    const ClusterResult& result() const { return result_; }

    // The best cluster's model, placed at finish; conf -1 when there is no cluster.
    struct PlacedCentre {
        std::int32_t conf = -1;
        std::int32_t size = 0;
        bool isCentre = true;  // -representative centre: the model is the centre, not the best member
        Structure placed;
    };
    const PlacedCentre& topCentre() const { return topCentre_; }

private:
    void writeModels();
    void writeClusterPicture(const std::vector<ClusteredPose>& byConf);

    const RunSettings& settings_;
    const Structure& pdbR_;
    const Structure& pdbL_;
    std::unique_ptr<ModelWriter> models_;
    // rmsd: the ligand side of the interface, as the propensity counts it
    SphereSet recSpheres_;
    std::vector<std::int32_t> ligCentral_;

    // Kept from every worker, in no particular order until finish.
    std::vector<ClusteredPose> poses_;
    ContactSets sets_;
    std::vector<RigidMotion> motions_;
    std::vector<std::uint8_t> ligNear_;  // per ligand residue: within the cutoff in a clustered pose

    ClusterTableHead head_;
    ClusterResult result_;
    PlacedCentre topCentre_;
    PlacePose place_;
    std::string svg_;  // the clusters' picture, when written
    std::function<std::optional<PoseQuality>(std::int32_t)> centreQuality_;
    std::function<std::optional<double>(std::int32_t)> scores_;
};

// The files -cluster writes into -o (none without it); the models go to -models.
std::vector<DeclaredOutput> clusterOutputs(const RunSettings& settings);

}  // namespace ostrel
