/*
 * Sums the propensity tables of several runs over one receptor and ligand and writes the output
 * files of a single run over all their conformations. readPropensityCounts turns one table into
 * counts and a head, holding each row against the rows the table writer would give the two
 * structures. mergePropensityTables sets contact tables apart, refuses tables that do not add up,
 * and sums the rest. It then rebuilds the settings from the first table's head, and a
 * PropensityAnalysis over those settings and the total writes the results. The contact tables are
 * summed before that analysis finishes, and their map is written after it.
 */
#include "propensity/propensity_merge.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <limits>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "contacts/contact_map_analysis.h"
#include "contacts/contact_merge.h"
#include "quality/quality_analysis.h"
#include "core/error.h"
#include "io/structure_io.h"
#include "io/table_head.h"
#include "io/text_fields.h"
#include "output/propensity_table.h"
#include "values/energy_values.h"

namespace ostrel {

namespace {

// What follows "OUT/REC-LIG" in the name of each file a -propensity run writes.
const char* const propensitySuffixes[] = {
    "_propensity.tsv", "_rec_propensity.pdb", "_lig_propensity.pdb", "_rec_propensity.cif", "_lig_propensity.cif",
    "_propensity.pml", "_propensity.cxc",     "_propensity.svg",     "_contacts.tsv",       "_contacts.svg"};

// The first five fields of every row the table writer gives these molecules.
std::vector<std::string> expectedKeys(const Structure& pdbR, const Structure& pdbL) {
    // The keys are cut from the text of the real table writer, run on zero counts, so a change in
    // how it prints a residue reaches the reader without a second format to keep in step. The
    // empty vectors stand for fraction and NIP, which are empty too when N is 0.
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
        // Each pass moves cut just past the next tab, so the key holds five fields and the tab
        // that closes the fifth. That last tab matters for the prefix comparison in
        // readPropensityCounts: without it a longer fifth field would still match.
        for (int i = 0; i < 5; ++i) cut = row.find('\t', cut) + 1;
        keys.emplace_back(row.substr(0, cut));
        at = end + 1;
    }
    return keys;
}

// A field as a message shows it: as it stands when it is plain text, else quoted.
std::string shown(std::string_view field) {
    // A blank, a control character or a byte outside ASCII makes the field quoted, so it can be
    // seen in the message. The test holds whether char is signed or not: such a high byte is
    // either negative or above 0x7f.
    const bool plain =
        !field.empty() && std::all_of(field.begin(), field.end(), [](char c) { return c > ' ' && c < 0x7f; });
    return plain ? std::string(field) : quoted(field);
}

// "receptor residue A PHE 2": the first five fields of a row in words
// (withSide false leaves out "receptor residue").
std::string residueWords(const std::vector<std::string_view>& f, bool withSide = true) {
    std::string out;
    if (withSide) {
        out = (f[0] == "rec"   ? std::string("receptor")
               : f[0] == "lig" ? std::string("ligand")
                               : shown(f[0])) +
              " residue ";
    }
    // Needs at least five fields. An empty second field leaves no double blank, and the fifth is
    // joined to the fourth without one: 52 and A read 52A.
    if (!f[1].empty()) out += shown(f[1]) + " ";
    return out + shown(f[2]) + " " + shown(f[3]) + (f[4].empty() ? "" : shown(f[4]));
}

std::string slotText(const SlotRange& r) { return std::to_string(r.first) + "-" + std::to_string(r.last); }

// The ranges of every table, sorted, those that meet joined into one.
std::vector<SlotRange> joinedSlots(std::vector<SlotRange> all) {
    // Once sorted by first slot, a range can only meet the last one joined. Thus 1-100, 101-200
    // and 301-400 become 1-200 and 301-400. The sum is taken in 64 bits because last + 1 would
    // overflow at the highest 32-bit slot, and the maximum keeps a range lying inside the former
    // one from shortening it.
    std::sort(all.begin(), all.end(), [](const SlotRange& a, const SlotRange& b) { return a.first < b.first; });
    std::vector<SlotRange> joined;
    for (const SlotRange& r : all) {
        if (!joined.empty() && std::int64_t{joined.back().last} + 1 >= r.first) {
            joined.back().last = std::max(joined.back().last, r.last);
        } else {
            joined.push_back(r);
        }
    }
    return joined;
}

}  // namespace

