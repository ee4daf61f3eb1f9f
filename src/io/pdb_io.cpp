#include "io/pdb_io.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

#include "core/allocate.h"
#include "core/error.h"

namespace ostrel {

namespace {

constexpr std::size_t coordinatesEnd = 54;  // last column of z

// A fixed-column field cut out and terminated, so a number never runs into its neighbour.
struct Field {
    char text[16];
    Field(std::string_view line, std::size_t column, std::size_t width) {
        const std::string_view part = line.substr(column - 1, width);
        std::memcpy(text, part.data(), part.size());
        text[part.size()] = '\0';
    }
};

template <std::size_t N>
void copyText(text_field<N>& to, std::string_view from) {
    std::memcpy(to.data(), from.data(), from.size());
    to[from.size()] = '\0';
}

float readCoordinate(std::string_view line, std::size_t column, const LineReader& lines) {
    const Field field(line, column, 8);
    // In double, then to the nearest single-precision value.
    const float value = static_cast<float>(std::strtod(field.text, nullptr));
    if (!std::isfinite(value)) {
        failInput(lines.name(), lines.lineNumber(),
                  "coordinate in columns " + std::to_string(column) + "-" + std::to_string(column + 7) +
                      " is not a finite number: " + quoted(field.text));
    }
    return value;
}

}  // namespace

std::string pdbPath(const std::string& dir, const std::string& name) { return dir + "/" + name + ".pdb"; }

pdb_values parsePDB(LineReader& lines) {
    pdb_values pdb = allocate_pdb(0);
    int numCA = 0;
    std::string_view line;
    try {
        while (lines.next(line)) {
            if (line.substr(0, 4) != "ATOM") continue;
            std::size_t used = line.size();
            while (used > 0 && line[used - 1] == ' ') --used;
            if (used < coordinatesEnd) {
                failInput(lines.name(), lines.lineNumber(),
                          "ATOM line ends at column " + std::to_string(used) +
                              ", before its coordinates end at column 54");
            }
            const std::string_view key = line.substr(22, 5);
            if (pdb.residues.empty() || std::memcmp(pdb.residues.back().idRes.data(), key.data(), 5) != 0) {
                residue& opened = pdb.residues.emplace_back();
                copyText(opened.resName, line.substr(17, 3));
                copyText(opened.idRes, key);
                opened.chain = line[21];
                opened.firstAtom = pdb.nbAtom;
            }
            if (pdb.nbAtom == std::numeric_limits<std::int32_t>::max()) {
                failInput(lines.name(), lines.lineNumber(), "too many atoms");
            }
            const float x = readCoordinate(line, 31, lines);
            const float y = readCoordinate(line, 39, lines);
            const float z = readCoordinate(line, 47, lines);
            text_field<5>& name = pdb.atomName.emplace_back();
            copyText(name, line.substr(12, 4));
            const Field serial(line, 7, 5);
            pdb.idAtom.push_back(static_cast<std::int32_t>(std::strtol(serial.text, nullptr, 10)));
            pdb.x.push_back(x);
            pdb.y.push_back(y);
            pdb.z.push_back(z);
            if (std::strcmp(atomType(name), "CA ") == 0) {
                ++numCA;
                if (numCA == 1) {
                    pdb.xCA1 = x, pdb.yCA1 = y, pdb.zCA1 = z;
                } else if (numCA == 5) {
                    pdb.xCA5 = x, pdb.yCA5 = y, pdb.zCA5 = z;
                }
            }
            ++pdb.residues.back().nbAtom;
            ++pdb.nbAtom;
        }
    } catch (const std::bad_alloc&) {
        failSystem("malloc", ENOMEM);
    }
    pdb.nbRes = static_cast<std::int32_t>(pdb.residues.size());

    // Single precision, in atom order: a file without atoms gets 0/0, a NaN centre.
    float sumX = 0, sumY = 0, sumZ = 0;
    for (std::int32_t i = 0; i < pdb.nbAtom; ++i) {
        sumX += pdb.x[static_cast<std::size_t>(i)];
        sumY += pdb.y[static_cast<std::size_t>(i)];
        sumZ += pdb.z[static_cast<std::size_t>(i)];
    }
    const float count = static_cast<float>(pdb.nbAtom);
    pdb.centerX = sumX / count;
    pdb.centerY = sumY / count;
    pdb.centerZ = sumZ / count;
    return pdb;
}

pdb_values readPDB(const std::string& pdbDir, const std::string& protein) {
    LineReader lines = LineReader::openFile(pdbPath(pdbDir, protein));
    return parsePDB(lines);
}

std::string formatPDB(const pdb_values& pdb) {
    std::string out;
    out.reserve(static_cast<std::size_t>(pdb.nbAtom) * 55);
    char line[160];
    for (const residue& res : pdb.residues) {
        for (std::int32_t j = 0; j < res.nbAtom; ++j) {
            const std::size_t a = static_cast<std::size_t>(res.firstAtom + j);
            // Columns 13-16 hold the whole atom name; with a blank column 13
            // this is "ATOM  %5d  %3s ..." with the name's last three characters.
            auto format = [&](char* to, std::size_t size) {
                return std::snprintf(to, size, "ATOM  %5d %4s %3s %c%5s   %8.3f%8.3f%8.3f\n", pdb.idAtom[a],
                                     pdb.atomName[a].data(), res.resName.data(), res.chain, res.idRes.data(),
                                     static_cast<double>(pdb.x[a]), static_cast<double>(pdb.y[a]),
                                     static_cast<double>(pdb.z[a]));
            };
            const int n = format(line, sizeof line);
            if (n < 0) continue;
            if (static_cast<std::size_t>(n) < sizeof line) {
                out.append(line, static_cast<std::size_t>(n));
            } else {  // a huge coordinate: widths widen, nothing is cut
                std::string wide(static_cast<std::size_t>(n) + 1, '\0');
                format(wide.data(), wide.size());
                out.append(wide.data(), static_cast<std::size_t>(n));
            }
        }
    }
    return out;
}

void writePDB(const pdb_values& pdb, const std::string& outputPDB, const std::string& protName) {
    writeWholeFile(pdbPath(outputPDB, protName), formatPDB(pdb));
}

}  // namespace ostrel
