#pragma once
// The report page of a run, written after every analysis finished.
#include <memory>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "core/docking_results.h"
#include "core/run_settings.h"
#include "run/run.h"

namespace ostrel {

// The command line as a shell would take it back: arguments quoted where needed.
std::string commandLineText(const std::vector<std::string>& args);

// Whether a run writes the report page: with -propensity, -native or -cluster,
// the analyses that give it a section (models alone give none).
bool writesReport(const RunSettings& settings);

// Writes OUT/REC-LIG_report.html when writesReport: the command line, what was
// read and counted, and each analysis's section.
void writeRunReport(const RunSettings& settings, const std::vector<std::string>& args, const DockingResults& docking,
                    const ConformationRange& range, const std::vector<std::unique_ptr<RunAnalysis>>& analyses);

}  // namespace ostrel
