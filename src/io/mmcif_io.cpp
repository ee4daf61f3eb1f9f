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
#include <sstream>

#include "core/allocate.h"
#include "core/error.h"
#include "io/pdb_io.h"

namespace ostrel {

namespace {

namespace pegtl = tao::pegtl;
namespace rules = gemmi::cif::rules;

// _atom_site as the text holds it: gemmi's CIF grammar with actions that keep
// views into the text instead of building gemmi's Document, whose strings
// would cost twice the parse itself.
struct AtomSiteText {
    std::vector<std::string_view> tags;    // whole, "_atom_site.Cartn_x"
    std::vector<std::string_view> values;  // row after row, quotes included
    int blocks = 0;
    int block = 0;            // the data block that holds _atom_site, from 1; 0: none yet
    bool inAtomSiteLoop = false;
    std::string_view pairTag;  // the tag of the last tag-value pair
    bool pairs = false;        // _atom_site given as pairs (a one-row table)
};

bool sameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

constexpr std::string_view atomSitePrefix = "_atom_site.";

bool isAtomSiteTag(std::string_view tag) {
    return tag.size() > atomSitePrefix.size() && sameLetters(tag.substr(0, atomSitePrefix.size()), atomSitePrefix);
}

template <typename Input>
std::string_view viewOf(const Input& in) {
    return std::string_view(in.begin(), in.size());
}

template <typename Input>
void claimBlock(AtomSiteText& t, const Input& in) {
    if (t.block == 0) t.block = t.blocks;
    if (t.block != t.blocks) throw pegtl::parse_error("_atom_site in a second data block", in);
}

template <typename Rule>
struct Collect : pegtl::nothing<Rule> {};

template <>
struct Collect<rules::datablockname> {
    template <typename Input>
    static void apply(const Input&, AtomSiteText& t) {
        ++t.blocks;
    }
};
template <>
struct Collect<rules::str_global> {
    template <typename Input>
    static void apply(const Input&, AtomSiteText& t) {
        ++t.blocks;
    }
};
template <>
struct Collect<rules::str_loop> {
    template <typename Input>
    static void apply(const Input&, AtomSiteText& t) {
        t.inAtomSiteLoop = false;
    }
};
template <>
struct Collect<rules::loop_tag> {
    template <typename Input>
    static void apply(const Input& in, AtomSiteText& t) {
        const std::string_view tag = viewOf(in);
        if (!t.inAtomSiteLoop && isAtomSiteTag(tag)) {
            claimBlock(t, in);
            if (!t.tags.empty()) throw pegtl::parse_error("_atom_site given twice", in);
            t.inAtomSiteLoop = true;
        }
        if (t.inAtomSiteLoop) t.tags.push_back(tag);
    }
};
template <>
struct Collect<rules::loop_value> {
    template <typename Input>
    static void apply(const Input& in, AtomSiteText& t) {
        if (t.inAtomSiteLoop) t.values.push_back(viewOf(in));
    }
};
template <>
struct Collect<rules::loop> {
    template <typename Input>
    static void apply(const Input& in, AtomSiteText& t) {
        if (t.inAtomSiteLoop && t.values.size() % t.tags.size() != 0) {
            throw pegtl::parse_error("Wrong number of values in the loop", in);
        }
        t.inAtomSiteLoop = false;
    }
};
template <>
struct Collect<rules::item_tag> {
    template <typename Input>
    static void apply(const Input& in, AtomSiteText& t) {
        t.pairTag = viewOf(in);
        if (!isAtomSiteTag(t.pairTag)) return;
        claimBlock(t, in);
        if (!t.tags.empty() && !t.pairs) throw pegtl::parse_error("_atom_site given twice", in);
        t.pairs = true;
    }
};
template <>
struct Collect<rules::item_value> {
    template <typename Input>
    static void apply(const Input& in, AtomSiteText& t) {
        if (!isAtomSiteTag(t.pairTag)) return;
        t.tags.push_back(t.pairTag);
        t.values.push_back(viewOf(in));
    }
};
template <>
struct Collect<rules::missing_value> {
    template <typename Input>
    static void apply(const Input& in, AtomSiteText&) {
        throw pegtl::parse_error("tag without value", in);
    }
};

AtomSiteText collectAtomSite(std::string_view text, const std::string& name) {
    AtomSiteText t;
    t.values.reserve(text.size() / 4);  // about 4 bytes a value in atom rows
    try {
        pegtl::memory_input<> in(text.data(), text.size(), name);
        pegtl::parse<rules::file, Collect, gemmi::cif::Errors>(in, t);
    } catch (const pegtl::parse_error& e) {
        const long line = e.positions().empty() ? 0 : static_cast<long>(e.positions().front().line);
        failInput(name, line, "mmCIF syntax: " + std::string(e.message()));
    }
    return t;
}

// A value as its text means it: quotes and text-field markers removed.
std::string_view unquoted(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '\'' || v.front() == '"')) return v.substr(1, v.size() - 2);
    if (v.size() >= 3 && v.front() == ';') {
        v.remove_prefix(1);
        v.remove_suffix(1);  // the closing ';'
        if (!v.empty() && v.back() == '\n') v.remove_suffix(1);
        if (!v.empty() && v.back() == '\r') v.remove_suffix(1);
    }
    return v;
}

