#pragma once
// Command line and usage text.
#include <string>
#include <string_view>

#include "core/run_settings.h"

namespace ostrel {

struct ParsedCommandLine {
    RunSettings settings;
    bool print_help = false;
    bool printVersion = false;  // "--version": the version alone, nothing run
    // False only when help was asked for and a mandatory option is missing:
    // the usage text is then all there is to do.
    bool complete = true;
    bool openLog = false;  // "-v": create the log once the command line is accepted
    // One line per argument passed over (a word, a lone "-", an empty one):
    // "Ignoring unknown argument ...". An unknown "-name" is an error instead.
    std::string warnings;
};

// Raises Error (status 2) for a command-line error; its message then starts
// with the warnings of the arguments passed over before it.
ParsedCommandLine parseLineOfArgument(int argc, const char* const* argv);

// "Ostrel.log" in the current directory, empty; a failure to create it is ignored.
void createLogFile();

// The usage text, without its final newline.
std::string_view usageText();

// Writes the usage text and a newline to standard output.
void print_usage();

}  // namespace ostrel
