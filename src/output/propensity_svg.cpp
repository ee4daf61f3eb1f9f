#include "output/propensity_svg.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "output/markup.h"
#include "output/round_axis.h"

namespace ostrel {

namespace {

constexpr double width = 1200;
constexpr double left = 70, right = 56;  // margins beside the plot area; the right one holds the NIP label
constexpr double plotWidth = width - left - right;
constexpr double titleHeight = 50;  // the figure's title and legend
constexpr double panelTop = 34;     // panel title and chain names above the plot area
constexpr double plotHeight = 200;
constexpr double nativeRow = 12;    // the native marks under the plot area
constexpr double panelBottom = 48;  // residue numbers and the axis name
constexpr double digitWidth = 7.5;  // px of a 12 px digit, with room to spare
constexpr double labelGap = 8;      // px between two residue numbers

const char* barColour = "#4a72b0";
const char* interfaceColour = "#d7301f";
const char* levelColour = "#e08a00";

std::string num(double v) { return px(v); }

// One scale for every panel: the round value above every bar and NIP line, so
// that the molecules compare at a glance and a run over many scattered poses
// still shows its profile.
RoundAxis fractionAxis(const PropensityPlot& plot) {
    double most = 0;
    for (const PropensityPanel& p : plot.panels) {
        most = std::max(most, p.level);
        for (const double f : p.fraction) most = std::max(most, f);
    }
    if (!(most > 0)) return {0, 1, 0.25};  // nothing counted: the full scale says so
    RoundAxis axis = roundAxis(0, std::min(most, 1.0), 5);
    axis.high = std::min(axis.high, 1.0);
    return axis;
}

// The residue number before any insertion code ("52" of "52A"); false when the label has none.
bool leadingNumber(const std::string& label, long& value) {
    std::size_t i = !label.empty() && label[0] == '-' ? 1 : 0;
    if (i >= label.size() || label[i] < '0' || label[i] > '9') return false;
    value = std::strtol(label.c_str(), nullptr, 10);
    return true;
}

// A plain residue number (optional minus, digits): its value; otherwise no round tick.
bool plainNumber(const std::string& label, long& value) {
    if (!leadingNumber(label, value)) return false;
    return label.find_first_not_of("-0123456789", 1) == std::string::npos;
}

// Where the residue numbering breaks between residue i - 1 and i: a new chain,
// or numbers that neither repeat (insertion codes) nor go up by one.
bool breaksBefore(const PropensityPanel& p, std::size_t i) {
    if (i == 0) return false;
    if (p.chain[i] != p.chain[i - 1]) return true;
    long a = 0, b = 0;
    if (!leadingNumber(p.label[i - 1], a) || !leadingNumber(p.label[i], b)) return false;
    return b != a && b != a + 1;
}

// The smallest of 1, 2, 5, 10, 20, 50 ... residues whose centred labels do not crowd.
long tickStep(double residueWidth) {
    const double room = 4 * digitWidth + labelGap;
    for (long base = 1;; base *= 10) {
        for (const long m : {1L, 2L, 5L}) {
            if (static_cast<double>(base * m) * residueWidth >= room || base * m >= 1000000) return base * m;
        }
    }
}

void text(std::string& s, double x, double y, const std::string& content, const char* anchor = "start",
          const char* extra = "") {
    s += "<text x=\"" + num(x) + "\" y=\"" + num(y) + "\" text-anchor=\"" + anchor + "\"" + extra + ">" +
         escaped(content) + "</text>\n";
}

void line(std::string& s, double x1, double y1, double x2, double y2, const char* colour, const char* extra = "") {
    s += "<line x1=\"" + num(x1) + "\" y1=\"" + num(y1) + "\" x2=\"" + num(x2) + "\" y2=\"" + num(y2) + "\" stroke=\"" +
         colour + "\"" + extra + "/>\n";
}

// A residue number under the axis: its text and where it reaches.
struct Label {
    double from, to;  // px
    double x;
    const char* anchor;
    std::string text;
};

// The residue numbers: first those on both sides of every break, then round
// numbers, each only where it crowds no label already placed.
std::vector<Label> residueLabels(const PropensityPanel& p, double w) {
    const std::size_t n = p.label.size();
    auto xOf = [&](std::size_t i) { return left + w * static_cast<double>(i); };
    auto extent = [](const std::string& t) { return digitWidth * static_cast<double>(t.size()); };
    std::vector<Label> placed;
    auto place = [&](Label label) {
        for (const Label& other : placed) {
            if (label.from < other.to + labelGap && other.from < label.to + labelGap) return;
        }
        placed.push_back(std::move(label));
    };
    for (std::size_t i = 0; i < n; ++i) {
        if (!breaksBefore(p, i)) continue;
        const double xb = xOf(i);
        const std::string& before = p.label[i - 1];
        const std::string& after = p.label[i];
        place({xb - 6 - extent(before), xb - 6, xb - 6, "end", before});
        place({xb + 6, xb + 6 + extent(after), xb + 6, "start", after});
    }
    const long step = tickStep(w);
    for (std::size_t i = 0; i < n; ++i) {
        long value = 0;
        if (!plainNumber(p.label[i], value) || value % step != 0) continue;
        const double x = xOf(i) + w / 2;
        const double half = extent(p.label[i]) / 2;
        place({x - half, x + half, x, "middle", p.label[i]});
    }
    std::sort(placed.begin(), placed.end(), [](const Label& a, const Label& b) { return a.from < b.from; });
    return placed;
}

void panel(std::string& s, const PropensityPanel& p, const RoundAxis& axis, double top) {
    const std::size_t n = p.fraction.size();
    const double y0 = top + panelTop;  // top of the plot area
    const double yAxis = y0 + plotHeight;
    const double w = n > 0 ? plotWidth / static_cast<double>(n) : plotWidth;
    const bool hasNative = !p.native.empty();
    const double below = yAxis + (hasNative ? nativeRow : 0);
    auto xOf = [&](std::size_t i) { return left + w * static_cast<double>(i); };
    auto yOf = [&](double f) { return yAxis - plotHeight * (std::min(f, axis.high) / axis.high); };

    text(s, left, top + 14, p.title, "start", " font-size=\"14\" font-weight=\"bold\"");
    // The fraction axis: grid lines at round steps.
    for (int q = 0; q <= stepCount(axis); ++q) {
        const double f = tickAt(axis, q);
        line(s, left, yOf(f), left + plotWidth, yOf(f), q == 0 ? "#000000" : "#dddddd");
        text(s, left - 6, yOf(f) + 4, tickText(f, axis.step), "end");
    }
    text(s, 18, y0 + plotHeight / 2, "fraction", "middle",
         (" transform=\"rotate(-90 18 " + num(y0 + plotHeight / 2) + ")\"").c_str());

    // Bars: one path per colour, a gap between bars only when they are wide.
    const double gap = w >= 4 ? 1 : 0;
    for (int pass = 0; pass < 2; ++pass) {
        std::string d;
        for (std::size_t i = 0; i < n; ++i) {
            const bool lit = i < p.highlight.size() && p.highlight[i] != 0;
            if (lit != (pass == 1) || !(p.fraction[i] > 0)) continue;
            d += "M" + num(xOf(i)) + " " + num(yAxis) + "V" + num(yOf(p.fraction[i])) + "H" + num(xOf(i) + w - gap) +
                 "V" + num(yAxis) + "Z";
        }
        if (!d.empty()) s += "<path d=\"" + d + "\" fill=\"" + (pass == 1 ? interfaceColour : barColour) + "\"/>\n";
    }

    // Chain boundaries, each chain's name above its first residue; a lighter
    // line where the numbering jumps.
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0 && p.chain[i] == p.chain[i - 1]) {
            if (breaksBefore(p, i)) line(s, xOf(i), y0, xOf(i), below, "#999999", " stroke-dasharray=\"2 3\"");
            continue;
        }
        if (i > 0) line(s, xOf(i), y0, xOf(i), below, "#555555", " stroke-dasharray=\"4 3\"");
        const std::string& c = p.chain[i];
        const bool blank = c.empty() || c == " " || c[0] == '\0';
        text(s, xOf(i) + 3, y0 - 4, "chain " + (blank ? std::string("-") : c), "start",
             " font-size=\"12\" fill=\"#555555\"");
    }

