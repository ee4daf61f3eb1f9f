#include "output/contact_svg.h"

#include <algorithm>
#include <charconv>
#include <string_view>
#include <system_error>
#include <cmath>
#include <map>

#include "output/markup.h"
#include "output/round_axis.h"

namespace ostrel {

namespace {

// Margins in px around the map. The top one is large because it holds the title, the row and
// column caption, the key and the turned column labels.
constexpr double left = 96, right = 40, top = 152, bottom = 24;
constexpr double mapSize = 880;   // px that the larger side of the map aims at
constexpr double labelStep = 13;  // px between two residue labels

// Light to dark: ColorBrewer's Reds without its palest step, which reads as empty.
constexpr const char* levels[] = {"#fee0d2", "#fcbba1", "#fc9272", "#fb6a4a",
                                  "#ef3b2c", "#cb181d", "#a50f15", "#67000d"};
constexpr int nbLevels = 8;
// Native contacts stand out against every red step: the dark blue of ColorBrewer's RdBu.
constexpr const char* nativeColour = "#2166ac";

// "A 45", "B 52A": chain and number, without the padding.
std::string residueLabel(const Residue& res) {
    const std::string number(trimBlanks(res.idRes.data()));
    const std::string chain(chainName(res));
    return chain == " " || chain[0] == '\0' ? number : chain + " " + number;
}

// The residues of one side that take part in a counted or a native contact, in file order.
std::vector<std::int32_t> residuesShown(const ContactMap& map, bool receptor) {
    // Holds indexes into the residue list, gathered with repeats. The sort brings equal ones
    // together, which unique needs, and puts them in list order. Native pairs count too, so a
    // native contact that no pose makes still gets its row and column.
    std::vector<std::int32_t> shown;
    for (const ContactCount& c : map.pairs) shown.push_back(receptor ? c.pair.rec : c.pair.lig);
    for (const ContactPair& p : map.native) shown.push_back(receptor ? p.rec : p.lig);
    std::sort(shown.begin(), shown.end());
    shown.erase(std::unique(shown.begin(), shown.end()), shown.end());
    return shown;
}

// Whether residues are missing between two neighbours of a row or column: some
// left out of the map (in no contact), or a jump in the chain's own numbering.
bool leftOut(const std::vector<Residue>& residues, std::int32_t before, std::int32_t after) {
    const Residue& a = residues[static_cast<std::size_t>(before)];
    const Residue& b = residues[static_cast<std::size_t>(after)];
    if (chainName(a) != chainName(b)) return false;  // the chain's own line marks that
    if (after != before + 1) return true;
    long m = 0, n = 0;
    const std::string_view x = residueNumber(a), y = residueNumber(b);
    if (std::from_chars(x.data(), x.data() + x.size(), m).ec != std::errc() ||
        std::from_chars(y.data(), y.data() + y.size(), n).ec != std::errc()) {
        return false;
    }
    return n - m > 1;
}

// Every k-th residue gets its label, k as small as the cell size lets the labels breathe.
std::size_t labelEvery(double cell) { return static_cast<std::size_t>(std::max(1.0, std::ceil(labelStep / cell))); }

}  // namespace

std::string formatContactSvg(const ContactMap& map, const std::vector<Residue>& rec, const std::vector<Residue>& lig) {
    const std::vector<std::int32_t> rows = residuesShown(map, true);
    const std::vector<std::int32_t> cols = residuesShown(map, false);
    const double most = static_cast<double>(std::max(rows.size(), cols.size()));
    const double cell = std::clamp(most > 0 ? std::floor(mapSize / most) : 16.0, 2.0, 16.0);
    const double mapWidth = cell * static_cast<double>(cols.size());
    const double mapHeight = cell * static_cast<double>(rows.size());
    // As wide as the map, or as its key (about 7 px a character) when that is
    // wider; the title wraps to that width instead of widening the canvas.
    const std::string keyText = "fraction of the " + std::to_string(map.nbConf) +
                                (map.nbConf == 1 ? " counted conformation" : " counted conformations");
    const double keyEnd = 30 + 7 * static_cast<double>(keyText.size()) + 20;
    const double nativeEnd = map.hasNative ? 30 + 18 + 7 * 44.0 + 20 : 0;  // the native mark's words
    const std::string breakText = "white line: residues missing between";
    const double breakEnd = 30 + 30 + 7 * static_cast<double>(breakText.size()) + 20;
    const double width = std::max({left + mapWidth + right, keyEnd, nativeEnd, breakEnd, 300.0});
    const std::vector<std::string> title =
        wrapLines(map.title, static_cast<std::size_t>((width - 40) / titleCharWidth));
    const std::vector<std::string> subtitle =
        wrapLines("rows: " + map.recTitle + " residues, columns: " + map.ligTitle + " residues",
                  static_cast<std::size_t>((width - 40) / 8.0));
    // Below the titles: the scale, its words and the native mark, each on a row of its own.
    const double shift = 20 * static_cast<double>(title.size() + subtitle.size() - 2) + (map.hasNative ? 58 : 38);
    const double height = top + shift + std::max(mapHeight, 40.0) + bottom;
    std::map<std::int32_t, std::size_t> rowOf, colOf;
    for (std::size_t i = 0; i < rows.size(); ++i) rowOf[rows[i]] = i;
    for (std::size_t i = 0; i < cols.size(); ++i) colOf[cols[i]] = i;

    std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    s += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + px(width) + "\" height=\"" + px(height) +
         "\" viewBox=\"0 0 " + px(width) + " " + px(height) + "\" font-family=\"sans-serif\" font-size=\"12\">\n";
    s += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
    for (std::size_t i = 0; i < title.size(); ++i) {
        svgText(s, 20, 24 + 20 * static_cast<double>(i), title[i], "start", " font-size=\"16\" font-weight=\"bold\"");
    }
    for (std::size_t i = 0; i < subtitle.size(); ++i) {
        svgText(s, 20, 46 + 20 * static_cast<double>(title.size() - 1 + i), subtitle[i], "start", " font-size=\"14\"");
    }
    const double textShift = 20 * static_cast<double>(title.size() + subtitle.size() - 2);

    // The key: the colour steps over the fraction scale, then the native mark.
    double mostFraction = 0;
    for (const ContactCount& c : map.pairs) mostFraction = std::max(mostFraction, c.fraction);
    const RoundAxis scale = mostFraction > 0 ? roundAxis(0, std::min(mostFraction, 1.0), 4) : RoundAxis{0, 1, 0.25};
    const double keyX = 30, keyY = 60 + textShift, keyWidth = 240;
    for (int k = 0; k < nbLevels; ++k) {
        s += "<rect x=\"" + px(keyX + keyWidth * k / nbLevels) + "\" y=\"" + px(keyY) + "\" width=\"" +
             px(keyWidth / nbLevels) + "\" height=\"12\" fill=\"" + levels[k] + "\"/>\n";
    }
    for (int i = 0; i <= stepCount(scale); ++i) {
        const double v = tickAt(scale, i);
        const double x = keyX + keyWidth * v / scale.high;
        svgLine(s, x, keyY + 12, x, keyY + 16, "#000000");
        svgText(s, x, keyY + 28, tickText(v, scale.step), "middle");
    }
    svgText(s, keyX, keyY + 48, keyText);
    s += "<rect x=\"" + px(keyX) + "\" y=\"" + px(keyY + 56) + "\" width=\"24\" height=\"12\" fill=\"" + levels[2] +
         "\"/>\n";
    svgLine(s, keyX + 12, keyY + 56, keyX + 12, keyY + 68, "#ffffff", " stroke-width=\"1.5\"");
    svgText(s, keyX + 30, keyY + 67, breakText);
    if (map.hasNative) {
        // A cell with its corner mark.
        const double x = keyX, y = keyY + 78;
        s += "<rect x=\"" + px(x) + "\" y=\"" + px(y) + "\" width=\"12\" height=\"12\" fill=\"" + levels[2] + "\"/>\n";
        s += "<path d=\"M" + px(x) + " " + px(y) + "h7l-7 7Z\" fill=\"" + nativeColour + "\"/>\n";
        svgText(s, x + 18, y + 11, "native contact (the mark in a cell's corner)");
    }

    const double x0 = left, y0 = top + shift;
    s += "<rect x=\"" + px(x0) + "\" y=\"" + px(y0) + "\" width=\"" + px(mapWidth) + "\" height=\"" + px(mapHeight) +
         "\" fill=\"#f2f2f2\"/>\n";
    if (rows.empty()) svgText(s, x0, y0 + 24, "No contact in any counted conformation.");

    // Cells, one path per colour step.
    std::vector<std::string> paths(nbLevels);
    for (const ContactCount& c : map.pairs) {
        if (!(c.fraction > 0)) continue;
        const int level =
            std::clamp(static_cast<int>(std::ceil(c.fraction / scale.high * nbLevels)) - 1, 0, nbLevels - 1);
        const double x = x0 + cell * static_cast<double>(colOf[c.pair.lig]);
        const double y = y0 + cell * static_cast<double>(rowOf[c.pair.rec]);
        std::string& path = paths[static_cast<std::size_t>(level)];
        // "M x y h cell v cell h -cell Z", without a string per number.
        path += 'M';
        appendPx(path, x);
        path += ' ';
        appendPx(path, y);
        path += 'h';
        appendPx(path, cell);
        path += 'v';
        appendPx(path, cell);
        path += 'h';
        appendPx(path, -cell);
        path += 'Z';
    }
    for (int k = 0; k < nbLevels; ++k) {
        if (!paths[static_cast<std::size_t>(k)].empty()) {
            s += "<path d=\"" + paths[static_cast<std::size_t>(k)] + "\" fill=\"" + levels[k] + "\"/>\n";
        }
    }
    if (map.hasNative && !map.native.empty()) {
        // A triangle in the cell's upper left corner, a fifth of its area at
        // most, so that the cell's own colour still reads however small it is.
        std::string d;
        const double side = std::max(1.0, std::round(cell * 0.6 * 4) / 4);
        for (const ContactPair& p : map.native) {
            const double x = x0 + cell * static_cast<double>(colOf[p.lig]);
            const double y = y0 + cell * static_cast<double>(rowOf[p.rec]);
            d += "M" + px(x) + " " + px(y) + "h" + px(side) + "l" + px(-side) + " " + px(side) + "Z";
        }
        s += "<path d=\"" + d + "\" fill=\"" + nativeColour + "\"/>\n";
    }

    // Where residues of a chain are missing between two rows (or columns), a
    // white line across the map: the numbering jumps there, not at a label's whim.
    {
        std::string d;
        for (std::size_t i = 1; i < rows.size(); ++i) {
            if (!leftOut(rec, rows[i - 1], rows[i])) continue;
            d += "M" + px(x0) + " " + px(y0 + cell * static_cast<double>(i)) + "h" + px(mapWidth);
        }
        for (std::size_t i = 1; i < cols.size(); ++i) {
            if (!leftOut(lig, cols[i - 1], cols[i])) continue;
            d += "M" + px(x0 + cell * static_cast<double>(i)) + " " + px(y0) + "v" + px(mapHeight);
        }
        if (!d.empty()) {
            s += "<path d=\"" + d + "\" stroke=\"#ffffff\" stroke-width=\"" + (cell >= 6 ? "1.5" : "0.75") +
                 "\" fill=\"none\"/>\n";
        }
    }

    // Chain boundaries across the map, a short tick into the margins: the labels name the chains.
    for (std::size_t i = 1; i < rows.size(); ++i) {
        if (chainName(rec[static_cast<std::size_t>(rows[i])]) == chainName(rec[static_cast<std::size_t>(rows[i - 1])]))
            continue;
        const double y = y0 + cell * static_cast<double>(i);
        svgLine(s, x0 - 6, y, x0 + mapWidth, y, "#333333", " stroke-dasharray=\"4 3\"");
    }
    for (std::size_t i = 1; i < cols.size(); ++i) {
        if (chainName(lig[static_cast<std::size_t>(cols[i])]) == chainName(lig[static_cast<std::size_t>(cols[i - 1])]))
            continue;
        const double x = x0 + cell * static_cast<double>(i);
        svgLine(s, x, y0 - 6, x, y0 + mapHeight, "#333333", " stroke-dasharray=\"4 3\"");
    }

    // Residue labels: rows on the left, columns above, turned.
    const std::size_t every = labelEvery(cell);
    const std::string font = cell >= 11 ? " font-size=\"11\"" : " font-size=\"10\"";
    for (std::size_t i = 0; i < rows.size(); i += every) {
        svgText(s, x0 - 4, y0 + cell * static_cast<double>(i) + cell / 2 + 4,
                residueLabel(rec[static_cast<std::size_t>(rows[i])]), "end", font);
    }
    for (std::size_t i = 0; i < cols.size(); i += every) {
        const double x = x0 + cell * static_cast<double>(i) + cell / 2 + 4;
        const double y = y0 - 4;
        svgText(s, x, y, residueLabel(lig[static_cast<std::size_t>(cols[i])]), "start",
                font + " transform=\"rotate(-90 " + px(x) + " " + px(y) + ")\"");
    }
    s += "</svg>\n";
    return s;
}

}  // namespace ostrel
