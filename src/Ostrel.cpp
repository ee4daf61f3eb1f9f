// The run driver: the one place that prints an error and picks the exit status.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>

#include "io/docking_io.h"
#include "core/error.h"
#include "analysis/analyses.h"
#include "cli/param.h"
#include "io/pdb_io.h"
#include "run/run.h"

namespace {

int report(const ostrel::Error& error) {
    std::fflush(stdout);  // the banner, when written, comes first
    std::fwrite(error.message.data(), 1, error.message.size(), stderr);
    if (error.showUsage) ostrel::print_usage();
    return error.status;
}

int run(int argc, char** argv) {
    using namespace ostrel;
    const ParsedCommandLine parsed = parseLineOfArgument(argc, argv);
    if (parsed.print_help) print_usage();
    if (!parsed.complete) return exitSuccess;
    const RunSettings& settings = parsed.settings;

    std::printf("Computing %s and %s ...", settings.receptor.c_str(), settings.ligand.c_str());
    const docking_results dock_res = getDataForComplex(settings.dockingFile, settings.energyColumn);
    const ConformationRange range = selectConformations(settings, dock_res);
    const pdb_values pdbR = readPDB(settings.pdbDir, settings.receptor);
    const pdb_values pdbL = readPDB(settings.pdbDir, settings.ligand);
    checkOutputIsNoInput(settings);
    const auto analyses = makeAnalyses(settings, pdbR, pdbL);
    runConformations(settings, dock_res, pdbR, pdbL, range, analyses);
    std::printf(" done\n");
    return exitSuccess;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const ostrel::Error& error) {
        return report(error);
    } catch (const std::bad_alloc&) {
        return report({std::string("malloc: ") + std::strerror(ENOMEM) + "\n", ostrel::exitFailure});
    } catch (const std::exception& error) {
        return report({std::string("internal error: ") + error.what() + "\n", ostrel::exitFailure});
    }
}
