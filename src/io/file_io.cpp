#include "io/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/error.h"
#include "core/interrupt.h"

namespace ostrel {

namespace {
// Read in pieces this large: the buffer stays small (what is left of a piece
// moves to the front), and no more of it is ever touched.
constexpr std::size_t chunkSize = 1 << 16;

void closeQuietly(int fd) {
    if (fd >= 0) ::close(fd);
}
}  // namespace

// The stat comes first so that a missing path gets its own message instead of the one for a failed
// open. The descriptor goes straight into the reader, whose destructor then closes it if a later
// check fails.
LineReader LineReader::openFile(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) fail("No such file : " + path + "\n");
    LineReader reader;
    reader.name_ = path;
    reader.fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (reader.fd_ < 0) failSystem("fopen", errno);
    // Opening a directory read-only succeeds, so it is refused here and not at the first read.
    if (S_ISDIR(info.st_mode)) fail("Cannot read " + path + ": " + std::strerror(EISDIR) + "\n");
    if (S_ISREG(info.st_mode) && info.st_size > 0) reader.sizeHint_ = static_cast<std::size_t>(info.st_size);
    return reader;
}

LineReader LineReader::fromText(std::string_view text, std::string name) {
    return fromOwnedText(std::string(text), std::move(name));
}

LineReader LineReader::fromOwnedText(std::string text, std::string name) {
    LineReader reader;
    reader.name_ = std::move(name);
    reader.buffer_ = std::move(text);
    reader.end_ = reader.buffer_.size();
    reader.eof_ = true;
    reader.sizeHint_ = reader.end_;
    return reader;
}

// With eof_ set, fill returns at once and the borrowed text is never moved or written. Passing
// linesBefore = 10 makes the first line number 11, so errors in a piece name the line of the whole
// text.
LineReader LineReader::overText(std::string_view text, std::string name, long linesBefore) {
    LineReader reader;
    reader.name_ = std::move(name);
    reader.borrowed_ = text.data();
    reader.end_ = text.size();
    reader.eof_ = true;
    reader.lineNumber_ = linesBefore;
    reader.sizeHint_ = text.size();
    return reader;
}

LineReader::LineReader() = default;

LineReader::LineReader(LineReader&& other) noexcept
    : fd_(other.fd_),
      gzip_(std::move(other.gzip_)),
      sniffed_(other.sniffed_),
      name_(std::move(other.name_)),
      buffer_(std::move(other.buffer_)),
      borrowed_(other.borrowed_),
      begin_(other.begin_),
      end_(other.end_),
      eof_(other.eof_),
      lineNumber_(other.lineNumber_),
      sizeHint_(other.sizeHint_),
      unended_(other.unended_) {
    other.fd_ = -1;
}

LineReader::~LineReader() { closeQuietly(fd_); }

bool LineReader::fill() {
    if (eof_) return false;
    throwIfStopped();  // a long read stops as writing does
    // What is unread moves to the front; the buffer keeps its size, so that
    // growing it zero-fills only new room, not every chunk read into it.
    if (begin_ > 0) {
        std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    if (buffer_.size() < end_ + chunkSize) buffer_.resize(end_ + chunkSize);
    const std::size_t got = readSome(buffer_.data() + end_, buffer_.size() - end_);
    if (got == 0) eof_ = true;
    end_ += got;
    return got > 0;
}

namespace {

// Zero means the end of the input; errors do not return, so callers need not test for them.
std::size_t readRaw(int fd, char* to, std::size_t size, const std::string& name) {
    for (;;) {
        const ssize_t got = ::read(fd, to, size);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) fail("Cannot read " + name + ": " + std::strerror(errno) + "\n");
        return static_cast<std::size_t>(got);
    }
}

}  // namespace

