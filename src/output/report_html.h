#pragma once
// The report page: one self-contained HTML file (inline pictures, plain
// tables, a few lines of script to sort a table, nothing from the network)
// that opens in any browser from the output folder.
#include <string>

#include "values/report_values.h"

namespace ostrel {

// "OUT/REC-LIG_report.html"
std::string reportFileName(const std::string& outputDir, const std::string& receptor, const std::string& ligand);

std::string formatReportHtml(const ReportValues& report);

}  // namespace ostrel
