#pragma once
// What the -propensity runs and the merges of their tables share in the
// end-to-end tests: the files of a run, its arguments, the table read back.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "test_util.h"

namespace ostrel::test {

// The files of a -propensity run, after "OUT/REC-LIG".
inline const char* const propensityOutputs[] = {"_propensity.tsv", "_rec_propensity.pdb", "_lig_propensity.pdb",
                                                "_propensity.pml", "_propensity.cxc",     "_propensity.svg"};
// The contact map of the same run.
inline const char* const contactOutputs[] = {"_contacts.tsv", "_contacts.svg"};

// A -propensity run of the bundled pair on docking into out, then the extra arguments.
inline std::vector<std::string> propensityArgs(const std::string& docking, const std::string& out,
                                               std::vector<std::string> extra) {
    std::vector<std::string> args = {"-dockingFile", docking, "-pdbDir", OSTREL_EXAMPLES, "-rec", "3hsy_A", "-lig",
                                     "3hsy_B",       "-o",    out,       "-propensity"};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

inline const std::string scoredDocking = OSTREL_EXAMPLES "/scored/docking.txt";

struct PropensityRow {
    std::string side, key;  // key: chain, resSeq, iCode
    std::int64_t count = 0;
    std::string fraction, nip;
};

struct PropensityTable {
    std::map<std::string, std::string> head;  // "conformations counted" -> "50"
    std::vector<PropensityRow> rows;
};

// A propensity table: its head lines by key, its rows.
inline PropensityTable readTable(const std::string& path) {
    PropensityTable t;
    std::istringstream in(test::readFile(path));
    std::string line;
    while (std::getline(in, line) && line.rfind("# ", 0) == 0) {
        const std::size_t colon = line.find(": ");
        t.head[line.substr(2, colon - 2)] = line.substr(colon + 2);
    }
    EXPECT_EQ(line, "side\tchain\tresName\tresSeq\tiCode\tcount\tfraction\tnip");
    while (std::getline(in, line)) {
        std::vector<std::string> f;
        std::istringstream cells(line);
        for (std::string cell; std::getline(cells, cell, '\t');) f.push_back(cell);
        if (line.back() == '\t') f.emplace_back();
        EXPECT_EQ(f.size(), 8u) << line;
        if (f.size() != 8) continue;
        t.rows.push_back({f[0], f[1] + "/" + f[3] + f[4], std::stoll(f[5]), f[6], f[7]});
    }
    return t;
}

}  // namespace ostrel::test