PropensityCounts readPropensityCounts(LineReader& lines, const Structure& pdbR, const std::string& recName,
                                      const Structure& pdbL, const std::string& ligName, PropensityRunHead& head) {
    auto bad = [&](const std::string& what) { failInput(lines.name(), lines.lineNumber(), what); };
    PropensityCounts counts;
    counts.receptor.assign(pdbR.residues.size(), 0);
    counts.ligand.assign(pdbL.residues.size(), 0);
    CountedSlots counted;
    // Reset first, so that nothing of an earlier table stays in a head the caller uses again.
    head = {};
    std::string_view line = readTableHead(lines, [&](std::string_view key, std::string_view value) {
        // CountedSlots sees each key first and keeps the ones it knows. A key that nobody takes is
        // passed over, so further head lines do not stop the reading.
        if (counted.take(lines, key, value)) return;
        if (key == "cutoff") {
            head.cutoff = value;
        } else if (key == "energy column") {
            head.energyColumn = value;
        } else if (key == "top") {
            head.top = value;
        } else if (key.substr(0, 7) == "ROC AUC") {
            head.hasAuc = true;
        }
    });
    if (!counted.complete() || head.cutoff.empty() || head.energyColumn.empty() || head.top.empty()) {
        bad("the head lacks one of conformations counted, slots, cutoff, energy column, top");
    }
    // Only the range is tested here and the number is dropped, as the head keeps the text. The
    // upper limit is what lets mergePropensityTables cast both values to 32 bits without loss.
    std::int64_t setting = 0;
    const bool named = head.energyColumn == "none" || head.energyColumn == zdockEnergyColumn;
    if (!named && !(wholeNumber(head.energyColumn, setting) && setting >= 1 &&
                    setting <= std::numeric_limits<std::int32_t>::max())) {
        bad("the energy column is neither none nor a whole number: " + quoted(head.energyColumn));
    }
    if (head.top != "all" &&
        !(wholeNumber(head.top, setting) && setting >= 1 && setting <= std::numeric_limits<std::int32_t>::max())) {
        bad("top is neither all nor a whole number: " + quoted(head.top));
    }
    counted.checkFit(lines);
    counts.nbConf = counted.nbConf;
    head.slots = counted.slots;
    counts.firstConf = counted.firstConf(), counts.lastConf = counted.lastConf();
    // The constant ends with the line break, which a line from the reader does not have, so its
    // last character is left out.
    if (line != std::string_view(propensityHeader).substr(0, std::string_view(propensityHeader).size() - 1)) {
        bad("expected the header line " + quoted(propensityHeader));
    }
    const std::vector<std::string> keys = expectedKeys(pdbR, pdbL);
    // Rows run through the receptor's residues and then the ligand's. With 120 receptor residues,
    // row 119 is the receptor's last and row 120 is ligand residue 0.
    const std::size_t recRows = pdbR.residues.size();
    for (std::size_t row = 0; row < keys.size(); ++row) {
        if (!lines.next(line)) bad("the table ends before the row of every residue");
        const std::vector<std::string_view> fields = tabFields(line);
        if (fields.size() != 8) bad("expected 8 tab-separated fields");
        if (line.substr(0, keys[row].size()) != keys[row]) {
            const std::vector<std::string_view> want = tabFields(keys[row]);
            // The wanted residue names its side only when the table's row is of the other side, as
            // when the table has fewer receptor rows than the structure.
            bad(residueWords(fields) + " in the table, " + residueWords(want, fields[0] != want[0]) +
                " in the structure " + (row < recRows ? recName : ligName));
        }
        std::int64_t n = 0;
        // A conformation counts a residue at most once, so a count above N cannot belong to this
        // head and would give a fraction above 1.
        if (!wholeNumber(fields[5], n) || n > counts.nbConf) bad("count is not a whole number up to N");
        (row < recRows ? counts.receptor[row] : counts.ligand[row - recRows]) = n;
    }
    // Without this a table of a longer ligand would pass whenever its leading residues are those
    // of this one.
    if (lines.next(line)) bad("a row beyond the residues of both structures");
    return counts;
}

