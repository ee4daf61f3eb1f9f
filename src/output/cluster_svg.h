#pragma once
// The clusters' picture of a run without a native: each of the best clusters'
// members by energy against its rank, the member that stands for it ringed, and
// its size below: what the run found when nothing tells how good it is.
#include <string>

#include "values/cluster_plot_values.h"

namespace ostrel {

// The clusters drawn at most.
inline constexpr std::size_t plottedClusters = 30;

// "OUT/REC-LIG_clusters.svg"
std::string clusterSvgFileName(const std::string& outputDir, const std::string& receptor, const std::string& ligand);

std::string formatClusterSvg(const ClusterPlot& plot);

}  // namespace ostrel
