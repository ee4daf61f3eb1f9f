#pragma once
// Command line and usage text.
#include <string_view>

#include "core/struct.h"

namespace ostrel {

struct ParsedCommandLine {
    RunSettings settings;
    bool print_help = false;
    // False only when help was asked for and a mandatory option is missing:
    // the usage text is then all there is to do.
    bool complete = true;
};

// Raises Error (status 2) for a command-line error. "-v" creates the log file
// as the option is met.
ParsedCommandLine parseLineOfArgument(int argc, const char* const* argv);

// The usage text, without its final newline.
std::string_view usageText();

// Writes the usage text and a newline to standard output.
void print_usage();

}  // namespace ostrel
