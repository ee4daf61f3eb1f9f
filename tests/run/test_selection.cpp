// Which conformations a run processes and counts: energies from the docking file,
// the best N of them, and the slots the file does not list.
#include <gtest/gtest.h>

#include "io/docking_io.h"
#include "io/zdock_io.h"
#include "run/run.h"
#include "test_util.h"

namespace ostrel {
namespace {

using test::errorOf;

const std::string header = "conf  pos  dist  theta  phi  alpha  beta  gamma  e1 e2 e3\n";

DockingResults parseText(const std::string& text, std::int32_t energyColumn) {
    LineReader lines = LineReader::fromText(header + text, "dock.txt");
    return parseDocking(lines, 0, energyColumn);
}

TEST(EnergyColumn, KeepsTheChosenFieldOfTheLastLineForEachNumber) {
    const DockingResults dock = parseText(
        "3 0 1 2 3 4 5 6 -1 -2 -30.5\n"
        "1 0 1 2 3 4 5 6 -1 -2 7\n"
        "3 0 1 2 3 4 5 6 -1 -2 -31.25\n",
        11);
    // The highest number, 3, sets the size: slots 0 to 3. Number 3 occurs twice and its later line
    // wins, so its energy is -31.25 and not -30.5.
    ASSERT_EQ(dock.nbConf, 4);
    EXPECT_EQ(dock.energy, (std::vector<float>{0, 7, 0, -31.25f}));
    // listed separates an energy of 0 from a slot with no line: slots 0 and 2 hold 0 only because
    // nothing was read for them.
    EXPECT_EQ(dock.listed, (std::vector<std::uint8_t>{0, 1, 0, 1}));
    // Any field counts, the conformation number and the distance too.
    EXPECT_EQ(parseText("2 0 9.5 2 3 4 5 6\n", 3).energy[2], 9.5f);
    EXPECT_EQ(parseText("2 0 9.5 2 3 4 5 6\n", 1).energy[2], 2.0f);
    EXPECT_EQ(parseText("2 0 9.5 2 3 4 5 6\n", 0).energy[2], 0.0f);
}

TEST(EnergyColumn, EveryListedLineNeedsAFiniteNumberThere) {
    struct Row {
        const char* text;
        const char* message;
    } rows[] = {
        {"1 0 1 2 3 4 5 6 -1 -2\n", "dock.txt:2: energy field 11 is missing\n"},
        {"1 0 1 2 3 4 5 6 -1 -2 -3\n2 0 1 2 3 4 5 6 -1 -2 x\n",
         "dock.txt:3: energy field 11 is not a finite number: \"x\"\n"},
        {"1 0 1 2 3 4 5 6 -1 -2 nan\n", "dock.txt:2: energy field 11 is not a finite number: \"nan\"\n"},
        {"1 0 1 2 3 4 5 6 -1 -2 -inf\n", "dock.txt:2: energy field 11 is not a finite number: \"-inf\"\n"},
        {"1 0 1 2 3 4 5 6 -1 -2 1e999\n", "dock.txt:2: energy field 11 is not a finite number: \"1e999\"\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        const Error e = errorOf([&] { parseText(row.text, 11); });
        EXPECT_EQ(e.message, row.message);
        EXPECT_EQ(e.status, exitFailure);
    }
}

// Slots 1..6 listed with energies; 0 and 7 not listed.
DockingResults scored() {
    // Field 9 is the energy, and lower is better. Best first, the slots run 4 (-9), then 2, 3 and
    // 6 (-2 each), 8 (1), 5 (3) and 1 (5).
    return parseText(
        "1 0 1 2 3 4 5 6 5\n"
        "2 0 1 2 3 4 5 6 -2\n"
        "3 0 1 2 3 4 5 6 -2\n"
        "4 0 1 2 3 4 5 6 -9\n"
        "5 0 1 2 3 4 5 6 3\n"
        "6 0 1 2 3 4 5 6 -2\n"
        "8 0 1 2 3 4 5 6 1\n",
        9);
}

// Reads the slots through slot(i), because a top selection may skip numbers: first + i would be
// wrong for {2, 4}.
std::vector<std::int32_t> slotsOf(const ConformationRange& range) {
    std::vector<std::int32_t> out;
    for (std::int64_t i = 0; i < range.size(); ++i) out.push_back(range.slot(i));
    return out;
}

TEST(TopByEnergy, BestFirstTiesToTheLowerSlotOutputInSlotOrder) {
    const DockingResults dock = scored();
    // A top of 4 takes the -9 and the three -2, returned by slot number and not by energy. Within
    // 5 to 8 the candidates 5, 6 and 8 have 3, -2 and 1, so a top of 2 keeps 6 and 8. A range with
    // nothing listed gives an empty selection, not an error.
    struct Row {
        std::int32_t top, first, last;
        std::vector<std::int32_t> slots;
    } rows[] = {
        {1, -1, -1, {4}},
        {2, -1, -1, {2, 4}},  // -2 three times: slot 2 wins the tie
        {4, -1, -1, {2, 3, 4, 6}},
        {6, -1, -1, {2, 3, 4, 5, 6, 8}},       // 1 has the worst energy
        {100, -1, -1, {1, 2, 3, 4, 5, 6, 8}},  // unlisted 0 and 7 never chosen
        {2, 5, 8, {6, 8}},                     // the best within the range
        {3, 0, 0, {}},                         // slot 0 is not listed
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "top " << row.top << " range " << row.first << "-" << row.last);
        RunSettings s;
        s.energyColumn = 9;
        s.topN = row.top;
        s.firstConf = row.first;
        s.lastConf = row.last;
        EXPECT_EQ(slotsOf(selectConformations(s, dock)), row.slots);
    }
}

TEST(TopByEnergy, WithoutTopEverySlotOfTheRange) {
    const DockingResults dock = scored();
    RunSettings s;
    s.firstConf = 6;
    s.lastConf = 8;
    // Slot 7 has no line in the file, yet it is kept: only a top selection drops unlisted slots.
    EXPECT_EQ(slotsOf(selectConformations(s, dock)), (std::vector<std::int32_t>{6, 7, 8}));
    s.firstConf = s.lastConf = -1;
    s.targetConf = 7;
    EXPECT_EQ(slotsOf(selectConformations(s, dock)), (std::vector<std::int32_t>{7}));
}

// ZDOCK's poses are conformations 1 to N: all of them by default, -pose and
// -range within them, -top by score (energy minus the score; ties in file order).
TEST(ZdockSelection, PosesOneToNThereIsNoSlotZero) {
    ZdockResults z;
    // A score of 950 becomes an energy of -950, so pose 5 ranks first and pose 1 second; a top of
    // 2 returns them in slot order, as 1 and 5.
    z.score = {900, 850, 850, 700, 950};
    z.angles.resize(5);
    z.grid.resize(5);
    const DockingResults dock = zdockDockingResults(z);
    struct Row {
        std::int32_t pose, first, last, top;
        std::vector<std::int32_t> slots;
    } rows[] = {
        {-1, -1, -1, 0, {1, 2, 3, 4, 5}},
        {5, -1, -1, 0, {5}},
        {-1, 1, 5, 0, {1, 2, 3, 4, 5}},
        {-1, 2, 3, 0, {2, 3}},
        {-1, -1, -1, 2, {1, 5}},
        {-1, -1, -1, 3, {1, 2, 5}},  // 850 twice: pose 2 wins the tie
        {-1, 2, 4, 1, {2}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.pose << " " << row.first << "-" << row.last << " top " << row.top);
        RunSettings s;
        s.zdock = true;
        s.targetConf = row.pose;
        s.firstConf = row.first;
        s.lastConf = row.last;
        s.topN = row.top;
        EXPECT_EQ(slotsOf(selectConformations(s, dock)), row.slots);
    }
    // With zdock set the numbers start at 1, so the range 0-0, valid for an ordinary docking file,
    // is a usage error here.
    struct Refused {
        std::int32_t pose, first, last;
        const char* message;
    } refused[] = {
        {6, -1, -1, "Conformation 6 is outside the 5 poses of the ZDOCK file (1 to 5)\n"},
        {-1, 0, 3, "Range 0-3 is outside the 5 poses of the ZDOCK file (1 to 5)\n"},
        {-1, 0, 0, "Range 0-0 is outside the 5 poses of the ZDOCK file (1 to 5)\n"},
        {-1, 4, 6, "Range 4-6 is outside the 5 poses of the ZDOCK file (1 to 5)\n"},
    };
    for (const Refused& row : refused) {
        SCOPED_TRACE(row.message);
        RunSettings s;
        s.zdock = true;
        s.targetConf = row.pose;
        s.firstConf = row.first;
        s.lastConf = row.last;
        const Error e = errorOf([&] { selectConformations(s, dock); });
        EXPECT_EQ(e.message, row.message);
        EXPECT_EQ(e.status, exitUsage);
    }
}

}  // namespace
}  // namespace ostrel
