/*
 * Builds the text of the quality table in memory: comment lines about the native structure and the
 * column names, then one row per pose, then summary comment lines. Nothing here opens a file or
 * keeps state; the functions return a string or append to the caller's. The head and the rows
 * agree on the optional last columns only through matching flags: score, mapping and cluster are
 * each inserted before the final newline, in that order. A caller therefore has to set the same
 * flags in QualityHead and QualityRowTail, and write the head before the rows.
 */
#include "output/quality_table.h"

#include <charconv>
#include <cstdio>

#include "output/fixed_text.h"
#include "output/propensity_table.h"

namespace ostrel {

std::string qualityTableName(const RunSettings& settings) { return pairFileName(settings, "_quality.tsv"); }

namespace {

// Takes a fraction, not a percentage: 0.973 becomes "97.3 %".
std::string percentText(double fraction) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %%", 100 * fraction);
    return text;
}

// The separator goes in only once text holds something, so one chain gets no comma and an empty
// list gives an empty string.
std::string listed(const std::vector<std::string>& chains) {
    std::string text;
    for (const std::string& c : chains) text += (text.empty() ? "" : ", ") + chainLabel(c);
    return text;
}

// Serves both molecules: for a receptor line, what is "receptor" and the ligandChain and
// ligandResidues fields describe the receptor's chain. Without an identity the line ends after the
// mismatches.
std::string alignedLine(const ChainAlignment& c, const char* what, std::optional<double> identity) {
    return "# aligned residues: " + std::to_string(c.aligned) + " (" + what + " chain " + chainLabel(c.ligandChain) +
           ", " + std::to_string(c.ligandResidues) + " residues; native chain " + chainLabel(c.nativeChain) + ", " +
           std::to_string(c.nativeResidues) + " residues), " + std::to_string(c.mismatches) + " mismatched" +
           (identity ? ", identity " + percentText(*identity) : std::string()) + "\n";
}

// The lines a bound complex adds before the matched atoms.
std::string complexLines(const NativeComplexHead& c) {
    std::string out =
        "# native chains: receptor " + listed(c.receptorNative) + ", ligand " + listed(c.ligandNative) + "\n";
    // receptorIdentities runs parallel to receptorChains and is read by the same index unchecked,
    // so it needs at least as many entries.
    for (std::size_t i = 0; i < c.receptorChains.size(); ++i) {
        out += alignedLine(c.receptorChains[i], "receptor", c.receptorIdentities[i]);
    }
    return out;
}

// Dereferences head.complex without a test, so it may be called only when a complex is set;
// formatQualityHead does so inside that branch.
std::string complexTail(const QualityHead& head) {
    const NativeComplexHead& c = *head.complex;
    char rmsd[64];
    std::snprintf(rmsd, sizeof rmsd, "%.3f", c.superpositionRmsd);
    std::string out =
        "# placed on the receptor by " + std::to_string(c.superposedAtoms) + " CA atoms, RMSD " + rmsd + " \u00c5\n";
    for (const std::string& left : c.leftOut) out += "# native chain left out: " + left + "\n";
    if (!c.mappings.empty()) {
        // The total found is named only when some were not tried: 8 kept out of 20 found reads "8
        // of 20 tried", while 8 out of 8 reads "8 tried".
        out += "# mappings of equivalent chains: " + std::to_string(c.mappings.size()) +
               (c.mappingsFound > c.mappings.size() ? " of " + std::to_string(c.mappingsFound) : std::string()) +
               " tried, each pose measured with the one of best DockQ (column mapping)\n";
        for (std::size_t k = 0; k < c.mappings.size(); ++k) {
            // Numbered from 1, the same number formatQualityRow writes in the mapping column, so a
            // row can be looked up here.
            out += "# mapping " + std::to_string(k + 1) + ": " + c.mappings[k] + "\n";
        }
    }
    return out;
}

// Tries fixedText first and falls back to to_chars when it returns 0, so a value it does not write
// still reaches the row.
void appendFixed(std::string& out, double v, int precision) {
    char shortText[32];
    if (const std::size_t n = fixedText(shortText, v, precision); n > 0) {
        out.append(shortText, n);
        return;
    }
    // The largest double has 309 digits before the point; with a sign, the point and 4 decimals
    // that makes 315 characters. A much higher precision than the 3 and 4 used here would need a
    // larger buffer.
    char text[400];  // room for any double
    const std::to_chars_result end = std::to_chars(text, text + sizeof text, v, std::chars_format::fixed, precision);
    out.append(text, end.ptr);
}

void appendInteger(std::string& out, std::int32_t v) {
    // The longest value, -2147483648, takes 11 characters.
    char text[16];
    const std::to_chars_result end = std::to_chars(text, text + sizeof text, v);
    out.append(text, end.ptr);
}

}  // namespace

