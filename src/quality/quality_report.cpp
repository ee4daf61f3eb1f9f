/*
 * Lays out quality results that are already computed as one report section of text lines, tables,
 * a picture and a file list. Nothing is measured here: counts, rankings and best pose arrive in
 * the input, and optional parts that are absent leave out their line or table. Lines and tables
 * are appended in reading order, from the native and the best pose to the rankings and then the
 * clusters, so moving a block moves its place in the section.
 */
#include "quality/quality_report.h"

#include <cstdio>

#include "output/funnel_svg.h"
#include "quality/quality_analysis.h"
#include "output/propensity_table.h"

namespace ostrel {

namespace {

// Sets the order of the class columns in topsTable and of the rows in the class table. The column
// titles in topsTable are written out by hand in this same order, so the two must change together.
constexpr CapriClass bestFirst[] = {CapriClass::high, CapriClass::medium, CapriClass::acceptable,
                                    CapriClass::incorrect};

// Makes one row per top. The parameter considered is the title of the second column, since the
// rows may count poses or clusters.
ReportTable topsTable(const std::string& caption, const char* considered, const std::vector<TopClasses>& tops) {
    ReportTable table;
    table.caption = caption;
    table.columns = {"top", considered, "acceptable or better", "high", "medium", "acceptable", "incorrect", "best"};
    for (const TopClasses& t : tops) {
        std::int32_t hits = 0;
        // The third cell is a placeholder: its total is known only after the class loop, yet it
        // stands before the class columns.
        std::vector<std::string> row = {std::to_string(t.rank), std::to_string(t.considered), ""};
        for (const CapriClass c : bestFirst) {
            const std::int32_t n = t.counts[static_cast<std::size_t>(c)];
            // Sums all classes but incorrect: 1 high, 2 medium and 3 acceptable give 6 under
            // "acceptable or better".
            if (c != CapriClass::incorrect) hits += n;
            row.push_back(std::to_string(n));
        }
        row[2] = std::to_string(hits);
        row.push_back(t.best ? capriName(*t.best) : "none");
        table.rows.push_back(std::move(row));
    }
    return table;
}

}  // namespace

// Expects a finished analysis, since the rankings, the centres and the funnel picture exist only
// then.
ReportSection qualityReport(const QualityReportInput& in) {
    ReportSection r;
    r.heading = "Quality against the native complex";
    // With a bound complex the line also names the chains on both sides, the fit that placed the
    // native and the receptor's matched atoms; a native ligand alone has none of these.
    if (in.head.complex) {
        const NativeComplexHead& c = *in.head.complex;
        auto chains = [](const std::vector<std::string>& names) {
            std::string text;
            for (const std::string& n : names) text += (text.empty() ? "" : ", ") + chainLabel(n);
            return text;
        };
        char placed[96];
        std::snprintf(placed, sizeof placed, "placed on the receptor by %d CA atoms, RMSD %.3f Å",
                      static_cast<int>(c.superposedAtoms), c.superpositionRmsd);
        // The two "of" pairs are the receptor's matched heavy atoms and then the ligand's. The
        // interface total is the sum of the two sides, so 20 and 15 read as 35. The note on
        // mappings appears only when the head lists some.
        r.lines.push_back(
            "Native complex " + in.head.nativeFile + ": receptor " + chains(c.receptorNative) + ", ligand " +
            chains(c.ligandNative) + ", " + placed + "; " + std::to_string(c.receptorMatched) + " of " +
            std::to_string(c.receptorAtoms) + " and " + std::to_string(in.head.matchedAtoms) + " of " +
            std::to_string(in.head.ligandAtoms) + " heavy atoms matched, " + std::to_string(in.head.nativeContacts) +
            " native contacts, " + std::to_string(in.head.interfaceRec + in.head.interfaceLig) +
            " interface residues (receptor " + std::to_string(in.head.interfaceRec) + ", ligand " +
            std::to_string(in.head.interfaceLig) + ")" +
            (c.mappings.empty() ? std::string(".")
                                : "; " + std::to_string(c.mappings.size()) +
                                      " mappings of equivalent chains tried (the table's head lists them)."));
    } else {
        r.lines.push_back("Native ligand " + in.head.nativeFile + ": " + std::to_string(in.head.matchedAtoms) + " of " +
                          std::to_string(in.head.ligandAtoms) + " heavy atoms matched, " +
                          std::to_string(in.head.nativeContacts) + " native contacts, " +
                          std::to_string(in.head.interfaceRec + in.head.interfaceLig) +
                          " interface residues (receptor " + std::to_string(in.head.interfaceRec) + ", ligand " +
                          std::to_string(in.head.interfaceLig) + ").");
    }
    // A conf of -1 means no pose was counted, and its quality would be only default values.
    if (in.best.conf >= 0) {
        char line[160];
        std::snprintf(line, sizeof line, "Best DockQ: conformation %d, %s (%s; iRMSD %.3f Å, LRMSD %.3f Å, fnat %.4f).",
                      static_cast<int>(in.best.conf), dockqText(in.best.quality.dockq).c_str(),
                      capriName(in.best.quality.capri), in.best.quality.irmsd, in.best.quality.lrmsd,
                      in.best.quality.fnat);
        r.lines.push_back(line);
    }
    if (in.aucs) {
        r.lines.push_back("ROC AUC of the propensity fraction against the native interface: receptor " +
                          aucText(in.aucs->receptor) + ", ligand " + aucText(in.aucs->ligand) + ".");
    }
    r.svg = in.funnelSvg;

    ReportTable classes;
    classes.caption = "Conformations per CAPRI class";
    classes.columns = {"class", "conformations"};
    // A class without poses still gets its row, with 0, so the table has the same rows in every
    // report.
    for (const CapriClass c : bestFirst) {
        classes.rows.push_back({capriName(c), std::to_string(in.counts[static_cast<std::size_t>(c)])});
    }
    r.tables.push_back(std::move(classes));

    // The wording hangs on the exact text of ranking.by: a label other than the two tested here is
    // appended as it stands, so "by score" gives "The best conformations by score". Changing a
    // label where the rankings are made would silently change the caption.
    for (const PoseRanking& ranking : in.rankings) {
        const std::string caption = ranking.by == "in slot order" ? "The first conformations by number"
                                    : ranking.by == "by energy" && in.settings.zdock
                                        ? "The best conformations by energy (minus the ZDOCK score)"
                                        : "The best conformations " + ranking.by;
        r.tables.push_back(topsTable(caption, "counted", ranking.tops));
        r.lines.push_back("First rank " +
                          (ranking.by == "in slot order" ? std::string("by conformation number") : ranking.by) + ": " +
                          firstRanksText(ranking.first) + ".");
    }
    // Uses the same table layout as the poses, but the second column counts clusters. The caption
    // says whether a cluster is represented by its centre or by its model.
    if (in.centres) {
        r.tables.push_back(topsTable(std::string(in.centres->byCentre ? "The centres" : "The models") +
                                         " of the best clusters (" + in.centres->clustering + ")",
                                     "clusters", in.centres->tops));
        r.lines.push_back("First rank by cluster (" + in.centres->clustering +
                          "): " + firstRanksText(in.centres->first) + ".");
    }

    // Takes the list from the declared outputs for these settings, so the page follows that
    // declaration and needs no file names of its own.
    r.files = pageFiles(qualityOutputs(in.settings));
    return r;
}

}  // namespace ostrel
