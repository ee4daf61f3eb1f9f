/*
 * Reads mmCIF text into a Structure and writes a Structure back out as mmCIF. On the way in,
 * mapAtomSite runs gemmi's grammar over the text, and the Collect actions, called as rules match,
 * share one AtomSiteReader: it gathers the tags, then fills a row value by value and hands it to
 * an AtomSiteMapper, whose finish() gives the result. The views held meanwhile point into the
 * caller's text, which must stay alive and unchanged during the parse. On the way out, formatMmcif
 * fills a gemmi loop, a flat list of strings in tag order, and prints it. Both directions report a
 * failed allocation as the same system error.
 */
#include "io/mmcif_io.h"

#include <gemmi/cif.hpp>
#include <gemmi/to_cif.hpp>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <optional>
#include <sstream>

#include "core/allocate.h"
#include "core/error.h"
#include "io/atom_site.h"

namespace ostrel {

namespace {

namespace pegtl = tao::pegtl;
namespace rules = gemmi::cif::rules;

// gemmi's CIF grammar with actions that hand each row of _atom_site to the
// mapper as views into the text, instead of building gemmi's Document, whose
// strings would cost twice the parse itself.
struct AtomSiteReader {
    AtomSiteReader(std::string_view t, const std::string& n) : text(t), name(n) {}

    // Not owned. The tags and row values are views into it, and failShortRow relies on that to
    // find a line number by pointer.
    std::string_view text;
    const std::string& name;
    int blocks = 0;
    int block = 0;  // the data block that holds _atom_site, from 1; 0: none yet
    bool inAtomSiteLoop = false;
    bool pairs = false;  // _atom_site given as tag-value pairs: one row
    // Carries the tag from the item_tag action to the item_value action that follows it.
    std::string_view pairTag;
    std::vector<std::string_view> tags;
    // The values of the row being filled. In a loop it is empty between rows, so a value left here
    // when the loop ends means a short row; for pairs it grows until the parse is over.
    std::vector<std::string_view> row;
    std::size_t rows = 0;  // rows handed over
    // Empty until the tag list is complete, as it is built from that list; still empty after the
    // parse means that no loop value was met.
    std::optional<AtomSiteMapper> mapper;

