/*
 * Reads a ZDOCK output file into its header values and poses, and turns the scores into docking
 * results. parseZdock takes the header first, since the grid size read there bounds the grid
 * indices of the poses, then compares structure names and reads the pose lines. Large files are
 * cut at line ends and read by threads, then joined in file order, so poses and the error reported
 * match a reading line by line. Errors carry the file name and line number.
 */
#include "io/zdock_io.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <limits>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "core/allocate.h"
#include "core/error.h"
#include "core/parallel.h"
#include "io/text_fields.h"

namespace ostrel {

namespace {

constexpr int poseFields = 7;

// Adds field checks to a LineReader it refers to but does not own, so the LineReader must outlive
// it. Errors name the line read last: a line has to be checked before the next is taken.
class Reader {
public:
    explicit Reader(LineReader& lines) : lines_(lines) {}

    [[noreturn]] void bad(const std::string& what) const { failInput(lines_.name(), lines_.lineNumber(), what); }

    // The next header line, split; exactly one of the counts in wanted (1 or 2 of them).
    int headerLine(const char* what, std::string_view* fields, int most, int wanted, int orWanted = -1) {
        std::string_view line;
        if (!lines_.next(line)) {
            // Line number 0 means that not even one line was read, which gets its own message.
            if (lines_.lineNumber() == 0) fail(lines_.name() + ": the file is empty: no ZDOCK header\n");
            bad(std::string("the header ends here, before ") + what);
        }
        // splitFields counts past the room in fields, so a line with too many fields is refused
        // too, without writing beyond the array.
        const int found = splitFields(line, fields, most);
        if (found != wanted && found != orWanted) {
            bad("expected " + std::string(what) + ", found " + std::to_string(found) +
                (found == 1 ? " field" : " fields"));
        }
        return found;
    }

    double finite(std::string_view text, const char* what, int field) const {
        double value = 0;
        // The finite test is needed because parseNumber accepts "nan" and "inf".
        if (!parseNumber(text, value) || !std::isfinite(value)) {
            bad(std::string(what) + " in field " + std::to_string(field) + " is not a finite number: " + quoted(text));
        }
        return value;
    }

    std::array<double, 3> three(const std::string_view* fields, const char* what) const {
        return {finite(fields[0], what, 1), finite(fields[1], what, 2), finite(fields[2], what, 3)};
    }

    // A whole number with an optional sign; false when the field is not one.
    static bool whole(std::string_view text, std::int64_t& value) {
        std::size_t i = 0;
        bool negative = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
        if (i == text.size()) return false;
        std::int64_t magnitude = 0;
        for (; i < text.size(); ++i) {
            if (text[i] < '0' || text[i] > '9') return false;
            // Capping at 2^40 keeps a long run of digits from overflowing, while the capped value
            // stays beyond the 32-bit range, so the callers' range checks still refuse it.
            magnitude = std::min<std::int64_t>(magnitude * 10 + (text[i] - '0'), std::int64_t{1} << 40);
        }
        value = negative ? -magnitude : magnitude;
        return true;
    }

