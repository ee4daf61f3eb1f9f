#include "output/bfactor_pdb.h"

#include <cstdio>

#include "io/mmcif_io.h"

namespace ostrel {

std::string formatBfactorPDB(const std::vector<std::string>& atomLines, const std::vector<double>& atomValue) {
    std::string out;
    out.reserve(atomLines.size() * 81);
    char columns[64];
    for (std::size_t i = 0; i < atomLines.size(); ++i) {
        const std::string& line = atomLines[i];
        out.append(line, 0, 54);
        const int n = std::snprintf(columns, sizeof columns, "  1.00%6.2f", atomValue[i]);
        if (n > 0) out.append(columns, static_cast<std::size_t>(n));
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
