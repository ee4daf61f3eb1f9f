/*
 * Gives tests scratch directories, whole-file reads and writes, and a way to run a program and
 * inspect its result. A run goes through the shell: each argument is quoted, both output streams
 * are redirected into a temporary directory, and they are read back into a RunResult before that
 * directory is removed.
 */
#pragma once
// Helpers shared by the tests: temporary directories, files, runs of the binary.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/error.h"

namespace ostrel::test {

namespace fs = std::filesystem;

// Owns its directory from construction to destruction. Copying is disabled because the first copy
// destroyed would delete the directory under the other.
class TempDir {
public:
    TempDir() {
        std::random_device device;
        path_ = fs::temp_directory_path() / ("ostrel-test-" + std::to_string(device()) + std::to_string(device()));
        fs::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ignored;
        // A test may have taken away write permission, which would make the removal fail. The
        // error_code overloads keep filesystem errors from throwing out of the destructor.
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const fs::path& path() const { return path_; }
    std::string str() const { return path_.string(); }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    fs::path path_;
};

// A file that cannot be opened reads as an empty string, just like an empty file.
inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void writeFile(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

// The Error that running f raises; a default Error with status -1 when none is raised.
template <typename F>
Error errorOf(F&& f) {
    // Only Error is caught; another exception type passes through to the caller.
    try {
        f();
    } catch (const Error& error) {
        return error;
    }
    return Error{"", -1};
}

struct RunResult {
    int status = -1;
    std::string out;
    std::string err;
};

inline std::string shellQuote(const std::string& arg) {
    std::string quoted = "'";
    for (const char c : arg) {
        if (c == '\'') {
            // Closes the quote, adds an escaped one and reopens: it's becomes 'it'\''s'.
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

// Runs a binary in directory cwd with the arguments; standard input is empty.
inline RunResult runBinary(const std::string& cwd, const std::string& binary, const std::vector<std::string>& args) {
    TempDir capture;
    // A relative binary path is resolved after the cd. If the cd fails, the binary does not start
    // and, since the redirections belong to it alone, out and err stay empty.
    std::string command = "cd " + shellQuote(cwd) + " && " + shellQuote(binary);
    for (const std::string& arg : args) command += " " + shellQuote(arg);
    command += " </dev/null >" + shellQuote(capture.file("out")) + " 2>" + shellQuote(capture.file("err"));
    const int raw = std::system(command.c_str());
    RunResult result;
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.out = readFile(capture.file("out"));
    result.err = readFile(capture.file("err"));
    return result;
}

// Runs the built Ostrel so.
inline RunResult runOstrel(const std::string& cwd, const std::vector<std::string>& args) {
    return runBinary(cwd, OSTREL_BINARY, args);
}

// Names of the files in a directory, sorted.
inline std::vector<std::string> listDir(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    // Directory iteration has no specified order, so sorting makes comparisons repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

// One ATOM line in the standard columns.
inline std::string atomLine(int serial, const std::string& name4, const std::string& resName, char chain,
                            const std::string& key5, double x, double y, double z) {
    char line[128];
    // Widths are minimums: name4 needs its own leading blank, and key5 must end with the insertion
    // code or a blank, as in "  10 ".
    std::snprintf(line, sizeof line, "ATOM  %5d %-4s %3s %c%5s   %8.3f%8.3f%8.3f  1.00  0.00\n", serial,
                  name4.c_str(), resName.c_str(), chain, key5.c_str(), x, y, z);
    return line;
}

}  // namespace ostrel::test
