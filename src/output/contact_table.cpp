#include "output/contact_table.h"

#include <cstdio>

#include "output/interface_output.h"
#include "values/energy_values.h"

namespace ostrel {

std::string contactFileName(const RunSettings& settings, const char* extension) {
    return settings.outputDir + "/" + settings.receptor + "-" + settings.ligand + "_contacts." + extension;
}

std::string formatContactTable(const ContactMap& map, const std::vector<residue>& rec,
                               const std::vector<residue>& lig) {
    std::string out = "# conformations counted: " + std::to_string(map.nbConf) + "\n";
    out += "# slots: ";
    out += map.nbConf > 0 ? std::to_string(map.firstConf) + "-" + std::to_string(map.lastConf) : "none";
    out += "\n# energy column: " + energyColumnText(map.energyColumn, map.zdock);
    out += "\n# top: " + (map.topN > 0 ? std::to_string(map.topN) : "all");
    out += std::string("\n# contact: ") + contactRule + "\n";
    out += contactHeader;
    for (const ContactCount& c : map.pairs) {
        appendResidueColumns(rec[static_cast<std::size_t>(c.pair.rec)], out);
        out += "\t";
        appendResidueColumns(lig[static_cast<std::size_t>(c.pair.lig)], out);
        char tail[64];
        std::snprintf(tail, sizeof tail, "\t%lld\t%.4f\n", static_cast<long long>(c.count), c.fraction);
        out += tail;
    }
    return out;
}

}  // namespace ostrel
