#include "output/propensity_svg.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace ostrel {

namespace {

constexpr double width = 1200;
constexpr double left = 70, right = 56;          // margins beside the plot area; the right one holds the NIP label
constexpr double plotWidth = width - left - right;
constexpr double titleHeight = 50;               // the figure's title and legend
constexpr double panelTop = 34;                  // panel title and chain names above the plot area
constexpr double plotHeight = 200;
constexpr double nativeRow = 12;                 // the native marks under the plot area
constexpr double panelBottom = 44;               // residue numbers and the axis name
constexpr double minTickGap = 44;                // px between residue-number labels

const char* barColour = "#4a72b0";
const char* interfaceColour = "#d7301f";
const char* levelColour = "#e08a00";

std::string num(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", v);
    return text;
}

// Length of the valid UTF-8 sequence at text[i], 0 when there is none.
std::size_t utf8Length(const std::string& text, std::size_t i) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    const std::size_t n = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xe ? 3 : (lead >> 3) == 0x1e ? 4 : 0;
    if (n == 0 || i + n > text.size()) return 0;
    for (std::size_t k = 1; k < n; ++k) {
        if ((static_cast<unsigned char>(text[i + k]) >> 6) != 0x2) return 0;
    }
    return n;
}

// Names come from the command line: any bytes. XML text takes neither control
// bytes nor broken UTF-8, which become "?".
std::string escaped(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        const std::size_t n = utf8Length(text, i);
        if (n == 0) {
            out.push_back('?');
            ++i;
            continue;
        }
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default:
                if (n > 1 || static_cast<unsigned char>(c) >= 0x20 || c == '\t') out.append(text, i, n);
        }
        i += n;
    }
    return out;
}

