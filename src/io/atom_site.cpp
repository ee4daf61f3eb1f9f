#include "io/atom_site.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "core/allocate.h"
#include "core/error.h"
#include "io/pdb_io.h"

namespace ostrel {

namespace {

constexpr std::string_view prefix = "_atom_site.";

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool sameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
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

// An empty view may hold no pointer at all, which memcpy must not be given.
template <std::size_t N>
void copyText(TextField<N>& to, std::string_view from) {
    if (!from.empty()) std::memcpy(to.data(), from.data(), from.size());
    to[from.size()] = '\0';
}

// Hybrid-36, as PDB files write serial numbers above 99,999 in five columns.
std::string hybrid36(std::int64_t n) {
    constexpr std::int64_t span = 26LL * 36 * 36 * 36 * 36;  // of each letter case
    constexpr std::int64_t firstLetter = 10LL * 36 * 36 * 36 * 36;
    const bool small = n - 100000 >= span;
    std::int64_t value = n - 100000 - (small ? span : 0) + firstLetter;
    const char* digits = small ? "0123456789abcdefghijklmnopqrstuvwxyz" : "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::string text(5, ' ');
    for (int i = 4; i >= 0; --i, value /= 36) text[static_cast<std::size_t>(i)] = digits[value % 36];
    return text;
}

// text right-justified in width characters (more when it is longer), into to.
std::string_view rightJustified(std::string_view text, std::size_t width, char (&to)[16]) {
    const std::size_t pad = text.size() < width ? width - text.size() : 0;
    std::memset(to, ' ', pad);
    if (!text.empty()) std::memcpy(to + pad, text.data(), text.size());
    return std::string_view(to, pad + text.size());
}

// The element as columns 77-78 hold it: right-justified, upper case.
std::string elementColumns(std::string_view symbol) {
    std::string e;
    for (const char c : symbol) {
        if (!isLetter(c) || e.size() == 2) break;
        e.push_back(upper(c));
    }
    return e.size() == 1 ? " " + e : e;
}

// Columns 13-16 of the atom name, as PDB files place it: from column 14 when
// the element has one letter that begins the name and the name has fewer than
// four characters (" CA ", " HG2"), else from column 13 ("HG21", "FE  ", "1HB ").
std::string atomNameColumns(std::string_view name, const std::string& element) {
    const char lead = element.size() == 2 && element[0] == ' ' ? element[1]
                      : element.empty() && isLetter(name[0])   ? upper(name[0])
                                                               : 0;
    std::string columns = lead != 0 && upper(name[0]) == lead && name.size() < 4 ? " " : "";
    columns.append(name);
    columns.resize(4, ' ');
    return columns;
}

}  // namespace

bool isAtomSiteTag(std::string_view tag) {
    return tag.size() > prefix.size() && sameLetters(tag.substr(0, prefix.size()), prefix);
}

// One row with the means to read its values and to name it in a message.
struct AtomSiteMapper::Row {
    const std::vector<std::string_view>& values;
    std::size_t index;  // from 0
    std::string_view text;
    const std::string& name;

    std::string_view raw(int column) const {
        return column < 0 ? std::string_view() : values[static_cast<std::size_t>(column)];
    }
    bool has(int column) const { return column >= 0 && !isNull(raw(column)); }
    std::string_view value(int column) const { return unquoted(raw(column)); }
    // The first of two columns that holds a value in this row, else -1.
    int firstOf(int preferred, int fallback) const {
        return has(preferred) ? preferred : has(fallback) ? fallback : -1;
    }
    [[noreturn]] void fail(int column, const std::string& what) const {
        const std::string_view v = raw(column < 0 ? 0 : column);
        const long line = 1 + static_cast<long>(std::count(text.data(), v.data(), '\n'));
        failInput(name, line, "_atom_site row " + std::to_string(index + 1) + ": " + what);
    }
    // A value the record cannot do without, from the first column that has one.
    std::string_view needed(int preferred, int fallback, const char* what) const {
        const int column = firstOf(preferred, fallback);
        if (column < 0) fail(std::max(preferred, fallback), std::string("no ") + what);
        return value(column);
    }
    // The whole value as a decimal number, finite, in single precision as the PDB
    // reader rounds it (through double).
    float coordinate(int column, const char* tag) const {
        if (!has(column)) fail(column, std::string(tag) + " is missing");
        const std::string_view given = value(column);
        const std::string_view digits = given.substr(!given.empty() && given[0] == '+' ? 1 : 0);
        double read = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), read);
        if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) {
            fail(column, std::string(tag) + " is not a number: " + quoted(given));
        }
        const float result = static_cast<float>(read);
        if (!std::isfinite(result)) fail(column, std::string(tag) + " is not a finite number: " + quoted(given));
        return result;
    }
};