// "?" (unknown) and "." (inapplicable), unquoted: no value.
bool isNull(std::string_view v) { return v == "?" || v == "."; }

// The rows of _atom_site with its columns found by name.
class AtomSiteRows {
public:
    AtomSiteRows(const AtomSiteText& t, std::string_view text, const std::string& name)
        : t_(t), text_(text), name_(name) {}

    std::size_t count() const { return t_.tags.empty() ? 0 : t_.values.size() / t_.tags.size(); }

    // The column of _atom_site.TAG; -1 when there is none.
    int column(std::string_view tag) const {
        for (std::size_t i = 0; i < t_.tags.size(); ++i) {
            if (sameLetters(t_.tags[i].substr(atomSitePrefix.size()), tag)) return static_cast<int>(i);
        }
        return -1;
    }

    // The raw value; empty for a column that is not there.
    std::string_view raw(std::size_t row, int column) const {
        return column < 0 ? std::string_view() : t_.values[row * t_.tags.size() + static_cast<std::size_t>(column)];
    }
    bool has(std::size_t row, int column) const { return column >= 0 && !isNull(raw(row, column)); }
    std::string_view value(std::size_t row, int column) const { return unquoted(raw(row, column)); }
    // The first column that holds a value in this row, else -1.
    int firstOf(std::size_t row, int preferred, int fallback) const {
        return has(row, preferred) ? preferred : has(row, fallback) ? fallback : -1;
    }

    // The line of the text where the row's value stands.
    long lineOf(std::size_t row, int column) const {
        const std::string_view v = raw(row, column < 0 ? 0 : column);
        return 1 + static_cast<long>(std::count(text_.data(), v.data(), '\n'));
    }

    [[noreturn]] void failRow(std::size_t row, int column, const std::string& what) const {
        failInput(name_, lineOf(row, column), "_atom_site row " + std::to_string(row + 1) + ": " + what);
    }

    const std::string& name() const { return name_; }

private:
    const AtomSiteText& t_;
    std::string_view text_;
    const std::string& name_;
};

struct Columns {
    int group, id, element, labelAtom, authAtom, altId, labelComp, authComp, labelAsym, authAsym, labelSeq, authSeq,
        insCode, x, y, z, occupancy;
};

