// What the analyses declare they write (runOutputs) against what real runs
// leave in -o, option set by option set: a file written and not declared would
// escape the output check, one declared and not written would be a dead link.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "cli/param.h"
#include "io/structure_io.h"
#include "run/output_check.h"
#include "test_util.h"

namespace ostrel {
namespace {

// Parses the arguments and reads both structures in the test's own process, then asks runOutputs
// for its list, so no run is needed to learn what is declared. The result holds bare file names,
// the form in which the test lists the output folder.
std::set<std::string> declaredNames(const std::vector<std::string>& args) {
    // These pointers point into args, which has to stay unchanged until parsing is done. Entry 0
    // is the program's name, as in a real argv.
    std::vector<const char*> argv = {"Ostrel"};
    for (const std::string& a : args) argv.push_back(a.c_str());
    const ParsedCommandLine parsed = parseLineOfArgument(static_cast<int>(argv.size()), argv.data());
    const RunSettings& s = parsed.settings;
    const Structure rec = readStructure(s.pdbDir, s.receptor), lig = readStructure(s.pdbDir, s.ligand);
    std::set<std::string> names;
    for (const DeclaredOutput& o : runOutputs(s, rec, lig)) {
        // rfind from position 0 asks whether the path starts with the output folder. It has to be
        // checked here because the cut below drops the folder, and a path elsewhere would then
        // look right.
        EXPECT_EQ(o.path.rfind(s.outputDir + "/", 0), 0u) << o.path;
        EXPECT_FALSE(o.what.empty()) << o.path;
        names.insert(o.path.substr(o.path.find_last_of('/') + 1));
    }
    return names;
}

TEST(DeclaredOutputs, AreWhatRealRunsWrite) {
    const std::string native = OSTREL_EXAMPLES "/scored/3hsy_B_native.pdb";
    const std::vector<std::vector<std::string>> optionSets = {
        {"-format", "both", "-energy", "11", "-propensity", "-native", native, "-cluster", "fcc", "-score"},
        {"-format", "table", "-energy", "11", "-propensity", "-cluster", "fcc"},
        {"-format", "table", "-cluster", "rmsd", "-propensity"},
        {"-format", "table", "-propensity"},
        {"-format", "table", "-native", native, "-score", "-cluster", "rmsd", "-energy", "11"},
        {"-format", "table", "-score"},
        {"-format", "files", "-pose", "3"},
    };
    for (const std::vector<std::string>& options : optionSets) {
        // A new folder for each option set, so a file left by one set can't count as written by
        // the next.
        test::TempDir out;
        std::vector<std::string> args = {"-dockingFile", OSTREL_EXAMPLES "/scored/docking.txt",
                                         "-pdbDir",      OSTREL_EXAMPLES,
                                         "-rec",         "3hsy_A",
                                         "-lig",         "3hsy_B",
                                         "-o",           out.str()};
        args.insert(args.end(), options.begin(), options.end());
        std::string shown;
        for (const std::string& o : options) shown += " " + o;
        SCOPED_TRACE(shown);
        const test::RunResult r = test::runOstrel(out.str(), args);
        ASSERT_EQ(r.status, 0) << r.err;
        std::set<std::string> written;
        for (const std::string& name : test::listDir(out.str())) {
            // The interface files are left out of the comparison, so it covers the other outputs
            // only.
            if (name.find("_dockinter.txt") == std::string::npos) written.insert(name);
        }
        EXPECT_EQ(written, declaredNames(args));
    }
}

}  // namespace
}  // namespace ostrel
