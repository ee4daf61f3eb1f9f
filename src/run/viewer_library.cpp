/*
 * Finds the viewer script from the path of the running binary, which Linux gives through
 * /proc/self/exe, and reads it whole from the first place that yields text.
 */
#include "run/viewer_library.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace ostrel {

std::string viewerLibraryPlaces(const std::string& exe, int which) {
    const std::filesystem::path dir = std::filesystem::path(exe).parent_path();
    return (which == 0 ? dir / viewerLibraryName : dir / ".." / "share" / "ostrel" / viewerLibraryName).string();
}

std::optional<std::string> readViewerLibrary() {
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return std::nullopt;
    for (int which = 0; which < 2; ++which) {
        std::ifstream in(viewerLibraryPlaces(exe.string(), which), std::ios::binary);
        if (!in) continue;
        std::ostringstream text;
        text << in.rdbuf();
        // An empty file counts as absent, so the next place still gets its turn.
        if (in.bad() || text.str().empty()) continue;
        return text.str();
    }
    return std::nullopt;
}

}  // namespace ostrel