std::string formatQualityHead(const QualityHead& head) {
    std::string out = (head.complex ? "# native complex: " : "# native ligand: ") + head.nativeFile + "\n";
    if (head.complex) out += complexLines(*head.complex);
    for (std::size_t i = 0; i < head.chains.size(); ++i) {
        // ligandIdentities is parallel to chains. A native ligand alone has no identities to show,
        // so nullopt drops that part of the line.
        out += alignedLine(head.chains[i], "ligand",
                           head.complex ? std::optional<double>(head.complex->ligandIdentities[i]) : std::nullopt);
    }
    if (head.complex) {
        out += "# matched receptor atoms: " + std::to_string(head.complex->receptorMatched) + " of " +
               std::to_string(head.complex->receptorAtoms) + " heavy atoms of the receptor\n";
    }
    out += "# matched atoms: " + std::to_string(head.matchedAtoms) + " of " + std::to_string(head.ligandAtoms) +
           " heavy atoms of the ligand\n";
    out += "# native contacts: " + std::to_string(head.nativeContacts) + "\n";
    out += "# interface residues: " + std::to_string(head.interfaceRec + head.interfaceLig) + " (receptor " +
           std::to_string(head.interfaceRec) + ", ligand " + std::to_string(head.interfaceLig) + ")\n";
    const std::string rec = "receptor " + std::to_string(head.recResidues);
    const std::string lig = "ligand " + std::to_string(head.ligResidues);
    if (head.complex) {
        // In either wording the molecule in the brackets that comes first is the one superposed or
        // held fixed, and the second is the one whose backbone is measured.
        out += head.ligandSuperposed
                   ? "# lrmsd: receptor backbone after superposing the ligand (" + lig + " residues, " + rec + ")\n"
                   : "# lrmsd: ligand backbone after superposing the receptor (" + rec + " residues, " + lig + ")\n";
        out += complexTail(head);
    } else {
        out += head.ligandSuperposed
                   ? "# lrmsd: receptor backbone after superposing the ligand (" + lig + " residues, " + rec + ")\n"
                   : "# lrmsd: ligand backbone, the receptor fixed (" + rec + " residues, " + lig + ")\n";
    }
    // qualityColumns ends in a newline, so inserting at size() - 1 puts a name at the end of the
    // line. Each insertion lands after the one before: with all three flags the line ends
    // "model_contacts, score, mapping, cluster", tabs between. The row's tail has to keep this
    // order.
    out += qualityColumns;
    if (head.scoreColumn) out.insert(out.size() - 1, "\tscore");
    if (head.mappingColumn) out.insert(out.size() - 1, "\tmapping");
    if (head.clusterColumn) out.insert(out.size() - 1, "\tcluster");
    return out;
}

// Appends the twelve fixed fields and a newline. The longer overloads build on this and count on
// that newline being the last character of out.
void formatQualityRow(std::int32_t conf, std::optional<float> energy, const PoseQuality& q, std::string& out) {
    // As printf's "%d\t%.4f\t%.4f\t%.4f\t%.4f\t%.3f\t%.3f\t%.4f\t%s\t%d\t%d\t%d\n" prints them:
    // to_chars rounds the exact binary value as printf does, at a fraction of its cost.
    appendInteger(out, conf);
    out += '\t';
    // A missing energy leaves its field empty but keeps both tabs, so fnat stays the third column.
    if (energy) appendFixed(out, static_cast<double>(*energy), 4);
    out += '\t';
    appendFixed(out, q.fnat, 4);
    out += '\t';
    appendFixed(out, q.fnonnat, 4);
    out += '\t';
    appendFixed(out, q.f1, 4);
    out += '\t';
    appendFixed(out, q.lrmsd, 3);
    out += '\t';
    appendFixed(out, q.irmsd, 3);
    out += '\t';
    appendFixed(out, q.dockq, 4);
    out += '\t';
    out += capriName(q.capri);
    out += '\t';
    appendInteger(out, q.clashes);
    out += '\t';
    appendInteger(out, q.natCorrect);
    out += '\t';
    appendInteger(out, q.modelContacts);
    out += '\n';
}

void formatQualityRow(std::int32_t conf, std::optional<float> energy, const PoseQuality& q,
                      std::optional<std::int32_t> clusterRank, std::string& out) {
    // The initialiser is positional and follows the field order of QualityRowTail: no mapping, a
    // cluster column, its rank, no score column, no score. Reordering that struct's fields changes
    // what this means.
    formatQualityRow(conf, energy, q, QualityRowTail{false, true, clusterRank, false, std::nullopt}, out);
}