    if (p.level >= 0) {
        line(s, left, yOf(p.level), left + plotWidth, yOf(p.level), levelColour,
             " stroke-width=\"1.5\" stroke-dasharray=\"6 4\"");
        text(s, left + plotWidth + 4, yOf(p.level) + 4, "NIP 0.2", "start",
             (std::string(" font-size=\"12\" fill=\"") + levelColour + "\"").c_str());
    }

    if (hasNative) {
        std::string d;
        for (std::size_t i = 0; i < n && i < p.native.size(); ++i) {
            if (p.native[i] == 0) continue;
            d += "M" + num(xOf(i)) + " " + num(yAxis + 3) + "h" + num(w > 1 ? w - gap : 1) + "v7h-" +
                 num(w > 1 ? w - gap : 1) + "Z";
        }
        if (!d.empty()) s += "<path d=\"" + d + "\" fill=\"#000000\"/>\n";
        text(s, left - 6, yAxis + 12, "native", "end", " font-size=\"10\"");
    }

    // A break mark across the axis wherever the numbering jumps or the chain changes.
    for (std::size_t i = 1; i < n; ++i) {
        if (!breaksBefore(p, i)) continue;
        const double x = xOf(i);
        s += "<path d=\"M" + num(x - 4) + " " + num(below + 5) + "L" + num(x) + " " + num(below - 3) + "M" + num(x) +
             " " + num(below + 5) + "L" + num(x + 4) + " " + num(below - 3) +
             "\" stroke=\"#000000\" stroke-width=\"1.2\" fill=\"none\"/>\n";
    }