Columns findColumns(const AtomSiteRows& rows) {
    Columns c{rows.column("group_PDB"),          rows.column("id"),
              rows.column("type_symbol"),        rows.column("label_atom_id"),
              rows.column("auth_atom_id"),       rows.column("label_alt_id"),
              rows.column("label_comp_id"),      rows.column("auth_comp_id"),
              rows.column("label_asym_id"),      rows.column("auth_asym_id"),
              rows.column("label_seq_id"),       rows.column("auth_seq_id"),
              rows.column("pdbx_PDB_ins_code"),  rows.column("Cartn_x"),
              rows.column("Cartn_y"),            rows.column("Cartn_z"),
              rows.column("occupancy")};
    const std::pair<int, const char*> needed[] = {
        {c.x, "Cartn_x"},
        {c.y, "Cartn_y"},
        {c.z, "Cartn_z"},
        {std::max(c.authAsym, c.labelAsym), "auth_asym_id or label_asym_id"},
        {std::max(c.authSeq, c.labelSeq), "auth_seq_id or label_seq_id"},
        {std::max(c.authComp, c.labelComp), "auth_comp_id or label_comp_id"},
        {std::max(c.authAtom, c.labelAtom), "auth_atom_id or label_atom_id"},
    };
    for (const auto& [column, what] : needed) {
        if (column < 0) fail(rows.name() + ": _atom_site has no " + what + " column\n");
    }
    return c;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The whole value as a decimal number, finite, in single precision as the PDB
// reader rounds it (through double).
float readCoordinate(const AtomSiteRows& rows, std::size_t row, int column, const char* tag) {
    if (!rows.has(row, column)) rows.failRow(row, column, std::string(tag) + " is missing");
    const std::string_view text = rows.value(row, column);
    double read = 0;
    const std::string_view digits = text.substr(!text.empty() && text[0] == '+' ? 1 : 0);
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), read);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) {
        rows.failRow(row, column, std::string(tag) + " is not a number: " + ostrel::quoted(text));
    }
    const float value = static_cast<float>(read);
    if (!std::isfinite(value)) rows.failRow(row, column, std::string(tag) + " is not a finite number: " + ostrel::quoted(text));
    return value;
}

// Hybrid-36, as PDB files write serial numbers above 99,999 in five columns.
std::string hybrid36(std::int64_t n) {
    constexpr std::int64_t span = 26LL * 36 * 36 * 36 * 36;  // of each letter case
    constexpr std::int64_t firstLetter = 10LL * 36 * 36 * 36 * 36;
    const bool lower = n - 100000 >= span;
    std::int64_t value = n - 100000 - (lower ? span : 0) + firstLetter;
    const char* digits = lower ? "0123456789abcdefghijklmnopqrstuvwxyz" : "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::string text(5, ' ');
    for (int i = 4; i >= 0; --i, value /= 36) text[static_cast<std::size_t>(i)] = digits[value % 36];
    return text;
}

template <std::size_t N>
void copyText(text_field<N>& to, std::string_view from) {
    std::memcpy(to.data(), from.data(), from.size());
    to[from.size()] = '\0';
}

// A name that must fit its record field, checked before it is copied.
template <std::size_t N>
void copyName(text_field<N>& to, std::string_view from, const AtomSiteRows& rows, std::size_t row, int column,
              const char* what) {
    if (from.size() >= N) {
        rows.failRow(row, column, std::string(what) + " " + ostrel::quoted(from) + " is longer than " +
                                      std::to_string(N - 1) + " characters");
    }
    copyText(to, from);
}

// The element as columns 77-78 hold it: right-justified, upper case.
std::string elementColumns(std::string_view symbol) {
    std::string e;
    for (const char c : symbol) {
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) || e.size() == 2) break;
        e.push_back(upper(c));
    }
    return e.size() == 1 ? " " + e : e;
}