void formatQualityRow(std::int32_t conf, std::optional<float> energy, const PoseQuality& q, const QualityRowTail& tail,
                      std::string& out) {
    // out may already hold earlier rows; the row just added is at its end, so size() - 1 below is
    // this row's newline.
    formatQualityRow(conf, energy, q, out);
    if (tail.scoreColumn) {
        // The tab is written even when the pose has no score, which keeps the later columns in
        // place. A number that does not fit in 63 characters, such as 1e70, leaves the field empty
        // rather than cut short.
        std::string text = "\t";
        if (tail.score) {
            char number[64];
            const int n = std::snprintf(number, sizeof number, "%.4f", *tail.score);
            if (n > 0 && static_cast<std::size_t>(n) < sizeof number) text.append(number, static_cast<std::size_t>(n));
        }
        out.insert(out.size() - 1, text);
    }
    // q.mapping counts from 0, the table from 1.
    if (tail.mapping) out.insert(out.size() - 1, "\t" + std::to_string(q.mapping + 1));
    if (tail.cluster) {
        out.insert(out.size() - 1, "\t" + (tail.clusterRank ? std::to_string(*tail.clusterRank) : std::string()));
    }
}

namespace {

// Sets only the order in which classes are printed. Counts are looked up by the enum's own value,
// so this list can be reordered without touching them.
constexpr CapriClass bestFirst[] = {CapriClass::high, CapriClass::medium, CapriClass::acceptable,
                                    CapriClass::incorrect};

}  // namespace

namespace {

// "H of N acceptable or better (h high, m medium, a acceptable, i incorrect), best B"
std::string classesOf(const TopClasses& top, const char* what) {
    // Hits are all classes but incorrect. Counts of 1 high, 2 medium, 4 acceptable and 93
    // incorrect among 100 poses give "7 of 100 acceptable or better", and best is "none" when no
    // class is set.
    std::int32_t hits = 0;
    std::string classes;
    for (const CapriClass c : bestFirst) {
        const std::int32_t n = top.counts[static_cast<std::size_t>(c)];
        if (c != CapriClass::incorrect) hits += n;
        classes += (classes.empty() ? "" : ", ") + std::to_string(n) + " " + capriName(c);
    }
    return std::to_string(hits) + " of " + std::to_string(top.considered) + what + " acceptable or better (" + classes +
           "), best " + (top.best ? capriName(*top.best) : "none");
}

}  // namespace

std::string firstRanksText(const FirstRanks& first) {
    // Indexed by position in FirstRanks, from the loosest threshold to the strictest. A longer
    // FirstRanks would need a name added here, since the loop runs over its size.
    static constexpr const char* names[] = {"acceptable or better", "medium or better", "high"};
    std::string out;
    for (std::size_t c = 0; c < first.size(); ++c) {
        out += (out.empty() ? "" : ", ") + std::string(names[c]) + " " +
               (first[c] ? std::to_string(*first[c]) : std::string("none"));
    }
    return out;
}

std::string formatQualitySummary(const ClassCounts& counts, const std::vector<PoseRanking>& rankings,
                                 std::optional<ProteinAucs> aucs, const CentreClasses* centres) {
    // The total is summed from the class counts, so the conformations line agrees with the four
    // class lines below it.
    std::int64_t total = 0;
    for (const std::int64_t n : counts) total += n;
    std::string out = "# conformations: " + std::to_string(total) + "\n";
    for (const CapriClass c : bestFirst) {
        out += std::string("# ") + capriName(c) + ": " + std::to_string(counts[static_cast<std::size_t>(c)]) + "\n";
    }
    for (const PoseRanking& ranking : rankings) {
        for (const TopClasses& top : ranking.tops) {
            // Fewer poses counted than the rank names: say so, not "of 50" under "top 100".
            const std::string counted =
                top.considered < top.rank ? " (" + std::to_string(top.considered) + " counted)" : "";
            out += "# top " + std::to_string(top.rank) + " " + ranking.by + counted + ": " + classesOf(top, "") + "\n";
        }
        out += "# first rank " + ranking.by + ": " + firstRanksText(ranking.first) + "\n";
    }
    // The null test sits in the loop condition, so without clusters the loop does not run at all.
    for (std::size_t i = 0; centres != nullptr && i < centres->tops.size(); ++i) {
        const TopClasses& top = centres->tops[i];
        // With fewer clusters than the rank asks for, the real number is added: rank 10 with 4
        // clusters reads "top 10 clusters (...; 4 clusters)".
        const std::string clusters = top.considered < top.rank ? "; " + std::to_string(top.considered) +
                                                                     (top.considered == 1 ? " cluster" : " clusters")
                                                               : "";
        out += "# top " + std::to_string(top.rank) + (top.rank == 1 ? " cluster (" : " clusters (") +
               centres->clustering + clusters + "): " +
               classesOf(top, centres->byCentre ? (top.considered == 1 ? " centre" : " centres")
                                                : (top.considered == 1 ? " model" : " models")) +
               "\n";
    }
    if (centres != nullptr) {
        out += "# first rank by cluster (" + centres->clustering + "): " + firstRanksText(centres->first) + "\n";
    }
    if (aucs) {
        out +=
            "# ROC AUC of the propensity fraction against the native interface (residues with an atom closer "
            "than 5 Å to the partner): receptor " +
            aucText(aucs->receptor) + ", ligand " + aucText(aucs->ligand) + "\n";
    }
    return out;
}

}  // namespace ostrel
