/*
 * Checks, rebuilds and edits the fixed columns of PDB atom lines. hasPdbTail judges what follows
 * the coordinates, withPlainTail replaces it with a plain tail whose element comes from the atom
 * name, and setSerial overwrites the serial. Offsets count from 0, so offset 54 is column 55. The
 * functions share no state.
 */
#include "output/pdb_columns.h"

#include <cstdio>

#include "core/structure.h"
#include "io/text_fields.h"

namespace ostrel {

namespace {

bool blank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }
bool letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool digit(char c) { return c >= '0' && c <= '9'; }

// Columns [from, from + width) of line, padded with blanks where it ends first.
std::string_view columns(std::string_view line, std::size_t from, std::size_t width) {
    return from >= line.size() ? std::string_view() : line.substr(from, width);
}

// most is the upper limit, and 0 means none: 1.50 fails as an occupancy (limit 1.0) but passes in
// the field after it.
bool numberOrBlank(std::string_view field, double most) {
    const std::string_view text = trimBlanks(field);
    if (text.empty()) return true;
    double value = 0;
    return parseNumber(text, value) && value >= 0 && (most == 0 || value <= most);
}

}  // namespace

// A line that ends after the coordinates passes, as missing fields count as blank. Columns 73 to
// 76 are not looked at. A charge is a digit, then its sign, as in "2+".
bool hasPdbTail(std::string_view line) {
    if (line.size() > 80 && !blank(line.substr(80))) return false;
    const std::string_view element = trimBlanks(columns(line, 76, 2));
    const std::string_view charge = columns(line, 78, 2);
    const bool elementOk = element.empty() || (letter(element[0]) && (element.size() == 1 || letter(element[1])));
    const bool chargeOk =
        blank(charge) || (charge.size() == 2 && digit(charge[0]) && (charge[1] == '+' || charge[1] == '-'));
    return numberOrBlank(columns(line, 54, 6), 1.0) && numberOrBlank(columns(line, 60, 6), 0.0) &&
           blank(columns(line, 66, 6)) && elementOk && chargeOk;
}

std::string withPlainTail(std::string_view line) {
    std::string out(line.substr(0, 54));
    const std::string name(columns(line, 12, 4));
    // Filled up to four characters, since the tests below index all of them even when the line
    // ends early.
    const std::string padded = name + std::string(4 - name.size(), ' ');
    // As PDB aligns names: a one-letter element sits in column 14; a name that
    // fills columns 13-16 (HG21) starts with its one letter.
    std::string element;
    // " CA " gives C and "1HB " gives H here; "HG21" gives H and "N   " gives N in the next
    // branch; "ZN  " reaches the last and gives ZN.
    if (padded[0] == ' ' || digit(padded[0])) {
        element = std::string(1, padded[1]);
    } else if (padded[3] != ' ' || padded[1] == ' ') {
        element = std::string(1, padded[0]);
    } else {
        element = padded.substr(0, 2);
    }
    if (!letter(element[0])) element.clear();
    for (char& c : element) c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    char tail[32];
    // The tail is 24 characters, which puts the element right-aligned in columns 77 and 78; an
    // empty element leaves both blank.
    std::snprintf(tail, sizeof tail, "  1.00  0.00          %2s", element.c_str());
    return out + tail;
}

void setSerial(std::string& line, long serial) {
    char text[32];
    if (serial < 100000) {
        std::snprintf(text, sizeof text, "%5ld", serial);
    } else {
        // From 100000 on the serial is written in base 36, starting at A0000 so that it cannot be
        // taken for a decimal one: 100000 becomes 10 * 36^4, which is A0000, and 100001 becomes
        // A0001.
        long value = serial - 100000 + 10L * 36 * 36 * 36 * 36;
        for (int i = 4; i >= 0; --i, value /= 36) {
            const long d = value % 36;
            text[i] = static_cast<char>(d < 10 ? '0' + d : 'A' + d - 10);
        }
        text[5] = '\0';
    }
    // Swaps five characters for five, so later columns stay put, provided line reaches column 11.
    line.replace(6, 5, text, 5);
}

}  // namespace ostrel
