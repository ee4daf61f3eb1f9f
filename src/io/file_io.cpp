#include "io/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/error.h"

namespace ostrel {

namespace {
constexpr std::size_t chunkSize = 1 << 20;

void closeQuietly(int fd) {
    if (fd >= 0) ::close(fd);
}
}  // namespace

LineReader LineReader::openFile(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) fail("No such file : " + path + "\n");
    LineReader reader;
    reader.name_ = path;
    reader.fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (reader.fd_ < 0) failSystem("fopen", errno);
    if (S_ISDIR(info.st_mode)) fail("Cannot read " + path + ": " + std::strerror(EISDIR) + "\n");
    return reader;
}

LineReader LineReader::fromText(std::string_view text, std::string name) {
    LineReader reader;
    reader.name_ = std::move(name);
    reader.capacity_ = text.size() + 1;
    reader.buffer_ = std::make_unique_for_overwrite<char[]>(reader.capacity_);
    if (!text.empty()) std::memcpy(reader.buffer_.get(), text.data(), text.size());
    reader.end_ = text.size();
    reader.eof_ = true;
    return reader;
}

LineReader::LineReader(LineReader&& other) noexcept
    : fd_(other.fd_),
      name_(std::move(other.name_)),
      buffer_(std::move(other.buffer_)),
      capacity_(other.capacity_),
      begin_(other.begin_),
      end_(other.end_),
      eof_(other.eof_),
      lineNumber_(other.lineNumber_) {
    other.fd_ = -1;
}

LineReader::~LineReader() { closeQuietly(fd_); }

bool LineReader::fill() {
    if (eof_) return false;
    if (begin_ > 0) {
        if (end_ > begin_) std::memmove(buffer_.get(), buffer_.get() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    if (capacity_ < end_ + chunkSize) {
        const std::size_t capacity = std::max(2 * capacity_, end_ + chunkSize);
        std::unique_ptr<char[]> grown = std::make_unique_for_overwrite<char[]>(capacity);
        if (end_ > 0) std::memcpy(grown.get(), buffer_.get(), end_);
        buffer_ = std::move(grown);
        capacity_ = capacity;
    }
    for (;;) {
        const ssize_t got = ::read(fd_, buffer_.get() + end_, capacity_ - end_);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) fail("Cannot read " + name_ + ": " + std::strerror(errno) + "\n");
        if (got == 0) eof_ = true;
        end_ += static_cast<std::size_t>(got);
        return got > 0;
    }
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
        const void* found =
            end_ > searchFrom ? std::memchr(buffer_.get() + searchFrom, '\n', end_ - searchFrom) : nullptr;
        if (found != nullptr) {
            const std::size_t newline = static_cast<std::size_t>(static_cast<const char*>(found) - buffer_.get());
            std::size_t stop = newline;
            if (stop > begin_ && buffer_[stop - 1] == '\r') --stop;
            line = std::string_view(buffer_.get() + begin_, stop - begin_);
            begin_ = newline + 1;
            ++lineNumber_;
            return true;
        }
        const std::size_t scanned = end_ - begin_;
        if (scanned > maxLine) fail("Cannot read " + name_ + ": line " + std::to_string(lineNumber_ + 1) + " is longer than 1 GiB\n");
        if (!fill()) break;
        searchFrom = begin_ + scanned;
    }
    if (begin_ == end_) return false;
    // A last line without a line end.
    std::size_t stop = end_;
    if (buffer_[stop - 1] == '\r') --stop;
    line = std::string_view(buffer_.get() + begin_, stop - begin_);
    begin_ = end_;
    ++lineNumber_;
    return true;
}

OutputFile::OutputFile(const std::string& path, WriteCall writeCall, OpenReport report)
    : path_(path), writeCall_(writeCall != nullptr ? writeCall : ::write) {
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd_ < 0) failSystem(report == OpenReport::plain ? "fopen" : "fopen: " + path, errno);
}

OutputFile::~OutputFile() {
    if (fd_ < 0) return;
    closeQuietly(fd_);
    ::unlink(path_.c_str());
}

void OutputFile::failWrite(int errnum) {
    closeQuietly(fd_);
    fd_ = -1;
    ::unlink(path_.c_str());
    fail("write: " + path_ + ": " + std::strerror(errnum) + "\n");
}

void OutputFile::write(std::string_view content) {
    std::size_t done = 0;
    while (done < content.size()) {
        const ssize_t put = writeCall_(fd_, content.data() + done, content.size() - done);
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) failWrite(errno);
        if (put == 0) failWrite(EIO);  // no progress and no reason given
        done += static_cast<std::size_t>(put);
    }
}

void OutputFile::close() {
    if (fd_ < 0) return;  // closed already: by its owner, before writing other files
    if (::close(fd_) != 0) {
        const int errnum = errno;
        fd_ = -1;
        ::unlink(path_.c_str());
        fail("write: " + path_ + ": " + std::strerror(errnum) + "\n");
    }
    fd_ = -1;
}

void writeWholeFile(const std::string& path, std::string_view content, WriteCall writeCall, OpenReport report) {
    OutputFile file(path, writeCall, report);
    file.write(content);
    file.close();
}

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

bool fileExists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

bool sameFile(const std::string& a, const std::string& b) {
    struct stat sa {}, sb {};
    if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace ostrel
