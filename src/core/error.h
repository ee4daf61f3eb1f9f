#pragma once
// The one error type: library code throws it, main prints it and returns its status.
#include <string>
#include <string_view>

namespace ostrel {

enum ExitStatus : int {
    exitSuccess = 0,
    exitFailure = 1,  // input, output or storage failure
    exitUsage = 2,    // command-line error
};

struct Error {
    std::string message;  // printed on standard error exactly as it stands, newline included
    int status = exitFailure;
    bool showUsage = false;  // the usage text follows on standard output
};

[[noreturn]] void fail(std::string message, int status = exitFailure, bool showUsage = false);

// "label: system text\n", the form perror gives.
[[noreturn]] void failSystem(const std::string& label, int errnum);

// Text from an input, fit for a message: in double quotes, at most 40 characters,
// bytes that do not print as \xNN.
std::string quoted(std::string_view text);

// A command-line argument in a message: as typed when it is all printable
// ASCII without blanks, else quoted.
std::string shownArgument(std::string_view arg);

// A message about a file, and the line where there is one: "file:line: what\n".
[[noreturn]] void failInput(const std::string& file, long line, const std::string& what);

// A tool's main around run: what run throws is printed on standard error and
// becomes the exit status (no usage text).
int runReportingErrors(int (*run)(int, char**), int argc, char** argv);

}  // namespace ostrel
