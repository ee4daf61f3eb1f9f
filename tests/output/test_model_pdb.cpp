// A model's text: remarks, the receptor's lines as read, the ligand's lines
// with only the coordinates (and a renamed chain) replaced.
#include <gtest/gtest.h>

#include "output/model_pdb.h"
#include "output/pdb_columns.h"

namespace ostrel {
namespace {

// The serials run on from the receptor's: the ligand's own restart at 1.
TEST(ModelPdb, KeepsEveryColumnButTheSerialTheCoordinatesAndTheRenamedChain) {
    const std::vector<std::string> rec = {
        "ATOM      1  N   GLY A   1      11.104   6.134  -6.504  1.00 20.00           N  ",
        "ATOM      2  CA  GLY A   1      11.639   6.071  -5.147  0.50 21.00           C1+"};
    // The three lines differ in how far they reach: one with a segment name and blanks to the end,
    // one that stops after the coordinates, and one that ends at its element. Each must keep its
    // own length and tail.
    const std::vector<std::string> lig = {
        "ATOM      1  N   ALA A   7       1.000   2.000   3.000  0.75 33.10      SEG1 N  ",
        "ATOM      2  CA  ALA C   7       1.000   2.000   3.000",  // a file without columns 55-80
        "ATOM      3  C   ALA A   7       1.000   2.000   3.000  1.00  0.00           C"};
    // One placed atom for each ligand line, in the same order. The values test the edges of the
    // eight columns: -0.0001 keeps its sign as -0.000, -999.999 and 1000.000 fill their fields and
    // so touch, and 12345.678 needs nine characters and is written whole, pushing what follows one
    // column to the right.
    Structure placed;
    placed.x = {-0.0001f, 12345.678f, 5.0f};
    placed.y = {-3.25f, 1.5f, -999.999f};
    placed.z = {0.0f, 2.0f, 1000.0f};
    ChainRenaming chains;
    // Only chain A is renamed, so the second ligand line, of chain C, must keep its letter.
    chains.renamed = {{"A", "B"}};
    ModelRemarks remarks;
    remarks.conf = 17;
    remarks.energy = -42.125f;
    remarks.cluster = ModelRemarks::ClusterPlace{2, 31};
    PoseQuality q;
    q.dockq = 0.61234;
    q.capri = CapriClass::medium;
    remarks.quality = q;
    // The receptor ends at serial 2, so the ligand's atoms become 3, 4 and 5; the TER line between
    // them uses up no number.
    EXPECT_EQ(formatModel(rec, lig, placed, chains, remarks),
              "REMARK   conformation 17\n"
              "REMARK   energy -42.1250\n"
              "REMARK   cluster rank 2, size 31\n"
              "REMARK   DockQ 0.6123, CAPRI medium\n"
              "REMARK   ligand chain A written as B\n" +
                  rec[0] + "\n" + rec[1] + "\n" +
                  "TER\n"
                  "ATOM      3  N   ALA B   7      -0.000  -3.250   0.000  0.75 33.10      SEG1 N  \n"
                  "ATOM      4  CA  ALA C   7    12345.678   1.500   2.000\n"
                  "ATOM      5  C   ALA B   7       5.000-999.9991000.000  1.00  0.00           C\n"
                  "TER\n"
                  "END\n");
}

// With no receptor lines its TER is still written, and the ligand's serials start at 1. Energy,
// cluster and quality each have a remark only when they are set.
TEST(ModelPdb, OnlyTheConformationWhenNothingElseIsKnown) {
    Structure placed;
    placed.x = {1}, placed.y = {2}, placed.z = {3};
    ModelRemarks remarks;
    remarks.conf = 3;
    EXPECT_EQ(formatModel({}, {"ATOM      1  CA  GLY B   1       0.000   0.000   0.000"}, placed, {}, remarks),
              "REMARK   conformation 3\nTER\nATOM      1  CA  GLY B   1       1.000   2.000   3.000\nTER\nEND\n");
    remarks.energy = 1440.5f;
    // The flag only adds the words in brackets. The energy is printed as it was given, without
    // turning its sign again.
    remarks.zdockEnergy = true;
    EXPECT_EQ(formatModel({}, {}, placed, {}, remarks),
              "REMARK   conformation 3\nREMARK   energy 1440.5000 (minus the ZDOCK score)\nTER\nTER\nEND\n");
}

// Columns 55-80 as PDB readers take them, against ZDOCK's marked lines.
TEST(PdbColumns, WhatReadsAsPdbValues) {
    // The head is exactly 54 characters long, so each tail below starts at column 55 and its
    // blanks are part of the test.
    const std::string head = "ATOM      1  N   ASP L   1      -8.153   9.161  46.908";
    // The tail counts as PDB when occupancy, temperature factor, element and charge are each
    // plausible in their own columns. An empty tail passes, since the columns may be absent. One
    // value out of place is enough to refuse the whole tail, such as a digit where the element
    // belongs.
    const std::pair<std::string, bool> rows[] = {
        {"", true},
        {"  1.00 51.62           N  ", true},
        {"  0.50 -1.00           N  ", false},  // a negative temperature factor
        {"  1.00 20.00      SEG1 C1+", true},
        {"  1.00 20.00          FE2+", true},
        {"  1.00 20.00           N", true},
        {"  8     1 1.63    L    -0.15", false},  // ZDOCK's .pdb.ms columns
        {"  5     1 1.63    2CGA -0.15", false},
        {"  1.50  0.00           N  ", false},  // occupancy above 1
        {"  1.00  0.00     X     N  ", false},
        {"  1.00  0.00           1  ", false},
        {"  1.00  0.00           N 0.", false},
        {"  1.00  0.00           N    x", false},  // past column 80
    };
    for (const auto& [tail, pdb] : rows) EXPECT_EQ(hasPdbTail(head + tail), pdb) << tail;

    // The element is taken from the first two columns of the atom name, so the position matters: "
    // CA " is a carbon and "CA  " is calcium. A leading digit is passed over, as in 1HB, and HG21,
    // which fills all four columns, is a hydrogen and not mercury.
    const std::pair<std::string, std::string> names[] = {{" N  ", " N"}, {" CA ", " C"}, {" OXT", " O"}, {"1HB ", " H"},
                                                         {"HG21", " H"}, {"FE  ", "FE"}, {"CA  ", "CA"}};
    for (const auto& [name, element] : names) {
        const std::string line =
            "ATOM      1 " + name + " ASP L   1      -8.153   9.161  46.908  8     1 1.63    L    -0.15";
        // The first 54 columns stay as they are; what follows is replaced by occupancy 1.00,
        // temperature factor 0.00 and the element found from the name.
        EXPECT_EQ(withPlainTail(line), line.substr(0, 54) + "  1.00  0.00          " + element) << name;
    }
}

// Five columns hold serials up to 99999. After that the first character is a letter and the others
// count in base 36: 100000 is A0000, 35 more is A000Z, and the next carries over to A0010.
TEST(PdbColumns, SerialsPast99999TakeHybrid36) {
    std::string line = "ATOM      1  N   ASP L   1      -8.153   9.161  46.908";
    const std::pair<long, std::string> rows[] = {
        {1, "    1"}, {99999, "99999"}, {100000, "A0000"}, {100035, "A000Z"}, {100036, "A0010"}};
    for (const auto& [serial, text] : rows) {
        // The same line is used for each serial, so a shorter number must overwrite all five
        // columns, and the length must stay at 54 for the columns behind to keep their place.
        setSerial(line, serial);
        EXPECT_EQ(line.substr(6, 5), text);
        EXPECT_EQ(line.size(), 54u);
    }
}

}  // namespace
}  // namespace ostrel
