#pragma once
// Helpers shared by the tests: temporary directories, files, runs of the binary.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/error.h"

extern "C" char** environ;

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

// How many times part stands in text, overlapping ones included.
inline std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// The lines of a text, without their ends.
inline std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The tab-separated fields of a line, empty ones included (a last one too).
inline std::vector<std::string> tabFields(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1) {
        fields.push_back(line.substr(start, tab - start));
    }
    fields.push_back(line.substr(start));
    return fields;
}

// The code block after the first place where marker stands in text (README.md,
// say), without its fences; empty when marker stands nowhere.
inline std::string codeBlockAfter(const std::string& text, const std::string& marker) {
    const std::size_t at = text.find(marker);
    if (at == std::string::npos) return {};
    const std::size_t from = text.find('\n', text.find("```", at)) + 1;
    return text.substr(from, text.find("```\n", from) - from);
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

// Starts binary in cwd, standard input empty, standard output and error into
// capture/out and capture/err; its pid, or -1.
inline pid_t startBinary(const char* binary, const std::string& cwd, const std::vector<std::string>& args,
                         const TempDir& capture) {
    std::vector<std::string> argv = {binary};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> raw;
    for (std::string& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addchdir_np(&files, cwd.c_str());
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, capture.file("out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&files, 2, capture.file("err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, binary, &files, nullptr, raw.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    return spawned == 0 ? pid : -1;
}

inline pid_t startOstrel(const std::string& cwd, const std::vector<std::string>& args, const TempDir& capture) {
    return startBinary(OSTREL_BINARY, cwd, args, capture);
}

// Waits for a run startBinary or startOstrel began. A process ended by a signal has minus the signal as its status.
inline RunResult finishOstrel(pid_t pid, const TempDir& capture) {
    RunResult r;
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return r;
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? -WTERMSIG(status) : -1000;
    r.out = readFile(capture.file("out"));
    r.err = readFile(capture.file("err"));
    return r;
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
    std::snprintf(line, sizeof line, "ATOM  %5d %-4s %3s %c%5s   %8.3f%8.3f%8.3f  1.00  0.00\n", serial, name4.c_str(),
                  resName.c_str(), chain, key5.c_str(), x, y, z);
    return line;
}

}  // namespace ostrel::test
