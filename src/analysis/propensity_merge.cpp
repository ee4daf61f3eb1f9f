/*
 * Adds up the propensity tables of runs over chunks of one docking file and writes the outputs of
 * a single run. Each table is read strictly: its head lines, its header line, then one row per
 * residue in the order the table writer gives the two structures. Counts are summed as integers
 * while the head of the first table sets what the others must match, and the slot ranges seen so
 * far rule out counting a pose twice. The analysis is made and finished only after every table has
 * been accepted.
 */
#include "analysis/propensity_merge.h"

#include <cerrno>
#include <cstdlib>
#include <limits>
#include <string_view>
#include <utility>

#include "core/error.h"
#include "io/structure_io.h"
#include "output/propensity_table.h"

namespace ostrel {

namespace {

// What follows "OUT/REC-LIG" in the name of each file a -propensity run writes.
const char* const propensitySuffixes[] = {"_propensity.tsv", "_rec_propensity.pdb", "_lig_propensity.pdb",
                                          "_rec_propensity.cif", "_lig_propensity.cif", "_propensity.pml",
                                          "_propensity.cxc",     "_propensity.svg"};

// A whole number of at most 18 digits; false otherwise.
bool wholeNumber(std::string_view text, std::int64_t& value) {
    // Eighteen digits stay below the 64-bit limit of about 9.2e18, so the sum below cannot
    // overflow.
    if (text.empty() || text.size() > 18) return false;
    value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

// Splits at every tab, keeping empty fields: a trailing tab gives an empty last field and an empty
// line gives one empty field. The views point into line's text.
std::vector<std::string_view> fieldsOf(std::string_view line) {
    std::vector<std::string_view> fields;
    for (std::size_t start = 0;;) {
        const std::size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
        if (tab == std::string_view::npos) return fields;
        start = tab + 1;
    }
}

// The first five fields of every row the table writer gives these molecules.
std::vector<std::string> expectedKeys(const pdb_values& pdbR, const pdb_values& pdbL) {
    // Zero counts and empty value columns will do, because only the leading fields of each row are
    // kept. Taking them from the table writer itself makes the comparison hold byte for byte.
    const std::vector<std::int64_t> recZero(pdbR.residues.size(), 0), ligZero(pdbL.residues.size(), 0);
    const std::vector<double> none;
    const std::string text = formatPropensityTable({}, {"rec", pdbR.residues, recZero, none, none},
                                                   {"lig", pdbL.residues, ligZero, none, none});
    std::vector<std::string> keys;
    std::size_t at = text.find(propensityHeader) + std::string_view(propensityHeader).size();
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        const std::string_view row(text.data() + at, end - at);
        std::size_t cut = 0;
        // Ends just past the fifth tab, so the key includes that tab and a fifth field of 12
        // cannot match one of 123.
        for (int i = 0; i < 5; ++i) cut = row.find('\t', cut) + 1;
        keys.emplace_back(row.substr(0, cut));
        at = end + 1;
    }
    return keys;
}

}  // namespace

PropensityCounts readPropensityCounts(LineReader& lines, const pdb_values& pdbR, const pdb_values& pdbL,
                                      PropensityRunHead& head) {
    auto bad = [&](const std::string& what) { failInput(lines.name(), lines.lineNumber(), what); };
    PropensityCounts counts;
    counts.receptor.assign(pdbR.residues.size(), 0);
    counts.ligand.assign(pdbL.residues.size(), 0);
    bool haveN = false;
    long slotsLine = 0;  // 0: no slots line
    head = {};
    std::string_view line;
    for (;;) {
        if (!lines.next(line)) bad("the table ends before its header line");
        // The first line without the mark leaves the loop still in line, to be checked as the
        // header below.
        if (line.substr(0, 2) != "# ") break;
        const std::size_t colon = line.find(": ");
        if (colon == std::string_view::npos) bad("comment line without \": \": " + quoted(line));
        const std::string_view key = line.substr(2, colon - 2), value = line.substr(colon + 2);
        if (key == "conformations counted") {
            if (!wholeNumber(value, counts.nbConf)) bad("the conformation count is not a whole number");
            haveN = true;
        } else if (key == "slots") {
            // Set before the value is looked at, so that none counts as a slots line too.
            slotsLine = lines.lineNumber();
            if (value == "none") continue;
            const std::size_t dash = value.find('-');
            std::int64_t first = 0, last = 0;
            // 5-12 gives first 5 and last 12. The upper bound keeps the casts below from losing
            // digits.
            if (dash == std::string_view::npos || !wholeNumber(value.substr(0, dash), first) ||
                !wholeNumber(value.substr(dash + 1), last) || first > last ||
                last > std::numeric_limits<std::int32_t>::max()) {
                bad("slots are not FIRST-LAST: " + quoted(value));
            }
            counts.firstConf = static_cast<std::int32_t>(first);
            counts.lastConf = static_cast<std::int32_t>(last);
        } else if (key == "cutoff") {
            head.cutoff = value;
        } else if (key == "energy column") {
            head.energyColumn = value;
        } else if (key == "top") {
            head.top = value;
        } else if (key.substr(0, 7) == "ROC AUC") {
            // Matched by prefix, whatever follows it; other unknown keys fall through and are
            // ignored.
            bad("a table with ROC AUC values does not add up with others");
        }
    }
    if (!haveN || slotsLine == 0 || head.cutoff.empty() || head.energyColumn.empty() || head.top.empty()) {
        bad("the head lacks one of conformations counted, slots, cutoff, energy column, top");
    }
    // A count and a range go together: 0 conformations beside slots 5-12 is refused, at the slots
    // line rather than the current one.
    if ((counts.nbConf > 0) != (counts.firstConf >= 0)) {
        failInput(lines.name(), slotsLine, "slots do not match the conformation count");
    }
    // Compared without the constant's last character, the line break.
    if (line != std::string_view(propensityHeader).substr(0, std::string_view(propensityHeader).size() - 1)) {
        bad("expected the header line " + quoted(propensityHeader));
    }
    const std::vector<std::string> keys = expectedKeys(pdbR, pdbL);
    for (std::size_t row = 0; row < keys.size(); ++row) {
        if (!lines.next(line)) bad("the table ends before the row of every residue");
        const std::vector<std::string_view> fields = fieldsOf(line);
        if (fields.size() != 8) bad("expected 8 tab-separated fields");
        // Rows are matched by position, so a table made from other structures, or with its rows
        // reordered, stops at the first difference.
        if (line.substr(0, keys[row].size()) != keys[row]) {
            bad("residue " + quoted(line.substr(0, keys[row].size())) + " where the structures give " +
                quoted(keys[row]));
        }
        std::int64_t n = 0;
        if (!wholeNumber(fields[5], n) || n > counts.nbConf) bad("count is not a whole number up to N");
        // Receptor rows come first: with 200 receptor residues, row 200 is ligand residue 0.
        const std::size_t recRows = pdbR.residues.size();
        (row < recRows ? counts.receptor[row] : counts.ligand[row - recRows]) = n;
    }
    if (lines.next(line)) bad("a row beyond the residues of both structures");
    return counts;
}

// settings is a copy because the cutoff, energy column and top are replaced to suit the tables.
void mergePropensityTables(RunSettings settings, const std::vector<std::string>& tables) {
    // Every output is replaced whole: refuse before reading anything when one
    // would be written over a table still to be read, or cannot be written at all.
    checkWritableDirectory(settings.outputDir);
    for (const char* suffix : propensitySuffixes) {
        const std::string output = propensityFileName(settings, suffix);
        for (const std::string& table : tables) {
            if (sameFile(output, table)) {
                fail("Refusing to write " + output + ": it is the input table " + table + "\n");
            }
        }
    }
    const pdb_values pdbR = readPDB(settings.pdbDir, settings.receptor);
    const pdb_values pdbL = readPDB(settings.pdbDir, settings.ligand);
    PropensityCounts total;
    total.receptor.assign(pdbR.residues.size(), 0);
    total.ligand.assign(pdbL.residues.size(), 0);
    PropensityRunHead first;
    std::vector<std::pair<std::int32_t, std::int32_t>> slotsOf;  // per table read: its first and last slot
    for (std::size_t i = 0; i < tables.size(); ++i) {
        LineReader lines = LineReader::openFile(tables[i]);
        PropensityRunHead head;
        const PropensityCounts counts = readPropensityCounts(lines, pdbR, pdbL, head);
        // The best 10 of each of two chunks make 20 poses, not the best 10 of the whole file.
        if (head.top != "all") {
            fail(tables[i] + ": a run over the best " + head.top +
                 " of a chunk does not add up with other chunks\n");
        }
        if (i == 0) {
            // Later heads are compared with this one as text, so 5 and 5.0 count as different
            // cutoffs.
            first = head;
        } else if (head.cutoff != first.cutoff || head.energyColumn != first.energyColumn) {
            fail(tables[i] + ": the cutoff or the energy column differs from " + tables[0] + "\n");
        }
        // Chunks of one docking file cover disjoint slots; overlapping ones (the
        // same table given twice, say) would count conformations twice.
        for (std::size_t j = 0; j < i && counts.nbConf > 0; ++j) {
            const auto [from, to] = slotsOf[j];
            // Both ends belong to a range: 1-100 and 100-200 share slot 100, while 1-100 and
            // 101-200 pass.
            if (from >= 0 && counts.firstConf <= to && from <= counts.lastConf) {
                fail(tables[i] + ": slots " + std::to_string(counts.firstConf) + "-" +
                     std::to_string(counts.lastConf) + " overlap those of " + tables[j] + " (" +
                     std::to_string(from) + "-" + std::to_string(to) + "): conformations would be counted twice\n");
            }
        }
        // Added for a table without conformations too, so that index j means the same table in
        // both lists.
        slotsOf.emplace_back(counts.firstConf, counts.lastConf);
        addCounts(total, counts);
    }
    // Must come before first is used: without a table its strings are still empty.
    if (tables.empty()) fail("No propensity table to merge\n", exitUsage);
    settings.cutoff = std::strtof(first.cutoff.c_str(), nullptr);
    std::int64_t column = 0;
    settings.energyColumn = wholeNumber(first.energyColumn, column) ? static_cast<std::int32_t>(column) : 0;
    settings.topN = 0;
    PropensityAnalysis analysis(settings, pdbR, pdbL,
                                readAtomLines(structurePath(settings.pdbDir, settings.receptor), pdbR),
                                readAtomLines(structurePath(settings.pdbDir, settings.ligand), pdbL));
    analysis.addRun(total);
    analysis.finish(nullptr);
}

}  // namespace ostrel
