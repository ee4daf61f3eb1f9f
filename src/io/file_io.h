#pragma once
// Files by path: the existence test, line reading and whole-file writes.
#include <string>
#include <string_view>

namespace ostrel {

// Lines of a file or of an inline text, of any length, with the line end
// ("\n" or "\r\n") removed. Opening reports as the readers do: a missing path
// is "No such file : PATH", a failed open is "fopen: TEXT"; a read error names
// the file.
class LineReader {
public:
    static LineReader openFile(const std::string& path);
    static LineReader fromText(std::string_view text, std::string name);

    LineReader(LineReader&& other) noexcept;
    LineReader& operator=(LineReader&&) = delete;
    LineReader(const LineReader&) = delete;
    ~LineReader();

    // False at the end. The view stays valid until the next call. A line longer
    // than maxLine (an endless stream without line ends) is an error.
    bool next(std::string_view& line);
    long lineNumber() const { return lineNumber_; }
    const std::string& name() const { return name_; }

    static constexpr std::size_t maxLine = std::size_t{1} << 30;

private:
    LineReader() = default;
    bool fill();

    int fd_ = -1;
    std::string name_;
    std::string buffer_;
    std::size_t begin_ = 0;  // unread part: [begin_, end_)
    std::size_t end_ = 0;
    bool eof_ = false;
    long lineNumber_ = 0;
};

// A file created or emptied for writing. A failed open is "fopen: TEXT"; a
// failed write or close is "write: TEXT".
class OutputFile {
public:
    explicit OutputFile(const std::string& path);
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile();

    void write(std::string_view content);
    void close();

private:
    int fd_ = -1;
};

// Creates or replaces the file with the content in one write.
void writeWholeFile(const std::string& path, std::string_view content);

// True when both paths name one existing file (symbolic links followed).
bool sameFile(const std::string& a, const std::string& b);

}  // namespace ostrel
