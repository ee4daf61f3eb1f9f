/*
 * Gathers what a run has to show into one ReportValues and writes it as a single HTML page. The
 * title, the quoted command line, the version and the slot counts go in first, then each analysis
 * adds its part to the same object. The page is formatted and written in the last step, so the
 * analyses must have finished before this is called.
 */
#include "run/run_report.h"

#include "core/version.h"
#include "io/file_io.h"
#include "output/interface_output.h"
#include "output/report_html.h"
#include "run/output_check.h"
#include "run/viewer_library.h"

namespace ostrel {

std::string commandLineText(const std::vector<std::string>& args) {
    std::string line;
    for (const std::string& arg : args) {
        // An empty argument has to be quoted too: left bare, it would vanish from the line.
        bool plain = !arg.empty();
        for (const char c : arg) {
            // A single character outside this list, such as a space or a non-ASCII byte, gets the
            // whole argument quoted.
            const bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                              std::string_view("-_./=:,+@%").find(c) != std::string_view::npos;
            plain = plain && safe;
        }
        if (!line.empty()) line.push_back(' ');
        if (plain) {
            line.append(arg);
            continue;
        }
        line.push_back('\'');
        for (const char c : arg) {
            if (c == '\'') {
                // Nothing can be escaped inside single quotes, so they are closed, an escaped
                // quote is added and they are reopened: it's becomes 'it'\''s'.
                line.append("'\\''");
            } else {
                line.push_back(c);
            }
        }
        line.push_back('\'');
    }
    return line;
}

bool writesReport(const RunSettings& settings) {
    return settings.propensity || !settings.nativeFile.empty() || settings.cluster.method != ClusterMethod::none;
}

void writeRunReport(const RunSettings& settings, const std::vector<std::string>& args, const DockingResults& docking,
                    const ConformationRange& range, const std::vector<std::unique_ptr<RunAnalysis>>& analyses) {
    if (!writesReport(settings)) return;
    ReportValues report;
    report.title = "Ostrel: " + settings.receptor + " (receptor) and " + settings.ligand + " (ligand)";
    report.commandLine = commandLineText(args);
    report.version = std::string(projectVersion());
    std::int64_t listed = 0;
    // Summing the flags counts the listed slots as long as each flag is 0 or 1.
    for (const std::uint8_t l : docking.listed) listed += l;
    const std::int64_t counted = countedConformations(range, docking);
    if (settings.zdock) {  // poses 1 to N, no slot 0
        report.counts = {{"poses in ZDOCK's output", std::to_string(listed)},
                         {"poses processed and counted", std::to_string(counted)}};
    } else {
        report.counts = {
            {"conformation numbers of the docking file (0 to its largest)", std::to_string(docking.nbConf)},
            {"conformations the docking file lists", std::to_string(listed)},
            {"conformation numbers processed, listed or not", std::to_string(range.size())},
            {"conformations counted (processed and listed)", std::to_string(counted)}};
    }
    if (settings.format != OutputFormat::files) report.files = pageFiles({interfaceTableOutput(settings)});
    for (const std::unique_ptr<RunAnalysis>& analysis : analyses) analysis->addToReport(report);
    // Must follow the loop, as the analyses fill the report that view is read from.
    if (report.view) report.viewerLibrary = readViewerLibrary();
    writeWholeFile(reportFileName(settings.outputDir, settings.receptor, settings.ligand), formatReportHtml(report));
}

}  // namespace ostrel
