/*
 * Scans a text once from left to right, with the names of the elements still open kept on a stack.
 * Comments, processing instructions, CDATA sections and the document type are jumped over whole,
 * tags are read through to their end, and text between them is searched only for a stray "&". The
 * scan stops at the first fault and returns its message.
 */
#pragma once
// Whether a text parses as XML, checked as a strict parser would: tags nest and
// close, attribute values are quoted, and "&" and "<" appear only as markup or
// entity references. The first fault found, or "" when there is none.
#include <string>
#include <vector>

namespace ostrel::test {

inline std::string xmlFault(const std::string& text) {
    std::vector<std::string> open;
    auto entityAt = [&](std::size_t at) {
        const std::size_t end = text.find(';', at);
        // The ";" may stand at most 10 characters after the "&": in &#x10FFFF; it is 9 away.
        if (end == std::string::npos || end - at > 10) return false;
        const std::string name = text.substr(at + 1, end - at - 1);
        if (name == "amp" || name == "lt" || name == "gt" || name == "quot" || name == "apos") return true;
        // Needs two characters, since name[1] is read next to tell hexadecimal from decimal.
        if (name.size() < 2 || name[0] != '#') return false;
        return name.find_first_not_of(name[1] == 'x' ? "0123456789abcdefABCDEF" : "0123456789",
                                      name[1] == 'x' ? 2 : 1) == std::string::npos;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && !entityAt(i)) return "a bare & at " + std::to_string(i);
        if (text[i] != '<') continue;
        for (const auto& [from, to] : {std::pair{"<!--", "-->"}, std::pair{"<?", "?>"}, std::pair{"<![CDATA[", "]]>"},
                                       std::pair{"<!DOCTYPE", ">"}}) {
            if (text.compare(i, std::char_traits<char>::length(from), from) == 0) {
                const std::size_t end = text.find(to, i);
                if (end == std::string::npos) return std::string("an unclosed ") + from;
                // Leaves i on the final ">" of the section, so the test after this loop moves on
                // instead of reading a tag there.
                i = end + std::char_traits<char>::length(to) - 1;
                break;
            }
        }
        if (text[i] != '<') continue;
        const bool closing = i + 1 < text.size() && text[i + 1] == '/';
        std::size_t j = i + (closing ? 2 : 1);
        const std::size_t nameStart = j;
        while (j < text.size() && (std::isalnum(static_cast<unsigned char>(text[j])) || text[j] == '-' ||
                                   text[j] == ':' || text[j] == '_' || text[j] == '.')) {
            ++j;
        }
        if (j == nameStart) return "a bare < at " + std::to_string(i);
        const std::string name = text.substr(nameStart, j - nameStart);
        // Attributes: name="value" or name='value', values without < and bare &.
        for (;;) {
            while (j < text.size() && std::isspace(static_cast<unsigned char>(text[j]))) ++j;
            if (j >= text.size()) return "an unclosed tag " + name;
            if (text[j] == '>' || text.compare(j, 2, "/>") == 0) break;
            if (closing) return "attributes in a closing tag " + name;
            while (j < text.size() && text[j] != '=' && !std::isspace(static_cast<unsigned char>(text[j]))) ++j;
            if (j >= text.size() || text[j] != '=') return "an attribute without a value in " + name;
            ++j;
            if (j >= text.size() || (text[j] != '"' && text[j] != '\'')) return "an unquoted attribute in " + name;
            // Only the quote that opened the value ends it, so the other kind may stand inside.
            const std::size_t end = text.find(text[j], j + 1);
            if (end == std::string::npos) return "an unclosed attribute in " + name;
            for (std::size_t k = j + 1; k < end; ++k) {
                if (text[k] == '<') return "a < in an attribute of " + name;
                if (text[k] == '&' && !entityAt(k)) return "a bare & in an attribute of " + name;
            }
            j = end + 1;
        }
        const bool empty = text[j] == '/';
        if (closing) {
            // Only the innermost open element may close: in <a><b></a> the stack ends in b, so the
            // closing a is a fault.
            if (open.empty() || open.back() != name) return "a closing " + name + " that closes nothing open";
            open.pop_back();
        } else if (!empty) {
            open.push_back(name);
        }
        // Puts i on the tag's ">", which the loop's ++i then passes: for <br/> at 0, j is 3 and i
        // becomes 4.
        i = j + (empty ? 1 : 0);
    }
    return open.empty() ? std::string() : "an unclosed " + open.back();
}

}  // namespace ostrel::test
