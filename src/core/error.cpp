#include "core/error.h"

#include <cstring>
#include <utility>

namespace ostrel {

void fail(std::string message, int status, bool showUsage) { throw Error{std::move(message), status, showUsage}; }

void failSystem(const std::string& label, int errnum) { fail(label + ": " + std::strerror(errnum) + "\n"); }

std::string quoted(std::string_view text) {
    constexpr std::size_t shown = 40;
    std::string out = "\"";
    for (const char c : text.substr(0, shown)) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u < 0x7f && c != '"' && c != '\\') {
            out += c;
        } else {
            static const char digits[] = "0123456789abcdef";
            out += "\\x";
            out += digits[u >> 4];
            out += digits[u & 15];
        }
    }
    if (text.size() > shown) out += "...";
    return out + "\"";
}

std::string shownArgument(std::string_view arg) {
    bool plain = !arg.empty();
    for (const char c : arg) plain = plain && c > ' ' && c < 0x7f;
    return plain ? std::string(arg) : quoted(arg);
}

void failInput(const std::string& file, long line, const std::string& what) {
    fail(file + ":" + std::to_string(line) + ": " + what + "\n");
}

}  // namespace ostrel
