/*
 * Draws the success chart as SVG text, with one panel per set, in it one group of bars per K, and
 * in each group one slot per shown ranking. Positions are worked out from the fixed sizes below,
 * from left to right. SVG's y grows downwards, so a bar's top is the base line less its height.
 * Each panel has its own scale, with the full height standing for all cases of its set, so bars
 * compare as shares across panels.
 */
#include "output/success_svg.h"

#include <algorithm>

#include "output/markup.h"

namespace ostrel {

namespace {

// The top 84 hold the title, the legend and the panel names, the bottom 60 the "top K" labels and
// the closing note; the whole picture is 84 + 220 + 60 = 364 high.
constexpr double panelWidth = 300, panelGap = 30, left = 60, top = 84, plotHeight = 220, bottom = 60;
constexpr double barWidth = 18, groupGap = 26;
// Indexed by the ranking's own number, not by its place among the shown ones, so a ranking keeps
// its colour when another is absent. A further ranking needs a further colour here.
constexpr const char* colours[] = {"#4575b4", "#f46d43", "#1a9850"};  // energy, score, cluster
constexpr const char* font = "font-family=\"sans-serif\"";

// The content is not escaped here, so callers do that for names. The extra attributes follow the
// font directly and must begin with a space. The y is the text's base line, not its top.
std::string text(double x, double y, const std::string& content, const char* anchor, int size, const char* extra = "") {
    return "<text x=\"" + px(x) + "\" y=\"" + px(y) + "\" text-anchor=\"" + anchor + "\" font-size=\"" +
           std::to_string(size) + "\" " + font + extra + ">" + content + "</text>\n";
}

}  // namespace

std::string formatSuccessSvg(const std::vector<SetSuccess>& counts) {
    std::vector<std::size_t> shown;  // the rankings any set has, in column order
    for (std::size_t r = 0; r < successRankingNames.size(); ++r) {
        if (std::any_of(counts.begin(), counts.end(), [r](const SetSuccess& s) { return s.hits[r].has_value(); })) {
            shown.push_back(r);
        }
    }
    // Each set adds a panel and a gap: two sets give 60 + 2 x 330 = 720.
    const double width = left + static_cast<double>(counts.size()) * (panelWidth + panelGap);
    const double height = top + plotHeight + bottom;
    std::string out = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + px(width) + "\" height=\"" + px(height) +
                      "\" viewBox=\"0 0 " + px(width) + " " + px(height) + "\">\n";
    out += "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
    out += text(left, 26, "Cases with an acceptable or better pose among the first K", "start", 17,
                " font-weight=\"bold\"");
    double legendX = left;
    for (const std::size_t r : shown) {
        out += "<rect x=\"" + px(legendX) + "\" y=\"40\" width=\"14\" height=\"14\" fill=\"" + colours[r] + "\"/>\n";
        out += text(legendX + 20, 52, std::string("by ") + successRankingNames[r], "start", 13);
        legendX += 120;
    }
    // At least one slot is counted, so the "top K" labels stay apart even when no ranking is
    // shown.
    const double groupWidth = static_cast<double>(std::max<std::size_t>(shown.size(), 1)) * barWidth;
    // The 3 is the number of ranks in successCountRanks and must follow it. With three rankings a
    // group is 54 wide and the groups take 3 x 54 + 2 x 26 = 214, which leaves 43 on either side
    // of a panel.
    const double groupsWidth = 3 * groupWidth + 2 * groupGap;
    for (std::size_t s = 0; s < counts.size(); ++s) {
        const SetSuccess& set = counts[s];
        const double x0 = left + static_cast<double>(s) * (panelWidth + panelGap);
        const double base = top + plotHeight;
        // Pixels per case: in a set of 40 cases one case is 5.5 high and 10 hits make a bar of 55.
        // An empty set gets 0 instead of a division by zero, and both its ticks then fall on the
        // base line.
        const double scale = set.cases > 0 ? plotHeight / static_cast<double>(set.cases) : 0;
        out += text(x0 + panelWidth / 2, top - 10, escaped(set.set) + " (" + std::to_string(set.cases) + " cases)",
                    "middle", 14, " font-weight=\"bold\"");
        // The axis from 0 to every case of the set.
        out += "<line x1=\"" + px(x0) + "\" y1=\"" + px(top) + "\" x2=\"" + px(x0) + "\" y2=\"" + px(base) +
               "\" stroke=\"#444\"/>\n";
        out += "<line x1=\"" + px(x0) + "\" y1=\"" + px(base) + "\" x2=\"" + px(x0 + panelWidth) + "\" y2=\"" +
               px(base) + "\" stroke=\"#444\"/>\n";
        for (const std::int64_t tick : {std::int64_t{0}, set.cases}) {
            const double y = base - static_cast<double>(tick) * scale;
            out += "<line x1=\"" + px(x0 - 5) + "\" y1=\"" + px(y) + "\" x2=\"" + px(x0 + panelWidth) + "\" y2=\"" +
                   px(y) + "\" stroke=\"#ddd\"/>\n";
            out += text(x0 - 8, y + 4, std::to_string(tick), "end", 12);
        }
        const double groupsLeft = x0 + (panelWidth - groupsWidth) / 2;
        for (std::size_t k = 0; k < successCountRanks.size(); ++k) {
            const double gx = groupsLeft + static_cast<double>(k) * (groupWidth + groupGap);
            out += text(gx + groupWidth / 2, base + 20, "top " + std::to_string(successCountRanks[k]), "middle", 13);
            for (std::size_t b = 0; b < shown.size(); ++b) {
                const auto& hits = set.hits[shown[b]];
                // A ranking this set lacks leaves its slot empty; the other bars do not move up,
                // so a slot means the same ranking in every panel.
                if (!hits) continue;
                const double h = static_cast<double>((*hits)[k]) * scale;
                const double bx = gx + static_cast<double>(b) * barWidth;
                // One pixel is left free on each side, so bars of 16 stand 2 apart. The title
                // inside the rect is what a browser shows when the pointer rests on the bar.
                out += "<rect x=\"" + px(bx + 1) + "\" y=\"" + px(base - h) + "\" width=\"" + px(barWidth - 2) +
                       "\" height=\"" + px(h) + "\" fill=\"" + colours[shown[b]] + "\"><title>" + escaped(set.set) +
                       ", top " + std::to_string(successCountRanks[k]) + " by " + successRankingNames[shown[b]] + ": " +
                       std::to_string((*hits)[k]) + " of " + std::to_string(set.cases) + "</title></rect>\n";
                // The count stands 4 above the bar, so a ranking with no hits still shows its 0
                // just above the base line.
                out += text(bx + barWidth / 2, base - h - 4, std::to_string((*hits)[k]), "middle", 11);
            }
        }
    }
    out += text(left, height - 14,
                "Bars: cases whose ranking puts such a pose among its first K; axis: every case of the set.", "start",
                12, " fill=\"#555\"");
    out += "</svg>\n";
    return out;
}

}  // namespace ostrel