// settings is taken by value because the cutoff, energy column and top are overwritten below with
// those of the tables.
std::string mergePropensityTables(RunSettings settings, const std::vector<std::string>& given) {
    std::vector<std::string> tables, contactTables;
    for (const std::string& table : given) (isContactTable(table) ? contactTables : tables).push_back(table);
    if (tables.empty()) fail("No propensity table to merge\n", exitUsage);
    // Every output is replaced whole: refuse before reading anything when a
    // table is missing, when an output would be written over a table still to
    // be read, or cannot be written at all.
    for (const std::string& table : given) {
        if (!fileExists(table)) fail("No such file: " + table + "\n");
    }
    checkWritableDirectory(settings.outputDir);
    // The list has both the .pdb and the .cif copies, though a molecule gets one of the two, so
    // the refusal does not hang on which format will be written.
    for (const char* suffix : propensitySuffixes) {
        const std::string output = pairFileName(settings, suffix);
        for (const std::string& table : given) {
            if (sameFile(output, table)) {
                fail("Refusing to write " + output + ": it is the input table " + table + "\n");
            }
        }
    }
    const std::string recName = structurePath(settings.pdbDir, settings.receptor);
    const std::string ligName = structurePath(settings.pdbDir, settings.ligand);
    const Structure pdbR = readStructure(settings.pdbDir, settings.receptor);
    const Structure pdbL = readStructure(settings.pdbDir, settings.ligand);
    std::string notes;
    std::unique_ptr<QualityAnalysis> quality;
    if (!settings.nativeFile.empty()) {
        quality = std::make_unique<QualityAnalysis>(settings, pdbR, pdbL);
        notes += quality->warnings();
    }
    PropensityCounts total;
    // addCounts needs molecules of the same size on both sides, so the total is sized before the
    // first table is added.
    total.receptor.assign(pdbR.residues.size(), 0);
    total.ligand.assign(pdbL.residues.size(), 0);
    PropensityRunHead first;
    std::vector<std::vector<SlotRange>> slotsOf;  // per table read
    std::vector<std::string> withAuc;
    std::vector<ChunkRun> chunks;
    for (std::size_t i = 0; i < tables.size(); ++i) {
        LineReader lines = LineReader::openFile(tables[i]);
        PropensityRunHead head;
        const PropensityCounts counts = readPropensityCounts(lines, pdbR, recName, pdbL, ligName, head);
        // One table is a whole run, the best N included; chunks' best N are not the best N of all.
        if (head.top != "all" && tables.size() > 1) {
            fail(tables[i] + ": a run over the best " + head.top + " of a chunk does not add up with other chunks\n");
        }
        // Cutoffs and energy columns are compared as written, so 10 and 10.0 would count as
        // different settings.
        if (i == 0) {
            first = head;
        } else if (head.cutoff != first.cutoff) {
            fail(tables[i] + ": cutoff " + head.cutoff + " here, " + first.cutoff + " in " + tables[0] +
                 ": runs with other settings do not add up\n");
        } else if (head.energyColumn != first.energyColumn) {
            fail(tables[i] + ": energy column " + head.energyColumn + " here, " + first.energyColumn + " in " +
                 tables[0] + ": runs with other settings do not add up\n");
        }
        // Chunks of one docking file cover slots apart; overlapping ones (the
        // same table given twice, say) would count conformations twice.
        for (std::size_t j = 0; j < i; ++j) {
            for (const SlotRange& mine : head.slots) {
                for (const SlotRange& theirs : slotsOf[j]) {
                    // Both ends belong to a range: 1-100 and 100-200 share slot 100 and are
                    // refused, 1-100 and 101-200 pass. Looking back at earlier tables only
                    // compares each pair once.
                    if (mine.first <= theirs.last && theirs.first <= mine.last) {
                        fail(tables[i] + ": slots " + slotText(mine) + " overlap those of " + tables[j] + " (" +
                             slotText(theirs) + "): conformations would be counted twice\n");
                    }
                }
            }
        }
        slotsOf.push_back(head.slots);
        if (head.hasAuc) withAuc.push_back(tables[i]);
        chunks.push_back({tables[i], counts.nbConf, counts.firstConf, counts.lastConf, head.top});
        addCounts(total, counts);
    }
    if (!withAuc.empty() && !quality) {
        const std::string more =
            withAuc.size() > 1 ? " and " + std::to_string(withAuc.size() - 1) + " more tables" : "";
        notes +=
            withAuc[0] + more + ": ROC AUC lines left out of the merged table; give -native FILE to compute them\n";
    }
    // Read whole before anything is written.
    const ContactCounts contacts = sumContactTables(pdbR, pdbL, contactTables, chunks, first.energyColumn);
    settings.cutoff = std::strtof(first.cutoff.c_str(), nullptr);
    std::int64_t value = 0;
    // A text that is no number gives 0: energy column 11 stays 11 and none becomes 0, as top all
    // does below. The ZDOCK column name also gives 0, and the zdock flag tells it from none.
    settings.energyColumn = wholeNumber(first.energyColumn, value) ? static_cast<std::int32_t>(value) : 0;
    settings.topN = wholeNumber(first.top, value) ? static_cast<std::int32_t>(value) : 0;
    settings.zdock = first.energyColumn == zdockEnergyColumn;
    std::vector<SlotRange> all;
    for (const std::vector<SlotRange>& slots : slotsOf) all.insert(all.end(), slots.begin(), slots.end());
    // The analysis keeps references to settings and both structures and a pointer to the native
    // interface. The settings must therefore be final by now, and quality, declared earlier, is
    // destroyed after the analysis.
    PropensityAnalysis analysis(settings, pdbR, pdbL, readAtomLines(recName, pdbR), readAtomLines(ligName, pdbL),
                                quality ? &quality->nativeInterface() : nullptr);
    analysis.addRun(total);
    const std::vector<SlotRange> slots = joinedSlots(std::move(all));
    // Must come before finish. Chunks 1-100 and 201-300 would otherwise be given as the span from
    // the lowest to the highest counted slot, hiding the gap between them.
    analysis.setSlots(slots);
    analysis.finish(nullptr);
    if (!contactTables.empty()) {
        // Outlined as a direct run against the same native outlines them.
        const std::optional<std::vector<ContactPair>> native =
            quality ? std::optional(contactPairsOf(quality->reference().nativeContacts)) : std::nullopt;
        writeContactMap(contactMapOf(contacts, settings, native ? &*native : nullptr, &slots), settings, pdbR, pdbL);
    }
    return notes;
}

}  // namespace ostrel
