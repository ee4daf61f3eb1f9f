/*
 * Tests for writing output files whole or not at all, for checking an output directory beforehand,
 * and for cutting text into lines. The write tests work on real files in a temporary directory,
 * while write failures come from small functions handed in as the write call. An expected failure
 * runs in a lambda under errorOf, and the Error it yields is compared by message and exit status.
 * Each test then looks at what is left on disk, since a failed write must leave neither a partial
 * file nor damage to its neighbours.
 */
#include <gtest/gtest.h>

#include <cerrno>

#include "io/file_io.h"
#include "test_util.h"

namespace ostrel {
namespace {

using test::errorOf;

// Stand-ins for the write call: a disk that takes some bytes and is then full,
// and one that fails with an I/O error at once.
ssize_t fullAfterTenBytes(int fd, const void* data, std::size_t size) {
    // The parameters have names but no use, and the casts keep the compiler from warning about it.
    static_cast<void>(fd), static_cast<void>(data);
    // A caller that offers all its remaining bytes each time gets 100 bytes down to 10 in nine
    // calls, and the tenth fails because 10 is not above 10. So the failure comes after some data
    // was taken.
    if (size > 10) return 10;  // a short write: the rest comes in a second call
    // The caller builds its message from errno, so it has to be set before the -1 is returned.
    errno = ENOSPC;
    return -1;
}

ssize_t ioError(int, const void*, std::size_t) {
    errno = EIO;
    return -1;
}

// Returns 0 and leaves errno alone. A writer that looked only for negative results would call this
// for ever, so zero has to count as a failure of its own, reported as an I/O error.
ssize_t noProgress(int, const void*, std::size_t) { return 0; }

TEST(OutputFile, AFailedWriteNamesTheFileAndRemovesIt) {
    struct Case {
        const char* what;
        WriteCall call;
        std::string reason;
    };
    const Case cases[] = {
        {"the disk fills up part-way", fullAfterTenBytes, "No space left on device"},
        {"an I/O error", ioError, "Input/output error"},
        {"a write that makes no progress", noProgress, "Input/output error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new directory for each case, so that a file left by one case cannot hide in the next.
        test::TempDir dir;
        // A finished neighbour in the same directory: the cleanup after a failure may remove only
        // the file being written.
        test::writeFile(dir.file("done.txt"), "finished before\n");
        const std::string path = dir.file("being_written.txt");
        const Error e = errorOf([&] { writeWholeFile(path, std::string(100, 'x'), c.call); });
        EXPECT_EQ(e.message, "write: " + path + ": " + c.reason + "\n");
        EXPECT_EQ(e.status, exitFailure);
        EXPECT_FALSE(test::fs::exists(path));
        EXPECT_EQ(test::readFile(dir.file("done.txt")), "finished before\n");
    }
}

// The inner blocks matter: the end of the block destroys the OutputFile, and what happens to the
// file then depends on whether close() was called.
TEST(OutputFile, AFileLeftWithoutCloseIsRemovedAndAClosedOneStays) {
    test::TempDir dir;
    {
        OutputFile table(dir.file("partial.tsv"));
        table.write("header\nrow 1\n");
        // An error elsewhere ends the run here: the file is not finished.
    }
    EXPECT_FALSE(test::fs::exists(dir.file("partial.tsv")));
    {
        OutputFile table(dir.file("whole.tsv"));
        table.write("header\n");
        table.write("row 1\n");
        table.close();
    }
    EXPECT_EQ(test::readFile(dir.file("whole.tsv")), "header\nrow 1\n");
}

// Written under NAME.part and renamed when whole: an earlier file at NAME is
// whole until then and stays whole when writing fails or stops.
TEST(OutputFile, AnEarlierFileStaysWholeUntilTheNewOneIs) {
    test::TempDir dir;
    const std::string path = dir.file("table.tsv");
    test::writeFile(path, "an earlier table\n");
    {
        OutputFile table(path);
        table.write("header\n");
        // Both files are read while the writer is still open. The second check also needs write()
        // to have passed its text on to the file already, not only at close().
        EXPECT_EQ(test::readFile(path), "an earlier table\n");
        EXPECT_EQ(test::readFile(path + ".part"), "header\n");
    }
    EXPECT_EQ(test::readFile(path), "an earlier table\n");
    EXPECT_FALSE(test::fs::exists(path + ".part"));
    // The same promise when the write itself fails, not just when the writer is dropped.
    EXPECT_EQ(errorOf([&] { writeWholeFile(path, std::string(100, 'x'), fullAfterTenBytes); }).status, exitFailure);
    EXPECT_EQ(test::readFile(path), "an earlier table\n");
    // Listing the whole directory catches leftovers under any name, not only the .part one.
    EXPECT_EQ(test::listDir(dir.str()), (std::vector<std::string>{"table.tsv"}));
    writeWholeFile(path, "new\n");
    EXPECT_EQ(test::readFile(path), "new\n");
    EXPECT_EQ(test::listDir(dir.str()), (std::vector<std::string>{"table.tsv"}));
    // A link is written through, as before: its target gets the text.
    test::fs::create_symlink(path, dir.file("link.tsv"));
    // Renaming a new file onto the link's own name would replace the link by a plain file and
    // leave the target with its old text. The two checks below tell these outcomes apart.
    writeWholeFile(dir.file("link.tsv"), "through the link\n");
    EXPECT_TRUE(test::fs::is_symlink(dir.file("link.tsv")));
    EXPECT_EQ(test::readFile(path), "through the link\n");
}

TEST(OutputFile, OpenFailuresKeepTheirMessage) {
    test::TempDir dir;
    const std::string path = dir.file("missing/f.txt");
    // The parent directory does not exist, so the open fails before anything is written. The third
    // argument is given only to reach the fourth, which selects the message without the path.
    Error e = errorOf([&] { writeWholeFile(path, "x", nullptr, OpenReport::plain); });
    EXPECT_EQ(e.message, "fopen: No such file or directory\n");
    // Every other output names its file.
    e = errorOf([&] { writeWholeFile(path, "x"); });
    EXPECT_EQ(e.message, "fopen: " + path + ": No such file or directory\n");
    e = errorOf([&] { OutputFile table(path); });
    EXPECT_EQ(e.message, "fopen: " + path + ": No such file or directory\n");
}

TEST(OutputPlaces, OnlyAnExistingWritableDirectoryPasses) {
    test::TempDir dir;
    test::writeFile(dir.file("plain"), "keep");
    test::fs::create_directory(dir.file("sub"));
    struct Case {
        std::string dir;
        std::string message;  // empty: accepted
    };
    const Case cases[] = {
        {dir.str(), ""},
        {dir.file("sub"), ""},
        {dir.file("missing"), "Cannot write to " + dir.file("missing") + ": No such file or directory\n"},
        {dir.file("plain"), "Cannot write to " + dir.file("plain") + ": Not a directory\n"},
        {dir.file("missing/deeper"), "Cannot write to " + dir.file("missing/deeper") + ": No such file or directory\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dir);
        EXPECT_EQ(errorOf([&] { checkWritableDirectory(c.dir); }).message, c.message);
    }
    // Checking a path that turns out to be a file must not open it in a way that empties it.
    EXPECT_EQ(test::readFile(dir.file("plain")), "keep");
}

TEST(LineReader, ByteOrderMarkOnlyBeforeTheFirstLine) {
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    // The mark is the three bytes EF BB BF. Alone it still gives one empty line, and before a CRLF
    // it leaves an empty first line. A hex escape takes in every hex digit that follows, so the
    // text after one must not begin with a letter from a to f.
    const Case cases[] = {
        {"\xEF\xBB\xBFone\ntwo\n", {"one", "two"}}, {"\xEF\xBB\xBF", {""}},
        {"\xEF\xBB\xBF\r\nx", {"", "x"}},           {"one\n\xEF\xBB\xBFtwo", {"one", "\xEF\xBB\xBFtwo"}},
        {"\xEF\xBBone", {"\xEF\xBBone"}},  // not a whole mark
    };
    for (const Case& c : cases) {
        // PrintToString shows the mark and line ends as escapes, which keeps the trace readable.
        SCOPED_TRACE(testing::PrintToString(c.text));
        LineReader reader = LineReader::fromText(c.text, "t");
        std::vector<std::string> got;
        std::string_view line;
        while (reader.next(line)) got.emplace_back(line);
        EXPECT_EQ(got, c.lines);
    }
}

}  // namespace
}  // namespace ostrel