// Columns 13-16 of the atom name, as PDB files place it: from column 14 when
// the element has one letter that begins the name and the name has fewer than
// four characters (" CA ", " HG2"), else from column 13 ("HG21", "FE  ", "1HB ").
std::string atomNameColumns(std::string_view name, const std::string& element) {
    const bool letter = (name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z');
    const char lead = element.size() == 2 && element[0] == ' ' ? element[1]
                      : element.empty() && letter              ? upper(name[0])
                                                               : 0;
    std::string columns = lead != 0 && upper(name[0]) == lead && name.size() < 4 ? " " : "";
    columns.append(name);
    columns.resize(4, ' ');
    return columns;
}

struct Key {
    std::string chain;
    std::string idRes;
};

Key residueKey(const AtomSiteRows& rows, const Columns& c, std::size_t row) {
    Key key;
    const int asym = rows.firstOf(row, c.authAsym, c.labelAsym);
    if (asym < 0) rows.failRow(row, std::max(c.authAsym, c.labelAsym), "no chain (auth_asym_id, label_asym_id)");
    key.chain = rows.value(row, asym);
    if (key.chain.empty()) key.chain = " ";  // a blank chain, as column 22 holds it
    if (key.chain.size() > 6) {
        rows.failRow(row, asym, "chain name " + ostrel::quoted(key.chain) + " is longer than 6 characters");
    }
    const int seq = rows.firstOf(row, c.authSeq, c.labelSeq);
    if (seq < 0) rows.failRow(row, std::max(c.authSeq, c.labelSeq), "no residue number (auth_seq_id, label_seq_id)");
    const std::string_view number = rows.value(row, seq);
    // The insertion code belongs to the author's numbering.
    std::string_view code = seq == c.authSeq && rows.has(row, c.insCode) ? rows.value(row, c.insCode) : " ";
    if (code.size() != 1) rows.failRow(row, c.insCode, "insertion code " + ostrel::quoted(code) + " is not one character");
    if (number.size() > 8 || number.empty()) {
        rows.failRow(row, seq, "residue number " + ostrel::quoted(number) + " is not 1 to 8 characters");
    }
    key.idRes.assign(number.size() < 4 ? 4 - number.size() : 0, ' ');
    key.idRes.append(number).append(code);
    return key;
}

void storeRow(pdb_values& pdb, const AtomSiteRows& rows, const Columns& c, std::size_t row) {
    const Key key = residueKey(rows, c, row);
    const std::string chainText = key.chain.size() > 1 ? key.chain : std::string();
    bool opens = pdb.residues.empty();
    if (!opens) {
        const residue& last = pdb.residues.back();
        opens = std::string_view(last.idRes.data()) != key.idRes || last.chain != key.chain[0] ||
                std::string_view(last.longChain.data()) != chainText;
    }
    if (opens) {
        residue& res = pdb.residues.emplace_back();
        const int comp = rows.firstOf(row, c.authComp, c.labelComp);
        if (comp < 0) rows.failRow(row, std::max(c.authComp, c.labelComp), "no residue name (auth_comp_id, label_comp_id)");
        std::string resName(rows.value(row, comp));
        if (resName.size() < 3) resName.insert(0, 3 - resName.size(), ' ');
        copyName(res.resName, resName, rows, row, comp, "residue name");
        copyText(res.idRes, key.idRes);
        res.chain = key.chain[0];
        copyText(res.longChain, chainText);
        res.firstAtom = pdb.nbAtom;
    }

    const int atom = rows.firstOf(row, c.authAtom, c.labelAtom);
    if (atom < 0) rows.failRow(row, std::max(c.authAtom, c.labelAtom), "no atom name (auth_atom_id, label_atom_id)");
    const std::string_view atomName = rows.value(row, atom);
    if (atomName.empty() || atomName.size() > 4) {
        rows.failRow(row, atom, "atom name " + ostrel::quoted(atomName) + " is not 1 to 4 characters");
    }
    const std::string element = rows.has(row, c.element) ? elementColumns(rows.value(row, c.element)) : "";
    copyText(pdb.atomName.emplace_back(), atomNameColumns(atomName, element));
    copyText(pdb.element.emplace_back(), element);

    char alt = ' ';
    if (rows.has(row, c.altId)) {
        const std::string_view v = rows.value(row, c.altId);
        if (v.size() != 1) rows.failRow(row, c.altId, "alternate location " + ostrel::quoted(v) + " is not one character");
        alt = v[0];
    }
    pdb.altLoc.push_back(alt);

    // The serial as PDB columns 7-11 would hold it, read as the PDB reader reads them.
    std::int64_t serial = 0;
    const std::string_view id = rows.has(row, c.id) ? rows.value(row, c.id) : std::string_view();
    const auto [idEnd, idError] = std::from_chars(id.data(), id.data() + id.size(), serial);
    if (idError != std::errc() || idEnd != id.data() + id.size()) serial = 0;  // ids need not be numbers
    char columns[32];
    const bool hybrid = serial > 99999 && serial < 100000 + 2 * 26LL * 36 * 36 * 36 * 36;
    if (hybrid) {
        copyText(pdb.serialText.emplace_back(), hybrid36(serial));
    } else {
        const int n = std::snprintf(columns, sizeof columns, "%5lld", static_cast<long long>(serial));
        copyText(pdb.serialText.emplace_back(), n == 5 ? std::string_view(columns, 5) : "*****");
    }
    pdb.idAtom.push_back(static_cast<std::int32_t>(std::strtol(pdb.serialText.back().data(), nullptr, 10)));

    // Not a coordinate: a missing or unreadable occupancy counts as full, as in PDB columns 55-60.
    float occupancy = 1.0f;
    if (rows.has(row, c.occupancy)) {
        const std::string_view text = rows.value(row, c.occupancy);
        double value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error == std::errc() && end != text.data() && std::isfinite(value)) occupancy = static_cast<float>(value);
    }
    pdb.occupancy.push_back(occupancy);

    pdb.x.push_back(readCoordinate(rows, row, c.x, "Cartn_x"));
    pdb.y.push_back(readCoordinate(rows, row, c.y, "Cartn_y"));
    pdb.z.push_back(readCoordinate(rows, row, c.z, "Cartn_z"));
    ++pdb.residues.back().nbAtom;
    ++pdb.nbAtom;
}

