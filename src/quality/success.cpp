/*
 * Reads the quality tables of docking cases and counts in how many cases each ranking puts a good
 * pose near the top. A table becomes rows of energy, score and class; sorting them by one value
 * gives a best-first list of classes, which is reduced to first ranks and best classes. The scores
 * and clusters tables are looked for beside the quality table, under the same stem. Labels from a
 * classes table can be attached to the cases in between, and have to be before counting if the
 * counts are to be split by set.
 */
#include "quality/success.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string_view>
#include <system_error>

#include "quality/quality_summary.h"
#include "core/error.h"
#include "io/file_io.h"
#include "io/text_fields.h"

namespace ostrel {

namespace {

constexpr std::string_view qualitySuffix = "_quality.tsv";

// One row of a quality table. An empty energy or score cell stays unset instead of becoming 0,
// which would rank as a real value.
struct PoseRow {
    std::int64_t conf = 0;
    std::optional<double> energy;
    std::optional<double> score;
    CapriClass capri = CapriClass::incorrect;
};

std::optional<CapriClass> classNamed(std::string_view name) {
    for (const CapriClass c : {CapriClass::incorrect, CapriClass::acceptable, CapriClass::medium, CapriClass::high}) {
        if (name == capriName(c)) return c;
    }
    return std::nullopt;
}

// The index of each column named, or -1.
std::vector<long> columnsOf(const std::vector<std::string_view>& header, const std::vector<std::string_view>& names) {
    // Positions follow the order of names, not of the header, so callers index the result by the
    // place of a name in their own list. When a header repeats a name, its first column is taken.
    std::vector<long> found(names.size(), -1);
    for (std::size_t i = 0; i < header.size(); ++i) {
        for (std::size_t n = 0; n < names.size(); ++n) {
            if (header[i] == names[n] && found[n] < 0) found[n] = static_cast<long>(i);
        }
    }
    return found;
}

std::optional<double> optionalNumber(const LineReader& lines, std::string_view field, const char* column) {
    // An empty cell is a missing value and gives nullopt; text that does not parse is an input
    // error, reported with its line.
    if (field.empty()) return std::nullopt;
    double value = 0;
    if (!parseNumber(field, value)) {
        failInput(lines.name(), lines.lineNumber(), std::string(column) + " " + quoted(field) + " is not a number");
    }
    return value;
}

RankingSuccess successOf(const std::vector<CapriClass>& ranked) {
    RankingSuccess success;
    success.first = firstRanksOf(ranked);
    for (std::size_t k = 0; k < successTopRanks.size(); ++k) {
        // A list shorter than the top rank is taken whole: 3 poses against a top rank of 10 give
        // the best of the 3. An empty list is skipped because max_element would return the end
        // iterator, which must not be dereferenced.
        const std::size_t n = std::min(successTopRanks[k], ranked.size());
        if (n > 0) success.best[k] = *std::max_element(ranked.begin(), ranked.begin() + static_cast<long>(n));
    }
    return success;
}

// Lower first, poses without a value last, ties in slot order (the rows' order).
std::vector<CapriClass> rankedBy(const std::vector<PoseRow>& rows, std::optional<double> PoseRow::*value) {
    // Pointers are sorted rather than the rows, which stay in file order for the next ranking,
    // whose ties depend on it.
    std::vector<const PoseRow*> order;
    order.reserve(rows.size());
    for (const PoseRow& row : rows) order.push_back(&row);
    std::stable_sort(order.begin(), order.end(), [value](const PoseRow* a, const PoseRow* b) {
        const std::optional<double>& x = a->*value;
        const std::optional<double>& y = b->*value;
        if (x && y) return *x < *y;
        // Two missing values compare as equal in both directions, which the sort needs for a
        // consistent order. Values 2, none, -1 rank the third row first, then the first, then the
        // second.
        return x.has_value() && !y.has_value();
    });
    std::vector<CapriClass> ranked;
    ranked.reserve(order.size());
    for (const PoseRow* row : order) ranked.push_back(row->capri);
    return ranked;
}

// The classes of the poses the clusters offer as their models (the centres in
// tables without a model column), best cluster first.
std::vector<CapriClass> clusterClasses(const std::string& path, const std::map<std::int64_t, CapriClass>& classOf) {
    if (!fileExists(path)) {
        fail(path + ": no such file: the quality table beside it has a cluster column\n");
    }
    LineReader lines = LineReader::openFile(path);
    std::string_view line;
    std::vector<long> columns;
    std::vector<std::pair<std::int64_t, CapriClass>> ranked;
    while (lines.next(line)) {
        if (line.empty() || line[0] == '#') continue;
        const std::vector<std::string_view> fields = tabFields(line);
        if (columns.empty()) {
            columns = columnsOf(fields, {"rank", "model", "centre"});
            // The rank is required, and at least one of model and centre; where both are present
            // the model column is used below.
            if (columns[0] < 0 || (columns[1] < 0 && columns[2] < 0)) {
                failInput(path, lines.lineNumber(), "expected a header with rank and centre columns");
            }
            continue;
        }
        const long pick = columns[1] >= 0 ? columns[1] : columns[2];
        // The unclustered poses' row: no rank, no representative.
        if (static_cast<long>(fields.size()) > columns[0] && fields[static_cast<std::size_t>(columns[0])] == "-")
            continue;
        std::int64_t rank = 0, conf = 0;
        // The width is tested first, against the further right of the two columns, so that the
        // field accesses after it stay in range.
        if (static_cast<long>(fields.size()) <= std::max(columns[0], pick) ||
            !wholeNumber(fields[static_cast<std::size_t>(columns[0])], rank) ||
            !wholeNumber(fields[static_cast<std::size_t>(pick)], conf)) {
            failInput(path, lines.lineNumber(), "expected a cluster's rank and its pose's number");
        }
        // The clusters table gives only pose numbers, so the class comes from the quality table. A
        // pose absent there is an error, as leaving it out would move the later clusters up.
        const auto found = classOf.find(conf);
        if (found == classOf.end()) {
            failInput(path, lines.lineNumber(), "pose " + std::to_string(conf) + " has no row in the quality table");
        }
        ranked.emplace_back(rank, found->second);
    }
    if (columns.empty()) failInput(path, lines.lineNumber(), "the table ends before its header line");
    // Rows may come in any order, and equal ranks keep the file's. From here only the position
    // counts: clusters ranked 2 and 5 alone become first and second.
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<CapriClass> classes;
    classes.reserve(ranked.size());
    for (const auto& [rank, capri] : ranked) classes.push_back(capri);
    return classes;
}

// The score column of a -score run's table, by conformation.
std::map<std::int64_t, std::optional<double>> scoresOf(const std::string& path) {
    LineReader lines = LineReader::openFile(path);
    std::string_view line;
    std::vector<long> columns;
    std::map<std::int64_t, std::optional<double>> scores;
    while (lines.next(line)) {
        if (line.empty() || line[0] == '#') continue;
        const std::vector<std::string_view> fields = tabFields(line);
        if (columns.empty()) {
            columns = columnsOf(fields, {"conf", "score"});
            // conf has to be the first column, since the rows below read it from fields[0].
            if (columns[0] != 0 || columns[1] < 0)
                failInput(path, lines.lineNumber(), "expected a header with conf and score");
            continue;
        }
        std::int64_t conf = 0;
        if (static_cast<long>(fields.size()) <= columns[1] || !wholeNumber(fields[0], conf)) {
            failInput(path, lines.lineNumber(), "expected a conformation's number and its score");
        }
        // An empty score is stored as unset, and a conformation listed again replaces its earlier
        // entry.
        scores[conf] = optionalNumber(lines, fields[static_cast<std::size_t>(columns[1])], "score");
    }
    if (columns.empty()) failInput(path, lines.lineNumber(), "the table ends before its header line");
    return scores;
}

}  // namespace

// Reads the whole table first, gathering rows for the value rankings and classOf for the cluster
// lookup, then fills in the rankings. Energy is ranked for every table; score and cluster stay
// unset when there is no data for them, which countSuccess tells apart from a ranking without
// hits.
CaseSuccess readCaseSuccess(const std::string& qualityPath) {
    CaseSuccess result;
    const std::string file = std::filesystem::path(qualityPath).filename().string();
    // "abc_quality.tsv" names the case "abc", the key labelCases looks up. A file called just
    // "_quality.tsv" keeps its full name, so the name is not empty.
    result.name = file.size() > qualitySuffix.size() && file.ends_with(qualitySuffix)
                      ? file.substr(0, file.size() - qualitySuffix.size())
                      : file;
    LineReader lines = LineReader::openFile(qualityPath);
    std::string_view line;
    std::vector<long> columns;
    std::size_t width = 0;
    std::vector<PoseRow> rows;
    std::map<std::int64_t, CapriClass> classOf;
    while (lines.next(line)) {
        if (line.empty() || line[0] == '#') continue;
        const std::vector<std::string_view> fields = tabFields(line);
        if (columns.empty()) {
            columns = columnsOf(fields, {"conf", "energy", "capri", "score", "cluster"});
            // Only conf, energy and capri are required; score and cluster keep the index -1 when
            // absent, which is tested before each use.
            if (fields.empty() || fields[0] != "conf" || columns[1] < 0 || columns[2] < 0) {
                failInput(qualityPath, lines.lineNumber(), "expected the quality header (conf, energy, ..., capri)");
            }
            width = fields.size();
            continue;
        }
        // Every row must be as wide as the header; this is what keeps the column indices used
        // below in range.
        if (fields.size() != width) {
            failInput(qualityPath, lines.lineNumber(),
                      "expected " + std::to_string(width) + " fields, found " + std::to_string(fields.size()));
        }
        PoseRow row;
        if (!wholeNumber(fields[0], row.conf)) {
            failInput(qualityPath, lines.lineNumber(), "conformation " + quoted(fields[0]) + " is not a number");
        }
        row.energy = optionalNumber(lines, fields[static_cast<std::size_t>(columns[1])], "energy");
        if (columns[3] >= 0) row.score = optionalNumber(lines, fields[static_cast<std::size_t>(columns[3])], "score");
        const std::optional<CapriClass> capri = classNamed(fields[static_cast<std::size_t>(columns[2])]);
        if (!capri) {
            failInput(qualityPath, lines.lineNumber(),
                      "CAPRI class " + quoted(fields[static_cast<std::size_t>(columns[2])]) +
                          " is none of high, "
                          "medium, acceptable, incorrect");
        }
        row.capri = *capri;
        // A conformation may appear once only: a second row would count its pose twice in the
        // rankings and leave its class ambiguous for the cluster lookup.
        if (!classOf.emplace(row.conf, row.capri).second) {
            failInput(qualityPath, lines.lineNumber(), "conformation " + std::to_string(row.conf) + " is listed twice");
        }
        rows.push_back(row);
    }
    if (columns.empty()) failInput(qualityPath, lines.lineNumber(), "the table ends before its header line");
    result.conformations = static_cast<std::int64_t>(rows.size());
    result.rankings[static_cast<std::size_t>(SuccessRanking::energy)] = successOf(rankedBy(rows, &PoseRow::energy));
    // Unlike the case name, the stem keeps the folder, so "runs/abc_quality.tsv" leads to
    // "runs/abc_scores.tsv" and "runs/abc_clusters.tsv".
    const std::string stem = qualityPath.ends_with(qualitySuffix)
                                 ? qualityPath.substr(0, qualityPath.size() - qualitySuffix.size())
                                 : qualityPath;
    // Without a score column, the scores table of the same run, when there is one.
    if (columns[3] < 0 && fileExists(stem + "_scores.tsv")) {
        const std::map<std::int64_t, std::optional<double>> scores = scoresOf(stem + "_scores.tsv");
        for (PoseRow& row : rows) {
            // A pose without an entry keeps its score unset and so ranks last; entries for poses
            // not in the quality table are ignored.
            const auto found = scores.find(row.conf);
            if (found != scores.end()) row.score = found->second;
        }
        // Only marks that scores are now available for the test below; no field is read through
        // this index any more.
        columns[3] = 0;
    }
    if (columns[3] >= 0) {
        result.rankings[static_cast<std::size_t>(SuccessRanking::score)] = successOf(rankedBy(rows, &PoseRow::score));
    }
    if (columns[4] >= 0) {
        result.rankings[static_cast<std::size_t>(SuccessRanking::cluster)] =
            successOf(clusterClasses(stem + "_clusters.tsv", classOf));
    }
    return result;
}

// Expands each folder into the quality tables directly inside it, without descending further, and
// passes any other path on unchanged. The order of the arguments is kept, and a table reached
// twice is listed twice.
std::vector<std::string> qualityTables(const std::vector<std::string>& paths) {
    std::vector<std::string> tables;
    for (const std::string& path : paths) {
        std::error_code error;
        // With an error code given, a path that does not exist yields false instead of throwing,
        // so it is passed on as a file name.
        if (!std::filesystem::is_directory(path, error)) {
            tables.push_back(path);
            continue;
        }
        std::vector<std::string> found;
        for (std::filesystem::directory_iterator entry(path, error), end; !error && entry != end;
             entry.increment(error)) {
            const std::string name = entry->path().filename().string();
            if (name.size() > qualitySuffix.size() && name.ends_with(qualitySuffix))
                found.push_back(entry->path().string());
        }
        // A failed step also ends the loop, so this test has to come before the list is used:
        // otherwise a partly read folder would pass for a complete one.
        if (error) fail(path + ": " + error.message() + "\n");
        if (found.empty()) fail(path + ": no *_quality.tsv in this folder\n");
        // Directory iteration has no specified order; sorting makes the order of the cases
        // repeatable.
        std::sort(found.begin(), found.end());
        tables.insert(tables.end(), found.begin(), found.end());
    }
    return tables;
}

// Reads the labels into a map by case name, then copies them to the matching cases. Returns how
// many cases received a label that is not empty.
std::size_t labelCases(const std::string& classesPath, std::vector<CaseSuccess>& cases) {
    LineReader lines = LineReader::openFile(classesPath);
    std::string_view line;
    long classColumn = -1;
    std::map<std::string, std::string, std::less<>> labels;
    while (lines.next(line)) {
        if (line.empty() || line[0] == '#') continue;
        const std::vector<std::string_view> fields = tabFields(line);
        if (classColumn < 0) {
            classColumn = columnsOf(fields, {"class"})[0];
            // Column 0 holds the case name, so the class column can be any but the first.
            if (classColumn <= 0) failInput(classesPath, lines.lineNumber(), "expected a header with a class column");
            continue;
        }
        // A row that ends before the class column gives an empty label, which countSuccess treats
        // as no label.
        const std::string_view label =
            static_cast<long>(fields.size()) > classColumn ? fields[static_cast<std::size_t>(classColumn)] : "";
        if (!labels.emplace(std::string(fields[0]), std::string(label)).second) {
            failInput(classesPath, lines.lineNumber(), "the case " + quoted(fields[0]) + " is listed twice");
        }
    }
    if (classColumn < 0) failInput(classesPath, lines.lineNumber(), "the table ends before its header line");
    std::size_t labelled = 0;
    for (CaseSuccess& one : cases) {
        const auto found = labels.find(one.name);
        // A case the table does not list keeps the label it had and is not counted.
        if (found == labels.end()) continue;
        one.label = found->second;
        if (!one.label.empty()) ++labelled;
    }
    return labelled;
}

// Counts per set: all cases first, then one set for each label in the order the labels first
// appear. A labelled case is counted in both, one without a label only in the first.
std::vector<SetSuccess> countSuccess(const std::vector<CaseSuccess>& cases) {
    std::vector<std::string> sets = {"all"};
    std::set<std::string> seen;
    for (const CaseSuccess& one : cases) {
        if (!one.label.empty() && seen.insert(one.label).second) sets.push_back(one.label);
    }
    std::vector<SetSuccess> counts;
    for (std::size_t s = 0; s < sets.size(); ++s) {
        SetSuccess set;
        set.set = sets[s];
        for (const CaseSuccess& one : cases) {
            // The index, not the name, marks the set of all cases, so a label that happens to be
            // "all" still gets a set of its own.
            if (s > 0 && one.label != set.set) continue;
            ++set.cases;
            for (std::size_t r = 0; r < one.rankings.size(); ++r) {
                if (!one.rankings[r]) continue;
                // The counters are created, at zero, by the first case in the set that has this
                // ranking. A ranking no case has stays unset, so it differs from one with zero
                // hits.
                std::array<std::int64_t, 3>& hits = set.hits[r] ? *set.hits[r] : set.hits[r].emplace();
                for (std::size_t k = 0; k < successCountRanks.size(); ++k) {
                    const std::optional<std::int64_t>& first = one.rankings[r]->first[0];
                    // Hits are cumulative over the ranks: a first rank of 7 counts at a limit of
                    // 10 but not at 5. A case whose poses never reach the class has no first rank
                    // and adds to the cases alone.
                    if (first && static_cast<std::size_t>(*first) <= successCountRanks[k]) ++hits[k];
                }
            }
        }
        counts.push_back(set);
    }
    return counts;
}

}  // namespace ostrel
