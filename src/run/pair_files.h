#pragma once
// The files of a receptor-ligand pair in a run's output folders (-o, -models),
// by their names' pattern (REC-LIG_...), seen before the run and after it: what
// the run wrote, and what an earlier run left beside it.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/run_settings.h"

namespace ostrel {

struct FileStamp {
    std::uint64_t device = 0, inode = 0;
    std::int64_t modified = 0;  // ns since the epoch
    bool operator==(const FileStamp&) const = default;
};

// Per folder, its files named "REC-LIG_*", with their stamps. A file written
// again is renamed into place: a new inode, whatever the clock says.
struct PairFiles {
    std::map<std::string, std::map<std::string, FileStamp>> folders;  // folder -> name -> stamp
};

PairFiles pairFiles(const RunSettings& settings);

// How many of after's files are new or changed since before.
std::int64_t filesWritten(const PairFiles& before, const PairFiles& after);

// One line per folder that holds files of the pair this run did not write:
// "In DIR, N files of REC-LIG are not this run's (NAME, ...): an earlier run's?".
std::string earlierFilesWarning(const PairFiles& before, const PairFiles& after, const RunSettings& settings);

// The folders of after, for a message: "out and out/models".
std::string folderList(const PairFiles& after);

}  // namespace ostrel
