#include "io/docking_io.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <charconv>
#include <cstdint>
#include <limits>
#include <new>
#include <vector>

#include "core/allocate.h"
#include "core/error.h"
#include "io/decimal.h"

namespace ostrel {

namespace {

constexpr double degreesToRadians = 0.017453293;  // as the docking program's format defines it
constexpr int numericFields = 8;

// The separators: blank, tab, and the other white space a line can hold.
constexpr std::array<bool, 256> blanks = [] {
    std::array<bool, 256> b{};
    for (const unsigned char c : {' ', '\t', '\r', '\v', '\f'}) b[c] = true;
    return b;
}();

bool isBlank(char c) { return blanks[static_cast<unsigned char>(c)]; }

// Up to max fields of the line; returns how many were found.
int splitFields(std::string_view line, std::string_view* fields, int max) {
    int count = 0;
    const char* p = line.data();
    const char* const end = p + line.size();
    while (count < max) {
        while (p != end && isBlank(*p)) ++p;
        if (p == end) break;
        const char* const start = p;
        while (p != end && !isBlank(*p)) ++p;
        fields[count++] = std::string_view(start, static_cast<std::size_t>(p - start));
    }
    return count;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool startsLikeNumber(std::string_view text) {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (i < text.size() && text[i] == '.') ++i;
    return i < text.size() && isDigit(text[i]);
}

// The whole field as a decimal number, correctly rounded to single precision.
bool parseFloat(std::string_view text, float& value) {
    if (!text.empty() && text[0] == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text[0] == '-') return false;
    }
    if (plainDecimalToFloat(text, value)) return true;
    const char* end = text.data() + text.size();
    const auto [stop, err] = std::from_chars(text.data(), end, value);
    return err == std::errc() && stop == end;
}

enum class FirstField { conformation, footer };

// The conformation number of a data line, or a line that is no conformation at all.
FirstField readConformationNumber(std::string_view text, const LineReader& lines, std::int32_t& id) {
    if (!startsLikeNumber(text)) return FirstField::footer;
    auto refuse = [&](const char* what) {
        failInput(lines.name(), lines.lineNumber(), "conformation number " + quoted(text) + what);
    };
    std::size_t i = 0;
    bool negative = false;
    if (text[0] == '+' || text[0] == '-') negative = text[i++] == '-';
    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
        if (!isDigit(text[i])) refuse(" is not a whole number");
        value = value * 10 + (text[i] - '0');
        if (value > std::numeric_limits<std::int32_t>::max() - 1) refuse(" is too large");
    }
    if (negative && value != 0) refuse(" is negative");
    id = static_cast<std::int32_t>(value);
    return FirstField::conformation;
}

// One conformation line as read, before the slot count is known.
struct Conformation {
    std::int32_t id;
    float values[6];  // distance, theta, phi, alpha, beta, gamma as in the file
    float energy;
};

// What scanning leaves: the lines in file order and the largest number, with its line.
struct Scanned {
    std::vector<Conformation> read;
    std::int32_t maxConf = 0;
    long maxLine = 0;
};

const char* const valueNames[6] = {"distance", "theta", "phi", "alpha", "beta", "gamma"};

// The eight numeric fields, the energy field when asked for; every value finite.
Conformation validateLine(const std::string_view* fields, int found, std::int32_t id, std::int32_t energyColumn,
                          const LineReader& lines) {
    float values[numericFields] = {};
    int numeric = 1;
    while (numeric < std::min(found, numericFields) && parseFloat(fields[numeric], values[numeric])) ++numeric;
    if (numeric < numericFields) {
        failInput(lines.name(), lines.lineNumber(),
                  "expected 8 numeric fields, found " + std::to_string(numeric) +
                      (numeric < found ? " before " + quoted(fields[numeric]) : ""));
    }
    for (int v = 2; v < numericFields; ++v) {
        // nan or inf would place every atom of the pose at nan.
        if (!std::isfinite(values[v])) {
            failInput(lines.name(), lines.lineNumber(),
                      std::string(valueNames[v - 2]) + " in field " + std::to_string(v + 1) +
                          " is not a finite number: " + quoted(fields[v]));
        }
    }
    float energy = 0;
    if (energyColumn > 0) {
        const std::string_view text = energyColumn > found ? std::string_view() : fields[energyColumn - 1];
        if (energyColumn > found || !parseFloat(text, energy) || !std::isfinite(energy)) {
            const std::string field = "energy field " + std::to_string(energyColumn);
            if (energyColumn > found) failInput(lines.name(), lines.lineNumber(), field + " is missing");
            failInput(lines.name(), lines.lineNumber(), field + " is not a finite number: " + quoted(text));
        }
    }
    return {id, {values[2], values[3], values[4], values[5], values[6], values[7]}, energy};
}

// True when the header line would read as a conformation line: its conformation is lost.
bool headerLooksLikeConformation(std::string_view line) {
    std::string_view fields[numericFields];
    if (splitFields(line, fields, numericFields) < numericFields) return false;
    const std::string_view id = fields[0];
    if (id.empty() || id.find_first_not_of("0123456789") != std::string_view::npos) return false;
    float value = 0;
    for (int f = 1; f < numericFields; ++f) {
        if (!parseFloat(fields[f], value)) return false;
    }
    return true;
}

Scanned scanLines(LineReader& lines, std::int32_t energyColumn, std::string* warnings) {
    Scanned scanned;
    std::string_view line;
    const int wanted = std::max(numericFields, energyColumn);
    std::vector<std::string_view> fields(static_cast<std::size_t>(wanted));
    // The header, whatever it holds.
    if (lines.next(line) && warnings != nullptr && headerLooksLikeConformation(line)) {
        *warnings += lines.name() + ":1: read as the header, but it looks like a conformation line\n";
    }
    long footerLine = 0;
    while (lines.next(line)) {
        const int found = splitFields(line, fields.data(), wanted);
        if (found == 0) continue;
        std::int32_t id = 0;
        if (readConformationNumber(fields[0], lines, id) == FirstField::footer) {
            if (footerLine == 0) footerLine = lines.lineNumber();
            continue;
        }
        if (footerLine != 0) {
            failInput(lines.name(), footerLine,
                      "not a conformation line, yet conformation lines follow (line " +
                          std::to_string(lines.lineNumber()) + ")");
        }
        scanned.read.push_back(validateLine(fields.data(), found, id, energyColumn, lines));
        if (id >= scanned.maxConf) {
            scanned.maxConf = id;
            scanned.maxLine = lines.lineNumber();
        }
    }
    return scanned;
}

// Refuses slots that cannot be held before anything is allocated.
void checkMemory(const Scanned& scanned, std::uint64_t memoryLimit, const LineReader& lines) {
    const std::int32_t nbConf = scanned.maxConf + 1;
    const std::uint64_t need = dockingBytes(nbConf);
    const std::uint64_t have = memoryLimit != 0 ? memoryLimit : physicalMemoryBytes();
    if (have != 0 && need > have) {
        failInput(lines.name(), scanned.maxLine,
                  "conformation number " + std::to_string(scanned.maxConf) + " asks for " + std::to_string(nbConf) +
                      " slots (" + std::to_string(need >> 20) + " MiB of memory), more than the " +
                      std::to_string(have >> 20) + " MiB available");
    }
}

docking_results storeBySlot(const Scanned& scanned) {
    docking_results dock = allocate_dockingResults(scanned.maxConf + 1);
    // In file order, so a number given again replaces what was stored for it.
    for (const Conformation& c : scanned.read) {
        const std::size_t n = static_cast<std::size_t>(c.id);
        dock.distCenters[n] = c.values[0];
        dock.theta[n] = c.values[1];
        dock.phi[n] = c.values[2];
        dock.alpha[n] = static_cast<float>(static_cast<double>(c.values[3]) * degreesToRadians);
        dock.beta[n] = static_cast<float>(static_cast<double>(c.values[4]) * degreesToRadians);
        dock.gamma[n] = static_cast<float>(static_cast<double>(c.values[5]) * degreesToRadians);
        dock.listEner[n] = c.energy;
        dock.listed[n] = 1;
    }
    return dock;
}

}  // namespace

docking_results parseDocking(LineReader& lines, std::uint64_t memoryLimit, std::int32_t energyColumn,
                             std::string* warnings) {
    // One pass, so that a pipe serves as well as a file: the lines are kept as
    // read, then stored at their numbers once the slot count is known.
    try {
        const Scanned scanned = scanLines(lines, energyColumn, warnings);
        checkMemory(scanned, memoryLimit, lines);
        return storeBySlot(scanned);
    } catch (const std::bad_alloc&) {
        failSystem("malloc", ENOMEM);
    }
}

docking_results getDataForComplex(const std::string& dockingFile, std::int32_t energyColumn, std::string* warnings) {
    LineReader lines = LineReader::openFile(dockingFile);
    return parseDocking(lines, 0, energyColumn, warnings);
}

}  // namespace ostrel
