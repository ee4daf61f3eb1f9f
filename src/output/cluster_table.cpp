/*
 * Turns a finished clustering into one tab-separated text and returns it; writing it to disk is
 * left to the caller. The head settings, the ranking and the model choice each decide which
 * comment lines and columns appear. The heading, the cluster rows and the leftover row are built
 * in separate places but must agree on the column count, so a value that is absent leaves an empty
 * cell, not a missing tab.
 */
#include "output/cluster_table.h"

#include <cstdio>

#include "values/energy_values.h"

namespace ostrel {

namespace {

// snprintf returns the length the whole text needs, so one call both formats and tells whether 64
// bytes were enough. With "%.4f", 1e100 needs 106 characters and takes the second path. A
// formatting error gives an empty string.
std::string number(double value, const char* format) {
    char text[64];
    const int n = std::snprintf(text, sizeof text, format, value);
    if (n < 0) return {};
    // Strictly less, because the terminating zero needs a byte too: a text of 64 characters does
    // not fit.
    if (static_cast<std::size_t>(n) < sizeof text) return std::string(text, static_cast<std::size_t>(n));
    std::string wide(static_cast<std::size_t>(n) + 1, '\0');  // a huge energy: nothing is cut
    std::snprintf(wide.data(), wide.size(), format, value);
    // Drops the extra byte that held snprintf's terminating zero.
    wide.pop_back();
    return wide;
}

// Joins with commas, so that all members share one cell; an empty list adds nothing.
void appendMembers(const std::vector<std::int32_t>& members, std::string& out) {
    for (std::size_t i = 0; i < members.size(); ++i) {
        if (i > 0) out += ',';
        out += std::to_string(members[i]);
    }
}

}  // namespace

std::string clusterTableName(const RunSettings& settings) { return pairFileName(settings, "_clusters.tsv"); }

// The first matching ranking wins; the last two texts cover ranking by size, where energies, if
// present, come second.
std::string clusterRankingText(const ClusterResult& result) {
    return result.rankedBy == ClusterRanking::energy  ? "energy (mean of the 4 best members)"
           : result.rankedBy == ClusterRanking::best  ? "the best member's energy"
           : result.rankedBy == ClusterRanking::score ? "the best member's score"
           : result.withEnergy                        ? "size, then the centre's energy"
                                                      : "size";
}

std::string clusterModelText(const ClusterResult& result) {
    if (result.model == ClusterModel::centre) return "the centre";
    return result.rankedBy == ClusterRanking::score ? "the best member by score (ties to the lower conformation)"
                                                    : "the best member by energy (ties to the lower conformation)";
}

std::string formatClusterTable(const ClusterTableHead& head, const ClusterResult& result,
                               const std::vector<std::optional<PoseQuality>>* quality) {
    const ClusterSettings& s = head.settings;
    const bool fcc = s.method == ClusterMethod::fcc;
    std::string out = std::string("# method: ") + (fcc ? "fcc" : "rmsd") + "\n";
    if (fcc) {
        out += "# fcc cutoff: " + number(s.fccCutoff, "%g") + "\n";
        out += "# strictness: " + number(s.strictness, "%g") + "\n";
        out += "# minimum size: " + std::to_string(s.minSize) + "\n";
        out += "# contacts: residue pairs with a heavy-atom pair closer than 5 A\n";
    } else {
        out += "# radius: " + number(s.radius, "%g") + "\n";
        out += "# CA atoms: " + std::to_string(head.caAtoms) +
               (head.everyCa ? " (every ligand CA: no ligand residue came within " +
                                   number(static_cast<double>(head.cutoff), "%g") + " A of the receptor)\n"
                             : " (of the ligand residues within " + number(static_cast<double>(head.cutoff), "%g") +
                                   " A of the receptor in a clustered pose)\n");
    }
    out += "# energy column: " + energyColumnText(head.energyColumn, head.zdock) + "\n";
    out += "# ranked by: " + clusterRankingText(result) + "\n";
    // Decides the model line, the heading and two cells in every row, so it is read once for all
    // of them.
    const bool showsModel = result.showsModel();
    if (showsModel) out += "# model: " + clusterModelText(result) + "\n";
    out += "# conformations clustered: " + std::to_string(result.conformations.size()) + "\n";
    out += "# clusters: " + std::to_string(result.clusters.size()) + "\n";
    out += "# unclustered: " + std::to_string(result.unclustered.size()) + "\n";
    // Goes by the model itself, not by showsModel: clusters ranked by their best member can still
    // offer their centre.
    if (quality != nullptr) {
        out += std::string("# quality: the ") + (result.model == ClusterModel::centre ? "centre" : "model") +
               "'s against the native, as in the quality table\n";
    }
    const bool byScore = result.rankedBy == ClusterRanking::score;
    out += !showsModel ? clusterColumns : byScore ? clusterScoreColumns : clusterModelColumns;
    // The heading constants end in a newline; inserting one place before the end keeps the new
    // names on that line.
    if (quality != nullptr) out.insert(out.size() - 1, "\tirmsd\tlrmsd\tdockq\tcapri");
    for (std::size_t i = 0; i < result.clusters.size(); ++i) {
        const Cluster& c = result.clusters[i];
        out += std::to_string(c.rank) + "\t" + std::to_string(c.number) + "\t" + std::to_string(c.size()) + "\t" +
               std::to_string(c.centre()) + "\t";
        // Without energies a lone tab stands between the two empty cells; the tab after the branch
        // closes the second.
        if (result.withEnergy) {
            out += number(static_cast<double>(c.centreEnergy), "%.4f") + "\t" + number(c.meanEnergyBest4, "%.4f");
        } else {
            out += "\t";
        }
        out += "\t";
        if (showsModel) {
            if (byScore) {
                out += number(c.bestScore, "%.4f");
            } else if (result.withEnergy) {
                // With neither scores nor energies the cell stays empty, but the model still
                // follows in its own column.
                out += number(static_cast<double>(c.bestEnergy), "%.4f");
            }
            out += "\t" + std::to_string(c.model) + "\t";
        }
        appendMembers(c.members, out);
        if (quality != nullptr) {
            // A quality list shorter than the clusters counts as unmeasured, giving four empty
            // cells.
            const std::optional<PoseQuality> q = i < quality->size() ? (*quality)[i] : std::nullopt;
            out += q ? "\t" + number(q->irmsd, "%.3f") + "\t" + number(q->lrmsd, "%.3f") + "\t" + dockqText(q->dockq) +
                           "\t" + capriName(q->capri)
                     : std::string("\t\t\t\t");
        }
        out += "\n";
    }
    if (fcc) {
        // The tabs lead from the size, column 3, to the members: four to reach column 7, six to
        // reach column 9 when the model columns are there. The row is written even when no pose is
        // left over, with size 0.
        out +=
            "-\tunclustered\t" + std::to_string(result.unclustered.size()) + (showsModel ? "\t\t\t\t\t\t" : "\t\t\t\t");
        appendMembers(result.unclustered, out);
        if (quality != nullptr) out += "\t\t\t\t";
        out += "\n";
    }
    return out;
}

}  // namespace ostrel
