/*
 * Builds the list of files the settings make a run write and compares each with every input,
 * failing at the first match. The check sees just what runOutputs lists, so a new kind of output
 * has to be added there to be covered.
 */
#include "run/output_check.h"

#include "analysis/analyses.h"
#include "core/error.h"
#include "io/file_io.h"
#include "io/structure_io.h"
#include "output/interface_output.h"
#include "output/report_html.h"
#include "run/run_report.h"

namespace ostrel {

// Does not look at the format itself: runOutputs asks for it when the format is not files.
DeclaredOutput interfaceTableOutput(const RunSettings& settings) {
    return {tableFileName(settings), "the interface table", "the interface of every processed conformation"};
}

std::vector<DeclaredOutput> runOutputs(const RunSettings& settings, const Structure& pdbR, const Structure& pdbL) {
    std::vector<DeclaredOutput> out;
    if (settings.format != OutputFormat::files) out.push_back(interfaceTableOutput(settings));
    for (DeclaredOutput& o : analysisOutputs(settings, pdbR, pdbL)) out.push_back(std::move(o));
    if (writesReport(settings)) {
        out.push_back({reportFileName(settings.outputDir, settings.receptor, settings.ligand), "the report page", ""});
    }
    return out;
}

void checkOutputsAreNoInputs(const RunSettings& settings, const Structure& pdbR, const Structure& pdbL) {
    // Listed once, before the loops, as the inputs do not depend on the output compared.
    const std::vector<std::string> inputs = runInputs(settings);
    for (const DeclaredOutput& output : runOutputs(settings, pdbR, pdbL)) {
        for (const std::string& input : inputs) {
            if (sameFile(output.path, input)) {
                fail("Refusing to write " + output.what + " to " + output.path + ": it is the input file " + input +
                     "\n");
            }
        }
    }
}

}  // namespace ostrel