// Needs room for at least two bytes, which both callers give by offering chunkSize or more. The
// gzip test runs once, on the first bytes; a later 1f 8b in plain text is just text.
std::size_t LineReader::readSome(char* to, std::size_t size) {
    if (gzip_) return gzip_->read(to, size);
    std::size_t got = readRaw(fd_, to, size, name_);
    if (sniffed_) return got;
    sniffed_ = true;
    // A pipe may hand over the first byte alone; the test needs two.
    while (got == 1) {
        const std::size_t more = readRaw(fd_, to + 1, size - 1, name_);
        if (more == 0) break;
        got += more;
    }
    if (!startsAsGzip(std::string_view(to, got))) return got;
    // The bytes already read are handed over as the start of the compressed data. They are copied
    // there, because the next call overwrites this same buffer with decompressed text.
    gzip_ = std::make_unique<GzipInput>(fd_, std::string_view(to, got), name_);
    return gzip_->read(to, size);
}

// May return more than was asked for, or less at the end. Neither begin_ nor the line number
// changes in meaning: the same bytes come again from the next call.
std::string_view LineReader::peek(std::size_t atLeast) {
    while (end_ - begin_ < atLeast && fill()) {
    }
    return std::string_view(data() + begin_, end_ - begin_);
}

// The unread part is copied out before the window is emptied, since it may lie in buffer_. The
// buffer's memory is then released so that it does not add to that of the growing text. Line
// numbers are not advanced.
std::string LineReader::readAll() {
    std::string text(data() + begin_, end_ - begin_);
    borrowed_ = nullptr;
    begin_ = end_ = 0;
    buffer_.clear();
    buffer_.shrink_to_fit();
    while (!eof_) {
        if (text.size() > maxText) fail("Cannot read " + name_ + ": more than 4 GiB of text\n");
        const std::size_t have = text.size();
        text.resize(have + chunkSize);  // the string grows by doubling
        const std::size_t got = readSome(text.data() + have, chunkSize);
        text.resize(have + got);
        if (got == 0) eof_ = true;
    }
    return text;
}

bool LineReader::next(std::string_view& line) {
    if (!readLine(line)) return false;
    // Editors on some systems start a text file with a byte-order mark; it is no part of the first line.
    if (lineNumber_ == 1 && line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);
    return true;
}

bool LineReader::readLine(std::string_view& line) {
    std::size_t searchFrom = begin_;
    for (;;) {
        const char* const text = data();
        const void* found = end_ > searchFrom ? std::memchr(text + searchFrom, '\n', end_ - searchFrom) : nullptr;
        if (found != nullptr) {
            const std::size_t newline = static_cast<std::size_t>(static_cast<const char*>(found) - text);
            std::size_t stop = newline;
            if (stop > begin_ && text[stop - 1] == '\r') --stop;
            line = std::string_view(text + begin_, stop - begin_);
            begin_ = newline + 1;
            ++lineNumber_;
            return true;
        }
        const std::size_t scanned = end_ - begin_;
        if (scanned > maxLine)
            fail("Cannot read " + name_ + ": line " + std::to_string(lineNumber_ + 1) + " is longer than 1 GiB\n");
        if (!fill()) break;
        searchFrom = begin_ + scanned;
    }
    if (begin_ == end_) return false;
    // A last line without a line end.
    std::size_t stop = end_;
    if (data()[stop - 1] == '\r') --stop;
    line = std::string_view(data() + begin_, stop - begin_);
    begin_ = end_;
    ++lineNumber_;
    unended_ = true;
    return true;
}

bool LineReader::nextBlock(std::string_view& block, std::size_t atLeast) {
    // Room for the block made at once: growing step by step would copy it
    // into every size on the way.
    if (borrowed_ == nullptr) {
        buffer_.reserve(std::min(atLeast, sizeHint_ != 0 ? sizeHint_ : atLeast) + 2 * chunkSize);
    }
    while (end_ - begin_ < atLeast && fill()) {
    }
    if (begin_ == end_) return false;
    // Up to the last line end; what follows it waits for the next block. At
    // the end of the input, all of it, however the last line ends.
    std::size_t stop = end_;
    std::size_t searched = begin_;  // [begin_, searched) holds no line end
    while (!eof_) {
        const char* const text = data();
        std::size_t k = end_;
        while (k > searched && text[k - 1] != '\n') --k;
        if (k > searched) {
            stop = k;
            break;
        }
        searched = end_;
        if (end_ - begin_ > maxLine) {
            fail("Cannot read " + name_ + ": line " + std::to_string(lineNumber_ + 1) + " is longer than 1 GiB\n");
        }
        const std::size_t before = begin_;
        if (!fill()) {
            stop = end_;
            break;
        }
        searched -= before - begin_;  // fill moves what is unread to the front
    }
    const char* const start = data() + begin_;
    block = std::string_view(start, stop - begin_);
    for (const char* p = start;
         (p = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(start + block.size() - p)))) !=
         nullptr;
         ++p) {
        ++lineNumber_;
    }
    if (block.back() != '\n') ++lineNumber_, unended_ = true;  // the last line, without its end
    begin_ = stop;
    return true;
}