pdb_values mapAtomSite(std::string_view text, const std::string& name) {
    const AtomSiteText t = collectAtomSite(text, name);
    const AtomSiteRows rows(t, text, name);
    pdb_values pdb = allocate_pdb(0);
    if (rows.count() > 0) {
        const Columns c = findColumns(rows);
        for (std::vector<float>* v : {&pdb.x, &pdb.y, &pdb.z, &pdb.occupancy}) v->reserve(rows.count());
        pdb.atomName.reserve(rows.count());
        pdb.element.reserve(rows.count());
        pdb.serialText.reserve(rows.count());
        pdb.idAtom.reserve(rows.count());
        pdb.altLoc.reserve(rows.count());
        for (std::size_t row = 0; row < rows.count(); ++row) {
            // Without group_PDB (gemmi convert writes none) every row is an atom.
            if (c.group >= 0 && !sameLetters(rows.value(row, c.group), "ATOM")) continue;
            if (pdb.nbAtom == std::numeric_limits<std::int32_t>::max()) rows.failRow(row, c.x, "too many atoms");
            storeRow(pdb, rows, c, row);
        }
    }
    if (pdb.nbAtom == 0) fail(name + ": no ATOM rows in _atom_site\n");
    completeStructure(pdb);
    return pdb;
}

}  // namespace

pdb_values parseMmcif(std::string_view text, const std::string& name) {
    try {
        return mapAtomSite(text, name);
    } catch (const std::bad_alloc&) {
        failSystem("malloc", ENOMEM);
    }
}

