// The run driver: the one place that prints an error and picks the exit status.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "analysis/analyses.h"
#include "analysis/models.h"
#include "cli/param.h"
#include "core/error.h"
#include "io/docking_io.h"
#include "io/pdb_io.h"
#include "io/structure_io.h"
#include "io/zdock_io.h"
#include "run/output_check.h"
#include "run/run.h"
#include "run/run_report.h"

namespace {

void writeError(const std::string& text) { std::fwrite(text.data(), 1, text.size(), stderr); }

// What the run has to say besides its results, kept for the end so that the
// banner line stays whole.
struct Messages {
    bool bannerWritten = false;
    std::string warnings;
};

int report(const ostrel::Error& error, const Messages& messages) {
    if (messages.bannerWritten) std::fputc('\n', stdout);  // the banner line is complete
    std::fflush(stdout);
    writeError(messages.warnings);
    writeError(error.message);
    if (error.showUsage) ostrel::print_usage();
    return error.status;
}

int run(int argc, char** argv, Messages& messages) {
    using namespace ostrel;
    const ParsedCommandLine parsed = parseLineOfArgument(argc, argv);
    writeError(parsed.warnings);
    if (parsed.print_help) print_usage();
    if (!parsed.complete) return exitSuccess;
    if (parsed.openLog) createLogFile();
    const RunSettings& settings = parsed.settings;

    std::printf("Computing %s and %s ...", settings.receptor.c_str(), settings.ligand.c_str());
    messages.bannerWritten = true;
    checkOutputPlaces(settings);
    const std::optional<zdock_results> zdock =
        settings.zdock ? std::optional<zdock_results>(getZdockPoses(settings.dockingFile, settings.receptor,
                                                                    settings.ligand, &messages.warnings))
                       : std::nullopt;
    const docking_results dock_res =
        zdock ? zdockDockingResults(*zdock)
              : getDataForComplex(settings.dockingFile, settings.energyColumn, &messages.warnings);
    const ConformationRange range = selectConformations(settings, dock_res);
    const pdb_values pdbR = readPDB(settings.pdbDir, settings.receptor);
    const pdb_values pdbL = readPDB(settings.pdbDir, settings.ligand);
    // ZDOCK's poses need no reference orientation, so no CA atoms.
    if (!zdock) messages.warnings += fewCAWarning(pdbL, structurePath(settings.pdbDir, settings.ligand));
    if (!settings.modelsDir.empty()) messages.warnings += chainRenamingWarning(chainRenaming(pdbR, pdbL));
    checkOutputIsNoInput(settings, pdbL);
    checkOutputsAreNoInputs(settings, pdbR, pdbL);
    const auto analyses = makeAnalyses(settings, pdbR, pdbL);
    for (const auto& analysis : analyses) messages.warnings += analysis->warnings();
    runConformations(settings, dock_res, pdbR, pdbL, range, analyses, zdock ? &*zdock : nullptr);
    writeRunReport(settings, std::vector<std::string>(argv, argv + argc), dock_res, range, analyses);
    std::printf(" done\n");
    std::fflush(stdout);
    writeError(messages.warnings);
    // A pipeline's standard error stays for errors and warnings.
    if (::isatty(STDERR_FILENO) == 1) {
        for (const auto& analysis : analyses) writeError(analysis->terminalSummary());
    }
    return exitSuccess;
}

}  // namespace

int main(int argc, char** argv) {
    Messages messages;
    try {
        return run(argc, argv, messages);
    } catch (const ostrel::Error& error) {
        return report(error, messages);
    } catch (const std::bad_alloc&) {
        return report({std::string("malloc: ") + std::strerror(ENOMEM) + "\n", ostrel::exitFailure}, messages);
    } catch (const std::exception& error) {
        return report({std::string("internal error: ") + error.what() + "\n", ostrel::exitFailure}, messages);
    }
}
