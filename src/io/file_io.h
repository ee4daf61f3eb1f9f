#pragma once
// Files by path: the existence test, line reading and whole-file writes.
#include <sys/types.h>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "io/gzip_input.h"

namespace ostrel {

// Lines of a file or of an inline text, of any length, with the line end
// ("\n" or "\r\n") removed, and a UTF-8 byte-order mark before the first line. Opening reports as the readers do: a
// missing path is "No such file : PATH", a failed open is "fopen: TEXT"; a read error names the file. A file (or pipe)
// whose first bytes are gzip's is decompressed as it is read: the lines, and their numbers, are those of the text
// inside.
class LineReader {
public:
    static LineReader openFile(const std::string& path);
    static LineReader fromText(std::string_view text, std::string name);
    static LineReader fromOwnedText(std::string text, std::string name);
    // The lines of text, which is not copied and must outlive the reader,
    // numbered from linesBefore + 1: a piece of a larger text.
    static LineReader overText(std::string_view text, std::string name, long linesBefore);

    LineReader(LineReader&& other) noexcept;
    LineReader& operator=(LineReader&&) = delete;
    LineReader(const LineReader&) = delete;
    ~LineReader();

    // False at the end. The view stays valid until the next call. A line longer
    // than maxLine (an endless stream without line ends) is an error.
    bool next(std::string_view& line);
    // Whole lines, at least atLeast bytes of them unless the input ends first,
    // ends included; false at the end. The view stays valid until the next
    // call, and lineNumber() counts its lines.
    bool nextBlock(std::string_view& block, std::size_t atLeast);
    long lineNumber() const { return lineNumber_; }
    // The last line read had no line end: at the end of the input, a sign that the file may be cut.
    bool lastLineUnended() const { return unended_; }
    // The size of the file in bytes when it is a plain file (as stored, when
    // it is gzip), or of the text (0 for a pipe): what a reader may reserve room by.
    std::size_t sizeHint() const { return sizeHint_; }
    const std::string& name() const { return name_; }

    // Everything not read yet, whole; more than maxText bytes (a gzip bomb,
    // say) is an error naming the file.
    std::string readAll();

    // The start of what is not read yet, without taking it: at least atLeast
    // bytes where the text is longer. Valid until the next call.
    std::string_view peek(std::size_t atLeast);

    static constexpr std::size_t maxLine = std::size_t{1} << 30;
    static constexpr std::size_t maxText = std::size_t{4} << 30;

private:
    LineReader();
    bool fill();
    std::size_t readSome(char* to, std::size_t size);
    bool readLine(std::string_view& line);
    const char* data() const { return borrowed_ != nullptr ? borrowed_ : buffer_.data(); }

    int fd_ = -1;
    std::unique_ptr<GzipInput> gzip_;
    bool sniffed_ = false;  // the first bytes have been tested for gzip's
    std::string name_;
    std::string buffer_;
    const char* borrowed_ = nullptr;  // the text, when it is not copied into buffer_
    std::size_t begin_ = 0;           // unread part: [begin_, end_)
    std::size_t end_ = 0;
    bool eof_ = false;
    long lineNumber_ = 0;
    std::size_t sizeHint_ = 0;
    bool unended_ = false;
};

// "NAME:LINE: the last line has no line end; the file may be cut" when the
// input read to its end stopped inside a line (a copy cut short), else empty.
std::string cutLineWarning(const LineReader& lines);

// The system call that writes: ::write, or a stand-in that tests use to make
// a write fail part-way.
using WriteCall = ssize_t (*)(int fd, const void* data, std::size_t size);

// How a failed open is reported: "fopen: PATH: TEXT", or "fopen: TEXT" alone
// as the interface files and the placed ligand have always reported it.
enum class OpenReport { naming, plain };

// Where a file is written: under NAME.part, renamed when whole, or at NAME
// itself (the per-conformation files, where a rename per file costs a third of the run).
enum class Placement { renamed, inPlace };

// A file created for writing. A new or plain file is written as PATH.part and
// renamed to PATH by close(), so PATH is never seen cut and an earlier file there
// stays until the new one is whole; a device, pipe or link, or a file asked
// to be written in place, is written directly.
// A failed open is reported as asked; a failed write or close is "write: PATH:
// TEXT" and removes what was written, as does leaving scope without close(), or
// a stop asked for by a signal (core/interrupt.h), met at open and at each write.
class OutputFile {
public:
    explicit OutputFile(const std::string& path, WriteCall writeCall = nullptr, OpenReport report = OpenReport::naming,
                        Placement placement = Placement::renamed);
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile();

    void write(std::string_view content);
    void close();  // a second call does nothing

    static constexpr const char* partSuffix = ".part";

private:
    [[noreturn]] void failWrite(int errnum);
    void removeUnfinished() const;

    int fd_ = -1;
    std::string path_;
    std::string writing_;  // PATH.part while it is written; empty when PATH is written directly
    WriteCall writeCall_;
};

// Creates or replaces the file with the content in one write.
void writeWholeFile(const std::string& path, std::string_view content, WriteCall writeCall = nullptr,
                    OpenReport report = OpenReport::naming, Placement placement = Placement::renamed);

// Refuses (status 1) a place to write that is not an existing, writable
// directory: "Cannot write to DIR: REASON".
void checkWritableDirectory(const std::string& dir);

// True when something exists at the path.
bool fileExists(const std::string& path);

// True when both paths name one existing file (symbolic links followed).
bool sameFile(const std::string& a, const std::string& b);

}  // namespace ostrel
