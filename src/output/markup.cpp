/*
 * Turns arbitrary byte strings and doubles into text that can stand in an SVG picture or a page.
 * svgText sends its content through escaped and its coordinates through px; svgLine needs px
 * alone. escaped asks utf8Length at each position how many bytes to take. wrapLines escapes
 * nothing, so a title is to be cut before it is escaped, or each entity would count at its full
 * length.
 */
#include "output/markup.h"

#include <charconv>
#include <cstdint>

#include "output/fixed_text.h"

namespace ostrel {

namespace {

// Length of the valid UTF-8 sequence at text[i], 0 when there is none. Valid:
// the shortest form of a character XML text may hold (no surrogates, nothing
// above U+10FFFF, not U+FFFE or U+FFFF).
std::size_t utf8Length(const std::string& text, std::size_t i) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    const std::size_t n = lead < 0x80           ? 1
                          : (lead >> 5) == 0x6  ? 2
                          : (lead >> 4) == 0xe  ? 3
                          : (lead >> 3) == 0x1e ? 4
                                                : 0;
    // Also covers a sequence cut short by the end of the text, so the loop below never reads past
    // it.
    if (n == 0 || i + n > text.size()) return 0;
    // Keeps the payload bits of the lead byte: the mask is 0x1f for two bytes, 0x0f for three,
    // 0x07 for four. The bytes C3 A9 give 3, then 3 << 6 | 0x29 = 0xE9.
    std::uint32_t code = n == 1 ? lead : lead & (0x7fu >> n);
    for (std::size_t k = 1; k < n; ++k) {
        const unsigned char c = static_cast<unsigned char>(text[i + k]);
        if ((c >> 6) != 0x2) return 0;
        code = code << 6 | (c & 0x3fu);
    }
    // Indexed by length. A smaller code was written longer than needed: C0 80 decodes to 0, below
    // 0x80, and is refused.
    const std::uint32_t least[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < least[n] || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff) || code == 0xfffe || code == 0xffff) {
        return 0;
    }
    return n;
}

}  // namespace

std::string escaped(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        const std::size_t n = utf8Length(text, i);
        if (n == 0) {
            out.push_back('?');
            // Moves on one byte only, so reading resumes at the next valid character; E2 82 at the
            // end of the text gives two question marks.
            ++i;
            continue;
        }
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                if (n > 1 || static_cast<unsigned char>(c) >= 0x20 || c == '\t') out.append(text, i, n);
        }
        i += n;
    }
    return out;
}

// What "%.2f" prints, without printf's cost: a contact map has some 10^5 of them.
std::string px(double v) {
    std::string s;
    appendPx(s, v);
    return s;
}

void appendPx(std::string& s, double v) {
    char text[400];  // room for any double
    // A length of 0 means fixedText gave no text, and to_chars does the work instead.
    if (const std::size_t n = fixedText(text, v, 2)) {
        s.append(text, n);
        return;
    }
    s.append(text, std::to_chars(text, text + sizeof text, v, std::chars_format::fixed, 2).ptr);
}

// Only content is escaped. anchor and extra are copied as they are, so values in them must already
// be fit for an attribute.
void svgText(std::string& s, double x, double y, const std::string& content, const char* anchor,
             const std::string& extra) {
    s += "<text x=\"" + px(x) + "\" y=\"" + px(y) + "\" text-anchor=\"" + anchor + "\"" + extra + ">" +
         escaped(content) + "</text>\n";
}

void svgLine(std::string& s, double x1, double y1, double x2, double y2, const char* colour, const char* extra) {
    s += "<line x1=\"" + px(x1) + "\" y1=\"" + px(y1) + "\" x2=\"" + px(x2) + "\" y2=\"" + px(y2) + "\" stroke=\"" +
         colour + "\"" + extra + "/>\n";
}

std::vector<std::string> wrapLines(const std::string& text, std::size_t maxChars) {
    std::vector<std::string> lines;
    std::string line;
    std::size_t start = 0;
    // Using <= gives an empty text one pass with an empty word.
    while (start <= text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        const std::string word = text.substr(start, end - start);
        // With maxChars 5, "ab cd efg" gives "ab cd" (2 + 1 + 2 = 5 fits) and then "efg". The test
        // for an empty line keeps an overlong first word from pushing an empty line ahead of it.
        if (!line.empty() && line.size() + 1 + word.size() > maxChars) {
            lines.push_back(line);
            line = word;
        } else {
            line += (line.empty() ? "" : " ") + word;
        }
        start = end + 1;
    }
    // The result has at least one line, an empty one for an empty text.
    if (!line.empty() || lines.empty()) lines.push_back(line);
    return lines;
}

}  // namespace ostrel