    LineReader& lines() { return lines_; }

private:
    LineReader& lines_;
};

}  // namespace

// Reduces a file name to what is compared between ZDOCK's header and this run:
// "dir/1AHW_r_u.pdb.ms" and "1AHW_r_u" both give "1AHW_r_u".
std::string zdockStructureName(std::string_view file) {
    const std::size_t slash = file.rfind('/');
    if (slash != std::string_view::npos) file.remove_prefix(slash + 1);
    auto drop = [&file](std::string_view ending) {
        // A name that is nothing but the ending is kept, so the result does not become empty here.
        if (file.size() <= ending.size() || file.substr(file.size() - ending.size()) != ending) return false;
        file.remove_suffix(ending.size());
        return true;
    };
    // The endings come off from the outside in: "x.pdb.gz" loses ".gz" before ".pdb" can be seen
    // at the end.
    drop(".gz");
    drop(".ms");
    for (const std::string_view ending : {".pdb", ".cif", ".mmcif"}) {
        // At most one format ending is dropped: "a.cif.pdb" gives "a.cif".
        if (drop(ending)) break;
    }
    return std::string(file);
}

namespace {

// Where the header names the two structures.
struct NameLines {
    long receptor = 0, ligand = 0;
};

// Takes the header lines in their fixed order, four or five of them, and leaves the reader just
// before the poses. The line numbers returned are for the name warnings, which are made later.
NameLines readHeader(Reader& in, ZdockResults& z) {
    NameLines at;
    std::string_view f[3];
    // The field count chooses the form: two fields mean four header lines, three mean five, with a
    // rotation line for the receptor.
    const int first = in.headerLine("the grid size and spacing (and the switch of the five-line form)", f, 3, 2, 3);
    std::int64_t n = 0;
    if (!Reader::whole(f[0], n) || n < 1 || n > std::numeric_limits<std::int32_t>::max()) {
        in.bad("grid size " + quoted(f[0]) + " is not a whole number of 1 or more");
    }
    z.gridSize = static_cast<std::int32_t>(n);
    if (!parseNumber(f[1], z.spacing) || !std::isfinite(z.spacing) || !(z.spacing > 0)) {
        in.bad("grid spacing " + quoted(f[1]) + " is not a finite number above 0");
    }
    if (first == 3) {
        std::int64_t exchanged = 0;
        if (!Reader::whole(f[2], exchanged) || (exchanged != 0 && exchanged != 1)) {
            in.bad("switch " + quoted(f[2]) + " is not 0 or 1");
        }
        if (exchanged == 1) {
            in.bad(
                "switch 1 (receptor and ligand exchanged) is not read: its placement is not yet checked "
                "against ZDOCK's models");
        }
        // Set only in the five-line form with switch 0; otherwise receptorTurned and
        // receptorRotation keep their initial values.
        z.receptorTurned = true;
        in.headerLine("the three Euler angles of the receptor's initial rotation", f, 3, 3);
        z.receptorRotation = in.three(f, "angle");
    }
    in.headerLine("the three Euler angles of the ligand's initial rotation", f, 3, 3);
    z.ligandRotation = in.three(f, "angle");
    std::string_view named[4];
    in.headerLine("the receptor line: its file and three translations", named, 4, 4);
    // Taken now, because reading the ligand line moves the number on.
    at.receptor = in.lines().lineNumber();
    z.receptorFile = named[0];
    z.receptorCentre = in.three(named + 1, "translation");
    in.headerLine("the ligand line: its file and three translations", named, 4, 4);
    at.ligand = in.lines().lineNumber();
    z.ligandFile = named[0];
    z.ligandCentre = in.three(named + 1, "translation");
    return at;
}

// The poses read, in file order.
struct Poses {
    // Parallel arrays: index i in all three is the same pose, so they must grow together.
    std::vector<std::array<double, 3>> angles;
    std::vector<std::array<std::int32_t, 3>> grid;
    std::vector<float> score;
};

// One pose line into poses (nothing for a blank line); before: the poses
// read ahead of poses' own.
void readPose(const Reader& in, std::string_view line, std::int32_t gridSize, std::size_t before, Poses& poses) {
    std::string_view f[poseFields];
    const int found = splitFields(line, f, poseFields);
    if (found == 0) return;
    // Fields after the seventh are ignored, unlike in the header, where the count must match
    // exactly.
    if (found < poseFields) {
        in.bad("expected 7 fields (three angles, three grid indices, the score), found " + std::to_string(found));
    }
    // The largest count let through is the int32 maximum less one, so that zdockDockingResults can
    // add its one extra entry without overflow.
    if (before + poses.score.size() >= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max() - 1)) {
        in.bad("more poses than a run can number");
    }
    const std::array<double, 3> angles = in.three(f, "angle");
    std::array<std::int32_t, 3> grid{};
    for (int k = 0; k < 3; ++k) {
        const std::string_view text = f[3 + k];
        // Made only for a message: building it for every field of every line was a fifth of the read.
        auto field = [k] { return " in field " + std::to_string(4 + k); };
        std::int64_t g = 0;
        if (!Reader::whole(text, g)) in.bad("grid index" + field() + " is not a whole number: " + quoted(text));
        // For a grid size of 128, the indices run from 0 to 127. This also guarantees that the
        // cast below loses nothing.
        if (g < 0 || g >= gridSize) {
            in.bad("grid index " + std::string(text) + field() + " is outside 0 to " + std::to_string(gridSize - 1));
        }
        grid[static_cast<std::size_t>(k)] = static_cast<std::int32_t>(g);
    }
    float score = 0;
    if (!parseNumber(f[6], score) || !std::isfinite(score)) {
        in.bad("score in field 7 is not a finite number: " + quoted(f[6]));
    }
    // Stored only after all seven fields have passed, so a refused line adds nothing to the
    // arrays.
    poses.angles.push_back(angles);
    poses.grid.push_back(grid);
    poses.score.push_back(score);
}

void reserve(Poses& poses, std::size_t count) {
    poses.angles.reserve(count);
    poses.grid.reserve(count);
    poses.score.reserve(count);
}

void append(Poses& to, const Poses& from) {
    to.angles.insert(to.angles.end(), from.angles.begin(), from.angles.end());
    to.grid.insert(to.grid.end(), from.grid.begin(), from.grid.end());
    to.score.insert(to.score.end(), from.score.begin(), from.score.end());
}

// A piece of the pose lines, read on its own: its poses, or its first failure.
struct PosePiece {
    // A view into the block, which must stay in place until the threads are done.
    std::string_view text;
    long linesBefore = 0;  // the file's lines before its first
    Poses poses;
    // Kept here instead of leaving the thread, so that the caller can choose the earliest failure
    // in the file.
    std::optional<Error> error;
};

// A file from this size on is read by threads, in blocks of at most
// largestBlock, each cut into pieces of at least smallestPiece.
constexpr std::size_t sharedFile = std::size_t{1} << 18;
constexpr std::size_t largestBlock = std::size_t{1} << 22;
constexpr std::size_t smallestPiece = std::size_t{1} << 16;

// The lines of block (the file's lines after linesBefore) read by threads side
// by side; the first failure in file order is thrown, as one reading meets it.
void readPosesInPieces(std::string_view block, long linesBefore, const std::string& name, std::int32_t gridSize,
                       int threads, Poses& poses) {
    // Four pieces per thread even out the work, unless that makes them too small. With 8 threads,
    // a block of 4 MiB gives min(32, 64) = 32 pieces and one of 1 MiB gives min(32, 16) = 16. The
    // lower bound of 1 keeps the division below valid.
    const std::size_t wanted = std::max<std::size_t>(
        1, std::min<std::size_t>(static_cast<std::size_t>(4 * threads), block.size() / smallestPiece));
    std::vector<PosePiece> pieces;
    for (std::size_t from = 0; from < block.size();) {
        // The cut moves forward to just after a line end, so no line is split between two pieces.
        std::size_t to = std::min(block.size(), from + block.size() / wanted + 1);
        while (to < block.size() && block[to - 1] != '\n') ++to;
        PosePiece& piece = pieces.emplace_back();
        piece.text = block.substr(from, to - from);
        piece.linesBefore = linesBefore;
        const long count = lineEnds(piece.text);
        linesBefore += count;
        // One more than the line ends, for a last line without one.
        reserve(piece.poses, static_cast<std::size_t>(count) + 1);
        from = to;
    }
    // Each call writes to its own piece, and the vector no longer grows, so no lock is needed.
    forEachChunk(static_cast<std::int64_t>(pieces.size()), threads, [&](std::int64_t k, int) {
        PosePiece& piece = pieces[static_cast<std::size_t>(k)];
        LineReader lines = LineReader::overText(piece.text, name, piece.linesBefore);
        const Reader in(lines);
        std::string_view line;
        try {
            // No piece can reach the poses' limit: the caller reads such a block in one.
            while (lines.next(line)) readPose(in, line, gridSize, 0, piece.poses);
        } catch (const Error& e) {
            piece.error = e;
        }
    });
    std::size_t read = poses.score.size();
    for (const PosePiece& piece : pieces) read += piece.poses.score.size();
    reserve(poses, read);
    for (const PosePiece& piece : pieces) {
        // Pieces are visited in file order, so the first error found is the earliest; later ones
        // are dropped.
        if (piece.error) throw *piece.error;
        append(poses, piece.poses);
    }
}

void readPoses(Reader& in, ZdockResults& z, int threads) {
    LineReader& lines = in.lines();
    // Noted before any pose is read, so the error for a file without poses points at the end of
    // the header.
    const long headerEnd = lines.lineNumber();
    Poses poses;
    std::string_view line;
    if (threads <= 1 || lines.sizeHint() < sharedFile) {
        while (lines.next(line)) readPose(in, line, z.gridSize, 0, poses);
    } else {
        std::string_view block;
        const std::size_t blockSize = std::min(lines.sizeHint(), largestBlock);
        const std::size_t most = static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max() - 1);
        for (long before = lines.lineNumber(); lines.nextBlock(block, blockSize); before = lines.lineNumber()) {
            // The lines in the block bound its poses from above, blank lines included. While even
            // that bound stays under the limit, the pieces need not count the poses before them.
            if (poses.score.size() + static_cast<std::size_t>(lines.lineNumber() - before) < most) {
                readPosesInPieces(block, before, lines.name(), z.gridSize, threads, poses);
                continue;
            }
            // Where the poses may reach their limit: line by line, as one reading.
            LineReader blockLines = LineReader::overText(block, lines.name(), before);
            const Reader blockIn(blockLines);
            // Read apart from poses, whose size is passed as the number read before, so the limit
            // applies to the two together.
            Poses more;
            while (blockLines.next(line)) readPose(blockIn, line, z.gridSize, poses.score.size(), more);
            append(poses, more);
        }
    }
    if (poses.score.empty()) failInput(lines.name(), headerEnd, "no pose lines after the header");
    z.angles = std::move(poses.angles);
    z.grid = std::move(poses.grid);
    z.score = std::move(poses.score);
}