    for (const Label& label : residueLabels(p, w)) {
        if (label.anchor[0] == 'm') line(s, label.x, below, label.x, below + 4, "#000000");
        text(s, label.x, below + 17, label.text, label.anchor);
    }
    text(s, left + plotWidth / 2, below + 38, "residue number", "middle");
}

}  // namespace

std::string formatPropensitySvg(const PropensityPlot& plot) {
    // A title wider than the picture goes on as many lines as it needs; what is below moves down.
    const std::vector<std::string> title =
        wrapLines(plot.title, static_cast<std::size_t>((width - left - 16) / titleCharWidth));
    const double titleExtra = 20 * static_cast<double>(title.size() - 1);
    double height = titleHeight + titleExtra;
    for (const PropensityPanel& p : plot.panels) {
        height += panelTop + plotHeight + (p.native.empty() ? 0 : nativeRow) + panelBottom + 10;
    }
    std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    s += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + num(width) + "\" height=\"" + num(height) +
         "\" viewBox=\"0 0 " + num(width) + " " + num(height) + "\" font-family=\"sans-serif\" font-size=\"12\">\n";
    s += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
    for (std::size_t i = 0; i < title.size(); ++i) {
        text(s, left, 22 + 20 * static_cast<double>(i), title[i], "start", " font-size=\"16\" font-weight=\"bold\"");
    }
    if (titleExtra > 0) s += "<g transform=\"translate(0 " + num(titleExtra) + ")\">\n";
    // Legend.
    double x = left;
    const double ly = 40;
    s += "<rect x=\"" + num(x) + "\" y=\"" + num(ly - 9) + "\" width=\"12\" height=\"10\" fill=\"" + interfaceColour +
         "\"/>\n";
    text(s, x + 16, ly, "NIP above 0.2 (predicted interface)");
    x += 250;
    s += "<rect x=\"" + num(x) + "\" y=\"" + num(ly - 9) + "\" width=\"12\" height=\"10\" fill=\"" + barColour +
         "\"/>\n";
    text(s, x + 16, ly, "other residues");
    x += 130;
    line(s, x, ly - 4, x + 24, ly - 4, levelColour, " stroke-width=\"1.5\" stroke-dasharray=\"6 4\"");
    text(s, x + 28, ly, "fraction at NIP 0.2");
    x += 160;
    s += "<path d=\"M" + num(x) + " " + num(ly + 1) + "L" + num(x + 4) + " " + num(ly - 8) + "M" + num(x + 4) + " " +
         num(ly + 1) + "L" + num(x + 8) + " " + num(ly - 8) +
         "\" stroke=\"#000000\" stroke-width=\"1.2\" fill=\"none\"/>\n";
    text(s, x + 14, ly, "numbering gap or new chain");
    bool anyNative = false;
    for (const PropensityPanel& p : plot.panels) anyNative = anyNative || !p.native.empty();
    if (anyNative) {
        x += 200;
        s += "<rect x=\"" + num(x) + "\" y=\"" + num(ly - 9) + "\" width=\"4\" height=\"10\" fill=\"#000000\"/>\n";
        text(s, x + 8, ly, "native interface (under the axis)");
    }

    const RoundAxis axis = fractionAxis(plot);
    double top = titleHeight;
    for (const PropensityPanel& p : plot.panels) {
        panel(s, p, axis, top);
        top += panelTop + plotHeight + (p.native.empty() ? 0 : nativeRow) + panelBottom + 10;
    }
    if (titleExtra > 0) s += "</g>\n";
    s += "</svg>\n";
    return s;
}

}  // namespace ostrel
