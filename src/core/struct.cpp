/*
 * Reads residue numbers, insertion codes and hydrogens out of the fixed text fields, without
 * changing the records.
 */
#include "core/struct.h"

namespace ostrel {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\0'; }
bool isDigitChar(char c) { return c >= '0' && c <= '9'; }
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

std::string_view residueNumber(const residue& res) {
    // The view ends at the field's first zero byte and points into res, so the result must not
    // outlive the residue.
    std::string_view id(res.idRes.data());
    if (id.size() >= 5) id.remove_suffix(1);
    const std::size_t first = id.find_first_not_of(' ');
    // An all-blank number gives an empty view.
    if (first == std::string_view::npos) return {};
    return id.substr(first, id.find_last_not_of(' ') - first + 1);
}

char insertionCode(const residue& res) {
    const std::string_view id(res.idRes.data());
    return id.size() >= 5 ? id.back() : ' ';
}

bool isHydrogen(const pdb_values& pdb, std::size_t a) {
    if (a < pdb.element.size()) {
        const text_field<3>& e = pdb.element[a];
        // Right- or left-justified, either case: " H", "H ", " d".
        char first = 0, second = 0;
        for (const char c : e) {
            if (c == '\0') break;
            // Blanks are skipped wherever they stand, so justification does not matter.
            if (isBlank(c)) continue;
            (first == 0 ? first : second) = upper(c);
            if (second != 0) break;
        }
        // A second letter rules hydrogen out, as in "HG" for mercury; only a blank element falls
        // through to the atom name.
        if (first != 0) return second == 0 && (first == 'H' || first == 'D');
    }
    const text_field<5>& name = pdb.atomName[a];
    const char lead = isDigitChar(name[0]) || isBlank(name[0]) ? name[1] : name[0];
    return upper(lead) == 'H';
}

}  // namespace ostrel
