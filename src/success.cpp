// Sums the quality tables of many runs up into the success table, chart and page
// of a benchmark or a campaign.
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "quality/success.h"
#include "core/error.h"
#include "core/interrupt.h"
#include "io/file_io.h"
#include "output/success_page.h"
#include "output/success_svg.h"
#include "output/success_table.h"

namespace {

const char* const usage =
    "Usage: Ostrel-success -o OUTPUT [-classes FILE] QUALITY...\n"
    "  QUALITY: a REC-LIG_quality.tsv of Ostrel -native (with -cluster, its REC-LIG_clusters.tsv beside it),\n"
    "           or a folder: every *_quality.tsv in it\n"
    "  -classes FILE: tab-separated, a header line naming a class column; the first column is the case,\n"
    "                 REC-LIG as the quality table's name has it\n"
    "  Writes OUTPUT/success.tsv, OUTPUT/success.svg and OUTPUT/success.html.\n";

// Every argument is parsed before any table is read, and all three outputs are formatted from the
// same cases and counts, so they agree with one another.
int run(int argc, char** argv) {
    using namespace ostrel;
    std::string outputDir, classes;
    std::vector<std::string> paths;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Null marks an argument that is not an option with a value. A repeated option overwrites
        // its earlier value.
        std::string* value = arg == "-o" ? &outputDir : arg == "-classes" ? &classes : nullptr;
        if (value == nullptr) {
            if (arg == "-h" || arg == "--help") {
                std::fputs(usage, stdout);
                return exitSuccess;
            }
            // A lone "-" is one character long, so it passes as a path.
            if (arg.size() > 1 && arg[0] == '-') {
                fail("Unknown option " + shownArgument(arg) + "\n" + usage, exitUsage);
            }
            paths.push_back(arg);
            continue;
        }
        // This relies on fail not returning: past the last argument, argv[++i] would be the null
        // at argv[argc]. The next argument is taken whatever it looks like: "-o -classes x" gives
        // the output "-classes" and the path x.
        if (i + 1 >= argc) fail("Option " + arg + " needs a value\n", exitUsage);
        *value = argv[++i];
    }
    if (outputDir.empty() || paths.empty()) fail(usage, exitUsage);
    checkWritableDirectory(outputDir);
    std::vector<CaseSuccess> cases;
    std::set<std::string> names;
    for (const std::string& table : qualityTables(paths)) {
        cases.push_back(readCaseSuccess(table));
        // The insertion reports false for a name already present; two tables of one case would
        // count it twice.
        if (!names.insert(cases.back().name).second) {
            fail(table + ": a second quality table of the case " + cases.back().name + "\n");
        }
    }
    if (!classes.empty()) {
        const std::size_t labelled = labelCases(classes, cases);
        // Cases without a class only bring a warning, and the test keeps the unsigned subtraction
        // from wrapping.
        if (labelled < cases.size()) {
            std::fprintf(stderr, "%zu of %zu cases have no class in %s\n", cases.size() - labelled, cases.size(),
                         classes.c_str());
        }
    }
    const std::vector<SetSuccess> counts = countSuccess(cases);
    // Formatted once, since the page takes the same picture as the SVG file.
    const std::string svg = formatSuccessSvg(counts);
    writeWholeFile(outputDir + "/success.tsv", formatSuccessTable(cases, counts));
    writeWholeFile(outputDir + "/success.svg", svg);
    writeWholeFile(outputDir + "/success.html", formatSuccessPage(cases, counts, svg));
    return exitSuccess;
}

}  // namespace

int main(int argc, char** argv) {
    // Installed before run, so a stop during reading or writing finds the handlers in place.
    ostrel::installStopHandlers();
    return ostrel::runReportingErrors(run, argc, argv);
}
