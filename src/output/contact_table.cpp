/*
 * Lists the counted residue pairs as tab-separated rows under a commented head that tells which
 * conformations went into the counts. The rows keep the order of the map's pairs.
 */
#include "output/contact_table.h"

#include <charconv>

#include "output/fixed_text.h"
#include "output/interface_output.h"
#include "values/energy_values.h"

namespace ostrel {

// The extension comes without its dot: "tsv" gives "_contacts.tsv".
std::string contactFileName(const RunSettings& settings, const char* extension) {
    return pairFileName(settings, std::string("_contacts.") + extension);
}

// The pairs hold indices into rec and lig, used unchecked, so both must be the residue lists the
// map was built on.
std::string formatContactTable(const ContactMap& map, const std::vector<Residue>& rec,
                               const std::vector<Residue>& lig) {
    std::string out = "# conformations counted: " + std::to_string(map.nbConf) + "\n";
    out += "# slots: " + (map.nbConf > 0 ? slotsText(map.slots) : std::string("none"));
    out += "\n# energy column: " + energyColumnText(map.energyColumn, map.zdock);
    out += "\n# top: " + (map.topN > 0 ? std::to_string(map.topN) : "all");
    out += std::string("\n# contact: ") + contactRule + "\n";
    out += contactHeader;
    for (const ContactCount& c : map.pairs) {
        appendResidueColumns(rec[static_cast<std::size_t>(c.pair.rec)], out);
        out += "\t";
        appendResidueColumns(lig[static_cast<std::size_t>(c.pair.lig)], out);
        // What "%.4f" prints, without printf's cost over many rows.
        char fraction[400];
        std::size_t n = fixedText(fraction, c.fraction, 4);
        // Zero means fixedText declined the value; to_chars then writes it, and 400 bytes hold
        // even the largest double's 309 digits with four decimals.
        if (n == 0) {
            n = static_cast<std::size_t>(
                std::to_chars(fraction, fraction + sizeof fraction, c.fraction, std::chars_format::fixed, 4).ptr -
                fraction);
        }
        out += "\t" + std::to_string(c.count) + "\t";
        out.append(fraction, n);
        out += "\n";
    }
    return out;
}

}  // namespace ostrel
