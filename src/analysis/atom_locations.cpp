#include "analysis/atom_locations.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "core/error.h"

namespace ostrel {

namespace {

float readOccupancy(std::string_view line) {
    if (line.size() < 55) return 1.0f;
    const std::string_view part = line.substr(54, 6);
    char text[8];
    std::memcpy(text, part.data(), part.size());
    text[part.size()] = '\0';
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    if (end == text || !std::isfinite(value)) return 1.0f;
    return static_cast<float>(value);
}

}  // namespace

std::vector<AtomLocation> parseAtomLocations(LineReader& lines) {
    std::vector<AtomLocation> locations;
    std::string_view line;
    try {
        while (lines.next(line)) {
            // The reader's own test for an atom line; it refuses the short ones.
            if (line.substr(0, 4) != "ATOM") continue;
            locations.push_back({line.size() > 16 ? line[16] : ' ', readOccupancy(line)});
        }
    } catch (const std::bad_alloc&) {
        failSystem("malloc", ENOMEM);
    }
    return locations;
}

std::vector<AtomLocation> readAtomLocations(const std::string& path, std::int32_t atoms) {
    LineReader lines = LineReader::openFile(path);
    std::vector<AtomLocation> locations = parseAtomLocations(lines);
    if (locations.size() != static_cast<std::size_t>(atoms)) {
        fail(path + ": the file changed while it was read\n");
    }
    return locations;
}

AtomMask oneLocationPerAtom(const pdb_values& pdb, const std::vector<AtomLocation>& locations) {
    AtomMask keep(static_cast<std::size_t>(pdb.nbAtom), 0);
    std::vector<std::int32_t> order;
    for (const residue& res : pdb.residues) {
        order.resize(static_cast<std::size_t>(res.nbAtom));
        for (std::int32_t i = 0; i < res.nbAtom; ++i) order[static_cast<std::size_t>(i)] = res.firstAtom + i;
        // Atoms of one name together, each name's atoms still in file order.
        std::stable_sort(order.begin(), order.end(), [&](std::int32_t a, std::int32_t b) {
            return std::strcmp(pdb.atomName[static_cast<std::size_t>(a)].data(),
                               pdb.atomName[static_cast<std::size_t>(b)].data()) < 0;
        });
        for (std::size_t i = 0; i < order.size();) {
            const std::size_t first = static_cast<std::size_t>(order[i]);
            std::size_t kept = first;
            std::size_t j = i + 1;
            for (; j < order.size(); ++j) {
                const std::size_t a = static_cast<std::size_t>(order[j]);
                if (std::strcmp(pdb.atomName[a].data(), pdb.atomName[first].data()) != 0) break;
                if (locations[a].altLoc != ' ' && locations[a].occupancy > locations[kept].occupancy) kept = a;
            }
            keep[kept] = 1;
            i = j;
        }
    }
    return keep;
}

}  // namespace ostrel
