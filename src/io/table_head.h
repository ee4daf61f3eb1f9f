#pragma once
// The head of a table Ostrel wrote, as the merges read it back.
#include <string>
#include <string_view>

#include "core/error.h"
#include "io/file_io.h"

namespace ostrel {

// Hands each "# KEY: VALUE" line that opens the table to take(key, value) and
// returns the line after them, the header; a table that ends before it, or a
// "# " line without ": ", is an error naming the file and line.
template <typename Take>
std::string_view readTableHead(LineReader& lines, Take&& take) {
    std::string_view line;
    for (;;) {
        if (!lines.next(line)) failInput(lines.name(), lines.lineNumber(), "the table ends before its header line");
        if (line.substr(0, 2) != "# ") return line;
        const std::size_t colon = line.find(": ");
        if (colon == std::string_view::npos) {
            failInput(lines.name(), lines.lineNumber(), "comment line without \": \": " + quoted(line));
        }
        take(line.substr(2, colon - 2), line.substr(colon + 2));
    }
}

}  // namespace ostrel
