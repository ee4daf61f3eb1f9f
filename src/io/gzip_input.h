#pragma once
// gzip data decompressed as it is read, member after member as gzip -d reads it.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace ostrel {

// True when the bytes begin as gzip data does (1f 8b).
bool startsAsGzip(std::string_view head);

class GzipInput {
public:
    // Reads the compressed bytes from fd (not owned), after head, those already
    // read from it; name is the file's, for messages.
    GzipInput(int fd, std::string_view head, std::string name);
    ~GzipInput();
    GzipInput(const GzipInput&) = delete;
    GzipInput& operator=(const GzipInput&) = delete;

    // Up to size bytes of the text, 0 at its end. Corrupt or cut-short data, and
    // bytes after the last member that start no other, are "Cannot read NAME: ...".
    std::size_t read(char* to, std::size_t size);

private:
    struct Stream;
    bool refill();
    [[noreturn]] void failData(const std::string& what) const;

    int fd_;
    std::string name_;
    std::string in_;  // compressed bytes
    bool inputEnded_ = false;
    bool memberEnded_ = false;
    std::unique_ptr<Stream> stream_;
};

}  // namespace ostrel
