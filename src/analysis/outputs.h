#pragma once
// The files an analysis writes into -o, declared in one place beside it: the
// output check holds them against the inputs before the run, the report page
// lists them, and a test holds them against a real run's folder.
#include <string>
#include <vector>

#include "values/report_values.h"

namespace ostrel {

struct DeclaredOutput {
    std::string path;  // as it will be written, -o included
    std::string what;  // in a message: "the quality table"
    std::string page;  // what the report page says of it; empty: the page does not list it
};

// The report page's list of a section's files: those of outputs with a page
// line, by file name (the page sits in -o beside them).
std::vector<ReportFile> pageFiles(const std::vector<DeclaredOutput>& outputs);

}  // namespace ostrel
