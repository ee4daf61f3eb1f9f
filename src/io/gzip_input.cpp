/*
 * Decompresses gzip data from a descriptor it does not close, treating members that follow one
 * another as a single text. The reading loop lets zlib take bytes from in_ and calls refill when
 * they run out; next_in and avail_in always describe the part of in_ not yet taken. Data ending
 * inside a member is an error, while ending between members is the normal end.
 */
#include "io/gzip_input.h"

#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstring>

#include "core/error.h"

namespace ostrel {

namespace {
constexpr std::size_t inputChunk = 1 << 18;
}  // namespace

bool startsAsGzip(std::string_view head) {
    return head.size() >= 2 && static_cast<unsigned char>(head[0]) == 0x1f &&
           static_cast<unsigned char>(head[1]) == 0x8b;
}

// zlib's internal state points back to its z_stream, so the struct must not be copied or moved.
// inflateEnd does nothing but return an error when no state was set up, so it may also run after a
// failed start.
struct GzipInput::Stream {
    z_stream z{};
    Stream() = default;
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;
    ~Stream() { inflateEnd(&z); }
};

GzipInput::GzipInput(int fd, std::string_view head, std::string name)
    : fd_(fd), name_(std::move(name)), in_(head), stream_(std::make_unique<Stream>()) {
    z_stream& z = stream_->z;
    z.next_in = reinterpret_cast<Bytef*>(in_.data());
    z.avail_in = static_cast<uInt>(in_.size());
    // 16 + the largest window: gzip wrapping only, every window size it allows.
    const int status = inflateInit2(&z, 16 + MAX_WBITS);
    if (status == Z_MEM_ERROR) failSystem("malloc", ENOMEM);
    if (status != Z_OK) failData("zlib cannot start (" + std::to_string(status) + ")");
}

GzipInput::~GzipInput() = default;

void GzipInput::failData(const std::string& what) const { fail("Cannot read " + name_ + ": " + what + "\n"); }

// Keeps the bytes not yet taken and reads more after them; false at the end of the file.
bool GzipInput::refill() {
    if (inputEnded_) return false;
    z_stream& z = stream_->z;
    const std::size_t kept = z.avail_in;
    // Must come before the resize, which may reallocate in_ and leave next_in dangling. The ranges
    // can overlap, hence memmove.
    std::memmove(in_.data(), z.next_in, kept);
    in_.resize(kept + inputChunk);
    for (;;) {
        const ssize_t got = ::read(fd_, in_.data() + kept, inputChunk);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) fail("Cannot read " + name_ + ": " + std::strerror(errno) + "\n");
        in_.resize(kept + static_cast<std::size_t>(got));
        z.next_in = reinterpret_cast<Bytef*>(in_.data());
        z.avail_in = static_cast<uInt>(in_.size());
        if (got == 0) inputEnded_ = true;
        return got > 0;
    }
}

// Returns as soon as some output exists, and 0 only at the end of the data, so a caller can take 0
// as the end. The size must be above zero and fit in uInt.
std::size_t GzipInput::read(char* to, std::size_t size) {
    z_stream& z = stream_->z;
    z.next_out = reinterpret_cast<Bytef*>(to);
    z.avail_out = static_cast<uInt>(size);
    while (z.avail_out == size) {
        // Recognising a member takes two bytes, and a read may have stopped after the first;
        // refill keeps that byte and appends to it. A single byte left at the real end is refused
        // as foreign data.
        if (memberEnded_) {
            // Another member may follow, as "cat a.gz b.gz" makes.
            while (z.avail_in < 2 && refill()) {
            }
            if (z.avail_in == 0) return 0;
            if (!startsAsGzip({reinterpret_cast<const char*>(z.next_in), z.avail_in})) {
                failData("bytes that are not gzip data follow the compressed data");
            }
            if (inflateReset(&z) != Z_OK) failData("zlib cannot start again");
            memberEnded_ = false;
        }
        // Inside a member, so running out of input here means the file stops too early.
        if (z.avail_in == 0 && !refill()) failData("the gzip data is cut short");
        const int status = inflate(&z, Z_NO_FLUSH);
        if (status == Z_STREAM_END) {
            memberEnded_ = true;
        } else if (status == Z_MEM_ERROR) {
            failSystem("malloc", ENOMEM);
        } else if (status != Z_OK && status != Z_BUF_ERROR) {
            failData(std::string("the gzip data is corrupt (") + (z.msg != nullptr ? z.msg : "zlib error") + ")");
        }
    }
    return size - z.avail_out;
}

}  // namespace ostrel
