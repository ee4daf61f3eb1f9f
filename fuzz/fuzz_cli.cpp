// Any bytes as a command line: arguments separated by NUL bytes.
#include <cstdint>
#include <string>
#include <vector>

#include "core/error.h"
#include "cli/param.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> args = {"Ostrel"};
    std::string current;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            // Two NULs in a row give an empty argument: "a", NUL, NUL, "b" becomes Ostrel, a, an
            // empty string and b.
            args.push_back(current);
            current.clear();
        } else {
            current += static_cast<char>(data[i]);
        }
    }
    if (!current.empty()) args.push_back(current);
    // The pointers borrow from args, which must not change from here on. The closing null is left
    // out of the count, as in main's argv.
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    argv.push_back(nullptr);
    try {
        ostrel::parseLineOfArgument(static_cast<int>(args.size()), argv.data());
    } catch (const ostrel::Error&) {
    }
    return 0;
}