// "%g": 0, 0.025, 0.5, 1.
std::string shortNumber(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

// The fraction axis ends at the smallest round value that holds every bar and
// the NIP line, so that a run over many scattered poses still shows its profile.
double axisTop(const PropensityPanel& p) {
    double most = p.level;
    for (const double f : p.fraction) most = std::max(most, f);
    if (!(most > 0)) return 1;  // nothing counted: the full scale says so
    for (const double top : {0.01, 0.02, 0.025, 0.05, 0.1, 0.2, 0.25, 0.5}) {
        if (most <= top) return top;
    }
    return 1;
}

// A plain residue number (optional minus, digits): its value; otherwise no tick.
bool plainNumber(const std::string& label, long& value) {
    if (label.empty()) return false;
    std::size_t i = label[0] == '-' ? 1 : 0;
    if (i == label.size()) return false;
    for (std::size_t j = i; j < label.size(); ++j) {
        if (label[j] < '0' || label[j] > '9') return false;
    }
    value = std::strtol(label.c_str(), nullptr, 10);
    return true;
}

// The smallest of 1, 2, 5, 10, 20, 50 ... residues whose labels do not crowd.
long tickStep(double residueWidth) {
    for (long base = 1;; base *= 10) {
        for (const long m : {1L, 2L, 5L}) {
            if (static_cast<double>(base * m) * residueWidth >= minTickGap || base * m >= 1000000) return base * m;
        }
    }
}

void text(std::string& s, double x, double y, const std::string& content, const char* anchor = "start",
          const char* extra = "") {
    s += "<text x=\"" + num(x) + "\" y=\"" + num(y) + "\" text-anchor=\"" + anchor + "\"" + extra + ">" +
         escaped(content) + "</text>\n";
}

void line(std::string& s, double x1, double y1, double x2, double y2, const char* colour, const char* extra = "") {
    s += "<line x1=\"" + num(x1) + "\" y1=\"" + num(y1) + "\" x2=\"" + num(x2) + "\" y2=\"" + num(y2) +
         "\" stroke=\"" + colour + "\"" + extra + "/>\n";
}

void panel(std::string& s, const PropensityPanel& p, double top) {
    const std::size_t n = p.fraction.size();
    const double y0 = top + panelTop;  // top of the plot area
    const double yAxis = y0 + plotHeight;
    const double w = n > 0 ? plotWidth / static_cast<double>(n) : plotWidth;
    const bool hasNative = !p.native.empty();
    const double below = yAxis + (hasNative ? nativeRow : 0);
    auto xOf = [&](std::size_t i) { return left + w * static_cast<double>(i); };
    const double top1 = axisTop(p);
    auto yOf = [&](double f) { return yAxis - plotHeight * (f / top1); };

    text(s, left, top + 14, p.title, "start", " font-size=\"14\" font-weight=\"bold\"");
    // The fraction axis: grid lines at quarters.
    for (int q = 0; q <= 4; ++q) {
        const double f = top1 * static_cast<double>(q) / 4;
        line(s, left, yOf(f), left + plotWidth, yOf(f), q == 0 ? "#000000" : "#dddddd");
        text(s, left - 6, yOf(f) + 4, shortNumber(f), "end");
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
            d += "M" + num(xOf(i)) + " " + num(yAxis) + "V" + num(yOf(p.fraction[i])) + "H" +
                 num(xOf(i) + w - gap) + "V" + num(yAxis) + "Z";
        }
        if (!d.empty()) s += "<path d=\"" + d + "\" fill=\"" + (pass == 1 ? interfaceColour : barColour) + "\"/>\n";
    }

    // Chain boundaries, each chain's name above its first residue.
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0 && p.chain[i] == p.chain[i - 1]) continue;
        if (i > 0) line(s, xOf(i), y0, xOf(i), below, "#555555", " stroke-dasharray=\"4 3\"");
        const std::string& c = p.chain[i];
        const bool blank = c.empty() || c == " " || c[0] == '\0';
        text(s, xOf(i) + 3, y0 - 4, "chain " + (blank ? std::string("-") : c), "start",
             " font-size=\"11\" fill=\"#555555\"");
    }

    if (p.level >= 0) {
        line(s, left, yOf(p.level), left + plotWidth, yOf(p.level), levelColour,
             " stroke-width=\"1.5\" stroke-dasharray=\"6 4\"");
        text(s, left + plotWidth + 4, yOf(p.level) + 4, "NIP 0.2", "start",
             (std::string(" font-size=\"10\" fill=\"") + levelColour + "\"").c_str());
    }

    if (hasNative) {
        std::string d;
        for (std::size_t i = 0; i < n && i < p.native.size(); ++i) {
            if (p.native[i] == 0) continue;
            d += "M" + num(xOf(i)) + " " + num(yAxis + 3) + "h" + num(w > 1 ? w - gap : 1) + "v7h-" +
                 num(w > 1 ? w - gap : 1) + "Z";
        }
        if (!d.empty()) s += "<path d=\"" + d + "\" fill=\"#000000\"/>\n";
        text(s, left - 6, yAxis + 10, "native", "end", " font-size=\"10\"");
    }

    // Residue numbers at round values, never closer than minTickGap.
    const long step = tickStep(w);
    double lastTick = -1e9;
    for (std::size_t i = 0; i < n; ++i) {
        long value = 0;
        if (!plainNumber(p.label[i], value) || value % step != 0) continue;
        const double x = xOf(i) + w / 2;
        if (x - lastTick < minTickGap) continue;
        lastTick = x;
        line(s, x, below, x, below + 4, "#000000");
        text(s, x, below + 15, p.label[i], "middle", " font-size=\"10\"");
    }
    text(s, left + plotWidth / 2, below + 34, "residue (file order)", "middle", " font-size=\"11\"");
}

}  // namespace

std::string formatPropensitySvg(const PropensityPlot& plot) {
    double height = titleHeight;
    for (const PropensityPanel& p : plot.panels) {
        height += panelTop + plotHeight + (p.native.empty() ? 0 : nativeRow) + panelBottom + 10;
    }
    std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    s += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + num(width) + "\" height=\"" + num(height) +
         "\" viewBox=\"0 0 " + num(width) + " " + num(height) + "\" font-family=\"sans-serif\" font-size=\"12\">\n";
    s += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
    text(s, left, 22, plot.title, "start", " font-size=\"16\" font-weight=\"bold\"");
    // Legend.
    double x = left;
    const double ly = 38;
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
    bool anyNative = false;
    for (const PropensityPanel& p : plot.panels) anyNative = anyNative || !p.native.empty();
    if (anyNative) {
        x += 160;
        s += "<rect x=\"" + num(x) + "\" y=\"" + num(ly - 9) + "\" width=\"4\" height=\"10\" fill=\"#000000\"/>\n";
        text(s, x + 8, ly, "native interface (under the axis)");
    }

    double top = titleHeight;
    for (const PropensityPanel& p : plot.panels) {
        panel(s, p, top);
        top += panelTop + plotHeight + (p.native.empty() ? 0 : nativeRow) + panelBottom + 10;
    }
    s += "</svg>\n";
    return s;
}

}  // namespace ostrel
