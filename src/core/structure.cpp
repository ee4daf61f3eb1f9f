/*
 * Helpers that cut names and numbers out of fixed-width text fields, and per-structure lookups by
 * chain, residue and element. The residue number and the insertion code split idRes by the same
 * length test, so a change to one needs the same change in the other. The views returned point
 * into the caller's text or residue and must not outlive it.
 */
#include "core/structure.h"

#include <algorithm>

namespace ostrel {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\0'; }
bool isDigitChar(char c) { return c >= '0' && c <= '9'; }
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

std::string_view trimBlanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string_view residueNumber(const Residue& res) {
    std::string_view id(res.idRes.data());
    // "  12A" has 5 characters: the A goes and "  12" trims to "12". "10234 " loses its blank and
    // gives "10234".
    if (id.size() >= 5) id.remove_suffix(1);
    return trimBlanks(id);
}

char insertionCode(const Residue& res) {
    const std::string_view id(res.idRes.data());
    return id.size() >= 5 ? id.back() : ' ';
}

std::vector<std::string> chainNames(const Structure& pdb) {
    std::vector<std::string> chains;
    for (const Residue& res : pdb.residues) {
        const std::string_view chain = chainName(res);
        if (std::find(chains.begin(), chains.end(), chain) == chains.end()) chains.emplace_back(chain);
    }
    return chains;
}

std::vector<std::int32_t> residueOfAtoms(const Structure& pdb) {
    std::vector<std::int32_t> of(pdb.x.size(), 0);
    for (std::size_t r = 0; r < pdb.residues.size(); ++r) {
        const Residue& res = pdb.residues[r];
        // The residue's range must lie within the coordinates, as the write below is unchecked. An
        // atom in no range keeps 0.
        for (std::int32_t a = res.firstAtom; a < res.firstAtom + res.nbAtom; ++a) {
            of[static_cast<std::size_t>(a)] = static_cast<std::int32_t>(r);
        }
    }
    return of;
}

bool isHydrogen(const Structure& pdb, std::size_t a) {
    if (a < pdb.element.size()) {
        const TextField<3>& e = pdb.element[a];
        // Right- or left-justified, either case: " H", "H ", " d".
        char first = 0, second = 0;
        for (const char c : e) {
            if (c == '\0') break;
            if (isBlank(c)) continue;
            (first == 0 ? first : second) = upper(c);
            if (second != 0) break;
        }
        // One letter alone decides: "HG" gives H and then G, so it is not hydrogen.
        if (first != 0) return second == 0 && (first == 'H' || first == 'D');
    }
    const TextField<5>& name = pdb.atomName[a];
    const char lead = isDigitChar(name[0]) || isBlank(name[0]) ? name[1] : name[0];
    return upper(lead) == 'H';
}

}  // namespace ostrel
