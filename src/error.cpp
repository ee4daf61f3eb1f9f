/*
 * Throws failures as Error values: failSystem and failInput compose a newline-ended message and
 * hand it to fail, which does not return.
 */
#include "error.h"

#include <cstring>
#include <utility>

namespace ostrel {

void fail(std::string message, int status, bool showUsage) {
    throw Error{std::move(message), status, showUsage};
}

void failSystem(const std::string& label, int errnum) {
    fail(label + ": " + std::strerror(errnum) + "\n");
}

void failInput(const std::string& file, long line, const std::string& what) {
    fail(file + ":" + std::to_string(line) + ": " + what + "\n");
}

}  // namespace ostrel
