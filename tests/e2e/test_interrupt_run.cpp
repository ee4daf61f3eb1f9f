// A run stopped by SIGINT or SIGTERM at any moment leaves only whole files:
// each one it leaves is the file an uninterrupted run writes, none is cut.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <map>
#include <thread>

#include "test_util.h"

namespace ostrel {
namespace {

using test::readFile;
using test::TempDir;

// Runs Ostrel in cwd and sends signal after the delay (or not at all when the run ends first).
test::RunResult runStopped(const std::string& cwd, const std::vector<std::string>& args, int signal,
                           std::chrono::milliseconds delay) {
    // A folder apart from cwd, so what is captured of the run never mixes with the files it
    // writes. It has to last until finishOstrel has returned.
    const TempDir capture;
    const pid_t pid = test::startOstrel(cwd, args, capture);
    std::this_thread::sleep_for(delay);
    // For kill, a pid of 0 means the caller's whole process group and -1 every process it may
    // signal, so a failed start must not get here.
    if (pid > 0) ::kill(pid, signal);
    return test::finishOstrel(pid, capture);
}

// Keyed by file name without the folder, so folders of different runs can be compared. Every entry
// is taken, whatever its name.
std::map<std::string, std::string> filesIn(const std::string& dir) {
    std::map<std::string, std::string> all;
    for (const auto& entry : test::fs::directory_iterator(dir))
        all[entry.path().filename().string()] = readFile(entry.path().string());
    return all;
}

// The tests' example with every output: interface files and table, propensity,
// quality, clusters and their models, the report page.
const std::vector<std::string> exampleArgs = {"-dockingFile",
                                              OSTREL_EXAMPLES "/scored/docking.txt",
                                              "-pdbDir",
                                              OSTREL_EXAMPLES,
                                              "-rec",
                                              "3hsy_A",
                                              "-lig",
                                              "3hsy_B",
                                              "-o",
                                              "out",
                                              "-format",
                                              "both",
                                              "-energy",
                                              "11",
                                              "-propensity",
                                              "-native",
                                              OSTREL_EXAMPLES "/scored/3hsy_B_native.pdb",
                                              "-cluster",
                                              "fcc",
                                              "-models",
                                              "models",
                                              "-p",
                                              "1"};

// One undisturbed run gives the reference files. Then 20 runs (two signals, five delays, empty or
// filled folders) are stopped and compared with it. Where a signal lands depends on the machine's
// speed, so each run may end in one of three ways: finished, killed before it handled the signal,
// or stopped in order.
TEST(InterruptRun, EveryFileLeftIsWhole) {
    TempDir whole;
    // The arguments name out and models relative to the working folder, so every run writes below
    // its own temporary folder.
    test::fs::create_directories(whole.file("out"));
    test::fs::create_directories(whole.file("models"));
    ASSERT_EQ(test::runOstrel(whole.str(), exampleArgs).status, 0);
    const auto outputs = filesIn(whole.file("out"));
    const auto models = filesIn(whole.file("models"));
    int stopped = 0;
    for (const int signal : {SIGINT, SIGTERM}) {
        for (const int ms : {0, 10, 30, 60, 100}) {
            // Into empty folders, and over an earlier run's whole files.
            for (const bool again : {false, true}) {
                SCOPED_TRACE(std::to_string(signal) + " after " + std::to_string(ms) + " ms" +
                             (again ? ", again" : ""));
                TempDir run;
                test::fs::create_directories(run.file("out"));
                test::fs::create_directories(run.file("models"));
                // Filled with the reference contents, so a file must read the same whether the
                // stopped run replaced it or never reached it. One cut while being overwritten
                // would differ.
                if (again) {
                    for (const auto& [name, text] : outputs) test::writeFile(run.file("out/" + name), text);
                    for (const auto& [name, text] : models) test::writeFile(run.file("models/" + name), text);
                }
                const test::RunResult r = runStopped(run.str(), exampleArgs, signal, std::chrono::milliseconds(ms));
                const auto leftOut = filesIn(run.file("out"));
                const auto leftModels = filesIn(run.file("models"));
                // at() throws for a name the reference run didn't write, so a leftover temporary
                // file fails the test as well as a cut one.
                for (const auto& [name, text] : leftOut) EXPECT_EQ(text, outputs.at(name)) << name;
                for (const auto& [name, text] : leftModels) EXPECT_EQ(text, models.at(name)) << name;
                if (r.status == 0) {  // done before the signal came
                    // With the names and contents checked above, an equal count means that no
                    // output is missing.
                    EXPECT_EQ(leftOut.size(), outputs.size());
                    continue;
                }
                // A negative status stands for death by the signal itself, without the orderly
                // stop. Only folders that began empty can show that nothing was written.
                if (r.status == -signal) {  // before the run began
                    if (!again) {
                        EXPECT_EQ(leftOut.size() + leftModels.size(), 0u);
                    }
                    continue;
                }
                ++stopped;
                // The shell's convention: 130 for SIGINT (2), 143 for SIGTERM (15).
                EXPECT_EQ(r.status, 128 + signal) << r.err;
                const std::string name = signal == SIGINT ? "SIGINT" : "SIGTERM";
                // In a filled folder the files of this run can't be told from the earlier ones, so
                // the count is used only for runs that began with empty folders.
                const std::size_t written = again ? 0 : leftOut.size() + leftModels.size();
                // An assertion that ends the test, because substr on the next line would throw if
                // the word were not found.
                ASSERT_NE(r.err.rfind("Interrupted"), std::string::npos) << r.err;
                // Reaches from the last "Interrupted" to the end of the error output, so the
                // comparison also fails if anything follows the message.
                const std::string line = r.err.substr(r.err.rfind("Interrupted"));
                if (line != "Interrupted by " + name + " before any file was written\n" && !again) {
                    EXPECT_EQ(line, "Interrupted by " + name + ": " + std::to_string(written) +
                                        (written == 1 ? " file" : " files") +
                                        " of this run left complete in models and out, no file left cut\n");
                }
                EXPECT_EQ(r.err.find("Interrupted"), r.err.rfind("Interrupted"));  // one line
            }
        }
    }
    // Without this the test would pass even if every run had finished or been killed too early,
    // with the orderly stop never tried.
    EXPECT_GT(stopped, 0);  // some signal came while the run went on
}

}  // namespace
}  // namespace ostrel
