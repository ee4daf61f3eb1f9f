// Every output a run writes into -o, held against the inputs before the run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "core/allocate.h"
#include "run/output_check.h"
#include "test_util.h"

namespace ostrel {
namespace {

using test::errorOf;

RunSettings everything(const test::TempDir& dir) {
    RunSettings s;
    s.pdbDir = dir.str();
    s.receptor = "R";
    s.ligand = "L";
    s.outputDir = dir.str();
    s.dockingFile = dir.file("dock.txt");
    s.nativeFile = dir.file("native.pdb");
    s.format = OutputFormat::both;
    s.propensity = true;
    s.cluster.method = ClusterMethod::fcc;
    return s;
}

// Structure copies as mmCIF where a name does not fit PDB columns; nothing but
// the interface files without options; no hidden pose without -native or
// -cluster. (Which files a run writes is held against real runs in
// tests/e2e/test_declared_outputs.cpp.)
TEST(OutputCheck, TheOutputsOfTheSettings) {
    test::TempDir dir;
    const RunSettings s = everything(dir);
    Structure wide = allocate_pdb(1);
    std::snprintf(wide.residues[0].longChain.data(), wide.residues[0].longChain.size(), "AA");
    std::vector<std::string> names;
    for (const DeclaredOutput& o : runOutputs(s, Structure{}, wide))
        names.push_back(o.path.substr(dir.str().size() + 1));
    for (const char* name : {"R-L_rec_propensity.pdb", "R-L_lig_propensity.cif", "R-L_best_pose.cif"}) {
        EXPECT_EQ(std::count(names.begin(), names.end(), name), 1) << name;
    }
    RunSettings plain;
    plain.receptor = "R";
    plain.ligand = "L";
    EXPECT_TRUE(runOutputs(plain, Structure{}, Structure{}).empty());  // the interface files alone
    plain.propensity = true;
    for (const DeclaredOutput& o : runOutputs(plain, Structure{}, Structure{})) {
        EXPECT_EQ(o.path.find("best_pose"), std::string::npos);  // no pose to show without -native or -cluster
    }
}

// An input under any output's name is refused, naming both, and stays as it was.
TEST(OutputCheck, AnInputUnderAnOutputsNameIsRefused) {
    test::TempDir dir;
    RunSettings s = everything(dir);
    const Structure fits;
    checkOutputsAreNoInputs(s, fits, fits);  // no input is there yet
    for (const DeclaredOutput& o : runOutputs(s, fits, fits)) {
        SCOPED_TRACE(o.path);
        test::writeFile(o.path, "input");
        for (std::string* input : {&s.dockingFile, &s.nativeFile}) {
            const std::string was = *input;
            *input = o.path;
            const Error e = errorOf([&] { checkOutputsAreNoInputs(s, fits, fits); });
            EXPECT_EQ(e.status, exitFailure);
            EXPECT_EQ(e.message,
                      "Refusing to write " + o.what + " to " + o.path + ": it is the input file " + o.path + "\n");
            *input = was;
        }
        EXPECT_EQ(test::readFile(o.path), "input");
        test::fs::remove(o.path);
    }
}

}  // namespace
}  // namespace ostrel
