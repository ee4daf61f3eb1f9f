#include "io/pdb_io.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

#include "core/allocate.h"
#include "core/error.h"
#include "io/decimal.h"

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

// An empty view may hold no pointer at all, which memcpy must not be given.
template <std::size_t N>
void copyText(TextField<N>& to, std::string_view from) {
    if (!from.empty()) std::memcpy(to.data(), from.data(), from.size());
    to[from.size()] = '\0';
}

bool isAtomRecord(std::string_view line) { return line.substr(0, 4) == "ATOM"; }

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// "ATOM 1 N N . MET ...": an mmCIF atom_site row, the serial and the element
// separated by blanks right after the record name, the serial not ending at
// column 11 as a PDB serial does.
bool looksLikeMmcif(std::string_view line) {
    std::size_t i = 4;
    auto blanks = [&] {
        const std::size_t from = i;
        while (i < line.size() && line[i] == ' ') ++i;
        return i > from;
    };
    auto token = [&](bool (*allowed)(char)) {
        const std::size_t from = i;
        while (i < line.size() && allowed(line[i])) ++i;
        return i > from && (i == line.size() || line[i] == ' ');
    };
    return blanks() && token(isDigit) && i != 11 && blanks() && token(isLetter);
}

[[noreturn]] void failAtomLine(const LineReader& lines, std::string_view line, const std::string& what) {
    const char* hint = looksLikeMmcif(line) ? " (this looks like an mmCIF row, but the file does not start with "
                                              "the data_ line of mmCIF)"
                                            : "";
    failInput(lines.name(), lines.lineNumber(), what + hint);
}

// The field without the blanks around it.
std::string_view unblanked(std::string_view field) {
    const std::size_t first = field.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return field.substr(first, field.find_last_not_of(' ') - first + 1);
}

// Blanks, a decimal number, blanks: nothing else in the field. A blank field reads as 0.
float readCoordinate(std::string_view line, std::size_t column, const LineReader& lines) {
    // The common case: a plain decimal, read exactly as strtod reads it.
    double plain = 0;
    if (plainDecimalToDouble(unblanked(line.substr(column - 1, 8)), plain)) {
        const float value = static_cast<float>(plain);
        if (std::isfinite(value)) return value;
    }
    const Field field(line, column, 8);
    const char* start = field.text;
    while (*start == ' ') ++start;
    auto columns = [column] {
        return "coordinate in columns " + std::to_string(column) + "-" + std::to_string(column + 7);
    };
    if (*start == '\0') return 0.0f;
    char* end = nullptr;
    // In double, then to the nearest single-precision value.
    const double read = std::strtod(start, &end);
    const bool hex = std::strpbrk(start, "xX") != nullptr;
    while (*end == ' ') ++end;
    if (end == start || *end != '\0' || hex) {
        failAtomLine(lines, line, columns() + " is not a number: " + quoted(field.text));
    }
    const float value = static_cast<float>(read);
    if (!std::isfinite(value)) failAtomLine(lines, line, columns() + " is not a finite number: " + quoted(field.text));
    return value;
}

// The columns of one ATOM line that the structure keeps.
struct AtomFields {
    std::string_view key;      // columns 23-27: residue number and insertion code
    char chain;                // column 22
    std::string_view resName;  // columns 18-20
    std::string_view name;     // columns 13-16
    char altLoc;               // column 17
    std::string_view serial;   // columns 7-11
    float x, y, z;
    float occupancy;           // columns 55-60
    float bFactor;             // columns 61-66
    std::string_view element;  // columns 77-78, blank when the line is shorter
};

// Not a coordinate: a blank or unreadable number in the six columns from
// column first counts as fallback (occupancy 1, temperature factor 0).
float readOptionalNumber(std::string_view line, std::size_t first, float fallback) {
    if (line.size() < first) return fallback;
    double plain = 0;
    if (plainDecimalToDouble(unblanked(line.substr(first - 1, 6)), plain)) return static_cast<float>(plain);
    const Field field(line, first, 6);
    char* end = nullptr;
    const double value = std::strtod(field.text, &end);
    if (end == field.text || !std::isfinite(value)) return fallback;
    return static_cast<float>(value);
}

// What the line holds of columns 77-78: nothing when it ends before them.
std::string_view elementColumns(std::string_view line) {
    return line.size() < 77 ? std::string_view() : line.substr(76, 2);
}

AtomFields cutAtomFields(std::string_view line, const LineReader& lines) {
    std::size_t used = line.size();
    while (used > 0 && line[used - 1] == ' ') --used;
    if (used < coordinatesEnd) {
        failAtomLine(lines, line,
                     "ATOM line ends at column " + std::to_string(used) + ", before its coordinates end at column 54");
    }
    return {line.substr(22, 5),
            line[21],
            line.substr(17, 3),
            line.substr(12, 4),
            line[16],
            line.substr(6, 5),
            readCoordinate(line, 31, lines),
            readCoordinate(line, 39, lines),
            readCoordinate(line, 47, lines),
            readOptionalNumber(line, 55, 1.0f),
            readOptionalNumber(line, 61, 0.0f),
            elementColumns(line)};
}

