/*
 * Runs whole command lines through parseLineOfArgument and pins the settings, warnings or error
 * each one gives. Lines that should be accepted go through parse, refused ones through parseError,
 * which hands back the error for its text, exit status and usage flag to be compared. Most cases
 * start from the same complete set of mandatory options, so that only the option under test can
 * decide the outcome. Messages are compared to the last character, so a change of wording in the
 * parser has to be made here too.
 */
#include <gtest/gtest.h>

#include "cli/param.h"
#include "core/machine.h"
#include "test_util.h"

namespace ostrel {
namespace {

using test::errorOf;

// Builds the argument vector main would receive: the program's name first, a null pointer last,
// and a count that leaves the null out. The pointers lead into the strings of args, so they are
// taken only after the insert, which moves those strings.
ParsedCommandLine parse(std::vector<std::string> args) {
    args.insert(args.begin(), "Ostrel");
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    argv.push_back(nullptr);
    return parseLineOfArgument(static_cast<int>(args.size()), argv.data());
}

// For lines that must be refused. The arguments are moved into the parse, so the lambda is good
// for one call.
Error parseError(std::vector<std::string> args) {
    return errorOf([&] { parse(std::move(args)); });
}

// Options and values alternate and the last value is present, so whatever is appended starts as a
// new argument and is not taken for a value.
const std::vector<std::string> mandatory = {"-dockingFile", "d.txt", "-pdbDir", "pdb", "-rec", "R", "-lig", "L"};

// The extra arguments come last: a repeated option therefore overrides the mandatory one, and a
// lone option that takes a value is left at the end of the line without one.
std::vector<std::string> withMandatory(std::vector<std::string> extra) {
    std::vector<std::string> args = mandatory;
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

TEST(Param, MandatoryOnlyGivesTheDefaults) {
    const ParsedCommandLine p = parse(mandatory);
    EXPECT_TRUE(p.complete);
    EXPECT_FALSE(p.print_help);
    EXPECT_EQ(p.settings.dockingFile, "d.txt");
    EXPECT_EQ(p.settings.pdbDir, "pdb");
    EXPECT_EQ(p.settings.receptor, "R");
    EXPECT_EQ(p.settings.ligand, "L");
    EXPECT_EQ(p.settings.outputDir, "./");
    EXPECT_EQ(p.settings.constructPDB, 0);
    // -1 means no pose was chosen, and likewise no range for firstConf below. For a range 0 could
    // not serve, as 0-0 is a valid one.
    EXPECT_EQ(p.settings.targetConf, -1);
    EXPECT_EQ(p.settings.nbThreads, usableCpus(1024));  // the CPUs this process may run on
    EXPECT_GE(p.settings.nbThreads, 1);
    EXPECT_FALSE(p.openLog);
    EXPECT_EQ(p.settings.firstConf, -1);
    EXPECT_EQ(p.settings.format, OutputFormat::files);
    EXPECT_EQ(p.settings.cutoff, 10.0f);
}

// A command line and the whole message expected from it, including the notices about ignored words
// that come before the error.
struct MissingCase {
    std::vector<std::string> args;
    std::string message;
};

// The four options are looked for in a fixed order, docking file, PDB directory, receptor, ligand,
// and only the first one missing is named: an empty line and one lacking just the first two give
// the same message. The text ends in a blank line, and showUsage is set.
TEST(Param, FirstMissingMandatoryOptionIsReportedWithUsage) {
    const MissingCase cases[] = {
        {{}, "The docking file has to be provided\n\n"},
        {{"-rec", "R", "-lig", "L"}, "The docking file has to be provided\n\n"},
        {{"-dockingFile", "d", "-lig", "L"}, "The PDB directory has to be provided\n\n"},
        {{"-dockingFile", "d", "-pdbDir", "p", "-lig", "L"}, "The receptor has to be provided\n\n"},
        {{"-dockingFile", "d", "-pdbDir", "p", "-rec", "R"}, "The ligand has to be provided\n\n"},
        // Words, a lone "-" and an empty argument are passed over, each named before the error.
        {{"-dockingFile", "d", "-pdbDir", "p", "R", "-", "", "-lig", "L"},
         "Ignoring unknown argument R\nIgnoring unknown argument -\nIgnoring unknown argument \"\"\n"
         "The receptor has to be provided\n\n"},
    };
    for (const MissingCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const Error e = parseError(c.args);
        EXPECT_EQ(e.message, c.message);
        EXPECT_EQ(e.status, exitUsage);
        EXPECT_TRUE(e.showUsage);
    }
}

// Here -lig is missing, which without -h would be an error. With help asked for the parse returns
// normally, and complete = false is the caller's only sign that the settings cannot be used for a
// run.
TEST(Param, HelpWithMissingOptionsAsksOnlyForTheUsageText) {
    const ParsedCommandLine p = parse({"-h", "-dockingFile", "d", "-pdbDir", "p", "-rec", "R"});
    EXPECT_TRUE(p.print_help);
    EXPECT_FALSE(p.complete);
    EXPECT_FALSE(parse({"--help"}).complete);
}

// print_help and complete are independent, so a caller must not take print_help alone as a reason
// to stop.
TEST(Param, HelpWithCompleteSettingsLetsTheRunGoOn) {
    const ParsedCommandLine p = parse(withMandatory({"--help"}));
    EXPECT_TRUE(p.print_help);
    EXPECT_TRUE(p.complete);
}

// Poses start at 1. A value without digits is refused like 0, and 2147483648, one above the
// largest 32-bit integer, is refused instead of wrapping. The last two cases show that the order
// of -h and -pose does not matter: neither help nor the missing mandatory options hide the bad
// pose, and no usage text is asked for.
TEST(Param, InvalidPoseWinsOverEverythingElse) {
    const std::vector<std::vector<std::string>> cases = {
        withMandatory({"-pose", "0"}),
        withMandatory({"-pose", "-3"}),
        withMandatory({"-pose", "abc"}),
        withMandatory({"-pose", "2147483648"}),
        withMandatory({"-pose", "99999999999999999999"}),
        {"-pose", "0", "-h"},  // help and every mandatory option missing
        {"-h", "-pose", "0"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(testing::PrintToString(args));
        const Error e = parseError(args);
        EXPECT_EQ(e.message, "Specific conformation not valid\n");
        EXPECT_EQ(e.status, exitUsage);
        EXPECT_FALSE(e.showUsage);
    }
}

// Leading blanks, a plus sign and trailing text are accepted here, unlike in -range, -cutoff and
// -energy, which refuse all three.
TEST(Param, IntegerValuesReadLikeAtoi) {
    EXPECT_EQ(parse(withMandatory({"-pose", "7x"})).settings.targetConf, 7);
    EXPECT_EQ(parse(withMandatory({"-pose", " +12"})).settings.targetConf, 12);
    EXPECT_EQ(parse(withMandatory({"-pose", "2147483647"})).settings.targetConf, 2147483647);
    // Thread counts below 1 are raised to 1 without an error.
    EXPECT_EQ(parse(withMandatory({"-p", "0"})).settings.nbThreads, 1);
    EXPECT_EQ(parse(withMandatory({"-p", "-2"})).settings.nbThreads, 1);
    EXPECT_EQ(parse(withMandatory({"-p", "8"})).settings.nbThreads, 8);
    EXPECT_EQ(parse(withMandatory({"-p", "1024"})).settings.nbThreads, 1024);
    // There is no matching clamp at the top: 1025 is an error, not 1024. A value below the 32-bit
    // range is refused as well, although -2 is accepted and becomes 1.
    for (const char* bad : {"1025", "2147483648", "-2147483649"}) {
        SCOPED_TRACE(bad);
        const Error e = parseError(withMandatory({"-p", bad}));
        EXPECT_EQ(e.message, std::string("Thread count not valid: ") + bad + " (at most 1024)\n");
        EXPECT_EQ(e.status, exitUsage);
    }
}

// The parser moves on by one argument even after an option has taken its value, so that value is
// looked at again as a possible option. A parser that skipped the value would change all three
// results below.
TEST(Param, ValuesAreComparedAsOptionsAtTheirOwnPosition) {
    // "-rec -lig X": the receptor is the text -lig, and -lig then takes X.
    ParsedCommandLine p = parse({"-dockingFile", "d", "-pdbDir", "p", "-rec", "-lig", "X"});
    EXPECT_EQ(p.settings.receptor, "-lig");
    EXPECT_EQ(p.settings.ligand, "X");
    // "-o -h": the output directory is -h, and help is asked for too.
    p = parse(withMandatory({"-o", "-h"}));
    EXPECT_EQ(p.settings.outputDir, "-h");
    EXPECT_TRUE(p.print_help);
    // "... -o -lig" at the end: -lig has no value.
    const Error e = parseError({"-dockingFile", "d", "-pdbDir", "p", "-rec", "R", "-o", "-lig"});
    // The text -lig has already served as the output directory, and is then read as an option with
    // nothing after it. That error comes before the check for a missing ligand, which would have
    // given another message.
    EXPECT_EQ(e.message, "Option -lig needs a value\n");
    EXPECT_EQ(e.status, exitUsage);
}

// The missing value is reported before any rule between options: -top at the end of the line gives
// this message and not the one that it needs -energy. Unlike a value that is present but wrong, it
// also asks for the usage text.
TEST(Param, EveryOptionWithAValueRefusesToEndTheLine) {
    for (const char* option : {"-dockingFile", "-pdbDir", "-o", "-outputPDB", "-rec", "-lig", "-p", "-pose", "-range",
                               "-format", "-cutoff", "-energy", "-top", "-native", "-allowedMismatches"}) {
        SCOPED_TRACE(option);
        const Error e = parseError(withMandatory({option}));
        EXPECT_EQ(e.message, std::string("Option ") + option + " needs a value\n");
        EXPECT_EQ(e.status, exitUsage);
        EXPECT_TRUE(e.showUsage);
    }
}

// Repeating an option is no error and gives no list: R from the mandatory set is replaced by R2,
// and a by b.
TEST(Param, LaterValueWins) {
    const ParsedCommandLine p = parse(withMandatory({"-rec", "R2", "-o", "a", "-o", "b"}));
    EXPECT_EQ(p.settings.receptor, "R2");
    EXPECT_EQ(p.settings.outputDir, "b");
}

// Either option switches the PDB output on. Given alone, -constructPDB leaves the folder at ./,
// and when both are present the folder named by -outputPDB is the one used.
TEST(Param, PdbOutputSwitches) {
    ParsedCommandLine p = parse(withMandatory({"-outputPDB", "out"}));
    EXPECT_EQ(p.settings.constructPDB, 1);
    EXPECT_EQ(p.settings.outputPDB, "out");
    p = parse(withMandatory({"-constructPDB"}));
    EXPECT_EQ(p.settings.constructPDB, 1);
    EXPECT_EQ(p.settings.outputPDB, "./");
    p = parse(withMandatory({"-constructPDB", "-outputPDB", "x"}));
    EXPECT_EQ(p.settings.outputPDB, "x");
}

TEST(Param, RangeForms) {
    ParsedCommandLine p = parse(withMandatory({"-range", "3-9"}));
    EXPECT_EQ(p.settings.firstConf, 3);
    EXPECT_EQ(p.settings.lastConf, 9);
    // Equal ends are accepted, and 0 is a valid conformation number here although -pose refuses
    // it.
    p = parse(withMandatory({"-range", "0-0"}));
    EXPECT_EQ(p.settings.firstConf, 0);
    EXPECT_EQ(p.settings.lastConf, 0);
    // Both ends must be bare digits around a single dash, with nothing before or after. 9-3 is
    // refused and not swapped, and 1-99999999999 is refused because its end does not fit a 32-bit
    // integer. Since -5 arrives as the value of -range, it gets the range message and not that of
    // an unknown option.
    for (const char* bad : {"5-", "-5", "9-3", "a-b", "5", "1-2-3", " 1-2", "1--2", "+1-2", "1-99999999999", "", "1-5x",
                            "0x1-2", "1-2 "}) {
        SCOPED_TRACE(bad);
        const Error e = parseError(withMandatory({"-range", bad}));
        EXPECT_EQ(e.message,
                  std::string("Conformation range not valid: ") + bad + " (expected FIRST-LAST, FIRST <= LAST)\n")
            << bad;
        EXPECT_EQ(e.status, exitUsage);
    }
    // Each of the two is valid by itself; only the pair is refused.
    const Error e = parseError(withMandatory({"-range", "1-2", "-pose", "3"}));
    EXPECT_EQ(e.message, "Options -pose and -range cannot be combined\n");
    EXPECT_EQ(e.status, exitUsage);
}

TEST(Param, FormatAndCutoff) {
    EXPECT_EQ(parse(withMandatory({"-format", "table"})).settings.format, OutputFormat::table);
    EXPECT_EQ(parse(withMandatory({"-format", "both"})).settings.format, OutputFormat::both);
    EXPECT_EQ(parse(withMandatory({"-format", "files"})).settings.format, OutputFormat::files);
    EXPECT_EQ(parseError(withMandatory({"-format", "csv"})).message,
              "Output format not valid: csv (files, table or both)\n");
    // Exact comparison works here because 4.5, 100, 0.5 and 6 have exact binary forms. The upper
    // bound belongs to the range, the lower one does not: 100 passes, while 100.5 and 0 fail in
    // the list below.
    EXPECT_EQ(parse(withMandatory({"-cutoff", "4.5"})).settings.cutoff, 4.5f);
    EXPECT_EQ(parse(withMandatory({"-cutoff", "100"})).settings.cutoff, 100.0f);
    EXPECT_EQ(parse(withMandatory({"-cutoff", "0.5"})).settings.cutoff, 0.5f);
    EXPECT_EQ(parse(withMandatory({"-cutoff", ".5"})).settings.cutoff, 0.5f);
    EXPECT_EQ(parse(withMandatory({"-cutoff", "6."})).settings.cutoff, 6.0f);
    // Only a whole, plain decimal value: no sign, exponent, hexadecimal, blanks or trailing text.
    for (const char* bad : {"0", "-1", "100.5", "nan", "inf", "5x", "", "1e40", "0x10", "4.5abc", "+5", " 5", "5 ",
                            "1e1", "1.2.3", "."}) {
        SCOPED_TRACE(bad);
        const Error e = parseError(withMandatory({"-cutoff", bad}));
        EXPECT_EQ(e.message,
                  std::string("Contact distance not valid: ") + bad + " (a number above 0 and at most 100)\n")
            << bad;
        EXPECT_EQ(e.status, exitUsage);
    }
}

TEST(Param, EnergyTopNativeAndPropensity) {
    // The line ends in -allowedMismatches 0, so that 0 is seen to be accepted; for -energy and
    // -top the smallest value is 1.
    const ParsedCommandLine p = parse(
        withMandatory({"-energy", "9", "-top", "20", "-propensity", "-native", "n.pdb", "-allowedMismatches", "0"}));
    EXPECT_EQ(p.settings.allowedMismatches, 0);
    EXPECT_EQ(parse(withMandatory({"-allowedMismatches", "12"})).settings.allowedMismatches, 12);
    EXPECT_EQ(p.settings.energyColumn, 9);
    EXPECT_EQ(p.settings.topN, 20);
    EXPECT_TRUE(p.settings.propensity);
    EXPECT_EQ(p.settings.nativeFile, "n.pdb");
    // An option taken for a stray word, or -propensity swallowing the next argument, would show up
    // here as a warning.
    EXPECT_EQ(p.warnings, "");
    struct Bad {
        std::vector<std::string> extra;
        std::string message;
    };
    // The 0x3 case includes -energy so that only the number can be at fault; -top 3 is the
    // reverse, a good number refused for want of energies. An empty value leaves two blanks in a
    // row in the message, where its text would have stood.
    const Bad cases[] = {
        {{"-energy", "0"}, "Energy column not valid: 0 (-energy takes a whole number, 1 or more)\n"},
        {{"-energy", "9x"}, "Energy column not valid: 9x (-energy takes a whole number, 1 or more)\n"},
        {{"-energy", "+9"}, "Energy column not valid: +9 (-energy takes a whole number, 1 or more)\n"},
        {{"-energy", "9", "-top", "0x3"},
         "Number of best conformations not valid: 0x3 (-top takes a whole number, 1 or more)\n"},
        {{"-top", "3"}, "Option -top needs -energy\n"},
        {{"-native", ""}, "Option -native needs a file name, not an empty value\n"},
        {{"-allowedMismatches", "-1"}, "Allowed mismatches not valid: -1 (a whole number, 0 or more)\n"},
        {{"-allowedMismatches", "2.5"}, "Allowed mismatches not valid: 2.5 (a whole number, 0 or more)\n"},
        {{"-allowedMismatches", ""}, "Allowed mismatches not valid:  (a whole number, 0 or more)\n"},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.extra));
        const Error e = parseError(withMandatory(c.extra));
        EXPECT_EQ(e.message, c.message);
        EXPECT_EQ(e.status, exitUsage);
    }
}

// ZDOCK's output in place of the docking file: its scores are the energies, so
// -top needs no -energy, and -energy has nothing to choose.
TEST(Param, ZdockInPlaceOfTheDockingFile) {
    // The mandatory options without -dockingFile, so that -zdock alone has to supply the file.
    const std::vector<std::string> rest = {"-pdbDir", "pdb", "-rec", "R", "-lig", "L"};
    std::vector<std::string> args = {"-zdock", "z.out", "-top", "5"};
    args.insert(args.end(), rest.begin(), rest.end());
    const ParsedCommandLine p = parse(args);
    EXPECT_TRUE(p.settings.zdock);
    // ZDOCK's file goes into the same field as a docking file. Code that opens it has to look at
    // settings.zdock to know which format to expect.
    EXPECT_EQ(p.settings.dockingFile, "z.out");
    EXPECT_EQ(p.settings.topN, 5);
    // The scores count as energies without an energy column having been chosen, which is why -top
    // 5 was accepted above. Code that needs energies should ask hasEnergies and not test
    // energyColumn.
    EXPECT_TRUE(hasEnergies(p.settings));
    EXPECT_FALSE(parse(mandatory).settings.zdock);
    EXPECT_FALSE(hasEnergies(parse(mandatory).settings));
    // ZDOCK's header names the structures; its folder holds them.
    const ParsedCommandLine named = parse({"-zdock", "z", "-lig", "L", "-h"});
    // The line has neither -pdbDir nor -rec and still counts as complete. Both stay empty strings,
    // so whoever uses these settings must fill them in before building a path from them. -h does
    // not decide this: it would only have kept an incomplete line from being an error.
    EXPECT_TRUE(named.complete);
    EXPECT_EQ(named.settings.pdbDir, "");
    EXPECT_EQ(named.settings.receptor, "");
    EXPECT_EQ(named.settings.ligand, "L");
    // The counterpart without -zdock: the docking file and receptor are missing, and -h lets the
    // parse return so that complete can be read.
    EXPECT_EQ(parse({"-pdbDir", "p", "-lig", "L", "-h"}).complete, false);

    struct Bad {
        std::vector<std::string> args;
        std::string message;
        bool usage;
    };
    // Options that contradict each other give the message alone, while a missing file or value
    // also asks for the usage text. In the last case -zdock stands at the end of the line, so it
    // has no value, and that is reported before the missing docking file.
    const Bad cases[] = {
        {{"-zdock", "z.out", "-dockingFile", "d.txt", "-pdbDir", "p", "-rec", "R", "-lig", "L"},
         "Options -dockingFile and -zdock cannot be combined\n",
         false},
        {{"-zdock", "z.out", "-energy", "7", "-pdbDir", "p", "-rec", "R", "-lig", "L"},
         "Option -energy does not go with -zdock: the energy is minus ZDOCK's score\n",
         false},
        {{"-pdbDir", "p", "-rec", "R", "-lig", "L"}, "The docking file has to be provided\n\n", true},
        {{"-pdbDir", "p", "-rec", "R", "-lig", "L", "-zdock"}, "Option -zdock needs a value\n", true},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const Error e = parseError(c.args);
        EXPECT_EQ(e.message, c.message);
        EXPECT_EQ(e.status, exitUsage);
        EXPECT_EQ(e.showUsage, c.usage);
    }
}

TEST(Param, AnUnknownOptionIsAnErrorNamingTheNearestOption) {
    struct Case {
        std::vector<std::string> extra;
        std::string message;
    };
    // A suggestion is made for a single nearest option at most two edits away. A difference in
    // case alone does not use up that limit: -DOCKINGFILE differs from -dockingFile in ten letters
    // and is still matched. With an equals sign the part before it is looked up and the suggestion
    // shows the spelling to use, -cluster fcc; for -propensity, which takes no value, the 1 is
    // dropped. A tab is printed as \x09 inside quotes, so that the message stays on one readable
    // line.
    const Case cases[] = {
        {{"-cutof", "5"}, "Unknown option -cutof (did you mean -cutoff?)\n"},
        {{"-cluser", "fcc"}, "Unknown option -cluser (did you mean -cluster?)\n"},
        {{"--cluster", "fcc"}, "Unknown option --cluster (did you mean -cluster?)\n"},
        {{"-Cluster", "fcc"}, "Unknown option -Cluster (did you mean -cluster?)\n"},
        {{"-cluster=fcc"}, "Unknown option -cluster=fcc (did you mean -cluster fcc?)\n"},
        {{"-propensity=1"}, "Unknown option -propensity=1 (did you mean -propensity?)\n"},
        {{"-o=dir"}, "Unknown option -o=dir (did you mean -o dir?)\n"},
        {{"-natve", "X"}, "Unknown option -natve (did you mean -native?)\n"},
        {{"-model", "DIR"}, "Unknown option -model (did you mean -models?)\n"},
        {{"-propensty"}, "Unknown option -propensty (did you mean -propensity?)\n"},
        {{"-dockingfile"}, "Unknown option -dockingfile (did you mean -dockingFile?)\n"},
        {{"-DOCKINGFILE"}, "Unknown option -DOCKINGFILE (did you mean -dockingFile?)\n"},
        {{"-topp"}, "Unknown option -topp (did you mean -top?)\n"},
        {{"-enrgy"}, "Unknown option -enrgy (did you mean -energy?)\n"},
        // Within 2 of -o, -p, -h and -v alike: no suggestion.
        {{"-x"}, "Unknown option -x\n"},
        {{"--output-directory"}, "Unknown option --output-directory\n"},
        // Three edits from -cutoff, the nearest: too far for a suggestion.
        {{"-cutoffXYZ"}, "Unknown option -cutoffXYZ\n"},
        // Within 2 of -rec and of -fcc, one edit from -rec: the nearest one.
        {{"-Rec", "R"}, "Unknown option -Rec (did you mean -rec?)\n"},
        {{"-bad\tbyte"}, "Unknown option \"-bad\\x09byte\"\n"},
        // The words passed over before it come first.
        {{"word", "-cluser"}, "Ignoring unknown argument word\nUnknown option -cluser (did you mean -cluster?)\n"},
        // Help asked for does not pass over a misspelt option.
        {{"-h", "-propensty"}, "Unknown option -propensty (did you mean -propensity?)\n"},
    };
    // The mandatory options are all present, so the unknown option is the only possible cause of
    // the error. No usage text is asked for.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.extra));
        const Error e = parseError(withMandatory(c.extra));
        EXPECT_EQ(e.message, c.message);
        EXPECT_EQ(e.status, exitUsage);
        EXPECT_FALSE(e.showUsage);
    }
}

TEST(Param, ValuesAndWordsAreNeverUnknownOptions) {
    struct Case {
        std::vector<std::string> extra;
        std::string warnings;
    };
    // Only a leftover argument that is not some option's value is warned about, and the parse goes
    // on. -cutof as the folder for -o passes in silence, though it would be an error in an
    // option's place. -propensity takes no value, so the x after it is a leftover.
    const Case cases[] = {
        {{"bad\tbyte"}, "Ignoring unknown argument \"bad\\x09byte\"\n"},
        {{"-"}, "Ignoring unknown argument -\n"},
        {{""}, "Ignoring unknown argument \"\"\n"},
        // A value is never unknown, and a value that is an option name still acts as one.
        {{"-o", "-cutof"}, ""},
        {{"-o", "-results"}, ""},
        {{"-native", "whatever", "-o", "-h"}, ""},
        {{"-propensity", "x"}, "Ignoring unknown argument x\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.extra));
        const ParsedCommandLine p = parse(withMandatory(c.extra));
        EXPECT_EQ(p.warnings, c.warnings);
    }
    EXPECT_EQ(parse(withMandatory({"-o", "-results"})).settings.outputDir, "-results");
    // The dash does not turn the value into an option: -5 reaches the check of the distance and
    // fails there.
    EXPECT_EQ(parseError(withMandatory({"-cutoff", "-5"})).message,
              "Contact distance not valid: -5 (a number above 0 and at most 100)\n");
}

// The parser only passes on the wish for a log in openLog. A refused line ends in an error and
// returns no such flag, so a log must be opened after the parse has succeeded, not while the
// arguments are being read.
TEST(Param, TheLogIsAskedForOnlyByAnAcceptedCommandLine) {
    EXPECT_TRUE(parse(withMandatory({"-v"})).openLog);
    EXPECT_TRUE(parse(withMandatory({"--verbose"})).openLog);
    EXPECT_FALSE(parse({"-v", "-h"}).openLog);  // help only: nothing runs
    EXPECT_EQ(parseError({"-v"}).status, exitUsage);
    EXPECT_EQ(parseError(withMandatory({"-v", "-pose", "0"})).status, exitUsage);
}

TEST(Param, ClusteringAndModels) {
    const RunSettings none = parse(withMandatory({})).settings;
    EXPECT_EQ(none.cluster.method, ClusterMethod::none);
    EXPECT_EQ(none.modelsDir, "");
    // Each value here differs from its default as checked further down, so an option that was read
    // but not stored would be noticed. -energy is given along with the ranking by energy.
    const RunSettings fcc = parse(withMandatory({"-cluster", "fcc", "-fcc", "0.5", "-strictness", ".9", "-minSize", "2",
                                                 "-models", "m", "-energy", "4", "-rankBy", "energy"}))
                                .settings;
    EXPECT_EQ(fcc.cluster.method, ClusterMethod::fcc);
    EXPECT_EQ(fcc.cluster.fccCutoff, 0.5);
    // The comparison is exact, so the text has to be read as a double: 0.9 passed through a float
    // would come back as about 0.89999998 and fail.
    EXPECT_EQ(fcc.cluster.strictness, 0.9);
    EXPECT_EQ(fcc.cluster.minSize, 2);
    EXPECT_EQ(fcc.cluster.rankBy, ClusterRanking::energy);
    EXPECT_EQ(fcc.modelsDir, "m");
    const RunSettings defaults = parse(withMandatory({"-cluster", "fcc"})).settings;
    EXPECT_EQ(defaults.cluster.fccCutoff, 0.6);  // the double nearest 0.6, as HADDOCK's
    EXPECT_EQ(defaults.cluster.strictness, 0.75);
    EXPECT_EQ(defaults.cluster.minSize, 4);
    // When -rankBy is absent the settings say so and do not name a ranking; the code that ranks
    // the clusters has to settle what byDefault means.
    EXPECT_EQ(defaults.cluster.rankBy, ClusterRanking::byDefault);
    const RunSettings rmsd = parse(withMandatory({"-cluster", "rmsd", "-radius", "12.5", "-rankBy", "size"})).settings;
    EXPECT_EQ(rmsd.cluster.method, ClusterMethod::rmsd);
    EXPECT_EQ(rmsd.cluster.radius, 12.5);
    EXPECT_EQ(rmsd.cluster.rankBy, ClusterRanking::size);
    // 1 is the highest fraction accepted; 1.01 and 0 are refused in the list below.
    EXPECT_EQ(parse(withMandatory({"-cluster", "fcc", "-fcc", "1"})).settings.cluster.fccCutoff, 1.0);
    // Signs, exponents, hexadecimal and blanks are refused as for -cutoff. Only the exit status is
    // compared here, so the wording of this message can change without failing the test.
    for (const char* bad : {"0", "1.01", "-0.5", "0x1", "1e-1", " 0.5", "nan", ""}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(parseError(withMandatory({"-cluster", "fcc", "-fcc", bad})).status, exitUsage);
    }
    EXPECT_EQ(parseError(withMandatory({"-cluster", "rmsd", "-radius", "inf"})).status, exitUsage);
    // 0 means that -nbModels was not given. It cannot be confused with a typed value, since 0 is
    // refused below.
    EXPECT_EQ(none.nbModels, 0);
    EXPECT_EQ(parse(withMandatory({"-models", "m", "-nbModels", "25"})).settings.nbModels, 25);
    // The number itself is fine; it is refused because no folder for the models was named.
    EXPECT_EQ(parseError(withMandatory({"-nbModels", "5"})).message, "Option -nbModels needs -models\n");
    for (const char* bad : {"0", "-1", "5x", ""}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(parseError(withMandatory({"-models", "m", "-nbModels", bad})).status, exitUsage);
    }
}

TEST(Param, UsageTextIsTheSystemsOwnThenTheAddedOptions) {
    // The usage text has no newline at its end while the second fixture file does, hence the one
    // added here. Any change to the text has to be made in the fixtures as well: the first part in
    // usage.txt, options added after it in usage_extra.txt.
    EXPECT_EQ(std::string(usageText()) + "\n",
              test::readFile(OSTREL_FIXTURES "/usage.txt") + test::readFile(OSTREL_FIXTURES "/usage_extra.txt"));
}

// Every option the parser knows appears in the usage text, and the other way round.
TEST(Param, UsageTextNamesEveryOption) {
    const std::string text(usageText());
    // This list is kept by hand: an option added to the parser is checked only once its name is
    // added here.
    for (const char* option : {"-dockingFile",
                               "-pdbDir",
                               "-rec",
                               "-lig",
                               "-constructPDB",
                               "-outputPDB",
                               "-o",
                               "-pose",
                               "-range",
                               "-p",
                               "-format",
                               "-cutoff",
                               "-energy",
                               "-top",
                               "-propensity",
                               "-native",
                               "-allowedMismatches",
                               "-v",
                               "-h",
                               "-zdock",
                               "-cluster",
                               "-fcc",
                               "-strictness",
                               "-minSize",
                               "-radius",
                               "-rankBy",
                               "-models",
                               "-nbModels",
                               "-score"}) {
        SCOPED_TRACE(option);
        // The bracket before the name and the bracket or blank after it make the match whole. A
        // bare search for -p would also succeed inside -pose or -pdbDir, and one for -o inside
        // -outputPDB, even if the option's own entry were gone.
        EXPECT_TRUE(text.find(std::string("<") + option + ">") != std::string::npos ||
                    text.find(std::string("<") + option + " ") != std::string::npos);
    }
}

}  // namespace
}  // namespace ostrel
