/*
 * Turns the command line into run settings, in two stages. First a scan looks each argument up in
 * the options table and lets the option's handler write into a Scan; unknown arguments become an
 * error or a warning there. Then, with everything read, come the checks that span several options:
 * version and help, the mandatory settings, and combinations that exclude or need each other. Only
 * after them are the gathered paths and names moved into the settings. Checking late is what lets
 * options stand in any order.
 */
#include "cli/param.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "cli/option_values.h"
#include "core/error.h"
#include "core/machine.h"

namespace ostrel {

// Nothing ties this text to the options table: an option added or changed there needs its line
// edited here by hand. The view points into a string literal, so it stays valid for the whole run.
std::string_view usageText() {
    return "Usage: \nMandatory\n=========\n\n"
           "<-dockingFile>        Ruvex file that needs to be analysed\n"
           "<-pdbDir>          PDB directory containing the name of the receptor/ligand .pdb\n"
           "<-rec>             name of the receptor\n"
           "<-lig>             name of the ligand\n"
           "OPTIONNAL\n=========\n\n"
           "<-constructPDB>    Specify if the ligand should be output for each docking conformation\n"
           "<-outputPDB>       Output directory for the constructed PDB (ligand)\n"
           "                   If nothing is specified, the current directory is used\n"
           "<-o>               Output directory for the docking interface\n"
           "                   If nothing is specified, the current directory is used\n"
           "<-pose>            Desired conformation. Default will compute all conformations\n"
           "<-range F-L>       Only the conformations F to L, both included (not with -pose)\n"
           "<-p N>             N worker threads, 1 to 1024 (default: the CPUs the process may run on)\n"
           "<-format F>        files, table or both: interface files, one table, or both\n"
           "<-cutoff D>        Contact distance in Angstrom, above 0 and at most 100 (default 10)\n"
           "<-energy COL>      field COL of the conformation line scores it, lower is better\n"
           "<-top N>           only the N best by energy (needs -energy or -zdock)\n"
           "<-propensity>      interface propensity table, structures, viewer scripts and plot\n"
           "<-native FILE>     quality of every pose against the native ligand\n"
           "<-zdock FILE>      ZDOCK's output instead of -dockingFile; energy is minus its score\n"
           "<-allowedMismatches N> aligned native residues per chain whose names may differ (default 0)\n"
           "<-cluster M>       cluster the poses: fcc (common contacts) or rmsd (ligand interface CA)\n"
           "<-fcc X>           fcc: FCC cutoff, above 0 and at most 1 (default 0.6)\n"
           "<-strictness X>    fcc: the reverse FCC needs cutoff times X, above 0 and at most 1 (default 0.75)\n"
           "<-minSize N>       fcc: smallest cluster (default 4)\n"
           "<-radius R>        rmsd: cluster radius in Angstrom, above 0 (default 9)\n"
           "<-rankBy R>        size, energy (mean of the 4 best), best (best member's), or score (-score's best)\n"
           "<-representative M> centre or best (best member, by energy or with -rankBy score by score)\n"
           "<-models DIR>      write complexes: the 10 best clusters' representatives with -cluster, else every pose\n"
           "<-nbModels N>      with -models: N clusters' models, or the N best poses (needed past 1,000)\n"
           "<-score>           interface descriptors, energy terms and a score for every pose\n"
           "<-v>               Create an empty Ostrel.log in the current directory\n"
           "<-h>               Print this text";
}

void print_usage() {
    const std::string_view text = usageText();
    // The length comes from the view, not from a NUL, and the text has no final newline, so one is
    // added.
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
}

namespace {

// The usage text and the message in setThreads spell this number out, so all three have to change
// together.
constexpr std::int32_t maxThreads = 1024;

// What the scan gathers before the mandatory settings are checked.
struct Scan {
    ParsedCommandLine parsed;
    // Optional, so that an option given with an empty value differs from one not given: only the
    // latter fails the mandatory check.
    std::optional<std::string> dockingFile, pdbDir, receptor, ligand, outputDir, outputPDB;
    std::optional<std::string> zdockFile;
    // Kept beside targetConf and the range in the settings, so that the check for giving both does
    // not depend on their default values.
    bool poseGiven = false;
    bool rangeGiven = false;
    // The clustering options given, checked against -cluster once all are read.
    std::string fccOption, rmsdOption;
    // The ranking in the settings cannot tell a default from a choice, so the fact that -rankBy
    // was given is noted apart; the same goes for -representative.
    bool rankGiven = false;
    bool representativeGiven = false;
};

using Handler = void (*)(Scan& scan, const char* value);

// One row of the options table. takesValue decides whether apply gets the next argument or a null
// pointer, so a handler in a row marked false must not read its value.
struct Option {
    std::string_view name;
    bool takesValue;
    Handler apply;
};

void setThreads(Scan& scan, const char* text) {
    const ConvertedInt n = convertInt(text);
    // Only the upper side is an error. Zero, a negative number and a text without digits, which
    // convertInt reads as 0, all end as one thread below.
    if (!n.inRange || n.value > maxThreads) {
        fail("Thread count not valid: " + std::string(text) + " (at most 1024)\n", exitUsage);
    }
    scan.parsed.settings.nbThreads = n.value <= 0 ? 1 : static_cast<std::int32_t>(n.value);
}

void setPose(Scan& scan, const char* text) {
    const ConvertedInt n = convertInt(text);
    // A text without digits reads as 0 and is refused here. Digits followed by other characters
    // pass: "12abc" is conformation 12.
    if (!n.inRange || n.value <= 0) fail("Specific conformation not valid\n", exitUsage);
    scan.parsed.settings.targetConf = static_cast<std::int32_t>(n.value);
    scan.poseGiven = true;
}

void setClusterMethod(Scan& s, const char* v) { parseClusterMethod(v, s.parsed.settings.cluster); }

void setFccCutoff(Scan& s, const char* v) {
    s.parsed.settings.cluster.fccCutoff = parseFraction(v, "FCC cutoff", 1.0);
    // Holds the last fcc option given, for the message in checkClusterOptions: after "-fcc 0.5
    // -minSize 3" without -cluster fcc, the error names -minSize.
    s.fccOption = "-fcc";
}

void setStrictness(Scan& s, const char* v) {
    s.parsed.settings.cluster.strictness = parseFraction(v, "Strictness", 1.0);
    s.fccOption = "-strictness";
}

void setMinSize(Scan& s, const char* v) {
    s.parsed.settings.cluster.minSize = parsePositive("-minSize", v, "Minimum cluster size");
    s.fccOption = "-minSize";
}

void setRadius(Scan& s, const char* v) {
    // A bound of 0 tells parseFraction that there is no upper limit; the radius still has to be
    // above 0.
    s.parsed.settings.cluster.radius = parseFraction(v, "Cluster radius", 0.0);
    s.rmsdOption = "-radius";
}

void setRanking(Scan& s, const char* v) {
    parseRanking(v, s.parsed.settings.cluster);
    s.rankGiven = true;
}

void setRepresentative(Scan& s, const char* v) {
    parseRepresentative(v, s.parsed.settings.cluster);
    s.representativeGiven = true;
}

void setModels(Scan& s, const char* v) {
    // An empty modelsDir means that -models was not given, as the -nbModels check shows, so an
    // empty value would silently ask for nothing.
    if (*v == '\0') fail("Option -models needs a directory, not an empty value\n", exitUsage);
    s.parsed.settings.modelsDir = v;
}

// Matched as whole, case-sensitive names.
const Option options[] = {
    {"-dockingFile", true, [](Scan& s, const char* v) { s.dockingFile = v; }},
    {"-pdbDir", true, [](Scan& s, const char* v) { s.pdbDir = v; }},
    {"-o", true, [](Scan& s, const char* v) { s.outputDir = v; }},
    {"-outputPDB", true,
     [](Scan& s, const char* v) {
         s.outputPDB = v;
         // Naming a directory also asks for the structures, so -constructPDB need not be given as
         // well.
         s.parsed.settings.constructPDB = 1;
     }},
    {"-rec", true, [](Scan& s, const char* v) { s.receptor = v; }},
    {"-lig", true, [](Scan& s, const char* v) { s.ligand = v; }},
    {"-p", true, setThreads},
    {"-pose", true, setPose},
    {"-h", false, [](Scan& s, const char*) { s.parsed.print_help = true; }},
    {"--help", false, [](Scan& s, const char*) { s.parsed.print_help = true; }},
    {"--version", false, [](Scan& s, const char*) { s.parsed.printVersion = true; }},
    {"-v", false, [](Scan& s, const char*) { s.parsed.openLog = true; }},
    {"--verbose", false, [](Scan& s, const char*) { s.parsed.openLog = true; }},
    {"-constructPDB", false, [](Scan& s, const char*) { s.parsed.settings.constructPDB = 1; }},
    {"-range", true,
     [](Scan& s, const char* v) {
         parseRange(v, s.parsed.settings);
         s.rangeGiven = true;
     }},
    {"-format", true, [](Scan& s, const char* v) { parseFormat(v, s.parsed.settings); }},
    {"-cutoff", true, [](Scan& s, const char* v) { parseCutoff(v, s.parsed.settings); }},
    {"-energy", true,
     [](Scan& s, const char* v) { s.parsed.settings.energyColumn = parsePositive("-energy", v, "Energy column"); }},
    {"-top", true,
     [](Scan& s, const char* v) { s.parsed.settings.topN = parsePositive("-top", v, "Number of best conformations"); }},
    {"-propensity", false, [](Scan& s, const char*) { s.parsed.settings.propensity = true; }},
    {"-score", false, [](Scan& s, const char*) { s.parsed.settings.score = true; }},
    {"-allowedMismatches", true, [](Scan& s, const char* v) { s.parsed.settings.allowedMismatches = parseCount(v); }},
    {"-native", true,
     [](Scan& s, const char* v) {
         // An empty value would read as "no native" and silently skip the measures.
         if (*v == '\0') fail("Option -native needs a file name, not an empty value\n", exitUsage);
         s.parsed.settings.nativeFile = v;
     }},
    {"-zdock", true, [](Scan& s, const char* v) { s.zdockFile = v; }},
    {"-cluster", true, setClusterMethod},
    {"-fcc", true, setFccCutoff},
    {"-strictness", true, setStrictness},
    {"-minSize", true, setMinSize},
    {"-radius", true, setRadius},
    {"-rankBy", true, setRanking},
    {"-representative", true, setRepresentative},
    {"-models", true, setModels},
    {"-nbModels", true,
     [](Scan& s, const char* v) { s.parsed.settings.nbModels = parsePositive("-nbModels", v, "Number of models"); }},
};

// Runs once the whole line is read, so "-fcc 0.5 -cluster fcc" is as good as the other order. When
// several rules are broken, the first test that matches decides the message: "-rankBy best" with
// neither -cluster nor energies is told about -cluster.
void checkClusterOptions(const Scan& scan) {
    const ClusterSettings& c = scan.parsed.settings.cluster;
    if (!scan.fccOption.empty() && c.method != ClusterMethod::fcc) {
        fail("Option " + scan.fccOption + " needs -cluster fcc\n", exitUsage);
    }
    if (!scan.rmsdOption.empty() && c.method != ClusterMethod::rmsd) {
        fail("Option " + scan.rmsdOption + " needs -cluster rmsd\n", exitUsage);
    }
    if (scan.rankGiven && c.method == ClusterMethod::none) fail("Option -rankBy needs -cluster\n", exitUsage);
    // 0 stands for not given, which works because parsePositive refuses a 0 from the user.
    if (scan.parsed.settings.nbModels != 0 && scan.parsed.settings.modelsDir.empty()) {
        fail("Option -nbModels needs -models\n", exitUsage);
    }
    if (scan.representativeGiven && c.method == ClusterMethod::none) {
        fail("Option -representative needs -cluster\n", exitUsage);
    }
    if (c.rankBy == ClusterRanking::best && !hasEnergies(scan.parsed.settings)) {
        fail("Ranking clusters by their best member needs -energy\n", exitUsage);
    }
    if (c.rankBy == ClusterRanking::score && !scan.parsed.settings.score) {
        fail("Ranking clusters by score needs -score\n", exitUsage);
    }
    // Ranked by score, the best member is the best scored one: no energy needed.
    if (c.representative == ClusterModel::best && c.rankBy != ClusterRanking::score &&
        !hasEnergies(scan.parsed.settings)) {
        fail("A cluster's best member as its model needs -energy\n", exitUsage);
    }
    if (c.rankBy == ClusterRanking::energy && !hasEnergies(scan.parsed.settings)) {
        fail("Ranking clusters by energy needs -energy\n", exitUsage);
    }
}

// Whole names only: "-cluster=fcc" is not found here and reaches suggestion. The pointer goes into
// the static table, so it stays valid.
const Option* findOption(std::string_view name) {
    for (const Option& option : options) {
        if (option.name == name) return &option;
    }
    return nullptr;
}

// Levenshtein distance: the fewest insertions, deletions and replacements that turn a into b. Two
// swapped letters count as two edits, so "-tpo" is 2 away from "-top". One row of the table is
// enough, since each cell needs only its left, upper and upper-left neighbours.
std::size_t editDistance(std::string_view a, std::string_view b) {
    std::vector<std::size_t> row(b.size() + 1);
    // Turning an empty text into the first j characters of b takes j insertions.
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            // Saved before it is overwritten: the old row[j] is the upper-left neighbour of the
            // next column. In the line below, row[j] is still the row above, while row[j - 1]
            // already belongs to this row.
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

std::string lowered(std::string_view text) {
    std::string low(text);
    // Changes ASCII letters only and does not depend on the locale, unlike std::tolower.
    for (char& c : low) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    return low;
}

// What arg may have meant: " (did you mean -cluster?)", or empty when no one
// option is nearest. "-cluster=fcc" means "-cluster fcc"; a case-blind match
// wins; else the one option within two edits, none on a tie.
std::string suggestion(std::string_view arg) {
    const std::size_t equals = arg.find('=');
    // Only the part before the first '=' is looked up, and it has to be an exact name.
    const Option* before = equals != std::string_view::npos ? findOption(arg.substr(0, equals)) : nullptr;
    if (before != nullptr) {
        // An option without a value is suggested bare: "-v=1" leads to "-v", and the "1" is
        // dropped.
        const std::string value = before->takesValue ? " " + shownArgument(arg.substr(equals + 1)) : "";
        return " (did you mean " + std::string(before->name) + value + "?)";
    }
    for (const Option& option : options) {
        // Both sides are lowered because the names in the table have capitals of their own, as in
        // -pdbDir.
        if (lowered(option.name) == lowered(arg)) return " (did you mean " + std::string(option.name) + "?)";
    }
    const Option* near = nullptr;
    // One more than the largest distance allowed, so the first option within two edits always
    // becomes the nearest.
    std::size_t nearest = 3;
    int nearCount = 0;
    for (const Option& option : options) {
        const std::size_t d = editDistance(arg, option.name);
        if (d > 2) continue;
        if (d < nearest) {
            // A nearer option starts the count again. For "-pos", -o and -p tie at 2 edits until
            // -pose comes at 1, which leaves one candidate. For "-x", -o, -p, -h and -v are all 1
            // away, so the count ends above 1 and nothing is suggested.
            near = &option, nearest = d, nearCount = 1;
        } else if (d == nearest) {
            ++nearCount;
        }
    }
    return nearCount == 1 ? " (did you mean " + std::string(near->name) + "?)" : std::string();
}

// A misspelt option would otherwise end in "done" without what it asked for,
// its warning lost in a batch job's log; a lone "-" or an empty argument names no option.
bool looksLikeOption(std::string_view arg) { return arg.size() > 1 && arg[0] == '-'; }

// Ends in a newline because the warnings are joined into one string, and an error message may be
// put right behind them.
std::string unknownArgumentWarning(std::string_view arg) {
    return "Ignoring unknown argument " + shownArgument(arg) + suggestion(arg) + "\n";
}

}  // namespace

void createLogFile() {
    // Nothing is ever logged; the file exists because "-v" promises it.
    std::FILE* log = std::fopen("Ostrel.log", "w");
    // A log that cannot be opened is passed over in silence. Opening with "w" also empties a file
    // left by an earlier run.
    if (log != nullptr) std::fclose(log);
}

// Scans all the arguments, then settles version and help, then checks, then fills in the paths. A
// result with complete set to false carries unfilled settings and must not be run. Every error
// leaves with the warnings gathered so far in front of its message.
ParsedCommandLine parseLineOfArgument(int argc, const char* const* argv) {
    Scan scan;
    // An alias into scan.parsed, so whatever is written through s is part of the result returned.
    RunSettings& s = scan.parsed.settings;
    s.nbThreads = usableCpus(maxThreads);  // unless -p says otherwise
    try {
        bool valueNext = false;  // argument i is the value of the option before it
        for (int i = 1; i < argc; ++i) {
            const std::string_view arg(argv[i]);
            // Every argument, a value included, is compared with the option names at
            // its own position; the scan moves on by one whether or not a value was taken.
            const Option* option = findOption(arg);
            if (option == nullptr) {
                // The dash test is skipped for a value, so "-3" after "-p" reaches setThreads and
                // is not taken for an unknown option. Arguments without a dash only earn a
                // warning.
                if (!valueNext && looksLikeOption(arg)) {
                    fail("Unknown option " + shownArgument(arg) + suggestion(arg) + "\n", exitUsage);
                }
                if (!valueNext) scan.parsed.warnings += unknownArgumentWarning(arg);
                // The value has been passed, so the next argument is judged on its own again.
                valueNext = false;
                continue;
            }
            // Checked before apply, since the handler would otherwise be given argv[argc].
            if (option->takesValue && i + 1 >= argc) {
                fail("Option " + std::string(arg) + " needs a value\n", exitUsage, true);
            }
            // The handlers assign, so an option given twice keeps its last value. The loop does
            // not skip the value: it comes round as the next argument, and valueNext keeps it from
            // being reported as unknown.
            option->apply(scan, option->takesValue ? argv[i + 1] : nullptr);
            valueNext = option->takesValue;
        }

        // Comes before the mandatory check, so --version works without any other argument. A bad
        // value anywhere on the line has already failed in the scan.
        if (scan.parsed.printVersion) {
            scan.parsed.complete = false;
            scan.parsed.openLog = false;  // nothing runs: no log
            return std::move(scan.parsed);
        }
        // Holds pointers into scan, so the strings are not copied. The order of the rows decides
        // which missing setting is reported when several are.
        const std::pair<const std::optional<std::string>*, const char*> mandatory[] = {
            // ZDOCK's output stands in for the docking file.
            {scan.zdockFile ? &scan.zdockFile : &scan.dockingFile, "The docking file has to be provided\n\n"},
            {&scan.pdbDir, "The PDB directory has to be provided\n\n"},
            {&scan.receptor, "The receptor has to be provided\n\n"},
            {&scan.ligand, "The ligand has to be provided\n\n"},
        };
        for (const auto& [setting, message] : mandatory) {
            if (setting->has_value()) continue;
            // ZDOCK's header names both structures, found beside its file.
            if (scan.zdockFile && setting != &scan.zdockFile) continue;
            // Help replaces the error only when something mandatory is missing. With everything
            // given, print_help stays set and the checks go on as for a normal run.
            if (scan.parsed.print_help) {
                scan.parsed.complete = false;
                scan.parsed.openLog = false;  // nothing runs: no log
                return std::move(scan.parsed);
            }
            fail(message, exitUsage, true);
        }
        if (scan.poseGiven && scan.rangeGiven) fail("Options -pose and -range cannot be combined\n", exitUsage);
        // Set before the tests below, which read it directly or pass s to hasEnergies.
        s.zdock = scan.zdockFile.has_value();
        if (s.zdock && scan.dockingFile) fail("Options -dockingFile and -zdock cannot be combined\n", exitUsage);
        // 0 means that no column was given, since parsePositive takes 1 or more.
        if (s.zdock && s.energyColumn != 0) {
            fail("Option -energy does not go with -zdock: the energy is minus ZDOCK's score\n", exitUsage);
        }
        if (s.topN != 0 && !hasEnergies(s)) fail("Option -top needs -energy\n", exitUsage);
        checkClusterOptions(scan);
    } catch (Error& error) {
        // The arguments passed over so far come first: a misspelt option often explains the error.
        error.message.insert(0, scan.parsed.warnings);
        // Rethrows the same object, and as it was caught by reference, the lengthened message goes
        // with it.
        throw;
    }

    // The mandatory loop has made sure that the optional chosen here holds a value, so it is read
    // without a test.
    s.dockingFile = std::move(s.zdock ? *scan.zdockFile : *scan.dockingFile);
    // With -zdock the directory and both names may be absent; the settings then keep what they
    // had.
    if (scan.pdbDir) s.pdbDir = std::move(*scan.pdbDir);
    if (scan.receptor) s.receptor = std::move(*scan.receptor);
    if (scan.ligand) s.ligand = std::move(*scan.ligand);
    if (scan.outputDir) s.outputDir = std::move(*scan.outputDir);
    // The directory is filled in only when structures are to be written. One given with -outputPDB
    // is not lost by this test, because its handler sets constructPDB too.
    if (s.constructPDB != 0) s.outputPDB = scan.outputPDB ? std::move(*scan.outputPDB) : std::string("./");
    // The move is written out because a member of a local object would otherwise be copied on
    // return.
    return std::move(scan.parsed);
}

}  // namespace ostrel
