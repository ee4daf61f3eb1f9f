/*
 * Writes the per-residue propensity table as tab-separated text: comment lines on what was
 * counted, the column names, then the receptor's rows and the ligand's. Both molecules go through
 * appendRows, so their columns agree. The number helpers append to the caller's string, and
 * aucText also serves the quality summary.
 */
#include "output/propensity_table.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "output/interface_output.h"
#include "values/energy_values.h"

namespace ostrel {

namespace {

// A text longer than the buffer is cut to 63 characters, because snprintf returns the length it
// wanted and not the length it wrote.
void appendFixed(std::string& out, double value, const char* format) {
    char text[64];
    const int n = std::snprintf(text, sizeof text, format, value);
    if (n > 0) out.append(text, std::min(static_cast<std::size_t>(n), sizeof text - 1));
}

// The vectors run parallel to residues. The tabs are written even when fraction or nip is empty,
// so a row keeps its eight fields.
void appendRows(std::string& out, const PropensitySide& side) {
    for (std::size_t i = 0; i < side.residues.size(); ++i) {
        out.append(side.side).append("\t");
        appendResidueColumns(side.residues[i], out);
        out.append("\t").append(std::to_string(side.counts[i])).append("\t");
        if (!side.fraction.empty()) appendFixed(out, side.fraction[i], "%.4f");
        out.append("\t");
        if (!side.nip.empty()) appendFixed(out, side.nip[i], "%.4f");
        out.append("\n");
    }
}

}  // namespace

std::string aucText(double auc) {
    if (std::isnan(auc)) return "none";
    std::string text;
    appendFixed(text, auc, "%.4f");
    return text;
}

std::string formatPropensityTable(const PropensityTableHead& head, const PropensitySide& rec,
                                  const PropensitySide& lig) {
    std::string out = "# conformations counted: " + std::to_string(head.nbConf) + "\n";
    out += "# slots: ";
    // The loop below tests nbConf again so that no range follows "none". Ranges 1 to 50 and 80 to
    // 90 come out as "1-50, 80-90".
    if (head.nbConf <= 0 || head.slots.empty()) out += "none";
    for (std::size_t i = 0; i < head.slots.size() && head.nbConf > 0; ++i) {
        out += (i > 0 ? ", " : "") + std::to_string(head.slots[i].first) + "-" + std::to_string(head.slots[i].last);
    }
    out += "\n# cutoff: ";
    appendFixed(out, static_cast<double>(head.cutoff), "%g");
    out += "\n# energy column: " + energyColumnText(head.energyColumn, head.zdock);
    out += "\n# top: " + (head.topN > 0 ? std::to_string(head.topN) : "all") + "\n";
    if (head.hasAuc) {
        out += "# ROC AUC against the native interface, receptor: " + aucText(head.receptorAuc) + "\n";
        out += "# ROC AUC against the native interface, ligand: " + aucText(head.ligandAuc) + "\n";
    }
    out += propensityHeader;
    appendRows(out, rec);
    appendRows(out, lig);
    return out;
}

}  // namespace ostrel
