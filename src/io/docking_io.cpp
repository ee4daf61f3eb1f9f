#include "io/docking_io.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <optional>
#include <limits>
#include <new>
#include <vector>

#include "core/allocate.h"
#include "core/error.h"
#include "core/parallel.h"
#include "io/text_fields.h"

namespace ostrel {

namespace {

constexpr double degreesToRadians = 0.017453293;  // as the docking program's format defines it
constexpr int numericFields = 8;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool startsLikeNumber(std::string_view text) {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (i < text.size() && text[i] == '.') ++i;
    return i < text.size() && isDigit(text[i]);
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

[[noreturn]] void failFooter(const std::string& name, long footerLine, long conformationLine) {
    failInput(name, footerLine,
              "not a conformation line, yet conformation lines follow (line " + std::to_string(conformationLine) + ")");
}

// One conformation line as read, before the slot count is known.
struct Conformation {
    std::int32_t id;
    float values[6];  // distance, theta, phi, alpha, beta, gamma as in the file
    float energy;
};

// What scanning leaves: the lines in file order and the largest number, with its line.
struct Scanned {
    std::vector<std::vector<Conformation>> read;  // in file order, piece by piece
    std::int32_t maxConf = 0;
    long maxLine = 0;
};

const char* const valueNames[6] = {"distance", "theta", "phi", "alpha", "beta", "gamma"};

// The eight numeric fields, the energy field when asked for; every value finite.
Conformation validateLine(const std::string_view* fields, int found, std::int32_t id, std::int32_t energyColumn,
                          const LineReader& lines) {
    float values[numericFields] = {};
    int numeric = 1;
    while (numeric < std::min(found, numericFields) && parseNumber(fields[numeric], values[numeric])) ++numeric;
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
        const std::string field = "energy field " + std::to_string(energyColumn);
        if (energyColumn > found) failInput(lines.name(), lines.lineNumber(), field + " is missing");
        const std::string_view text = fields[energyColumn - 1];
        if (!parseNumber(text, energy) || !std::isfinite(energy)) {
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
        if (!parseNumber(fields[f], value)) return false;
    }
    return true;
}

// One piece of the conformation lines, read on its own: what it holds, and what
// a reading of the whole file in order must know of it to meet the same first
// failure (a footer line in an earlier piece turns its first conformation line
// into one).
struct Piece {
    std::string_view text;
    long linesBefore = 0;  // the file's lines before its first
    std::vector<Conformation> read;
    std::int32_t maxConf = 0;
    long maxLine = 0;
    long firstFooter = 0;        // the first line that is no conformation, 0: none
    long firstNumberLine = 0;    // the first line whose first field starts like a number
    std::optional<Error> error;  // the first failure reading the piece on its own
    long errorLine = 0;
    bool numberError = false;  // a conformation number that cannot be read
};

// Reads the lines into piece; allocates nothing but what a failure reports
// and what the lines fill (its room is made before).
void scanPiece(LineReader& lines, Piece& piece, const std::string& name, std::int32_t energyColumn,
               std::string_view* fields) {
    const int wanted = std::max(numericFields, energyColumn);
    std::string_view line;
    auto failed = [&](const Error& e, bool number) {
        piece.error = e;
        piece.errorLine = lines.lineNumber();
        piece.numberError = number;
    };
    while (lines.next(line)) {
        const int found = splitFields(line, fields, wanted);
        if (found == 0) continue;
        std::int32_t id = 0;
        FirstField first = FirstField::footer;
        try {
            first = readConformationNumber(fields[0], lines, id);
        } catch (const Error& e) {
            if (piece.firstNumberLine == 0) piece.firstNumberLine = lines.lineNumber();
            return failed(e, true);
        }
        if (first == FirstField::footer) {
            if (piece.firstFooter == 0) piece.firstFooter = lines.lineNumber();
            continue;
        }
        if (piece.firstNumberLine == 0) piece.firstNumberLine = lines.lineNumber();
        try {
            if (piece.firstFooter != 0) failFooter(name, piece.firstFooter, lines.lineNumber());
            piece.read.push_back(validateLine(fields, found, id, energyColumn, lines));
        } catch (const Error& e) {
            return failed(e, false);
        }
        if (id >= piece.maxConf) {
            piece.maxConf = id;
            piece.maxLine = lines.lineNumber();
        }
    }
}

// Pieces of at least this size, and a few per thread for balance; a file up
// to largestBlock read as one block, a larger one in blocks of that size, so
// that the one buffer they are read into stays small.
constexpr std::size_t smallestPiece = std::size_t{1} << 16;
constexpr std::size_t largestBlock = std::size_t{1} << 22;
constexpr std::size_t sharedFile = std::size_t{1} << 18;  // 256 KiB, some 2,600 lines

// The block cut into pieces at line ends.
void cutIntoPieces(std::string_view block, int threads, std::vector<Piece>& pieces) {
    pieces.clear();
    const std::size_t wanted =
        threads <= 1 ? 1
                     : std::max<std::size_t>(1, std::min<std::size_t>(static_cast<std::size_t>(4 * threads),
                                                                      block.size() / smallestPiece));
    const std::size_t size = block.size() / wanted + 1;
    std::size_t from = 0;
    while (from < block.size()) {
        std::size_t to = std::min(block.size(), from + size);
        while (to < block.size() && block[to - 1] != '\n') ++to;
        Piece& piece = pieces.emplace_back();
        piece.text = block.substr(from, to - from);
        from = to;
    }
}

Scanned scanLines(LineReader& lines, std::int32_t energyColumn, std::string* warnings, int threads) {
    Scanned scanned;
    std::string_view line;
    // The header, whatever it holds.
    if (lines.next(line) && warnings != nullptr && headerLooksLikeConformation(line)) {
        *warnings += lines.name() + ":1: read as the header, but it looks like a conformation line\n";
    }
    const std::size_t wanted = static_cast<std::size_t>(std::max(numericFields, energyColumn));
    long pendingFooter = 0;  // a footer line no conformation line has followed yet
    // Puts the pieces together in file order, as one reading would meet them.
    auto gather = [&](std::vector<Piece>& pieces) {
        for (Piece& piece : pieces) {
            if (pendingFooter != 0) {
                if (piece.firstNumberLine == 0) continue;  // footers and blanks only
                if (piece.error && piece.numberError && piece.errorLine == piece.firstNumberLine) throw *piece.error;
                failFooter(lines.name(), pendingFooter, piece.firstNumberLine);
            }
            if (piece.error) throw *piece.error;
            if (piece.maxLine != 0 && piece.maxConf >= scanned.maxConf) {
                scanned.maxConf = piece.maxConf;
                scanned.maxLine = piece.maxLine;
            }
            scanned.read.push_back(std::move(piece.read));
            pendingFooter = piece.firstFooter;
        }
    };
    std::vector<Piece> pieces(1);
    // One thread, a pipe, or a file too small for threads to pay for their
    // start: line by line, in one piece.
    if (threads <= 1 || lines.sizeHint() < sharedFile) {
        std::vector<std::string_view> fields(wanted);
        pieces[0].read.reserve(lines.sizeHint() / 16);  // every line 16 bytes at least
        scanPiece(lines, pieces[0], lines.name(), energyColumn, fields.data());
        gather(pieces);
        return scanned;
    }
    // Then block by block, each cut into pieces that threads read side by side.
    std::vector<std::string_view> fields;
    std::string_view block;
    const std::size_t blockSize = std::min(lines.sizeHint(), largestBlock);
    while (true) {
        long before = lines.lineNumber();
        if (!lines.nextBlock(block, blockSize)) break;
        cutIntoPieces(block, threads, pieces);
        for (Piece& piece : pieces) {
            // Room by the piece's lines, not its bytes: small enough to come
            // from the heap, not from a mapping of its own per piece.
            const long count = lineEnds(piece.text);
            piece.read.reserve(static_cast<std::size_t>(count) + 1);
            piece.linesBefore = before;
            before += count;
        }
        fields.resize(wanted * pieces.size());
        forEachChunk(static_cast<std::int64_t>(pieces.size()), threads, [&](std::int64_t k, int) {
            const std::size_t i = static_cast<std::size_t>(k);
            LineReader piece = LineReader::overText(pieces[i].text, lines.name(), pieces[i].linesBefore);
            scanPiece(piece, pieces[i], lines.name(), energyColumn, fields.data() + i * wanted);
        });
        gather(pieces);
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

DockingResults storeBySlot(const Scanned& scanned) {
    DockingResults dock = allocate_dockingResults(scanned.maxConf + 1);
    // In file order, so a number given again replaces what was stored for it.
    for (const std::vector<Conformation>& piece : scanned.read) {
        for (const Conformation& c : piece) {
            const std::size_t n = static_cast<std::size_t>(c.id);
            dock.distCenters[n] = c.values[0];
            dock.theta[n] = c.values[1];
            dock.phi[n] = c.values[2];
            dock.alpha[n] = static_cast<float>(static_cast<double>(c.values[3]) * degreesToRadians);
            dock.beta[n] = static_cast<float>(static_cast<double>(c.values[4]) * degreesToRadians);
            dock.gamma[n] = static_cast<float>(static_cast<double>(c.values[5]) * degreesToRadians);
            dock.energy[n] = c.energy;
            dock.listed[n] = 1;
        }
    }
    return dock;
}

}  // namespace

DockingResults parseDocking(LineReader& lines, std::uint64_t memoryLimit, std::int32_t energyColumn,
                            std::string* warnings, int threads) {
    // One pass, so that a pipe serves as well as a file: the lines are kept as
    // read, then stored at their numbers once the slot count is known.
    try {
        const Scanned scanned = scanLines(lines, energyColumn, warnings, threads);
        if (warnings != nullptr) *warnings += cutLineWarning(lines);
        checkMemory(scanned, memoryLimit, lines);
        return storeBySlot(scanned);
    } catch (const std::bad_alloc&) {
        failSystem("malloc", ENOMEM);
    }
}

DockingResults getDataForComplex(const std::string& dockingFile, std::int32_t energyColumn, std::string* warnings,
                                 int threads) {
    LineReader lines = LineReader::openFile(dockingFile);
    return parseDocking(lines, 0, energyColumn, warnings, threads);
}

}  // namespace ostrel