void checkName(const LineReader& lines, long line, const char* role, const std::string& file,
               const std::string& expected, const char* option, std::string* warnings) {
    // Both names are stripped first, so a different directory or format ending alone gives no
    // warning. A mismatch does not stop the run.
    if (warnings == nullptr || expected.empty() || zdockStructureName(file) == zdockStructureName(expected)) return;
    *warnings += lines.name() + ":" + std::to_string(line) + ": ZDOCK's " + role + " was " + quoted(file) +
                 ", this run's " + option + " is " + expected + "; going on\n";
}

}  // namespace

ZdockResults parseZdock(LineReader& lines, const std::string& receptor, const std::string& ligand,
                        std::string* warnings, int threads) {
    try {
        ZdockResults z;
        Reader in(lines);
        const NameLines at = readHeader(in, z);
        z.receptorLine = at.receptor;
        z.ligandLine = at.ligand;
        checkName(lines, at.receptor, "receptor", z.receptorFile, receptor, "-rec", warnings);
        checkName(lines, at.ligand, "ligand", z.ligandFile, ligand, "-lig", warnings);
        readPoses(in, z, threads);
        // Comes after the poses, when the lines have been read to the end.
        if (warnings != nullptr) *warnings += cutLineWarning(lines);
        return z;
    } catch (const std::bad_alloc&) {
        // Running out of memory while the arrays grow is reported as a system failure, like a
        // failed allocation elsewhere.
        failSystem("malloc", ENOMEM);
    }
}

ZdockResults getZdockPoses(const std::string& zdockFile, const std::string& receptor, const std::string& ligand,
                           std::string* warnings, int threads) {
    LineReader lines = LineReader::openFile(zdockFile);
    return parseZdock(lines, receptor, ligand, warnings, threads);
}

// Poses are numbered from 1, so pose i of the file goes to entry i + 1 and the arrays need one
// entry more. The sign is turned because a better ZDOCK score is higher and a better energy lower:
// a first score of 12.5 becomes energy[1] = -12.5.
DockingResults zdockDockingResults(const ZdockResults& zdock) {
    DockingResults dock = allocate_dockingResults(static_cast<std::int32_t>(zdock.score.size()) + 1);
    for (std::size_t i = 0; i < zdock.score.size(); ++i) {
        dock.energy[i + 1] = -zdock.score[i];
        dock.listed[i + 1] = 1;
    }
    return dock;
}

}  // namespace ostrel
