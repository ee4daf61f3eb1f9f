#pragma once
// The quality section of the report page, from what the quality analysis wrote.
#include <optional>
#include <string>
#include <vector>

#include "quality/quality_analysis.h"
#include "output/quality_table.h"
#include "values/report_values.h"

namespace ostrel {

struct QualityReportInput {
    const RunSettings& settings;
    QualityHead head;
    ClassCounts counts;
    const std::vector<PoseRanking>& rankings;
    std::optional<ProteinAucs> aucs;
    const BestPose& best;
    const std::string& funnelSvg;
    const std::optional<CentreClasses>& centres;  // with -cluster
};

ReportSection qualityReport(const QualityReportInput& in);

}  // namespace ostrel
