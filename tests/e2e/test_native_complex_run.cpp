// Runs of the built binary with a bound complex as the native: a shipped
// benchmark complex as it is, turned into other frames (PDB and mmCIF, other
// chain letters and numbers), the same table in each; and a real case with
// equivalent chains, every mapping tried.
#include <gtest/gtest.h>

#include <cmath>

#include "io/file_io.h"
#include "test_util.h"

namespace ostrel {
namespace {

using test::linesOf;
using test::readFile;
using test::runOstrel;
using test::TempDir;
using test::writeFile;

const std::string fixtures = OSTREL_FIXTURES "/bm4_1AY7";

std::string plainText(const std::string& path) { return LineReader::openFile(path).readAll(); }

using Turn = std::array<double, 3> (*)(double, double, double);

// A quarter turn about z and a whole shift: every coordinate stays exact.
std::array<double, 3> quarterTurn(double x, double y, double z) { return {-y + 100, x - 50, z + 25}; }
// 50 degrees about (2, 3, 6)/7 and a shift.
std::array<double, 3> anyTurn(double x, double y, double z) {
    const double c = std::cos(0.87), s = std::sin(0.87), u[3] = {2.0 / 7, 3.0 / 7, 6.0 / 7};
    const double p[3] = {x, y, z}, dot = u[0] * x + u[1] * y + u[2] * z;
    const double cross[3] = {u[1] * z - u[2] * y, u[2] * x - u[0] * z, u[0] * y - u[1] * x};
    std::array<double, 3> q{};
    for (std::size_t i = 0; i < 3; ++i) q[i] = p[i] * c + cross[i] * s + u[i] * dot * (1 - c);
    return {q[0] - 17.5, q[1] + 40.0, q[2] - 3.0};
}

// The PDB text's ATOM lines turned.
std::string turnedPdb(const std::string& text, Turn turn) {
    std::string out;
    for (std::string line : linesOf(text)) {
        if (line.rfind("ATOM", 0) == 0 || line.rfind("HETATM", 0) == 0) {
            const auto p =
                turn(std::stod(line.substr(30, 8)), std::stod(line.substr(38, 8)), std::stod(line.substr(46, 8)));
            char xyz[32];
            std::snprintf(xyz, sizeof xyz, "%8.3f%8.3f%8.3f", p[0], p[1], p[2]);
            line.replace(30, 24, xyz);
        }
        out += line + "\n";
    }
    return out;
}

// The same atoms as mmCIF, turned, with chains R and L for A and B and residues numbered from 1001.
std::string turnedMmcif(const std::string& text, Turn turn) {
    std::string out =
        "data_native\nloop_\n_atom_site.group_PDB\n_atom_site.id\n_atom_site.type_symbol\n_atom_site.label_atom_id\n"
        "_atom_site.label_comp_id\n_atom_site.label_asym_id\n_atom_site.label_seq_id\n_atom_site.Cartn_x\n"
        "_atom_site.Cartn_y\n_atom_site.Cartn_z\n_atom_site.auth_seq_id\n_atom_site.auth_asym_id\n";
    int serial = 0;
    for (const std::string& line : linesOf(text)) {
        if (line.rfind("ATOM", 0) != 0) continue;
        const auto p =
            turn(std::stod(line.substr(30, 8)), std::stod(line.substr(38, 8)), std::stod(line.substr(46, 8)));
        const std::string chain = line[21] == 'A' ? "R" : "L";
        const int number = std::stoi(line.substr(22, 4)) + 1000;
        std::string name = line.substr(12, 4);
        name.erase(0, name.find_first_not_of(' '));
        name.erase(name.find_last_not_of(' ') + 1);
        std::string element = line.size() >= 78 ? line.substr(76, 2) : "";
        element.erase(0, element.find_first_not_of(' '));
        char row[160];
        std::snprintf(row, sizeof row, "ATOM %d %s %s %s %s %d %.3f %.3f %.3f %d %s\n", ++serial,
                      element.empty() ? "C" : element.c_str(), name.c_str(), line.substr(17, 3).c_str(), chain.c_str(),
                      number, p[0], p[1], p[2], number, chain.c_str());
        out += row;
    }
    return out;
}

struct Table {
    std::vector<std::string> head, rows, summary;
    std::string report;  // the report page
};

Table tableOf(const std::string& text) {
    Table t;
    bool inRows = false;
    for (const std::string& line : linesOf(text)) {
        if (line.rfind("conf\t", 0) == 0) {
            inRows = true;
        } else if (line[0] == '#') {
            (inRows ? t.summary : t.head).push_back(line);
        } else {
            t.rows.push_back(line);
        }
    }
    return t;
}

Table runWith(const std::string& native) {
    TempDir out;
    const test::RunResult r =
        runOstrel(out.str(), {"-zdock", fixtures + "/1AY7_zdock_80.out", "-pdbDir", fixtures, "-rec", "1AY7_r_u",
                              "-lig", "1AY7_l_u", "-o", out.str(), "-format", "table", "-native", native});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    Table t = tableOf(readFile(out.file("1AY7_r_u-1AY7_l_u_quality.tsv")));
    t.report = readFile(out.file("1AY7_r_u-1AY7_l_u_report.html"));
    return t;
}

// The shipped complex (receptor A, ligand B, both unbound inputs chain B,
// numbered otherwise), as it is and in two other frames, as PDB and as
// mmCIF with other letters and numbers: the same table.
TEST(NativeComplexRun, TheBoundComplexInAnyFrameGivesTheSameTable) {
    const std::string shipped = fixtures + "/1AY7_target.pdb.gz";
    const Table asShipped = runWith(shipped);
    EXPECT_EQ(asShipped.head,
              (std::vector<std::string>{
                  "# native complex: " + shipped, "# native chains: receptor A, ligand B",
                  "# aligned residues: 96 (receptor chain B, 96 residues; native chain A, 96 residues), 0 mismatched, "
                  "identity 100.0 %",
                  "# aligned residues: 88 (ligand chain B, 89 residues; native chain B, 88 residues), 0 mismatched, "
                  "identity 100.0 %",
                  "# matched receptor atoms: 746 of 746 heavy atoms of the receptor",
                  "# matched atoms: 714 of 719 heavy atoms of the ligand", "# native contacts: 40",
                  "# interface residues: 82 (receptor 40, ligand 42)",
                  "# lrmsd: ligand backbone after superposing the receptor (receptor 96 residues, ligand 89)",
                  "# placed on the receptor by 96 CA atoms, RMSD 0.506 \u00c5"}));
    ASSERT_EQ(asShipped.rows.size(), 80u);
    EXPECT_NE(asShipped.report.find("Native complex " + shipped +
                                    ": receptor A, ligand B, placed on the receptor by 96 CA atoms, RMSD 0.506 \u00c5; "
                                    "746 of 746 and 714 of 719 heavy atoms matched, 40 native contacts"),
              std::string::npos);
    EXPECT_EQ(asShipped.summary.back(),
              "# first rank by energy: acceptable or better 41, medium or better 53, high none");

    TempDir dir;
    const std::string text = plainText(shipped);
    const std::string quarter = dir.file("quarter.pdb"), any = dir.file("any.pdb"), cif = dir.file("any.cif");
    writeFile(quarter, turnedPdb(text, quarterTurn));
    writeFile(any, turnedPdb(text, anyTurn));
    writeFile(cif, turnedMmcif(text, anyTurn));

    // Exact coordinates: the very same rows.
    const Table turned = runWith(quarter);
    EXPECT_EQ(turned.rows, asShipped.rows);
    EXPECT_EQ(turned.summary, asShipped.summary);
    EXPECT_EQ(std::vector<std::string>(turned.head.begin() + 1, turned.head.end()),
              std::vector<std::string>(asShipped.head.begin() + 1, asShipped.head.end()));

    // Coordinates rounded anew to three decimals: the same within their rounding.
    for (const std::string& native : {any, cif}) {
        SCOPED_TRACE(native);
        const Table t = runWith(native);
        ASSERT_EQ(t.rows.size(), asShipped.rows.size());
        EXPECT_EQ(t.summary, asShipped.summary);
        for (std::size_t i = 0; i < t.rows.size(); ++i) {
            const std::vector<std::string> a = test::tabFields(t.rows[i]), b = test::tabFields(asShipped.rows[i]);
            for (const std::size_t exact : {0u, 1u, 2u, 3u, 4u, 8u, 9u, 10u, 11u}) EXPECT_EQ(a[exact], b[exact]);
            for (const std::size_t near : {5u, 6u}) EXPECT_NEAR(std::stod(a[near]), std::stod(b[near]), 2.1e-3);
            EXPECT_NEAR(std::stod(a[7]), std::stod(b[7]), 2e-4);
        }
    }
    const Table cifTable = runWith(cif);
    EXPECT_EQ(cifTable.head[1], "# native chains: receptor R, ligand L");
}

// The report page's 3D view draws the native ligand alone (the file's ligand
// chain, not its receptor) and on the run's receptor, whatever the complex's frame.
TEST(NativeComplexRun, TheViewDrawsTheNativeLigandOnTheReceptor) {
    auto nativeModel = [](const std::string& html) {
        const std::size_t at = html.find("data-colour=\"#000000\">\n");
        if (at == std::string::npos) return std::vector<std::string>{};
        const std::size_t from = html.find('\n', at) + 1;
        return linesOf(html.substr(from, html.find("</script>", from) - from));
    };
    const std::string shipped = fixtures + "/1AY7_target.pdb.gz";
    TempDir dir;
    const std::string quarter = dir.file("quarter.pdb");
    writeFile(quarter, turnedPdb(plainText(shipped), quarterTurn));
    const std::vector<std::string> asShipped = nativeModel(runWith(shipped).report);
    const std::vector<std::string> turned = nativeModel(runWith(quarter).report);
    ASSERT_GT(asShipped.size(), 300u);
    ASSERT_EQ(turned.size(), asShipped.size());
    for (std::size_t i = 0; i < asShipped.size(); ++i) {
        ASSERT_EQ(asShipped[i].substr(0, 30), turned[i].substr(0, 30));
        EXPECT_EQ(asShipped[i][21], 'B') << asShipped[i];  // the native receptor is chain A
        for (const std::size_t column : {30u, 38u, 46u}) {
            EXPECT_NEAR(std::stod(turned[i].substr(column, 8)), std::stod(asShipped[i].substr(column, 8)), 2e-3)
                << turned[i];
        }
    }
}

// The bound complex without its ligand chain: refused before any output,
// naming the ligand's chains and their best identities.
TEST(NativeComplexRun, AComplexWithoutTheLigandIsRefused) {
    TempDir out;
    std::string receptorOnly;
    for (const std::string& line : linesOf(plainText(fixtures + "/1AY7_target.pdb.gz"))) {
        if (line.rfind("ATOM", 0) == 0 && line[21] == 'A') receptorOnly += line + "\n";
    }
    const std::string native = out.file("receptor_only.pdb");
    writeFile(native, receptorOnly);
    const std::string results = out.file("o");
    test::fs::create_directories(results);
    const test::RunResult r =
        runOstrel(out.str(), {"-zdock", fixtures + "/1AY7_zdock_80.out", "-pdbDir", fixtures, "-rec", "1AY7_r_u",
                              "-lig", "1AY7_l_u", "-o", results, "-format", "table", "-native", native});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, native +
                         ": no chain of it holds the ligand, under 50.0 % identity (best identities: ligand chain B "
                         "29.3 % with native chain A); the receptor's chains are there\n");
    EXPECT_EQ(test::listDir(results), std::vector<std::string>{});
}

// 1XU1: a trimer receptor (chains A, B and D, one kind) that the shipped
// complex holds as one chain A, and one ligand chain at one of its three
// sites. Every mapping of the three chains onto the three stretches of
// native A is tried; the poses at the other sites find theirs (of the 900
// acceptable or better, 709 at the site of mapping 4).
TEST(NativeComplexRun, ARealTrimerTriesEveryMapping) {
    const std::string dirOf = OSTREL_BENCH_DATA "/../bm4/1XU1";
    TempDir out;
    const test::RunResult r = runOstrel(out.str(), {"-zdock", dirOf + "/1XU1.zd3.0.2.fg.fixed.out.gz", "-pdbDir", dirOf,
                                                    "-rec", "1XU1_r_u", "-lig", "1XU1_l_u", "-o", out.str(), "-format",
                                                    "table", "-native", dirOf + "/1XU1_target.pdb.gz", "-p", "4"});
    ASSERT_EQ(r.status, 0) << r.err;
    const Table t = tableOf(readFile(out.file("1XU1_r_u-1XU1_l_u_quality.tsv")));
    const std::vector<std::string> mappings(t.head.end() - 7, t.head.end());
    EXPECT_EQ(mappings,
              (std::vector<std::string>{
                  "# mappings of equivalent chains: 6 tried, each pose measured with the one of best DockQ (column "
                  "mapping)",
                  "# mapping 1: receptor A = native A 105-241, receptor B = native A 605-741, receptor D = native A "
                  "1105-1241",
                  "# mapping 2: receptor A = native A 105-241, receptor B = native A 1105-1241, receptor D = native A "
                  "605-741",
                  "# mapping 3: receptor A = native A 605-741, receptor B = native A 105-241, receptor D = native A "
                  "1105-1241",
                  "# mapping 4: receptor A = native A 1105-1241, receptor B = native A 105-241, receptor D = native A "
                  "605-741",
                  "# mapping 5: receptor A = native A 605-741, receptor B = native A 1105-1241, receptor D = native A "
                  "105-241",
                  "# mapping 6: receptor A = native A 1105-1241, receptor B = native A 605-741, receptor D = native A "
                  "105-241"}));
    std::map<std::string, int> hitsByMapping;
    for (const std::string& row : t.rows) {
        const std::vector<std::string> f = test::tabFields(row);
        ASSERT_EQ(f.size(), 13u);
        if (f[8] != "incorrect") ++hitsByMapping[f[12]];
    }
    // The cyclic turns of the trimer (mappings 1, 4 and 5) carry the site
    // onto the other two; the odd ones are mirror images and find nothing.
    EXPECT_EQ(hitsByMapping["1"], 97);
    EXPECT_EQ(hitsByMapping["4"], 709);
    EXPECT_EQ(hitsByMapping["5"], 94);
    EXPECT_EQ(hitsByMapping.count("2") + hitsByMapping.count("3") + hitsByMapping.count("6"), 0u);
}

// The README's example, run as it stands from the project's top directory.
TEST(NativeComplexRun, ReadmeExampleIsWhatTheRunWrites) {
    const std::string top = OSTREL_EXAMPLES "/..";
    const std::string readme = readFile(top + "/README.md");
    ASSERT_EQ(test::codeBlockAfter(readme, "On case 1AY7 (the receptor's chain B"),
              "mkdir -p out/1AY7\n"
              "Ostrel -zdock bench/bm4/1AY7/1AY7.zd3.0.2.fg.fixed.out.gz -pdbDir bench/bm4/1AY7 -rec 1AY7_r_u -lig "
              "1AY7_l_u \\\n"
              "    -o out/1AY7 -format table -native bench/bm4/1AY7/1AY7_target.pdb.gz\n");
    const std::size_t from = readme.find("$ head -10 out/1AY7/");
    ASSERT_NE(from, std::string::npos);
    const std::string shown = readme.substr(from, readme.find("```\n", from) - from);
    TempDir out;
    const test::RunResult r =
        runOstrel(top, {"-zdock", "bench/bm4/1AY7/1AY7.zd3.0.2.fg.fixed.out.gz", "-pdbDir", "bench/bm4/1AY7", "-rec",
                        "1AY7_r_u", "-lig", "1AY7_l_u", "-o", out.str(), "-format", "table", "-native",
                        "bench/bm4/1AY7/1AY7_target.pdb.gz", "-p", "4"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string table = readFile(out.file("1AY7_r_u-1AY7_l_u_quality.tsv"));
    std::size_t tenth = 0;
    for (int i = 0; i < 10; ++i) tenth = table.find('\n', tenth) + 1;
    EXPECT_EQ("$ head -10 out/1AY7/1AY7_r_u-1AY7_l_u_quality.tsv\n" + table.substr(0, tenth), shown);
}

}  // namespace
}  // namespace ostrel
