#include "cli/param.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>

#include "core/error.h"

namespace ostrel {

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
           "<-pose>            Desired conformation. Default will compute all conformations";
}

void print_usage() {
    const std::string_view text = usageText();
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
}

namespace {

constexpr std::int32_t maxThreads = 1024;

struct ConvertedInt {
    std::int64_t value = 0;
    bool inRange = true;  // within the signed 32-bit range
};

// atoi's reading: leading white space, optional sign, digits up to the first
// other character; no digit reads as 0. Overflow is reported, not wrapped.
ConvertedInt convertInt(const char* text) {
    const char* p = text;
    while (std::isspace(static_cast<unsigned char>(*p))) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = (*p++ == '-');
    ConvertedInt result;
    std::int64_t magnitude = 0;
    for (; std::isdigit(static_cast<unsigned char>(*p)); ++p) {
        magnitude = magnitude * 10 + (*p - '0');
        if (magnitude > std::int64_t{INT32_MAX} + 1) {
            result.inRange = false;
            magnitude = std::int64_t{INT32_MAX} + 1;
        }
    }
    result.value = negative ? -magnitude : magnitude;
    if (result.value > INT32_MAX || result.value < INT32_MIN) result.inRange = false;
    return result;
}

// A whole token of decimal digits, nothing else.
std::optional<std::int32_t> parseSlot(std::string_view text) {
    if (text.empty() || text.size() > 10) return std::nullopt;
    std::int64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value > INT32_MAX - 1) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

void parseRange(const char* text, RunSettings& settings) {
    const std::string_view value(text);
    const std::size_t dash = value.find('-');
    std::optional<std::int32_t> first, last;
    if (dash != std::string_view::npos) {
        first = parseSlot(value.substr(0, dash));
        last = parseSlot(value.substr(dash + 1));
    }
    if (!first || !last || *first > *last) {
        fail("Conformation range not valid: " + std::string(value) + " (expected FIRST-LAST, FIRST <= LAST)\n",
             exitUsage);
    }
    settings.firstConf = *first;
    settings.lastConf = *last;
}

void parseFormat(const char* text, RunSettings& settings) {
    const std::string_view value(text);
    if (value == "files") {
        settings.format = OutputFormat::files;
    } else if (value == "table") {
        settings.format = OutputFormat::table;
    } else if (value == "both") {
        settings.format = OutputFormat::both;
    } else {
        fail("Output format not valid: " + std::string(value) + " (files, table or both)\n", exitUsage);
    }
}

void parseCutoff(const char* text, RunSettings& settings) {
    char* end = nullptr;
    const float value = std::strtof(text, &end);
    const bool whole = end != text && *end == '\0';
    if (!whole || !std::isfinite(value) || !(value > 0.0f) || value > 100.0f) {
        fail("Contact distance not valid: " + std::string(text) + " (a number above 0 and at most 100)\n",
             exitUsage);
    }
    settings.cutoff = value;
}

// A whole, plain number of at least 1, nothing else.
std::int32_t parsePositive(const char* option, const char* text, const char* what) {
    const std::optional<std::int32_t> value = parseSlot(text);
    if (!value || *value < 1) {
        fail(std::string(what) + " not valid: " + text + " (" + option + " takes a whole number, 1 or more)\n",
             exitUsage);
    }
    return *value;
}

void createLogFile() {
    // Nothing is ever logged; the file exists because "-v" promises it.
    std::ofstream log("Ostrel.log", std::ios::out | std::ios::trunc);
}

}  // namespace

ParsedCommandLine parseLineOfArgument(int argc, const char* const* argv) {
    ParsedCommandLine parsed;
    RunSettings& s = parsed.settings;
    std::optional<std::string> dockingFile, pdbDir, receptor, ligand, outputDir, outputPDB;
    bool poseGiven = false;
    bool rangeGiven = false;

    for (int i = 1; i < argc; ++i) {
        const std::string_view arg(argv[i]);
        // The value, when the option has one, is argument i + 1; it is still
        // compared with the option names at its own position.
        auto value = [&]() -> const char* {
            if (i + 1 >= argc) fail("Option " + std::string(arg) + " needs a value\n", exitUsage, true);
            return argv[i + 1];
        };
        if (arg == "-dockingFile") {
            dockingFile = value();
        } else if (arg == "-pdbDir") {
            pdbDir = value();
        } else if (arg == "-o") {
            outputDir = value();
        } else if (arg == "-outputPDB") {
            outputPDB = value();
            s.constructPDB = 1;
        } else if (arg == "-rec") {
            receptor = value();
        } else if (arg == "-lig") {
            ligand = value();
        } else if (arg == "-p") {
            const char* text = value();
            const ConvertedInt n = convertInt(text);
            if (!n.inRange || n.value > maxThreads) {
                fail("Thread count not valid: " + std::string(text) + " (at most 1024)\n", exitUsage);
            }
            s.nbThreads = n.value <= 0 ? 1 : static_cast<std::int32_t>(n.value);
        } else if (arg == "-pose") {
            const ConvertedInt n = convertInt(value());
            if (!n.inRange || n.value <= 0) fail("Specific conformation not valid\n", exitUsage);
            s.target_conf = static_cast<std::int32_t>(n.value);
            poseGiven = true;
        } else if (arg == "-h" || arg == "--help") {
            parsed.print_help = true;
        } else if (arg == "-v" || arg == "--verbose") {
            s.verbose = 1;
            createLogFile();
        } else if (arg == "-constructPDB") {
            s.constructPDB = 1;
        } else if (arg == "-range") {
            parseRange(value(), s);
            rangeGiven = true;
        } else if (arg == "-format") {
            parseFormat(value(), s);
        } else if (arg == "-cutoff") {
            parseCutoff(value(), s);
        } else if (arg == "-energy") {
            s.energyColumn = parsePositive("-energy", value(), "Energy column");
        } else if (arg == "-top") {
            s.topN = parsePositive("-top", value(), "Number of best conformations");
        } else if (arg == "-propensity") {
            s.propensity = true;
        } else if (arg == "-native") {
            s.nativeFile = value();
        }
    }

    const std::pair<const std::optional<std::string>*, const char*> mandatory[] = {
        {&dockingFile, "The docking file has to be provided\n\n"},
        {&pdbDir, "The PDB directory has to be provided\n\n"},
        {&receptor, "The receptor has to be provided\n\n"},
        {&ligand, "The ligand has to be provided\n\n"},
    };
    for (const auto& [setting, message] : mandatory) {
        if (setting->has_value()) continue;
        if (parsed.print_help) {
            parsed.complete = false;
            return parsed;
        }
        fail(message, exitUsage, true);
    }
    if (poseGiven && rangeGiven) fail("Options -pose and -range cannot be combined\n", exitUsage);
    if (s.topN != 0 && s.energyColumn == 0) fail("Option -top needs -energy\n", exitUsage);

    s.dockingFile = std::move(*dockingFile);
    s.pdbDir = std::move(*pdbDir);
    s.receptor = std::move(*receptor);
    s.ligand = std::move(*ligand);
    if (outputDir) s.outputDir = std::move(*outputDir);
    if (s.constructPDB != 0) s.outputPDB = outputPDB ? std::move(*outputPDB) : std::string("./");
    return parsed;
}

}  // namespace ostrel
