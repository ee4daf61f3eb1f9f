/*
 * Checks that LineReader gives the same lines, line numbers and bytes for gzip data as for the
 * plain text inside it, and that damaged data ends in an error naming the file. Input comes from
 * regular files and from named pipes. In the pipe tests a second thread writes while the test
 * reads; opening a pipe waits for the other end, so the thread must be started before openFile and
 * joined after the reading is done.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fcntl.h>

#include <random>
#include <thread>

#include "gzip_util.h"
#include "io/file_io.h"
#include "test_util.h"

namespace ostrel {
namespace {

using test::errorOf;

// A line together with its number, so that one comparison of vectors covers both the text and the
// counting.
struct Line {
    long number;
    std::string text;
    bool operator==(const Line&) const = default;
};

// lineNumber() is asked after next() has succeeded, so it belongs to the line just read. The text
// is copied out of the view, and the result does not depend on the reader's buffer.
std::vector<Line> linesOf(LineReader& reader) {
    std::vector<Line> lines;
    std::string_view line;
    while (reader.next(line)) lines.push_back({reader.lineNumber(), std::string(line)});
    return lines;
}

std::vector<Line> linesOfFile(const std::string& path) {
    LineReader reader = LineReader::openFile(path);
    return linesOf(reader);
}

// Lines of random length, some longer than the reader's 1 MiB chunk.
std::string manyLines() {
    // A fixed seed, and plain remainders instead of a library distribution, give the same text on
    // every run and platform.
    std::mt19937 random(7);
    std::string text;
    for (int i = 0; i < 3000; ++i) {
        const std::size_t length = i % 1000 == 999 ? (std::size_t{3} << 19) : random() % 120;
        for (std::size_t k = 0; k < length; ++k) text.push_back(static_cast<char>('a' + random() % 26));
        // Every seventh line ends in CRLF, so both line ends occur throughout.
        text += i % 7 == 0 ? "\r\n" : "\n";
    }
    return text;
}

TEST(GzipInput, GivesTheLinesAndLineNumbersOfTheTextInside) {
    // "\x1f" alone is no gzip: the test needs two bytes.
    const std::string texts[] = {
        "", "one line, no line end", "a\r\nb\n\nc\n", "\xEF\xBB\xBFmarked\nx\n", "\x1f", manyLines()};
    test::TempDir dir;
    for (const std::string& text : texts) {
        // Only the start of the text goes into the trace, since the last one is several megabytes
        // long.
        SCOPED_TRACE(text.substr(0, 40));
        test::writeFile(dir.file("plain"), text);
        test::writeFile(dir.file("packed.gz"), test::gzipped(text));
        // The plain file is the reference: whatever the reader does with a mark or a CRLF, it must
        // do the same after unpacking.
        const std::vector<Line> plain = linesOfFile(dir.file("plain"));
        EXPECT_EQ(linesOfFile(dir.file("packed.gz")), plain);
        LineReader whole = LineReader::openFile(dir.file("packed.gz"));
        // Unlike next(), readAll() must change nothing: the byte order mark and each "\r" are
        // still there.
        EXPECT_EQ(whole.readAll(), text);
    }
}

TEST(GzipInput, MembersOneAfterAnotherReadAsOneText) {
    test::TempDir dir;
    // "second" is split over two members, so a member's end must not end a line. The empty third
    // member must add no line.
    test::writeFile(dir.file("two.gz"),
                    test::gzipped("first\nsec") + test::gzipped("ond\nthird\n") + test::gzipped(""));
    EXPECT_EQ(linesOfFile(dir.file("two.gz")), (std::vector<Line>{{1, "first"}, {2, "second"}, {3, "third"}}));
}

// A pipe hands the data over as the writer writes it: here its first byte alone.
TEST(GzipInput, ReadsFromAPipe) {
    test::TempDir dir;
    const std::string fifo = dir.file("fifo");
    // ASSERT leaves the test at once, so it has to stand before the thread starts: destroying a
    // thread that was not joined ends the whole program.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string text = manyLines();
    const std::string packed = test::gzipped(text, 1);
    std::thread writer([&] {
        const int fd = ::open(fifo.c_str(), O_WRONLY);
        if (fd < 0) return;
        std::size_t done = 0;
        // The two signature bytes of gzip arrive in separate writes, and the next three still lie
        // inside the header. The pause after each piece gives the reader time to see it alone, so
        // it cannot decide on gzip from one full read.
        for (std::size_t piece : {std::size_t{1}, std::size_t{1}, std::size_t{3}, std::size_t{4096}}) {
            done += static_cast<std::size_t>(::write(fd, packed.data() + done, piece));
            ::usleep(20000);
        }
        // A pipe may take less than it is offered, so the loop goes on from what was taken.
        while (done < packed.size()) {
            const ssize_t put = ::write(fd, packed.data() + done, packed.size() - done);
            if (put <= 0) break;
            done += static_cast<std::size_t>(put);
        }
        ::close(fd);
    });
    LineReader reader = LineReader::openFile(fifo);
    const std::string got = reader.readAll();
    writer.join();
    // Size and equality are checked apart so that a mismatch does not print megabytes of text.
    EXPECT_EQ(got.size(), text.size());
    EXPECT_TRUE(got == text);
}

// Two members through a pipe, the first write ending one byte into the second
// member: the byte that follows a member is no end of the data.
TEST(GzipInput, TwoMembersThroughAPipeSplitOneByteIntoTheSecond) {
    test::TempDir dir;
    const std::string fifo = dir.file("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string first = test::gzipped("first\nsec"), second = test::gzipped("ond\nthird\n");
    const std::string packed = first + second;
    std::thread writer([&] {
        const int fd = ::open(fifo.c_str(), O_WRONLY);
        if (fd < 0) return;
        // The whole first member and the first signature byte of the second. After the pause the
        // reader must wait for more instead of calling that lone byte stray data.
        std::size_t done = static_cast<std::size_t>(::write(fd, packed.data(), first.size() + 1));
        ::usleep(50000);
        while (done < packed.size()) {
            const ssize_t put = ::write(fd, packed.data() + done, packed.size() - done);
            if (put <= 0) break;
            done += static_cast<std::size_t>(put);
        }
        ::close(fd);
    });
    // The reader stays open until the writer is done, whatever it reads.
    LineReader reader = LineReader::openFile(fifo);
    // The error is held here, so that join() below is reached even when reading fails.
    const Error error = errorOf([&] { EXPECT_EQ(reader.readAll(), "first\nsecond\nthird\n"); });
    writer.join();
    EXPECT_EQ(error.message, "");
}

TEST(GzipInput, DamagedDataIsAnErrorNamingTheFile) {
    // The first 999 lines take at most 121 bytes each, under 121000 in all, so the cut falls
    // inside the first long line.
    const std::string text = manyLines().substr(0, 200000);
    const std::string packed = test::gzipped(text);
    std::string badCrc = packed;
    // The trailer is four bytes of CRC-32 and four of length, so size - 6 is the third CRC byte.
    // The XOR changes it whatever its value was.
    badCrc[badCrc.size() - 6] = static_cast<char>(badCrc[badCrc.size() - 6] ^ 0x55);  // the CRC-32 trailer
    std::string badBlock = packed;
    // A gzip header without optional fields is ten bytes long, which makes index 10 the first byte
    // of deflate data.
    badBlock[10] = static_cast<char>(0xff);  // the first deflate block's header: a block type that does not exist
    struct Case {
        const char* what;
        std::string bytes;
        std::string error;  // after "Cannot read PATH: "
    };
    // Cutting three bytes leaves the CRC whole and the length incomplete. Two bytes are just
    // enough to be taken for gzip, hence an error and not a short text. The stray "\x1f" could
    // begin another member, and only the end of the file shows that none follows.
    const Case cases[] = {
        {"cut short", packed.substr(0, packed.size() / 2), "the gzip data is cut short"},
        {"cut in the trailer", packed.substr(0, packed.size() - 3), "the gzip data is cut short"},
        {"header alone", packed.substr(0, 2), "the gzip data is cut short"},
        {"check sum", badCrc, "the gzip data is corrupt (incorrect data check)"},
        {"block type", badBlock, "the gzip data is corrupt (invalid block type)"},
        {"text after the data", packed + "trailing\n", "bytes that are not gzip data follow the compressed data"},
        {"one stray byte after the data", packed + "\x1f", "bytes that are not gzip data follow the compressed data"},
    };
    test::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.file("bad.gz");
        test::writeFile(path, c.bytes);
        // The file has to be read to its end: a wrong check sum shows only after all the data is
        // unpacked.
        const Error e = errorOf([&] { linesOfFile(path); });
        EXPECT_EQ(e.message, "Cannot read " + path + ": " + c.error + "\n");
        EXPECT_EQ(e.status, exitFailure);
    }
}

}  // namespace
}  // namespace ostrel