AtomSiteMapper::AtomSiteMapper(std::vector<std::string_view> tags, std::string_view text, const std::string& name)
    : tags_(std::move(tags)), text_(text), name_(name), pdb_(allocate_pdb(0)) {
    auto column = [&](std::string_view tag) {
        for (std::size_t i = 0; i < tags_.size(); ++i) {
            // A loop may mix in tags of other categories, shorter ones too.
            if (isAtomSiteTag(tags_[i]) && sameLetters(tags_[i].substr(prefix.size()), tag)) return static_cast<int>(i);
        }
        return -1;
    };
    c_ = {column("group_PDB"),         column("id"),           column("type_symbol"),
          column("label_atom_id"),     column("auth_atom_id"), column("label_alt_id"),
          column("label_comp_id"),     column("auth_comp_id"), column("label_asym_id"),
          column("auth_asym_id"),      column("label_seq_id"), column("auth_seq_id"),
          column("pdbx_PDB_ins_code"), column("Cartn_x"),      column("Cartn_y"),
          column("Cartn_z"),           column("occupancy"),    column("B_iso_or_equiv")};
    const std::pair<int, const char*> needed[] = {
        {c_.x, "Cartn_x"},
        {c_.y, "Cartn_y"},
        {c_.z, "Cartn_z"},
        {std::max(c_.authAsym, c_.labelAsym), "auth_asym_id or label_asym_id"},
        {std::max(c_.authSeq, c_.labelSeq), "auth_seq_id or label_seq_id"},
        {std::max(c_.authComp, c_.labelComp), "auth_comp_id or label_comp_id"},
        {std::max(c_.authAtom, c_.labelAtom), "auth_atom_id or label_atom_id"},
    };
    for (const auto& [index, what] : needed) {
        if (index < 0) fail(name_ + ": _atom_site has no " + what + " column\n");
    }
    // Rows of atoms take some 60 to 100 bytes each.
    const std::size_t rows = text.size() / 64;
    for (std::vector<float>* v : {&pdb_.x, &pdb_.y, &pdb_.z, &pdb_.occupancy, &pdb_.bFactor}) v->reserve(rows);
    pdb_.atomName.reserve(rows);
    pdb_.element.reserve(rows);
    pdb_.serialText.reserve(rows);
    pdb_.idAtom.reserve(rows);
    pdb_.altLoc.reserve(rows);
}

void AtomSiteMapper::addRow(const std::vector<std::string_view>& values) {
    const Row row{values, rows_++, text_, name_};
    // Without group_PDB (gemmi convert writes none) every row is an atom.
    if (c_.group >= 0 && !sameLetters(row.value(c_.group), "ATOM")) return;
    if (pdb_.nbAtom == std::numeric_limits<std::int32_t>::max()) row.fail(c_.x, "too many atoms");
    storeRow(row);
}

