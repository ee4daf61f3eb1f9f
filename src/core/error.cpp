/*
 * Turns failures into thrown Error values and, at the top of a tool, into text on standard error
 * and an exit status. The helpers that build a message end in fail, the single throw; the quoting
 * functions make input bytes printable first. runReportingErrors catches what reaches it.
 */
#include "core/error.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <utility>

namespace ostrel {

void fail(std::string message, int status, bool showUsage) { throw Error{std::move(message), status, showUsage}; }

void failSystem(const std::string& label, int errnum) { fail(label + ": " + std::strerror(errnum) + "\n"); }

std::string quoted(std::string_view text) {
    constexpr std::size_t shown = 40;
    std::string out = "\"";
    // The limit counts input bytes before escaping, so the result can be longer than 40
    // characters.
    for (const char c : text.substr(0, shown)) {
        // Unsigned, so that a byte above 0x7f cannot give a negative index into digits; a newline
        // becomes \x0a.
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

int runReportingErrors(int (*run)(int, char**), int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const Error& error) {
        std::fwrite(error.message.data(), 1, error.message.size(), stderr);
        return error.status;
    } catch (const std::bad_alloc&) {
        // bad_alloc derives from std::exception, so its handler has to stand before the general
        // one.
        std::fprintf(stderr, "malloc: %s\n", std::strerror(ENOMEM));
        return exitFailure;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "internal error: %s\n", error.what());
        return exitFailure;
    }
}

}  // namespace ostrel
