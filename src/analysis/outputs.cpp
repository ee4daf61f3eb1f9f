/*
 * Keeps the declared outputs that have a page line, stripping each path to its file name.
 */
#include "analysis/outputs.h"

namespace ostrel {

std::vector<ReportFile> pageFiles(const std::vector<DeclaredOutput>& outputs) {
    std::vector<ReportFile> files;
    for (const DeclaredOutput& o : outputs) {
        if (!o.page.empty()) files.push_back({o.path.substr(o.path.find_last_of('/') + 1), o.page});
    }
    return files;
}

}  // namespace ostrel