    // Whether _atom_site met here is read: only that of the first data block that has one.
    bool claimBlock() {
        // With _atom_site in blocks 2 and 3, block becomes 2 at the first tag met there; in block
        // 3 the test 2 == 3 fails and that table is skipped.
        if (block == 0) block = blocks;
        return block == blocks;
    }
    // The loop ends inside a row: named at its last value.
    [[noreturn]] void failShortRow() const {
        // Lines are not tracked during the parse: the line ends before the last value are counted,
        // on this failing path alone. The row must not be empty, which the caller checks.
        const long line = 1 + static_cast<long>(std::count(text.data(), row.back().data(), '\n'));
        failInput(name, line,
                  "_atom_site row " + std::to_string(rows + 1) + " has " + std::to_string(row.size()) + " of its " +
                      std::to_string(tags.size()) + " values");
    }
    void value(std::string_view v) {
        if (!mapper) mapper.emplace(tags, text, name);  // the tags are all known at the first value
        // A row is complete when it has as many values as there are tags; line ends play no part,
        // so a row may span several lines.
        row.push_back(v);
        if (row.size() < tags.size()) return;
        mapper->addRow(row);
        row.clear();
        ++rows;
    }
};

template <typename Input>
std::string_view viewOf(const Input& in) {
    // Nothing is copied: the view covers the matched characters as written, with any quotes still
    // around them.
    return std::string_view(in.begin(), in.size());
}

// Rules without a specialisation below have no action, so the rest of the file is checked for
// syntax but not stored.
template <typename Rule>
struct Collect : pegtl::nothing<Rule> {};

template <>
struct Collect<rules::datablockheading> {
    template <typename Input>
    static void apply(const Input&, AtomSiteReader& r) {
        // Counted at the heading, before the block's content is matched, so claimBlock sees the
        // number of the current block.
        ++r.blocks;
    }
};
template <>
struct Collect<rules::str_loop> {
    template <typename Input>
    static void apply(const Input&, AtomSiteReader& r) {
        r.inAtomSiteLoop = false;
    }
};
template <>
struct Collect<rules::loop_tag> {
    template <typename Input>
    static void apply(const Input& in, AtomSiteReader& r) {
        const std::string_view tag = viewOf(in);
        if (!r.inAtomSiteLoop && isAtomSiteTag(tag)) {
            if (!r.claimBlock()) return;
            // Tags already present come from an earlier loop or from pairs in this block; adding
            // to them would mix two tables in one row layout.
            if (!r.tags.empty()) throw pegtl::parse_error("_atom_site given twice", in);
            r.inAtomSiteLoop = true;
        }
        if (r.inAtomSiteLoop) r.tags.push_back(tag);
    }
};
template <>
struct Collect<rules::loop_value> {
    template <typename Input>
    static void apply(const Input& in, AtomSiteReader& r) {
        if (r.inAtomSiteLoop) r.value(viewOf(in));
    }
};
template <>
struct Collect<rules::loop> {
    template <typename Input>
    static void apply(const Input&, AtomSiteReader& r) {
        // The rule matches once the whole loop has been read, so values still waiting in the row
        // can no longer be completed.
        if (r.inAtomSiteLoop && !r.row.empty()) r.failShortRow();
        r.inAtomSiteLoop = false;
    }
};
template <>
struct Collect<rules::item_tag> {
    template <typename Input>
    static void apply(const Input& in, AtomSiteReader& r) {
        r.pairTag = viewOf(in);
        if (!isAtomSiteTag(r.pairTag)) return;
        if (!r.claimBlock()) {
            // The tag is dropped so that item_value does not take a value from a block that is not
            // read.
            r.pairTag = {};
            return;
        }
        // Further pairs are expected, one per column, so tags are an error here only when they
        // came from a loop.
        if (!r.tags.empty() && !r.pairs) throw pegtl::parse_error("_atom_site given twice", in);
        r.pairs = true;
    }
};
template <>
struct Collect<rules::item_value> {
    template <typename Input>
    static void apply(const Input& in, AtomSiteReader& r) {
        if (!isAtomSiteTag(r.pairTag)) return;
        // Tag and value are added together, which keeps tags and row the same length and in the
        // same order for the single row mapped after the parse.
        r.tags.push_back(r.pairTag);
        r.row.push_back(viewOf(in));
    }
};
template <>
struct Collect<rules::missing_value> {
    template <typename Input>
    static void apply(const Input& in, AtomSiteReader&) {
        // Thrown as a parse error so that mapAtomSite reports it with its line, like other syntax
        // errors.
        throw pegtl::parse_error("tag without value", in);
    }
};

Structure mapAtomSite(std::string_view text, const std::string& name) {
    AtomSiteReader reader(text, name);
    try {
        // The input refers to text without copying it, which is what makes the views taken by the
        // actions point into text itself.
        pegtl::memory_input<> in(text.data(), text.size(), name);
        pegtl::parse<rules::file, Collect, gemmi::cif::Errors>(in, reader);
    } catch (const pegtl::parse_error& e) {
        const long line = e.positions().empty() ? 0 : static_cast<long>(e.positions().front().line);
        failInput(name, line, "mmCIF syntax: " + std::string(e.message()));
    }
    // Pairs have no end mark of their own, so their one row is mapped here, when all of them have
    // been seen.
    if (reader.pairs) {
        reader.mapper.emplace(reader.tags, text, name);
        reader.mapper->addRow(reader.row);
    }
    if (!reader.mapper) fail(name + ": no ATOM rows in _atom_site\n");
    return reader.mapper->finish();
}

}  // namespace

Structure parseMmcif(std::string_view text, const std::string& name) {
    try {
        return mapAtomSite(text, name);
    } catch (const std::bad_alloc&) {
        failSystem("malloc", ENOMEM);
    }
}

namespace {

std::string trimmed(std::string_view text) { return std::string(trimBlanks(text)); }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The serial the PDB columns 7-11 stand for, hybrid-36 ("A0000" is 100000) included.
std::int64_t serialOf(const Structure& pdb, std::size_t a) {
    // A structure made in code may have no serial text; its numeric serial is used then.
    if (a >= pdb.serialText.size()) return pdb.idAtom[a];
    const std::string_view text(pdb.serialText[a].data());
    const bool upperCase = text.size() == 5 && text[0] >= 'A' && text[0] <= 'Z';
    const bool lowerCase = text.size() == 5 && text[0] >= 'a' && text[0] <= 'z';
    if (!upperCase && !lowerCase) return pdb.idAtom[a];
    const char first = upperCase ? 'A' : 'a';
    std::int64_t value = 0;
    for (const char c : text) {
        // Letters count from 10 and must be of the same case as the first; any other character
        // makes the field no hybrid-36 number, and the serial as read is kept.
        const int digit = isDigit(c) ? c - '0' : c >= first && c < first + 26 ? c - first + 10 : -1;
        if (digit < 0) return pdb.idAtom[a];
        value = value * 36 + digit;
    }
    constexpr std::int64_t span = 26LL * 36 * 36 * 36 * 36;  // of each letter case
    // "A0000" is 10 * 36^4 before the shift, hence 100000 after it. Lower case continues where
    // upper case stops: "a0000" is 100000 + 26 * 36^4 = 43770016.
    return value - 10LL * 36 * 36 * 36 * 36 + 100000 + (lowerCase ? span : 0);
}

// The element for type_symbol: as read, else from columns 13-14 of the name.
std::string elementOf(const Structure& pdb, std::size_t a) {
    std::string e = a < pdb.element.size() ? trimmed(pdb.element[a].data()) : "";
    if (!e.empty()) return e;
    const TextField<5>& name = pdb.atomName[a];
    if (name[0] == '\0' || name[1] == '\0') return {};
    // A blank or digit in column 13 leaves the element to column 14: " CA " gives C and "1HB "
    // gives H.
    if (name[0] == ' ' || isDigit(name[0])) return std::string(1, name[1]);
    if (std::strlen(name.data()) == 4 || name[1] == ' ') return std::string(1, name[0]);
    return std::string{name[0], name[1]};
}

std::string number(const char* format, double value) {
    char text[64];
    const int n = std::snprintf(text, sizeof text, format, value);
    // snprintf returns the length it wanted, which may exceed the buffer, so the count is held to
    // the 63 characters stored.
    return n > 0 ? std::string(text, std::min(static_cast<std::size_t>(n), sizeof text - 1)) : "?";
}

// The null mark must stay bare, since a quoted "?" or "." is ordinary text in CIF; real text goes
// through quote(), which adds quotes where they are needed.
std::string orNull(std::string text, const char* null) { return text.empty() ? null : gemmi::cif::quote(text); }

}  // namespace

std::string formatMmcif(const Structure& pdb, const std::string& blockName, const std::vector<double>* bFactor) {
    try {
        gemmi::cif::Document doc;
        std::string block = blockName;
        for (char& c : block) {
            // A block name ends at white space, so "my lig" becomes "my_lig". The test is per byte
            // and holds whether char is signed or not: a two-byte UTF-8 letter gives two
            // underscores.
            if (c <= ' ' || c > '~') c = '_';
        }
        doc.blocks.emplace_back(block.empty() ? "structure" : block);
        // The order here fixes the order of the 20 values added per atom below; a column added or
        // moved in one place must be changed in the other, or all values after it shift.
        gemmi::cif::Loop& loop = doc.blocks[0].init_mmcif_loop("_atom_site.", {"group_PDB",      "id",
                                                                               "type_symbol",    "label_atom_id",
                                                                               "label_alt_id",   "label_comp_id",
                                                                               "label_asym_id",  "label_entity_id",
                                                                               "label_seq_id",   "pdbx_PDB_ins_code",
                                                                               "Cartn_x",        "Cartn_y",
                                                                               "Cartn_z",        "occupancy",
                                                                               "B_iso_or_equiv", "auth_seq_id",
                                                                               "auth_comp_id",   "auth_asym_id",
                                                                               "auth_atom_id",   "pdbx_PDB_model_num"});
        std::vector<std::string>& v = loop.values;
        v.reserve(static_cast<std::size_t>(pdb.nbAtom) * loop.tags.size());
        for (const Residue& res : pdb.residues) {
            // A chain made in code may be the NUL character: blank, as '' says.
            const std::string chain = res.chain == '\0' ? "''" : orNull(trimmed(chainName(res)), "''");
            const std::string resName = orNull(trimmed(res.resName.data()), "?");
            const std::string seq = orNull(std::string(residueNumber(res)), "?");
            const char code = insertionCode(res);
            const std::string ins = code == ' ' ? "?" : gemmi::cif::quote(std::string(1, code));
            for (std::int32_t j = 0; j < res.nbAtom; ++j) {
                const std::size_t a = static_cast<std::size_t>(res.firstAtom + j);
                const std::string atom = orNull(trimmed(pdb.atomName[a].data()), "?");
                // The per-atom lists may be shorter than the atom count, so each is tested before
                // it is indexed and a missing entry gets its default.
                const char alt = a < pdb.altLoc.size() ? pdb.altLoc[a] : ' ';
                const double occupancy = a < pdb.occupancy.size() ? static_cast<double>(pdb.occupancy[a]) : 1.0;
                v.emplace_back("ATOM");
                v.emplace_back(std::to_string(serialOf(pdb, a)));
                v.emplace_back(orNull(elementOf(pdb, a), "?"));
                v.emplace_back(atom);
                v.emplace_back(alt == ' ' || alt == '\0' ? "." : gemmi::cif::quote(std::string(1, alt)));
                v.emplace_back(resName);
                v.emplace_back(chain);
                v.emplace_back("?");
                // No entity or sequence position is known, so the label columns hold nulls and the
                // residue number goes to auth_seq_id, which parseMmcif prefers.
                v.emplace_back(".");
                v.emplace_back(ins);
                v.emplace_back(number("%.3f", static_cast<double>(pdb.x[a])));
                v.emplace_back(number("%.3f", static_cast<double>(pdb.y[a])));
                v.emplace_back(number("%.3f", static_cast<double>(pdb.z[a])));
                v.emplace_back(number("%.6g", occupancy));
                if (bFactor != nullptr) {
                    // Indexed by atom without a test: the caller must supply a value for every
                    // atom index the residues refer to.
                    v.emplace_back(number("%.2f", (*bFactor)[a]));
                } else {
                    v.emplace_back(a < pdb.bFactor.size() ? number("%.2f", static_cast<double>(pdb.bFactor[a])) : "?");
                }
                v.emplace_back(seq);
                v.emplace_back(resName);
                v.emplace_back(chain);
                v.emplace_back(atom);
                // All atoms are written as model 1, whatever model they were read from.
                v.emplace_back("1");
            }
        }
        std::ostringstream out;
        gemmi::cif::write_cif_to_stream(out, doc, gemmi::cif::Style::Simple);
        return out.str();
    } catch (const std::bad_alloc&) {
        failSystem("malloc", ENOMEM);
    }
}

}  // namespace ostrel
