/*
 * Reads contact tables back into counts and sums those of several runs. sumContactTables passes
 * each table through readContactCounts, pairs it with one chunk that has the same conformations,
 * slots and top, and adds it to the total. Residues are found again by their text columns, so the
 * structures must be the ones the tables were written for. A table or chunk left without a partner
 * is an error, which keeps the sums from missing poses or counting them twice.
 */
#include "contacts/contact_merge.h"

#include <limits>
#include <map>
#include <string_view>

#include "core/error.h"
#include "io/table_head.h"
#include "io/text_fields.h"
#include "output/contact_table.h"
#include "output/interface_output.h"

namespace ostrel {

namespace {

constexpr std::string_view contactSuffix = "_contacts.tsv";

// The table's four residue columns of each residue, to its index; -1 for a
// key that two residues share (two models of one chain), which no row may use.
std::map<std::string, std::int32_t> residueKeys(const Structure& pdb) {
    std::map<std::string, std::int32_t> keys;
    for (std::size_t r = 0; r < pdb.residues.size(); ++r) {
        std::string key;
        appendResidueColumns(pdb.residues[r], key);
        const auto [at, added] = keys.emplace(key, static_cast<std::int32_t>(r));
        // emplace leaves an existing entry alone, so the first residue's index has to be
        // overwritten here. A third residue with the same key keeps it at -1.
        if (!added) at->second = -1;
    }
    return keys;
}

// Must give the same text as appendResidueColumns, or no lookup succeeds: four fields with tabs
// between them and none at the end. The caller has to make sure that from + 3 is a valid index.
std::string joined(const std::vector<std::string_view>& fields, std::size_t from) {
    std::string key;
    for (std::size_t i = from; i < from + 4; ++i) key += (i > from ? "\t" : "") + std::string(fields[i]);
    return key;
}

std::string inWords(const std::vector<std::string_view>& fields, std::size_t from) {
    std::string words;
    for (std::size_t i = from; i < from + 4; ++i) {
        if (fields[i].empty()) continue;
        words += (words.empty() ? "" : " ") + std::string(fields[i]);
    }
    return words;
}

}  // namespace

bool isContactTable(const std::string& path) {
    // Without the size test, the subtraction would wrap around for a path shorter than the suffix
    // and substr would throw.
    return path.size() >= contactSuffix.size() &&
           std::string_view(path).substr(path.size() - contactSuffix.size()) == contactSuffix;
}

ContactCounts readContactCounts(LineReader& lines, const Structure& pdbR, const Structure& pdbL,
                                ContactTableHead& head) {
    auto bad = [&](const std::string& what) { failInput(lines.name(), lines.lineNumber(), what); };
    ContactCounts counts;
    bool haveRule = false;
    CountedSlots counted;
    // A reused head could otherwise pass the completeness test below with values from an earlier
    // table.
    head = {};
    std::string_view line = readTableHead(lines, [&](std::string_view key, std::string_view value) {
        // CountedSlots gets the first look at each key; a key that neither it nor the branches
        // below know is ignored.
        if (counted.take(lines, key, value)) return;
        if (key == "energy column") {
            head.energyColumn = value;
        } else if (key == "top") {
            head.top = value;
        } else if (key == "contact") {
            // Counts made under another definition of contact cannot be added to these.
            if (value != contactRule) bad("another contact rule: " + quoted(value));
            haveRule = true;
        }
    });
    if (!counted.complete() || head.energyColumn.empty() || head.top.empty() || !haveRule) {
        bad("the head lacks one of conformations counted, slots, energy column, top, contact");
    }
    counted.checkFit(lines);
    counts.nbConf = counted.nbConf;
    counts.firstConf = counted.firstConf(), counts.lastConf = counted.lastConf();
    const std::string_view header(contactHeader);
    if (line != header.substr(0, header.size() - 1)) bad("expected the header line " + quoted(contactHeader));

    const std::map<std::string, std::int32_t> recKeys = residueKeys(pdbR), ligKeys = residueKeys(pdbL);
    // Remembers where each pair first stood, so that a repeat is reported with that line instead
    // of overwriting its count.
    std::map<ContactPair, long> lineOf;
    auto residueOf = [&](const std::map<std::string, std::int32_t>& keys, const std::vector<std::string_view>& fields,
                         std::size_t from, const char* side) {
        const auto at = keys.find(joined(fields, from));
        if (at == keys.end())
            bad(std::string("no ") + side + " residue " + inWords(fields, from) + " in the structure");
        if (at->second < 0) {
            bad(std::string(side) + " residue " + inWords(fields, from) +
                " names more than one residue of the structure");
        }
        return at->second;
    };
    while (lines.next(line)) {
        const std::vector<std::string_view> fields = tabFields(line);
        if (fields.size() != 10) bad("expected 10 tab-separated fields");
        const ContactPair pair{residueOf(recKeys, fields, 0, "receptor"), residueOf(ligKeys, fields, 4, "ligand")};
        std::int64_t n = 0;
        // A pose counts a pair at most once, so with 40 conformations a count of 41 is impossible.
        // The tenth field, the fraction, is not read, since contactMapOf derives it from the count
        // again.
        if (!wholeNumber(fields[8], n) || n < 1 || n > counts.nbConf) bad("count is not a whole number from 1 to N");
        const auto [at, added] = lineOf.emplace(pair, lines.lineNumber());
        if (!added) bad("the pair of line " + std::to_string(at->second) + " again");
        counts.pairs[pair] = n;
    }
    return counts;
}

ContactCounts sumContactTables(const Structure& pdbR, const Structure& pdbL, const std::vector<std::string>& tables,
                               const std::vector<ChunkRun>& chunks, const std::string& energyColumn) {
    ContactCounts total;
    // Giving no contact tables at all is allowed; once there is one, every chunk needs its own.
    if (tables.empty()) return total;
    std::vector<std::string> matched(chunks.size());  // per chunk: its contact table
    for (const std::string& table : tables) {
        LineReader lines = LineReader::openFile(table);
        ContactTableHead head;
        const ContactCounts counts = readContactCounts(lines, pdbR, pdbL, head);
        // One table is a whole run, the best N included; chunks' best N are not the best N of all.
        if (head.top != "all" && (tables.size() > 1 || chunks.size() > 1)) {
            fail(table + ": a run over the best " + head.top + " of a chunk does not add up with other chunks\n");
        }
        if (head.energyColumn != energyColumn) {
            fail(table + ": energy column " + head.energyColumn + ", the propensity tables' " + energyColumn + "\n");
        }
        // Looks for the first chunk with the same run data that is still free. The test for free
        // lets two chunks with equal data, such as two without conformations, each take a table of
        // their own.
        std::size_t c = 0;
        while (c < chunks.size() &&
               !(chunks[c].nbConf == counts.nbConf && chunks[c].firstConf == counts.firstConf &&
                 chunks[c].lastConf == counts.lastConf && chunks[c].top == head.top && matched[c].empty())) {
            ++c;
        }
        if (c == chunks.size()) {
            fail(table + ": no propensity table of the same run (" + std::to_string(counts.nbConf) +
                 " conformations counted, slots " +
                 (counts.nbConf > 0 ? std::to_string(counts.firstConf) + "-" + std::to_string(counts.lastConf)
                                    : "none") +
                 (head.top != "all" ? ", the best " + head.top : "") + ")\n");
        }
        matched[c] = table;
        addContactCounts(total, counts);
    }
    // Every table has found a chunk by now; this is the reverse check. With three chunks and two
    // tables, the chunk left over is named.
    for (std::size_t c = 0; c < chunks.size(); ++c) {
        if (matched[c].empty()) {
            fail(chunks[c].table +
                 ": no contact table of the same run among the tables: the sums would miss its poses\n");
        }
    }
    return total;
}

}  // namespace ostrel
