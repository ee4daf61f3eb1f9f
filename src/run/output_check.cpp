#include "run/output_check.h"

#include "propensity/propensity.h"
#include "core/error.h"
#include "io/file_io.h"
#include "io/structure_io.h"
#include "output/cluster_svg.h"
#include "output/cluster_table.h"
#include "output/contact_table.h"
#include "output/funnel_svg.h"
#include "output/interface_output.h"
#include "output/quality_table.h"
#include "output/report_html.h"
#include "output/score_table.h"
#include "run/run_report.h"

namespace ostrel {

std::vector<DeclaredOutput> runOutputs(const RunSettings& settings, const Structure& pdbR, const Structure& pdbL) {
    std::vector<DeclaredOutput> out;
    if (settings.format != OutputFormat::files) out.push_back({tableFileName(settings), "the interface table"});
    const bool native = !settings.nativeFile.empty();
    const bool clustered = settings.cluster.method != ClusterMethod::none;
    if (native) {
        out.push_back({qualityTableName(settings), "the quality table"});
        out.push_back({funnelFileName(settings.outputDir, settings.receptor, settings.ligand), "the funnel"});
        if (settings.score) {
            out.push_back({scoreFunnelFileName(settings.outputDir, settings.receptor, settings.ligand),
                           "the score's funnel"});
        }
    }
    if (settings.propensity) {
        auto named = [&](const char* suffix) { return propensityFileName(settings, suffix); };
        out.push_back({named("_propensity.tsv"), "the propensity table"});
        out.push_back({structureOutputPath(pdbR, named("_rec_propensity.pdb")), "the receptor's B-factor copy"});
        out.push_back({structureOutputPath(pdbL, named("_lig_propensity.pdb")), "the ligand's B-factor copy"});
        out.push_back({named("_propensity.pml"), "the PyMOL script"});
        out.push_back({named("_propensity.cxc"), "the ChimeraX script"});
        out.push_back({named("_propensity.svg"), "the propensity plot"});
        // The scripts' hidden pose: the best by DockQ, or the top cluster's centre.
        if (native || clustered) {
            out.push_back({structureOutputPath(pdbL, named("_best_pose.pdb")), "the best pose"});
        }
        out.push_back({contactFileName(settings, "tsv"), "the contact table"});
        out.push_back({contactFileName(settings, "svg"), "the contact map"});
    }
    if (clustered) out.push_back({clusterTableName(settings), "the cluster table"});
    if (clustered && !native && hasEnergies(settings)) {
        out.push_back({clusterSvgFileName(settings.outputDir, settings.receptor, settings.ligand),
                       "the clusters' picture"});
    }
    if (settings.score) out.push_back({scoreTableName(settings), "the scores table"});
    if (writesReport(settings)) {
        out.push_back({reportFileName(settings.outputDir, settings.receptor, settings.ligand), "the report page"});
    }
    return out;
}

void checkOutputsAreNoInputs(const RunSettings& settings, const Structure& pdbR, const Structure& pdbL) {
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
