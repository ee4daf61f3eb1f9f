/*
 * Turns a finished cluster result into the report page's section: a few sentences, one table of
 * the best clusters and the list of files. The optional columns hang on three switches,
 * showsModel, measured and linked; the row loop tests them again in the same order as the header,
 * so a column has to be changed in both places. Models and measures are matched to clusters by
 * index. Nothing is clustered, ranked or written here.
 */
#include "clustering/cluster_report.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "clustering/cluster_analysis.h"

namespace ostrel {

namespace {

// format must take one double. A text that does not fit the buffer gives an empty string, not a
// cut number: 1e70 with "%.4f" needs 76 characters and comes back empty.
std::string number(double value, const char* format) {
    char text[64];
    const int n = std::snprintf(text, sizeof text, format, value);
    return n > 0 && static_cast<std::size_t>(n) < sizeof text ? std::string(text, static_cast<std::size_t>(n))
                                                              : std::string();
}

// The first members, the centre first: a cluster of hundreds stays one line.
std::string membersText(const std::vector<std::int32_t>& members) {
    constexpr std::size_t shown = 5;
    std::string text;
    for (std::size_t i = 0; i < members.size() && i < shown; ++i) {
        text += (i > 0 ? ", " : "") + std::to_string(members[i]);
    }
    // The number in brackets is the whole size, not what was left out: eight members show five and
    // then "… (8)". Exactly five get no such ending.
    if (members.size() > shown) text += ", … (" + std::to_string(members.size()) + ")";
    return text;
}

// A path as the page's folder reaches it; as given when no relative path exists.
std::string fromFolder(const std::string& path, const std::string& folder) {
    std::error_code error;
    // The overload with an error code reports failure without throwing. From /out, /out/m/a.pdb
    // becomes m/a.pdb and /m/a.pdb becomes ../m/a.pdb; generic_string keeps forward slashes for
    // the link.
    const std::filesystem::path relative = std::filesystem::proximate(path, folder, error);
    return error || relative.empty() ? path : relative.generic_string();
}

}  // namespace

ReportSection clusterReport(const ClusterReportInput& in) {
    const ClusterSettings& cs = in.head.settings;
    const ClusterResult& result = in.result;
    const bool fcc = cs.method == ClusterMethod::fcc;
    ReportSection r;
    r.heading = "Clusters";
    const std::string n = std::to_string(result.conformations.size());
    const std::string clusters =
        std::to_string(result.clusters.size()) + (result.clusters.size() == 1 ? " cluster" : " clusters");
    // Only fcc states a number of unclustered conformations, since only it has a minimum size.
    if (fcc) {
        r.lines.push_back("FCC clustering of " + n + " conformations (fcc cutoff " + number(cs.fccCutoff, "%g") +
                          ", strictness " + number(cs.strictness, "%g") + ", minimum size " +
                          std::to_string(cs.minSize) + "): " + clusters + ", " +
                          std::to_string(result.unclustered.size()) + " conformations unclustered.");
    } else {
        r.lines.push_back("RMSD clustering of " + n + " conformations (radius " + number(cs.radius, "%g") + " Å over " +
                          std::to_string(in.head.caAtoms) + " CA atoms of the ligand): " + clusters + ".");
    }
    r.lines.push_back("Ranked by " + clusterRankingText(result) + "." +
                      (in.settings.zdock ? " The energies are minus the ZDOCK scores." : ""));
    const bool showsModel = result.showsModel();
    if (showsModel) r.lines.push_back("Each cluster offers " + clusterModelText(result) + " as its model.");
    if (result.clusters.size() > reportedClusters) {
        r.lines.push_back("The " + std::to_string(reportedClusters) + " best of " + clusters +
                          " are shown; the cluster table holds them all.");
    }

    ReportTable table;
    table.caption = "The best clusters";
    table.columns = {"rank", "cluster", "size", "centre", "centre energy", "mean energy of the best 4", "members"};
    // Counted from 0, the members column. It has to move whenever a column is inserted before it.
    table.textColumn = 6;
    if (showsModel) {
        // The two columns go in just before the members, which shifts those from 6 to 8.
        table.columns.insert(
            table.columns.begin() + 6,
            {result.rankedBy == ClusterRanking::score ? "best score" : "best energy", "model conformation"});
        table.textColumn = 8;
    }
    const bool byCentre = result.model == ClusterModel::centre;
    const bool measured = !in.centreQuality.empty();
    // The measures belong to each cluster's model, so the headings say "centre" only when the
    // model is the centre.
    if (measured) {
        const std::string of = byCentre ? "centre " : "model ";
        table.columns.insert(table.columns.end(),
                             {of + "iRMSD (Å)", of + "LRMSD (Å)", of + "DockQ", of + "CAPRI class"});
    }
    const bool linked = !in.models.empty();
    if (linked) {
        table.columns.push_back("model");
        // Set after the push, so it is the last index: 7 with the basic columns alone, 13 when the
        // model and quality columns are there too.
        table.linkColumn = static_cast<int>(table.columns.size()) - 1;
    }
    const std::string folder = in.settings.outputDir;
    for (std::size_t i = 0; i < result.clusters.size() && i < reportedClusters; ++i) {
        const Cluster& c = result.clusters[i];
        std::vector<std::string> row = {std::to_string(c.rank), std::to_string(c.number), std::to_string(c.size()),
                                        std::to_string(c.centre())};
        // Without energies the cell is left empty but still pushed, or the later cells would slide
        // under the wrong headings.
        row.push_back(result.withEnergy ? number(static_cast<double>(c.centreEnergy), "%.4f") : "");
        row.push_back(result.withEnergy ? number(c.meanEnergyBest4, "%.4f") : "");
        if (showsModel) {
            // Follows the heading chosen above: the score when ranked by it, else the energy, else
            // an empty cell.
            row.push_back(result.rankedBy == ClusterRanking::score ? number(c.bestScore, "%.4f")
                          : result.withEnergy                      ? number(static_cast<double>(c.bestEnergy), "%.4f")
                                                                   : "");
            row.push_back(std::to_string(c.model));
        }
        row.push_back(membersText(c.members));
        if (measured) {
            // A missing or absent measure gives four empty cells, which keeps the row at full
            // width.
            const std::optional<PoseQuality> q = i < in.centreQuality.size() ? in.centreQuality[i] : std::nullopt;
            row.push_back(q ? number(q->irmsd, "%.3f") : "");
            row.push_back(q ? number(q->lrmsd, "%.3f") : "");
            row.push_back(q ? dockqText(q->dockq) : "");
            row.push_back(q ? capriName(q->capri) : "");
        }
        // models may be shorter than the table, as only ranks up to the model count have one;
        // later rows get an empty cell.
        if (linked) row.push_back(i < in.models.size() ? fromFolder(in.models[i], folder) : "");
        table.rows.push_back(std::move(row));
    }
    // With no clusters the section keeps its sentences and files but has no table.
    if (!table.rows.empty()) r.tables.push_back(std::move(table));

    // Taken from the same declaration as the run's outputs, so the names on the page cannot drift
    // from it.
    r.files = pageFiles(clusterOutputs(in.settings));
    return r;
}

}  // namespace ostrel
