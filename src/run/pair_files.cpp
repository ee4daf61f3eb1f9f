/*
 * Takes a snapshot of the pair's files in the output folders and compares two snapshots by device,
 * inode and modification time. One is needed from before the run writes and one from after it,
 * with the same settings. A new or different stamp counts as written, an equal one as left from
 * earlier. The comparisons walk the later snapshot, so files deleted in between are not reported.
 */
#include "run/pair_files.h"

#include <dirent.h>
#include <sys/stat.h>

#include <memory>

namespace ostrel {

namespace {

// Makes "out/" and "out" one key; the size test keeps the root folder "/" whole.
std::string withoutSlash(std::string dir) {
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
}

}  // namespace

PairFiles pairFiles(const RunSettings& settings) {
    PairFiles files;
    const std::string prefix = settings.receptor + "-" + settings.ligand + "_";
    std::vector<std::string> dirs = {withoutSlash(settings.outputDir)};
    if (!settings.modelsDir.empty()) dirs.push_back(withoutSlash(settings.modelsDir));
    for (const std::string& dir : dirs) {
        if (files.folders.count(dir) != 0) continue;
        // The entry is made before the folder is opened, so one that cannot be opened is still
        // present, with no files.
        std::map<std::string, FileStamp>& named = files.folders[dir];
        const std::unique_ptr<DIR, int (*)(DIR*)> stream(::opendir(dir.c_str()), ::closedir);
        if (!stream) continue;  // the run refuses it before writing
        while (const dirent* entry = ::readdir(stream.get())) {
            const std::string name = entry->d_name;
            if (name.compare(0, prefix.size(), prefix) != 0) continue;
            // lstat stamps a symbolic link itself, not its target. A file gone since readdir is
            // skipped.
            struct stat info {};
            if (::lstat((dir + "/" + name).c_str(), &info) != 0 || S_ISDIR(info.st_mode)) continue;
            // Seconds and nanoseconds in one number: 2 s and 5 ns give 2000000005.
            named[name] = {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
                           static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
        }
    }
    return files;
}

std::int64_t filesWritten(const PairFiles& before, const PairFiles& after) {
    std::int64_t written = 0;
    for (const auto& [dir, named] : after.folders) {
        const auto was = before.folders.find(dir);
        for (const auto& [name, stamp] : named) {
            // The order of the tests matters: the iterator is checked before its use, and at()
            // would throw for a name not counted. Files of a folder absent from before all count
            // as written.
            const bool old =
                was != before.folders.end() && was->second.count(name) != 0 && was->second.at(name) == stamp;
            written += old ? 0 : 1;
        }
    }
    return written;
}

std::string earlierFilesWarning(const PairFiles& before, const PairFiles& after, const RunSettings& settings) {
    std::string warning;
    for (const auto& [dir, named] : after.folders) {
        const auto was = before.folders.find(dir);
        if (was == before.folders.end()) continue;
        std::vector<std::string> earlier;
        for (const auto& [name, stamp] : named) {
            const auto old = was->second.find(name);
            if (old != was->second.end() && old->second == stamp) earlier.push_back(name);
        }
        if (earlier.empty()) continue;
        const std::size_t n = earlier.size();
        // Names come in the map's sorted order, two at most: five files a to e read "a, b and 3
        // more".
        std::string names = earlier[0];
        if (n == 2) names += " and " + earlier[1];
        if (n > 2) names += ", " + earlier[1] + " and " + std::to_string(n - 2) + " more";
        warning += "In " + (dir == "." ? std::string("the current folder") : dir) + ", " + std::to_string(n) +
                   (n == 1 ? " file" : " files") + " of " + settings.receptor + "-" + settings.ligand +
                   (n == 1 ? " is" : " are") + " not this run's (" + names + "): an earlier run's?\n";
    }
    return warning;
}

std::string folderList(const PairFiles& after) {
    std::string list;
    std::size_t i = 0;
    for (const auto& [dir, named] : after.folders) {
        // The first test wins, so a single folder gets no joining word; three read "a, b and c".
        list += (i == 0                          ? ""
                 : i + 1 == after.folders.size() ? " and "
                                                 : ", ") +
                (dir == "." ? std::string("the current folder") : dir);
        ++i;
    }
    return list;
}

}  // namespace ostrel