// A residue is a run of atoms with the same key in the same chain.
void groupIntoResidue(Structure& pdb, const AtomFields& atom) {
    if (!pdb.residues.empty()) {
        const Residue& last = pdb.residues.back();
        if (std::memcmp(last.idRes.data(), atom.key.data(), 5) == 0 && last.chain == atom.chain) return;
    }
    Residue& opened = pdb.residues.emplace_back();
    copyText(opened.resName, atom.resName);
    copyText(opened.idRes, atom.key);
    opened.chain = atom.chain;
    opened.firstAtom = pdb.nbAtom;
}

// What strtol reads of the serial's five columns: white space, a sign, the
// digits up to the first other character (a hybrid-36 serial such as "A0000"
// reads as 0). Five columns hold no number that overflows.
std::int32_t serialNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    std::int32_t value = 0;
    for (; i < text.size() && isDigit(text[i]); ++i) value = value * 10 + (text[i] - '0');
    return negative ? -value : value;
}

void storeAtom(Structure& pdb, const AtomFields& atom) {
    copyText(pdb.atomName.emplace_back(), atom.name);
    copyText(pdb.serialText.emplace_back(), atom.serial);
    pdb.idAtom.push_back(serialNumber(atom.serial));
    pdb.altLoc.push_back(atom.altLoc);
    pdb.occupancy.push_back(atom.occupancy);
    pdb.bFactor.push_back(atom.bFactor);
    copyText(pdb.element.emplace_back(), atom.element);
    pdb.x.push_back(atom.x);
    pdb.y.push_back(atom.y);
    pdb.z.push_back(atom.z);
    ++pdb.residues.back().nbAtom;
    ++pdb.nbAtom;
}

// The first and the fifth CA of the file, whatever residue, chain or model they are in.
void captureCA(Structure& pdb) {
    std::int32_t numCA = 0;
    for (std::size_t a = 0; a < pdb.x.size() && numCA < 5; ++a) {
        if (std::strcmp(atomType(pdb.atomName[a]), "CA ") != 0) continue;
        ++numCA;
        if (numCA == 1) {
            pdb.xCA1 = pdb.x[a], pdb.yCA1 = pdb.y[a], pdb.zCA1 = pdb.z[a];
        } else if (numCA == 5) {
            pdb.xCA5 = pdb.x[a], pdb.yCA5 = pdb.y[a], pdb.zCA5 = pdb.z[a];
        }
    }
}

// Single precision, in atom order.
void computeCentre(Structure& pdb) {
    float sumX = 0, sumY = 0, sumZ = 0;
    for (std::size_t i = 0; i < pdb.x.size(); ++i) {
        sumX += pdb.x[i];
        sumY += pdb.y[i];
        sumZ += pdb.z[i];
    }
    const float count = static_cast<float>(pdb.nbAtom);
    pdb.centerX = sumX / count;
    pdb.centerY = sumY / count;
    pdb.centerZ = sumZ / count;
}

}  // namespace

void completeStructure(Structure& pdb) {
    pdb.nbRes = static_cast<std::int32_t>(pdb.residues.size());
    checkCounts(pdb);
    captureCA(pdb);
    computeCentre(pdb);
}

std::string pdbPath(const std::string& dir, const std::string& name) { return dir + "/" + name + ".pdb"; }

Structure parsePDB(LineReader& lines) {
    Structure pdb = allocate_pdb(0);
    std::string_view line;
    try {
        // Room for as many atoms as the file can hold (an ATOM line has 55
        // bytes at least): only what the atoms fill is touched.
        const std::size_t atoms = lines.sizeHint() / 55;
        pdb.x.reserve(atoms), pdb.y.reserve(atoms), pdb.z.reserve(atoms);
        pdb.atomName.reserve(atoms), pdb.serialText.reserve(atoms), pdb.idAtom.reserve(atoms);
        pdb.altLoc.reserve(atoms), pdb.occupancy.reserve(atoms), pdb.bFactor.reserve(atoms), pdb.element.reserve(atoms);
        pdb.residues.reserve(atoms / 4);
        while (lines.next(line)) {
            if (!isAtomRecord(line)) continue;
            const AtomFields atom = cutAtomFields(line, lines);
            if (pdb.nbAtom == std::numeric_limits<std::int32_t>::max()) {
                failInput(lines.name(), lines.lineNumber(), "too many atoms");
            }
            groupIntoResidue(pdb, atom);
            storeAtom(pdb, atom);
        }
    } catch (const std::bad_alloc&) {
        failSystem("malloc", ENOMEM);
    }
    // Without atoms the centre would be 0/0 and every pose NaN: refuse rather than
    // report no contact.
    if (pdb.nbAtom == 0) fail(lines.name() + ": no ATOM records\n");
    completeStructure(pdb);
    return pdb;
}

std::int32_t countCA(const Structure& pdb) {
    std::int32_t count = 0;
    for (const TextField<5>& name : pdb.atomName) count += std::strcmp(atomType(name), "CA ") == 0 ? 1 : 0;
    return count;
}

