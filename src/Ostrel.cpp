// The run driver: the one place that prints an error and picks the exit status.
#include <unistd.h>

#include <csignal>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <future>
#include <new>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "analysis/analyses.h"
#include "clustering/cluster_analysis.h"
#include "models/models.h"
#include "cli/param.h"
#include "core/error.h"
#include "core/parallel.h"
#include "core/interrupt.h"
#include "core/version.h"
#include "io/docking_io.h"
#include "io/pdb_io.h"
#include "io/structure_io.h"
#include "io/zdock_io.h"
#include "run/output_check.h"
#include "run/pair_files.h"
#include "run/run.h"
#include "run/run_report.h"
#include "run/zdock_inputs.h"

namespace {

void writeError(const std::string& text) { std::fwrite(text.data(), 1, text.size(), stderr); }

// What the run has to say besides its results, kept for the end so that the
// banner line stays whole.
struct Messages {
    bool bannerWritten = false;
    std::string warnings;
    // The pair's files in the output folders before anything was written, to
    // tell this run's from an earlier run's; unset until the run may write.
    std::optional<ostrel::PairFiles> before;
    std::optional<ostrel::RunSettings> settings;
};

// The one line of a run stopped by a signal: what it leaves is whole, since
// every file is renamed into place only once written.
std::string stopLine(int signal, const Messages& messages) {
    const std::string head = std::string("Interrupted by ") + (signal == SIGINT ? "SIGINT" : "SIGTERM");
    if (!messages.before) return head + " before any file was written\n";
    const ostrel::PairFiles after = ostrel::pairFiles(*messages.settings);
    const std::int64_t n = ostrel::filesWritten(*messages.before, after);
    return head + ": " + std::to_string(n) + (n == 1 ? " file" : " files") + " of this run left complete in " +
           ostrel::folderList(after) + ", no file left cut\n";
}

int report(const ostrel::Error& error, const Messages& messages) {
    if (messages.bannerWritten) std::fputc('\n', stdout);  // the banner line is complete
    std::fflush(stdout);
    writeError(messages.warnings);
    // A stop asked for wins over what it broke on the way.
    if (const int signal = ostrel::stopSignal(); signal != 0) {
        writeError(stopLine(signal, messages));
        return 128 + signal;
    }
    writeError(error.message);
    if (error.showUsage) ostrel::print_usage();
    return error.status;
}

struct Structures {
    ostrel::Structure receptor, ligand;
    std::optional<ostrel::InterfaceIndex> index;  // made beside the poses
    std::exception_ptr indexFailure;              // what making it met, for when the run needs it
};

// The receptor, the ligand and, when index is set, the search's index of them;
// with the index (more than one thread), the ligand is read beside the
// receptor, whose failure is still the one reported when both fail.
Structures readStructures(const ostrel::RunSettings& settings, bool index = true) {
    Structures s;
    if (index) {
        ostrel::AwayTask<ostrel::Structure> ligand(
            [&settings] { return ostrel::readStructure(settings.pdbDir, settings.ligand); });
        s.receptor = ostrel::readStructure(settings.pdbDir, settings.receptor);
        s.ligand = ligand.get();
    } else {
        s.receptor = ostrel::readStructure(settings.pdbDir, settings.receptor);
        s.ligand = ostrel::readStructure(settings.pdbDir, settings.ligand);
    }
    if (index) {
        try {
            s.index = ostrel::makeRunIndex(settings, s.receptor, s.ligand, ostrel::slotsAtMost(settings));
        } catch (...) {
            s.indexFailure = std::current_exception();
        }
    }
    return s;
}

int run(int argc, char** argv, Messages& messages) {
    using namespace ostrel;
    const ParsedCommandLine parsed = parseLineOfArgument(argc, argv);
    writeError(parsed.warnings);
    if (parsed.print_help) print_usage();
    if (parsed.printVersion)
        std::printf("Ostrel %.*s\n", static_cast<int>(projectVersion().size()), projectVersion().data());
    if (!parsed.complete) return exitSuccess;
    if (parsed.openLog) createLogFile();
    RunSettings completed = parsed.settings;
    std::optional<ZdockResults> zdockFirst;
    if (completed.zdock && (completed.pdbDir.empty() || completed.receptor.empty() || completed.ligand.empty())) {
        // The header names the structures: read before anything that needs their names.
        zdockFirst = getZdockPoses(completed.dockingFile, completed.receptor, completed.ligand, &messages.warnings,
                                   std::max(1, completed.nbThreads));
        takeNamesFromZdock(completed, *zdockFirst);
    }
    const RunSettings& settings = completed;

    std::printf("Computing %s and %s ...", settings.receptor.c_str(), settings.ligand.c_str());
    messages.bannerWritten = true;
    checkOutputPlaces(settings);
    messages.settings = settings;
    messages.before = pairFiles(settings);
    // The structures do not depend on the poses: with more than one thread they
    // are read, and the search's index made of them, beside the poses; a
    // failure is reported where a run in one thread meets it.
    std::optional<AwayTask<Structures>> structures;
    if (settings.nbThreads > 1) structures.emplace([&settings] { return readStructures(settings); });
    const std::optional<ZdockResults> zdock =
        zdockFirst ? std::move(zdockFirst)
        : settings.zdock
            ? std::optional<ZdockResults>(getZdockPoses(settings.dockingFile, settings.receptor, settings.ligand,
                                                        &messages.warnings, std::max(1, settings.nbThreads)))
            : std::nullopt;
    const DockingResults docking = zdock ? zdockDockingResults(*zdock)
                                         : getDataForComplex(settings.dockingFile, settings.energyColumn,
                                                             &messages.warnings, std::max(1, settings.nbThreads));
    const ConformationRange range = selectConformations(settings, docking);
    messages.warnings += fewPosesWarning(settings.cluster, countedConformations(range, docking));
    Structures read = structures ? structures->get() : readStructures(settings, false);
    const Structure& pdbR = read.receptor;
    const Structure& pdbL = read.ligand;
    if (zdock)
        checkZdockReceptor(*zdock, pdbR, settings.dockingFile, structurePath(settings.pdbDir, settings.receptor));
    // ZDOCK's poses need no reference orientation, so no CA atoms.
    if (!zdock) messages.warnings += fewCAWarning(pdbL, structurePath(settings.pdbDir, settings.ligand));
    if (!settings.modelsDir.empty()) messages.warnings += chainRenamingWarning(chainRenaming(pdbR, pdbL));
    checkOutputIsNoInput(settings, pdbL);
    checkOutputsAreNoInputs(settings, pdbR, pdbL);
    const auto analyses = makeAnalyses(settings, pdbR, pdbL);
    for (const auto& analysis : analyses) messages.warnings += analysis->warnings();
    if (read.indexFailure) std::rethrow_exception(read.indexFailure);
    runConformations(settings, docking, pdbR, pdbL, range, analyses, zdock ? &*zdock : nullptr,
                     read.index ? &*read.index : nullptr);
    writeRunReport(settings, std::vector<std::string>(argv, argv + argc), docking, range, analyses);
    messages.warnings += earlierFilesWarning(*messages.before, pairFiles(settings), settings);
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
    ostrel::installStopHandlers();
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
