/*
 * Puts one value per atom into the temperature factor, either in the atom lines as read or through
 * the mmCIF writer. Values are matched to atoms by position.
 */
#include "output/bfactor_pdb.h"

#include <algorithm>
#include <cstdio>

#include "io/mmcif_io.h"
#include "output/fixed_text.h"

namespace ostrel {

std::string formatBfactorPDB(const std::vector<std::string>& atomLines, const std::vector<double>& atomValue) {
    std::string out;
    // 80 columns and the line end.
    out.reserve(atomLines.size() * 81);
    char columns[64];
    for (std::size_t i = 0; i < atomLines.size(); ++i) {
        const std::string& line = atomLines[i];
        out.append(line, 0, 54);
        out.append("  1.00");
        // A result of 0 means the value was not written here, and snprintf takes over. A value
        // wider than six characters is not cut, so it pushes the rest of the line to the right.
        if (const std::size_t n = fixedText(columns, atomValue[i], 2)) {
            if (n < 6) out.append(6 - n, ' ');
            out.append(columns, n);
        } else {
            const int printed = std::snprintf(columns, sizeof columns, "%6.2f", atomValue[i]);
            if (printed > 0) out.append(columns, std::min(static_cast<std::size_t>(printed), sizeof columns - 1));
        }
        // A line that ends at or before column 66 has nothing left to keep.
        if (line.size() > 66) out.append(line, 66);
        out.push_back('\n');
    }
    return out;
}

std::string formatBfactorMmcif(const Structure& pdb, const std::vector<double>& atomValue,
                               const std::string& blockName) {
    return formatMmcif(pdb, blockName, &atomValue);
}

}  // namespace ostrel
