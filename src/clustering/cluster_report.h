#pragma once
// The cluster section of the report page, from what the cluster analysis wrote.
#include <optional>
#include <string>
#include <vector>

#include "core/run_settings.h"
#include "output/cluster_table.h"
#include "values/cluster_values.h"
#include "values/quality_values.h"
#include "values/report_values.h"

namespace ostrel {

struct ClusterReportInput {
    const RunSettings& settings;
    const ClusterTableHead& head;
    const ClusterResult& result;
    // Per reported cluster in rank order: its model's path (empty without
    // -models) and its centre's measures (empty without -native).
    std::vector<std::string> models;
    std::vector<std::optional<PoseQuality>> centreQuality;  // of each reported cluster's model
};

// The best clusters (at most reportedClusters), each model linked relative to the page's folder.
ReportSection clusterReport(const ClusterReportInput& in);

inline constexpr std::size_t reportedClusters = 20;

}  // namespace ostrel
