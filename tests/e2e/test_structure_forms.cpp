// Runs of the built binary on one structure in its four forms (PDB, PDB.gz,
// mmCIF, mmCIF.gz), and on an mmCIF-only structure of more than 99,999 atoms
// with chain names of several characters.
#include <gtest/gtest.h>

#include <algorithm>

#include <map>
#include <sstream>

#include "gzip_util.h"
#include "io/replicated_structure.h"
#include "io/structure_io.h"
#include "io/same_records.h"
#include "test_util.h"

namespace ostrel {
namespace {

using test::linesOf;
using test::readFile;
using test::runOstrel;
using test::TempDir;
using test::writeFile;

// Every ATOM line with its columns 7-11, the serial number, cut out.
std::string withoutSerials(const std::string& pdbText) {
    std::string out;
    for (const std::string& line : linesOf(pdbText)) {
        out += line.compare(0, 4, "ATOM") == 0 ? line.substr(0, 6) + line.substr(11) + "\n" : line + "\n";
    }
    return out;
}

TEST(StructureForms, FourFormsOfOneStructureGiveTheSameOutputs) {
    TempDir dir;
    const std::string pdbA = readFile(OSTREL_EXAMPLES "/3hsy_A.pdb");
    const std::string pdbB = readFile(OSTREL_EXAMPLES "/3hsy_B.pdb");
    const std::string nativePdb = readFile(OSTREL_EXAMPLES "/scored/3hsy_B_native.pdb");
    const std::string cifA = readFile(OSTREL_FIXTURES "/mmcif/3hsy_A.cif");
    const std::string cifB = readFile(OSTREL_FIXTURES "/mmcif/3hsy_B.cif");
    const std::string nativeCif = readFile(OSTREL_FIXTURES "/mmcif/3hsy_B_native.cif");
    const std::string docking = readFile(OSTREL_EXAMPLES "/scored/docking.txt");
    struct Form {
        std::string name, extension, rec, lig, native, docking;
    };
    const Form forms[] = {
        {"pdb", ".pdb", pdbA, pdbB, nativePdb, docking},
        {"pdb.gz", ".pdb.gz", test::gzipped(pdbA), test::gzipped(pdbB), test::gzipped(nativePdb),
         test::gzipped(docking)},
        {"cif", ".cif", cifA, cifB, nativeCif, docking},
        {"cif.gz", ".cif.gz", test::gzipped(cifA), test::gzipped(cifB), test::gzipped(nativeCif),
         test::gzipped(docking)},
    };
    // Run from each form's folder, so that the native file's name, which the
    // quality table quotes, is the same in every run.
    std::map<std::string, std::map<std::string, std::string>> outputs;  // form -> file -> content
    for (const Form& f : forms) {
        SCOPED_TRACE(f.name);
        const std::string in = dir.file(f.name);
        test::fs::create_directories(in + "/out");
        test::fs::create_directories(in + "/placed");
        test::fs::create_directories(in + "/models");
        writeFile(in + "/3hsy_A" + f.extension, f.rec);
        writeFile(in + "/3hsy_B" + f.extension, f.lig);
        writeFile(in + "/native", f.native);
        writeFile(in + "/docking", f.docking);
        const test::RunResult r =
            runOstrel(in, {"-dockingFile", "docking", "-pdbDir",     ".",       "-rec",   "3hsy_A",     "-lig",
                           "3hsy_B",       "-o",      "out",         "-format", "both",   "-energy",    "11",
                           "-top",         "50",      "-propensity", "-native", "native", "-outputPDB", "placed",
                           "-models",      "models",  "-p",          "3"});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "Computing 3hsy_A and 3hsy_B ... done\n");
        EXPECT_EQ(r.err, "");
        for (const std::string& name : test::listDir(in + "/out"))
            outputs[f.name][name] = readFile(in + "/out/" + name);
        EXPECT_EQ(test::listDir(in + "/placed"), std::vector<std::string>{"3hsy_B.pdb"});
        outputs[f.name]["placed"] = readFile(in + "/placed/3hsy_B.pdb");
        const std::vector<std::string> models = test::listDir(in + "/models");
        ASSERT_EQ(models.size(), 51u);  // and the ensemble
        for (const std::string& name : models) outputs[f.name]["models/" + name] = readFile(in + "/models/" + name);
    }
    const auto& reference = outputs["pdb"];
    // files, table, propensity, quality, placed; funnel, best pose, report page; contact map
    ASSERT_EQ(reference.size(), 2u * 50 + 1 + 6 + 1 + 1 + 3 + 2 + 51);
    for (const Form& f : forms) {
        SCOPED_TRACE(f.name);
        const auto& got = outputs[f.name];
        ASSERT_EQ(got.size(), reference.size());
        for (const auto& [name, content] : reference) {
            SCOPED_TRACE(name);
            ASSERT_EQ(got.count(name), 1u);
            // gemmi convert numbers the atoms from 1: 3hsy_B's serials (2853 on) are not in its mmCIF copy.
            // Occupancy and temperature factor are, so the models of every form carry them.
            const bool model = name.substr(0, 7) == "models/";
            const bool ligandAtoms = name == "placed" || name == "3hsy_A-3hsy_B_lig_propensity.pdb" ||
                                     name == "3hsy_A-3hsy_B_best_pose.pdb" || model;
            if (ligandAtoms && f.name.substr(0, 3) == "cif") {
                EXPECT_EQ(withoutSerials(got.at(name)), withoutSerials(content));
                if (!model) {
                    EXPECT_EQ(got.at(name).substr(0, 11), "ATOM      1");
                }
            } else {
                EXPECT_TRUE(got.at(name) == content);
            }
        }
    }
}

// A structure of 36 copies of 3hsy_A (102,636 atoms), written as mmCIF by the
// project's writer through gemmi: chains C0 to C35, residues renumbered by
// 10,000 per copy. Its twin has the same atoms with one-letter chains and the
// original numbers. Every interface row of one is the other's, renamed.
TEST(StructureForms, AnMmcifOnlyStructureThroughATableRun) {
    TempDir dir;
    const Structure one = readStructure(OSTREL_EXAMPLES, "3hsy_A");
    const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghij";
    const auto wide = test::gridOfCopies(
        36, 70.0f, [](int k) { return "C" + std::to_string(k); }, [](int k) { return 10000 * k; });
    const auto narrow = test::gridOfCopies(
        36, 70.0f, [&](int k) { return std::string(1, letters[static_cast<std::size_t>(k)]); }, [](int) { return 0; });
    const Structure big = test::replicated(one, wide);
    ASSERT_EQ(big.nbAtom, 102636);
    EXPECT_EQ(writeStructure(big, dir.file("big.pdb")), dir.file("big.cif"));
    EXPECT_EQ(writeStructure(test::replicated(one, narrow), dir.file("twin.pdb")), dir.file("twin.cif"));
    test::fs::copy_file(OSTREL_EXAMPLES "/3hsy_B.pdb", dir.file("3hsy_B.pdb"));
    const Structure bigRead = readStructure(dir.str(), "big");
    test::expectSameRecords(bigRead, big, false);
    EXPECT_STREQ(bigRead.serialText.back().data(), "A0218");  // 102636 in hybrid-36

    auto tableOf = [&](const std::string& rec, const std::vector<std::string>& extra) {
        const std::string out = dir.file("out_" + rec);
        test::fs::create_directories(out);
        std::vector<std::string> args = {"-dockingFile", OSTREL_EXAMPLES "/scored/docking.txt",
                                         "-pdbDir",      dir.str(),
                                         "-rec",         rec,
                                         "-lig",         "3hsy_B",
                                         "-o",           out,
                                         "-format",      "table",
                                         "-p",           "4"};
        args.insert(args.end(), extra.begin(), extra.end());
        const test::RunResult r = runOstrel(dir.str(), args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        return out;
    };
    const std::string bigOut = tableOf("big", {"-propensity"});
    const std::string twinOut = tableOf("twin", {});
    const std::vector<std::string> bigRows = linesOf(readFile(bigOut + "/big-3hsy_B_interface.tsv"));
    const std::vector<std::string> twinRows = linesOf(readFile(twinOut + "/twin-3hsy_B_interface.tsv"));
    ASSERT_EQ(bigRows.size(), twinRows.size());
    std::size_t wideRows = 0;
    for (std::size_t i = 1; i < bigRows.size(); ++i) {
        std::vector<std::string> f;
        std::istringstream cells(bigRows[i]);
        for (std::string cell; std::getline(cells, cell, '\t');) f.push_back(cell);
        if (f[1] == "rec") {
            const int k = std::stoi(f[2].substr(1));
            wideRows += k > 0 ? 1 : 0;
            f[2] = std::string(1, letters[static_cast<std::size_t>(k)]);
            f[4] = std::to_string(std::stoi(f[4]) - 10000 * k);
        }
        std::string renamed = f[0];
        for (std::size_t c = 1; c < f.size(); ++c) renamed += "\t" + f[c];
        if (bigRows[i].back() == '\t') renamed += "\t";
        ASSERT_EQ(renamed, twinRows[i]) << bigRows[i];
    }
    EXPECT_GT(wideRows, 1000u);  // poses meet copies with long names and five-digit numbers

    // No PDB line holds these names: the B-factor copy is mmCIF, and the viewer scripts load it.
    EXPECT_TRUE(test::fs::exists(bigOut + "/big-3hsy_B_rec_propensity.cif"));
    EXPECT_FALSE(test::fs::exists(bigOut + "/big-3hsy_B_rec_propensity.pdb"));
    EXPECT_TRUE(test::fs::exists(bigOut + "/big-3hsy_B_lig_propensity.pdb"));
    EXPECT_NE(readFile(bigOut + "/big-3hsy_B_propensity.pml").find("load \"big-3hsy_B_rec_propensity.cif\", receptor"),
              std::string::npos);
    // The copy's temperature factors are 100 x the fractions; every other field is as read.
    Structure copy = readStructure(bigOut + "/big-3hsy_B_rec_propensity.cif");
    ASSERT_EQ(copy.bFactor.size(), bigRead.bFactor.size());
    EXPECT_NE(copy.bFactor, bigRead.bFactor);
    EXPECT_TRUE(std::all_of(copy.bFactor.begin(), copy.bFactor.end(), [](float b) { return b >= 0 && b <= 100; }));
    copy.bFactor = bigRead.bFactor;
    test::expectSameRecords(copy, bigRead);

    // The big structure as the ligand: the placed copy is mmCIF.
    const std::string placed = dir.file("placed");
    test::fs::create_directories(placed);
    const test::RunResult r = runOstrel(
        dir.str(), {"-dockingFile", OSTREL_EXAMPLES "/scored/docking.txt", "-pdbDir", dir.str(), "-rec", "3hsy_B",
                    "-lig", "big", "-o", placed, "-format", "table", "-pose", "1", "-outputPDB", placed});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_FALSE(test::fs::exists(placed + "/big.pdb"));
    const Structure moved = readStructure(placed + "/big.cif");
    ASSERT_EQ(moved.nbAtom, big.nbAtom);
    EXPECT_STREQ(moved.residues.back().longChain.data(), "C35");
    EXPECT_STREQ(moved.residues.back().idRes.data(), "350377 ");
}

// Chunk tables of a receptor whose names no PDB line holds add up to the files,
// its mmCIF propensity copy included, of one run over all of them.
TEST(StructureForms, MergedChunksOfAWideNamedReceptorGiveTheDirectRun) {
    TempDir dir;
    const Structure one = readStructure(OSTREL_EXAMPLES, "3hsy_A");
    test::fs::create_directories(dir.file("in"));
    ASSERT_EQ(writeStructure(test::replicated(one, {{"AA1", 0, 0, 0, 10000}}), dir.file("in/wide.pdb")),
              dir.file("in/wide.cif"));
    test::fs::copy_file(OSTREL_EXAMPLES "/3hsy_B.pdb", dir.file("in/3hsy_B.pdb"));
    auto run = [&](const std::string& out, const std::vector<std::string>& extra) {
        test::fs::create_directories(dir.file(out));
        std::vector<std::string> args = {"-dockingFile", OSTREL_EXAMPLES "/scored/docking.txt",
                                         "-pdbDir",      dir.file("in"),
                                         "-rec",         "wide",
                                         "-lig",         "3hsy_B",
                                         "-o",           dir.file(out),
                                         "-format",      "table",
                                         "-energy",      "11",
                                         "-propensity"};
        args.insert(args.end(), extra.begin(), extra.end());
        ASSERT_EQ(runOstrel(dir.str(), args).status, 0);
    };
    run("whole", {});
    run("part1", {"-range", "0-250"});
    run("part2", {"-range", "251-500"});
    test::fs::create_directories(dir.file("merged"));
    const std::string command = test::shellQuote(OSTREL_MERGE_BINARY) + " -pdbDir " + test::shellQuote(dir.file("in")) +
                                " -rec wide -lig 3hsy_B -o " + test::shellQuote(dir.file("merged")) + " " +
                                test::shellQuote(dir.file("part1/wide-3hsy_B_propensity.tsv")) + " " +
                                test::shellQuote(dir.file("part2/wide-3hsy_B_propensity.tsv"));
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::vector<std::string> names = test::listDir(dir.file("merged"));
    EXPECT_EQ(names, (std::vector<std::string>{"wide-3hsy_B_lig_propensity.pdb", "wide-3hsy_B_propensity.cxc",
                                               "wide-3hsy_B_propensity.pml", "wide-3hsy_B_propensity.svg",
                                               "wide-3hsy_B_propensity.tsv", "wide-3hsy_B_rec_propensity.cif"}));
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(readFile(dir.file("merged/" + name)) == readFile(dir.file("whole/" + name)));
    }
    EXPECT_NE(readFile(dir.file("whole/wide-3hsy_B_propensity.tsv")).find("rec\tAA1\tASN\t10004\t\t"),
              std::string::npos);
    // The report page links the copies as they were written, the mmCIF one included.
    const std::string page = readFile(dir.file("whole/wide-3hsy_B_report.html"));
    EXPECT_NE(page.find("href=\"wide-3hsy_B_rec_propensity.cif\""), std::string::npos);
    for (std::size_t at = page.find("href=\""); at != std::string::npos; at = page.find("href=\"", at + 1)) {
        const std::string target = page.substr(at + 6, page.find('"', at + 6) - at - 6);
        if (target[0] != '#') {
            EXPECT_TRUE(test::fs::exists(dir.file("whole/" + target))) << target;
        }
    }
}

}  // namespace
}  // namespace ostrel