namespace {

std::string trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

// The serial the PDB columns 7-11 stand for, hybrid-36 included.
std::int64_t serialOf(const pdb_values& pdb, std::size_t a) {
    if (a >= pdb.serialText.size()) return pdb.idAtom[a];
    const std::string text = trimmed(pdb.serialText[a].data());
    if (text.size() != 5 || !((text[0] >= 'A' && text[0] <= 'Z') || (text[0] >= 'a' && text[0] <= 'z'))) {
        return pdb.idAtom[a];
    }
    const bool lower = text[0] >= 'a';
    std::int64_t value = 0;
    for (const char ch : text) {
        const char c = lower ? ch : static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
        if (isDigit(c)) {
            value = value * 36 + (c - '0');
        } else if (c >= 'a' && c <= 'z' && (lower ? ch >= 'a' : ch <= 'Z')) {
            value = value * 36 + (c - 'a' + 10);
        } else {
            return pdb.idAtom[a];
        }
    }
    constexpr std::int64_t span = 26LL * 36 * 36 * 36 * 36;
    return value - 10LL * 36 * 36 * 36 * 36 + 100000 + (lower ? span : 0);
}

// The element for type_symbol: as read, else from columns 13-14 of the name.
std::string elementOf(const pdb_values& pdb, std::size_t a) {
    std::string e = a < pdb.element.size() ? trimmed(pdb.element[a].data()) : "";
    if (!e.empty()) return e;
    const text_field<5>& name = pdb.atomName[a];
    if (name[0] == ' ' || isDigit(name[0])) return std::string(1, name[1]);
    if (std::strlen(name.data()) == 4 || name[1] == ' ') return std::string(1, name[0]);
    return std::string{name[0], name[1]};
}

std::string number(const char* format, double value) {
    char text[64];
    const int n = std::snprintf(text, sizeof text, format, value);
    return n > 0 ? std::string(text, std::min(static_cast<std::size_t>(n), sizeof text - 1)) : "?";
}

std::string orNull(std::string text, const char* null) { return text.empty() ? null : gemmi::cif::quote(text); }

}  // namespace

std::string formatMmcif(const pdb_values& pdb, const std::string& blockName, const std::vector<double>* bFactor) {
    try {
        gemmi::cif::Document doc;
        std::string block = blockName;
        for (char& c : block) {
            if (c <= ' ' || c > '~') c = '_';
        }
        doc.blocks.emplace_back(block.empty() ? "structure" : block);
        gemmi::cif::Loop& loop = doc.blocks[0].init_mmcif_loop(
            "_atom_site.", {"group_PDB",      "id",           "type_symbol",    "label_atom_id",
                            "label_alt_id",   "label_comp_id", "label_asym_id", "label_entity_id",
                            "label_seq_id",   "pdbx_PDB_ins_code", "Cartn_x",   "Cartn_y",
                            "Cartn_z",        "occupancy",    "B_iso_or_equiv", "auth_seq_id",
                            "auth_comp_id",   "auth_asym_id", "auth_atom_id",   "pdbx_PDB_model_num"});
        std::vector<std::string>& v = loop.values;
        v.reserve(static_cast<std::size_t>(pdb.nbAtom) * loop.tags.size());
        for (const residue& res : pdb.residues) {
            const std::string chain = orNull(trimmed(chainName(res)), "''");
            const std::string resName = orNull(trimmed(res.resName.data()), "?");
            const std::string seq = orNull(std::string(residueNumber(res)), "?");
            const char code = insertionCode(res);
            const std::string ins = code == ' ' ? "?" : gemmi::cif::quote(std::string(1, code));
            for (std::int32_t j = 0; j < res.nbAtom; ++j) {
                const std::size_t a = static_cast<std::size_t>(res.firstAtom + j);
                const std::string atom = orNull(trimmed(pdb.atomName[a].data()), "?");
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
                v.emplace_back(".");
                v.emplace_back(ins);
                v.emplace_back(number("%.3f", static_cast<double>(pdb.x[a])));
                v.emplace_back(number("%.3f", static_cast<double>(pdb.y[a])));
                v.emplace_back(number("%.3f", static_cast<double>(pdb.z[a])));
                v.emplace_back(number("%.6g", occupancy));
                v.emplace_back(bFactor != nullptr ? number("%.2f", (*bFactor)[a]) : "?");
                v.emplace_back(seq);
                v.emplace_back(resName);
                v.emplace_back(chain);
                v.emplace_back(atom);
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
