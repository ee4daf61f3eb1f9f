#pragma once
// The funnel picture: every counted pose's score against its iRMSD and against
// its DockQ, two panels, coloured by CAPRI class.
#include <string>

#include "values/funnel_values.h"

namespace ostrel {

// "OUT/REC-LIG_funnel.svg"
std::string funnelFileName(const std::string& outputDir, const std::string& receptor, const std::string& ligand);
// "OUT/REC-LIG_score_funnel.svg": the same of the score (-score)
std::string scoreFunnelFileName(const std::string& outputDir, const std::string& receptor, const std::string& ligand);

std::string formatFunnelSvg(const FunnelPlot& plot);

}  // namespace ostrel