std::string fewCAWarning(const Structure& ligand, const std::string& path) {
    const std::int32_t count = countCA(ligand);
    if (count >= 5) return {};
    return path + ": only " + std::to_string(count) +
           " CA atoms, fewer than 5: the missing ones are taken at "
           "the origin, so the poses depend on where the file places the ligand\n";
}

namespace {

// Columns 7-11 as read when they hold anything but a plain number below 100000,
// which is written as "%5d" like a structure made in code.
std::string_view serialColumns(const Structure& pdb, std::size_t a, char (&number)[16]) {
    if (a < pdb.serialText.size()) {
        const std::string_view text(pdb.serialText[a].data());
        const std::size_t first = text.find_first_not_of(' ');
        const std::size_t last = text.find_last_not_of(' ');
        bool plain = first != std::string_view::npos;
        for (std::size_t i = first; plain && i <= last; ++i) plain = isDigit(text[i]);
        if (!plain && text.size() == 5) return text;
    }
    const int n = std::snprintf(number, sizeof number, "%5d", pdb.idAtom[a]);
    return std::string_view(number, n < 0 ? 0 : static_cast<std::size_t>(n));
}

}  // namespace

namespace {

// One atom's columns 1-54 appended to out, without the line end.
void appendAtomColumns(const Structure& pdb, const Residue& res, std::size_t a, std::string& out) {
    char line[160];
    char number[16];
    const std::string_view serial = serialColumns(pdb, a, number);
    const char altLoc = a < pdb.altLoc.size() ? pdb.altLoc[a] : ' ';
    // Columns 13-16 hold the whole atom name; with a blank column 13
    // this is "ATOM  %5d  %3s ..." with the name's last three characters.
    auto format = [&](char* to, std::size_t size) {
        return std::snprintf(to, size, "ATOM  %.*s %4s%c%3s %c%5s   %8.3f%8.3f%8.3f", static_cast<int>(serial.size()),
                             serial.data(), pdb.atomName[a].data(), altLoc, res.resName.data(), res.chain,
                             res.idRes.data(), static_cast<double>(pdb.x[a]), static_cast<double>(pdb.y[a]),
                             static_cast<double>(pdb.z[a]));
    };
    const int n = format(line, sizeof line);
    if (n < 0) return;
    if (static_cast<std::size_t>(n) < sizeof line) {
        out.append(line, static_cast<std::size_t>(n));
    } else {  // a huge coordinate: widths widen, nothing is cut
        std::string wide(static_cast<std::size_t>(n) + 1, '\0');
        format(wide.data(), wide.size());
        out.append(wide.data(), static_cast<std::size_t>(n));
    }
}

}  // namespace

std::string formatPDB(const Structure& pdb) {
    std::string out;
    out.reserve(static_cast<std::size_t>(pdb.nbAtom) * 55);
    for (const Residue& res : pdb.residues) {
        for (std::int32_t j = 0; j < res.nbAtom; ++j) {
            appendAtomColumns(pdb, res, static_cast<std::size_t>(res.firstAtom + j), out);
            out.push_back('\n');
        }
    }
    return out;
}

std::vector<std::string> formatAtomLines(const Structure& pdb) {
    std::vector<std::string> lines;
    lines.reserve(static_cast<std::size_t>(pdb.nbAtom));
    char tail[32];
    for (const Residue& res : pdb.residues) {
        for (std::int32_t j = 0; j < res.nbAtom; ++j) {
            const std::size_t a = static_cast<std::size_t>(res.firstAtom + j);
            std::string& line = lines.emplace_back();
            appendAtomColumns(pdb, res, a, line);
            const double occupancy = a < pdb.occupancy.size() ? static_cast<double>(pdb.occupancy[a]) : 1.0;
            const double bFactor = a < pdb.bFactor.size() ? static_cast<double>(pdb.bFactor[a]) : 0.0;
            const int n = std::snprintf(tail, sizeof tail, "%6.2f%6.2f", occupancy, bFactor);
            if (n > 0) line.append(tail, std::min(static_cast<std::size_t>(n), sizeof tail - 1));
            const std::string_view element = a < pdb.element.size() ? pdb.element[a].data() : "";
            if (element.empty()) continue;
            // Columns 67-76 blank, the element as read, a blank charge up to column 80.
            line.append(10, ' ').append(element).append(4 - std::min<std::size_t>(element.size(), 4), ' ');
        }
    }
    return lines;
}

bool fitsPDBColumns(const Structure& pdb) {
    for (const Residue& res : pdb.residues) {
        if (res.longChain[0] != '\0' || std::strlen(res.idRes.data()) > 5 || std::strlen(res.resName.data()) > 3) {
            return false;
        }
    }
    if (!pdb.serialText.empty()) return true;  // as read, or made for columns 7-11
    for (const std::int32_t id : pdb.idAtom) {
        if (id < -9999 || id > 99999) return false;
    }
    return true;
}

void writePDB(const Structure& pdb, const std::string& outputPDB, const std::string& protName) {
    writeWholeFile(pdbPath(outputPDB, protName), formatPDB(pdb), nullptr, OpenReport::plain);
}

}  // namespace ostrel
