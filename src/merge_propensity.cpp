// Sums the propensity tables of runs over chunks of one docking file into the
// files one run over all of them writes.
#include <cstdio>
#include <string>
#include <vector>

#include "propensity/propensity_merge.h"
#include "cli/option_values.h"
#include "core/error.h"
#include "core/interrupt.h"

namespace {

const char* const usage =
    "Usage: Ostrel-merge-propensity -pdbDir DIR -rec RECEPTOR -lig LIGAND -o OUTPUT [-native FILE] TABLE...\n"
    "  TABLE: a REC-LIG_propensity.tsv of Ostrel -propensity, one per chunk of the docking file,\n"
    "         and, to merge the contact map too, the REC-LIG_contacts.tsv of every chunk\n"
    "  -native FILE: the ROC AUC lines against this native ligand (-allowedMismatches N as for Ostrel)\n";

// Goes through the arguments once: a known option takes the argument after it, and what has no
// leading dash is a table, so options and tables may be mixed in any order. An option given twice
// keeps its last value.
int run(int argc, char** argv) {
    using namespace ostrel;
    RunSettings settings;
    // Emptied so that the check after the loop can tell a missing -o, whatever directory
    // RunSettings starts with.
    settings.outputDir.clear();
    std::vector<std::string> tables;
    // Kept as text so that the loop can fill it like the other options; it becomes a number once
    // the loop is over.
    std::string mismatches = "0";
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        std::string* value = arg == "-pdbDir"              ? &settings.pdbDir
                             : arg == "-rec"               ? &settings.receptor
                             : arg == "-lig"               ? &settings.ligand
                             : arg == "-o"                 ? &settings.outputDir
                             : arg == "-native"            ? &settings.nativeFile
                             : arg == "-allowedMismatches" ? &mismatches
                                                           : nullptr;
        if (value == nullptr) {
            if (arg == "-h" || arg == "--help") {
                std::fputs(usage, stdout);
                return exitSuccess;
            }
            // A misspelt option is no table name.
            if (arg.size() > 1 && arg[0] == '-') {
                fail("Unknown option " + shownArgument(arg) + "\n" + usage, exitUsage);
            }
            // A lone "-" has size 1 and so passes the test above: it is taken as a table name.
            tables.push_back(arg);
            continue;
        }
        // Checked before ++i, so argv is not read past its last argument. The value itself is
        // taken as it stands, even when it begins with a dash.
        if (i + 1 >= argc) fail("Option " + arg + " needs a value\n", exitUsage);
        *value = argv[++i];
    }
    if (settings.pdbDir.empty() || settings.receptor.empty() || settings.ligand.empty() || settings.outputDir.empty() ||
        tables.empty()) {
        fail(usage, exitUsage);
    }
    settings.allowedMismatches = parseCount(mismatches.c_str());
    const std::string notes = mergePropensityTables(settings, tables);
    std::fwrite(notes.data(), 1, notes.size(), stderr);
    return exitSuccess;
}

}  // namespace

int main(int argc, char** argv) {
    ostrel::installStopHandlers();
    return ostrel::runReportingErrors(run, argc, argv);
}