std::string cutLineWarning(const LineReader& lines) {
    if (!lines.lastLineUnended()) return {};
    return lines.name() + ":" + std::to_string(lines.lineNumber()) +
           ": the last line has no line end; the file may be cut\n";
}

OutputFile::OutputFile(const std::string& path, WriteCall writeCall, OpenReport report, Placement placement)
    : path_(path), writeCall_(writeCall != nullptr ? writeCall : ::write) {
    throwIfStopped();
    // A new or plain file is written under a name of its own and renamed when
    // whole; what stands at the path until then (an earlier run's file) stays.
    // A device, a pipe or a link is written as it is.
    struct stat info {};
    const bool absent = placement == Placement::renamed && ::lstat(path.c_str(), &info) != 0 && errno == ENOENT;
    if (absent || (placement == Placement::renamed && S_ISREG(info.st_mode))) writing_ = path + partSuffix;
    const std::string& opened = writing_.empty() ? path_ : writing_;
    fd_ = ::open(opened.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd_ < 0) failSystem(report == OpenReport::plain ? "fopen" : "fopen: " + path, errno);
}

OutputFile::~OutputFile() {
    if (fd_ < 0) return;
    closeQuietly(fd_);
    removeUnfinished();
}

void OutputFile::removeUnfinished() const { ::unlink(writing_.empty() ? path_.c_str() : writing_.c_str()); }

void OutputFile::failWrite(int errnum) {
    closeQuietly(fd_);
    fd_ = -1;
    removeUnfinished();
    fail("write: " + path_ + ": " + std::strerror(errnum) + "\n");
}

void OutputFile::write(std::string_view content) {
    std::size_t done = 0;
    while (done < content.size()) {
        if (stopSignal() != 0) {
            closeQuietly(fd_);
            fd_ = -1;
            removeUnfinished();
            throwIfStopped();
        }
        const ssize_t put = writeCall_(fd_, content.data() + done, content.size() - done);
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) failWrite(errno);
        if (put == 0) failWrite(EIO);  // no progress and no reason given
        done += static_cast<std::size_t>(put);
    }
}

void OutputFile::close() {
    if (fd_ < 0) return;  // closed already: by its owner, before writing other files
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 || (!writing_.empty() && ::rename(writing_.c_str(), path_.c_str()) != 0)) {
        const int errnum = errno;
        removeUnfinished();
        fail("write: " + path_ + ": " + std::strerror(errnum) + "\n");
    }
}

void writeWholeFile(const std::string& path, std::string_view content, WriteCall writeCall, OpenReport report,
                    Placement placement) {
    OutputFile file(path, writeCall, report, placement);
    file.write(content);
    file.close();
}

// Creating an entry in a directory takes both write and search permission, hence W_OK with X_OK.
void checkWritableDirectory(const std::string& dir) {
    struct stat info {};
    int errnum = 0;
    if (::stat(dir.c_str(), &info) != 0) {
        errnum = errno;
    } else if (!S_ISDIR(info.st_mode)) {
        errnum = ENOTDIR;
    } else if (::access(dir.c_str(), W_OK | X_OK) != 0) {
        errnum = errno;
    }
    if (errnum != 0) fail("Cannot write to " + dir + ": " + std::strerror(errnum) + "\n");
}

// Links are followed: one whose target is missing counts as absent, while a directory counts as
// present.
bool fileExists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

bool sameFile(const std::string& a, const std::string& b) {
    struct stat sa {
    }, sb{};
    if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace ostrel
