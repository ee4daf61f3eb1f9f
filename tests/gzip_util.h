/*
 * Compresses a text in memory to one gzip stream with a single deflate call, into a buffer sized
 * beforehand by zlib's bound and trimmed afterwards.
 */
#pragma once
// gzip data made in the tests, with zlib, as gzip(1) makes it.
#include <zlib.h>

#include <stdexcept>
#include <string>
#include <string_view>

namespace ostrel::test {

inline std::string gzipped(std::string_view text, int level = 6) {
    z_stream z{};
    // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own.
    if (deflateInit2(&z, level, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        throw std::runtime_error("deflateInit2");
    }
    std::string out(deflateBound(&z, static_cast<uLong>(text.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = static_cast<uInt>(text.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int status = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    // Tested after deflateEnd, so the stream is released before the throw.
    if (status != Z_STREAM_END) throw std::runtime_error("deflate");
    return out;
}

}  // namespace ostrel::test
