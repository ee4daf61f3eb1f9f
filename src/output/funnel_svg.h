#pragma once
// The funnel picture: every counted pose's score against its iRMSD and against
// its DockQ, two panels, coloured by CAPRI class.
#include <cstddef>
#include <string>
#include <vector>

#include "values/funnel_values.h"

namespace ostrel {

// "OUT/REC-LIG_funnel.svg"
std::string funnelFileName(const std::string& outputDir, const std::string& receptor, const std::string& ligand);
// "OUT/REC-LIG_score_funnel.svg": the same of the score (-score)
std::string scoreFunnelFileName(const std::string& outputDir, const std::string& receptor, const std::string& ligand);

std::string formatFunnelSvg(const FunnelPlot& plot);

// The points (indices) whose drawing could differ somewhere within their bounds
// (FunnelPoint's lows and highs): those to measure exactly before drawing.
// Drawn with exact values there, and these anywhere within theirs, the picture
// is the one the exact values of all give. Ask again after: the farthest pose
// comes first, alone, as the scale of the other points waits on it.
std::vector<std::size_t> unsettledPoints(const FunnelPlot& plot);

}  // namespace ostrel