void AtomSiteMapper::storeRow(const Row& row) {
    std::string_view chain = row.needed(c_.authAsym, c_.labelAsym, "chain (auth_asym_id, label_asym_id)");
    if (chain.empty()) chain = " ";  // a blank chain, as column 22 holds it
    if (chain.size() >= sizeof(Residue::longChain)) {
        row.fail(row.firstOf(c_.authAsym, c_.labelAsym), "chain name " + quoted(chain) + " is longer than " +
                                                             std::to_string(sizeof(Residue::longChain) - 1) +
                                                             " characters");
    }
    const int seq = row.firstOf(c_.authSeq, c_.labelSeq);
    const std::string_view number = row.needed(c_.authSeq, c_.labelSeq, "residue number (auth_seq_id, label_seq_id)");
    // The insertion code belongs to the author's numbering.
    const std::string_view code = seq == c_.authSeq && row.has(c_.insCode) ? row.value(c_.insCode) : " ";
    if (code.size() != 1) row.fail(c_.insCode, "insertion code " + quoted(code) + " is not one character");
    if (number.empty() || number.size() > 8) {
        row.fail(seq, "residue number " + quoted(number) + " is not 1 to 8 characters");
    }
    // The key as PDB columns 23-27 hold it: the number right-justified in 4, the code.
    char key[16];
    const std::size_t keyLength = rightJustified(number, 4, key).size();
    key[keyLength] = code[0];
    const std::string_view idRes(key, keyLength + 1);
    const std::string_view longChain = chain.size() > 1 ? chain : std::string_view();

    bool opens = pdb_.residues.empty();
    if (!opens) {
        const Residue& last = pdb_.residues.back();
        opens = std::string_view(last.idRes.data()) != idRes || last.chain != chain[0] ||
                std::string_view(last.longChain.data()) != longChain;
    }
    if (opens) {
        Residue& res = pdb_.residues.emplace_back();
        const std::string_view resName =
            row.needed(c_.authComp, c_.labelComp, "residue name (auth_comp_id, label_comp_id)");
        if (resName.size() >= res.resName.size()) {
            row.fail(row.firstOf(c_.authComp, c_.labelComp), "residue name " + quoted(resName) + " is longer than " +
                                                                 std::to_string(res.resName.size() - 1) +
                                                                 " characters");
        }
        char padded[16];
        copyText(res.resName, rightJustified(resName, 3, padded));
        copyText(res.idRes, idRes);
        res.chain = chain[0];
        copyText(res.longChain, longChain);
        res.firstAtom = pdb_.nbAtom;
    }

    const std::string_view atomName = row.needed(c_.authAtom, c_.labelAtom, "atom name (auth_atom_id, label_atom_id)");
    if (atomName.empty() || atomName.size() > 4) {
        row.fail(row.firstOf(c_.authAtom, c_.labelAtom), "atom name " + quoted(atomName) + " is not 1 to 4 characters");
    }
    const std::string element = row.has(c_.element) ? elementColumns(row.value(c_.element)) : "";
    copyText(pdb_.atomName.emplace_back(), atomNameColumns(atomName, element));
    copyText(pdb_.element.emplace_back(), element);

    char alt = ' ';
    if (row.has(c_.altId)) {
        const std::string_view v = row.value(c_.altId);
        if (v.size() != 1) row.fail(c_.altId, "alternate location " + quoted(v) + " is not one character");
        alt = v[0];
    }
    pdb_.altLoc.push_back(alt);

    // The serial as PDB columns 7-11 would hold it, and its number as the PDB
    // reader reads them (0 for a hybrid-36 serial).
    std::int64_t serial = 0;
    const std::string_view id = row.has(c_.id) ? row.value(c_.id) : std::string_view();
    const auto [idEnd, idError] = std::from_chars(id.data(), id.data() + id.size(), serial);
    if (idError != std::errc() || idEnd != id.data() + id.size()) serial = 0;  // ids need not be numbers
    char digits[16];
    char columns[16];
    if (serial > 99999 && serial < 100000 + 2 * 26LL * 36 * 36 * 36 * 36) {
        copyText(pdb_.serialText.emplace_back(), hybrid36(serial));
        pdb_.idAtom.push_back(0);
    } else if (serial >= -9999 && serial <= 99999) {
        const auto written = std::to_chars(digits, digits + sizeof digits, serial);
        copyText(pdb_.serialText.emplace_back(),
                 rightJustified(std::string_view(digits, static_cast<std::size_t>(written.ptr - digits)), 5, columns));
        pdb_.idAtom.push_back(static_cast<std::int32_t>(serial));
    } else {
        copyText(pdb_.serialText.emplace_back(), "*****");
        pdb_.idAtom.push_back(0);
    }

    // Not coordinates: a missing or unreadable occupancy counts as full and a
    // temperature factor as 0, as in PDB columns 55-66.
    const auto optionalNumber = [&row](int column, float fallback) {
        if (!row.has(column)) return fallback;
        const std::string_view text = row.value(column);
        double value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        return error == std::errc() && end != text.data() && std::isfinite(value) ? static_cast<float>(value)
                                                                                  : fallback;
    };
    pdb_.occupancy.push_back(optionalNumber(c_.occupancy, 1.0f));
    pdb_.bFactor.push_back(optionalNumber(c_.bFactor, 0.0f));

    pdb_.x.push_back(row.coordinate(c_.x, "Cartn_x"));
    pdb_.y.push_back(row.coordinate(c_.y, "Cartn_y"));
    pdb_.z.push_back(row.coordinate(c_.z, "Cartn_z"));
    ++pdb_.residues.back().nbAtom;
    ++pdb_.nbAtom;
}

Structure AtomSiteMapper::finish() {
    if (pdb_.nbAtom == 0) fail(name_ + ": no ATOM rows in _atom_site\n");
    completeStructure(pdb_);
    return std::move(pdb_);
}

}  // namespace ostrel
