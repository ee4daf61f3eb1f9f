#pragma once
// Runs of the built binary on the scored example (500 poses, field 11 the
// energy), as several end-to-end tests make them.
#include <string>
#include <vector>

namespace ostrel::test {

// The scored example into out as a table, then the extra arguments.
inline std::vector<std::string> scoredArgs(const std::string& out, std::vector<std::string> extra) {
    std::vector<std::string> args = {"-dockingFile", OSTREL_EXAMPLES "/scored/docking.txt",
                                     "-pdbDir",      OSTREL_EXAMPLES,
                                     "-rec",         "3hsy_A",
                                     "-lig",         "3hsy_B",
                                     "-o",           out,
                                     "-format",      "table"};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

// The report page but its command line, which names the folders and the thread count.
inline std::string withoutCommandLine(const std::string& html) {
    const std::size_t from = html.find("<p><code class=\"command\">");
    return html.substr(0, from) + html.substr(html.find("</code></p>", from));
}

}  // namespace ostrel::test
