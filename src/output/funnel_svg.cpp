#include "output/funnel_svg.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <unordered_set>
#include <utility>

#include "output/markup.h"
#include "output/round_axis.h"
#include "values/decimals.h"

namespace ostrel {

namespace {

constexpr double width = 1200, height = 560;
constexpr double top = 76, plotHeight = 400;  // plot areas: below the title and legend
constexpr double panelWidth = 470;
constexpr double panelLeft[2] = {90, 690};
constexpr double dot = 2.6;      // px, radius of a pose
constexpr double centreDot = 6;  // px, radius of a cluster centre

// From the worst class to the best: the order of drawing, so the best lie on top.
constexpr CapriClass drawOrder[] = {CapriClass::incorrect, CapriClass::acceptable, CapriClass::medium,
                                    CapriClass::high};

const char* colourOf(CapriClass c) {
    switch (c) {
        case CapriClass::high:
            return "#1a9641";
        case CapriClass::medium:
            return "#2b83ba";
        case CapriClass::acceptable:
            return "#f29e2e";
        case CapriClass::incorrect:
            break;
    }
    return "#b8b8b8";
}

struct PixelHash {
    std::size_t operator()(const std::pair<long, long>& p) const {
        return std::hash<long>{}(p.first) * 0x9e3779b97f4a7c15u ^ std::hash<long>{}(p.second);
    }
};

// The two arcs of a circle of radius r after its "M x y".
std::string arcsOf(double r) {
    return "a" + px(r) + " " + px(r) + " 0 1 0 " + px(2 * r) + " 0a" + px(r) + " " + px(r) + " 0 1 0 " + px(-2 * r) +
           " 0";
}

// A circle as two arcs, so that many share one path.
void appendCircle(std::string& s, double x, double y, double r, const std::string& arcs) {
    s += 'M';
    appendPx(s, x - r);
    s += ' ';
    appendPx(s, y);
    s += arcs;
}

std::string circlePath(double x, double y, double r) {
    std::string s;
    appendCircle(s, x, y, r, arcsOf(r));
    return s;
}

// An axis fitted to the data with a margin at both ends (so that no pose nor
// ring is cut by the frame, and no long empty stretch runs to a round end),
// ticks at round steps inside it.
struct Range {
    double low = 0, high = 1;
    double step = 0.25;
};

Range fitted(double low, double high) {
    const RoundAxis round = roundAxis(low, high, 6);
    const double span = high > low ? high - low : round.high - round.low;
    const double centre = high > low ? 0.0 : (low + high) / 2;
    const double pad = 0.05 * span;
    return high > low ? Range{low - pad, high + pad, round.step}
                      : Range{centre - span / 2 - pad, centre + span / 2 + pad, round.step};
}

// The ticks of a range: the multiples of its step inside it.
std::vector<double> ticksOf(const Range& r) {
    std::vector<double> ticks;
    for (double k = std::ceil(r.low / r.step - 1e-9); k * r.step <= r.high + 1e-9 * r.step; k += 1) {
        ticks.push_back(k * r.step);
    }
    return ticks;
}

struct Panel {
    double left;
    Range x, y;
    double xOf(double v) const { return left + panelWidth * (v - x.low) / (x.high - x.low); }
    double yOf(double v) const { return top + plotHeight - plotHeight * (v - y.low) / (y.high - y.low); }
};

void axes(std::string& s, const Panel& p, const std::string& xName, const std::string& yName) {
    const double bottom = top + plotHeight;
    for (const double v : ticksOf(p.y)) {
        const double y = p.yOf(v);
        svgLine(s, p.left, y, p.left + panelWidth, y, "#e4e4e4");
        svgLine(s, p.left - 5, y, p.left, y, "#000000");
        svgText(s, p.left - 8, y + 4, tickText(v, p.y.step), "end");
    }
    for (const double v : ticksOf(p.x)) {
        const double x = p.xOf(v);
        svgLine(s, x, top, x, bottom, "#e4e4e4");
        svgLine(s, x, bottom, x, bottom + 5, "#000000");
        svgText(s, x, bottom + 20, tickText(v, p.x.step), "middle");
    }
    s += "<rect x=\"" + px(p.left) + "\" y=\"" + px(top) + "\" width=\"" + px(panelWidth) + "\" height=\"" +
         px(plotHeight) + "\" fill=\"none\" stroke=\"#000000\"/>\n";
    svgText(s, p.left + panelWidth / 2, bottom + 44, xName, "middle", " font-size=\"14\"");
    const double yMid = top + plotHeight / 2;
    const double yName_x = p.left - 62;
    svgText(s, yName_x, yMid, yName, "middle",
            " font-size=\"14\" transform=\"rotate(-90 " + px(yName_x) + " " + px(yMid) + ")\"");
}

// A label's box on the page, in px.
struct Box {
    double x0, y0, x1, y1;
    bool overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

// The cluster centres of one panel, larger, each with its rank beside it. The
// best ranks are labelled first; a label goes where it covers no centre and no
// label placed before it, farther out with a leader line when the nearest
// places are taken, so that centres close together (rmsd's singletons at DockQ
// 0) stay readable.
void centres(std::string& s, const Panel& p, const std::vector<FunnelPoint>& poses, bool byDockq) {
    std::vector<const FunnelPoint*> ranked;
    for (const FunnelPoint& pose : poses) {
        if (pose.clusterRank > 0) ranked.push_back(&pose);
    }
    std::sort(ranked.begin(), ranked.end(),
              [](const FunnelPoint* a, const FunnelPoint* b) { return a->clusterRank < b->clusterRank; });
    std::vector<std::pair<double, double>> at;
    std::vector<Box> taken;
    for (const FunnelPoint* pose : ranked) {
        const double x = p.xOf(static_cast<double>(byDockq ? pose->dockq : pose->irmsd));
        const double y = p.yOf(static_cast<double>(pose->score));
        at.emplace_back(x, y);
        taken.push_back({x - centreDot, y - centreDot, x + centreDot, y + centreDot});
    }
    // Worst rank first, so that the best lie on top.
    for (std::size_t i = ranked.size(); i-- > 0;) {
        s += "<path d=\"" + circlePath(at[i].first, at[i].second, centreDot) + "\" fill=\"" +
             colourOf(ranked[i]->capri) + "\" stroke=\"#000000\" stroke-width=\"1.2\"/>\n";
    }
    const Box inside{p.left, top, p.left + panelWidth, top + plotHeight};
    // Directions to try, as (x, y) steps of the label's centre from the dot's:
    // up right first, as a reader looks for it.
    constexpr double directions[][2] = {{1, -0.6}, {1, 0.6}, {-1, -0.6}, {-1, 0.6}, {0, -1},    {0, 1},
                                        {1, 0},    {-1, 0},  {0.5, -1},  {0.5, 1},  {-0.5, -1}, {-0.5, 1}};
    for (std::size_t i = 0; i < ranked.size(); ++i) {
        const std::string label = std::to_string(ranked[i]->clusterRank);
        const double w = 7.5 * static_cast<double>(label.size()), h = 12;
        const auto [x, y] = at[i];
        Box chosen{x + centreDot + 1, y - centreDot - h + 5, x + centreDot + 1 + w, y - centreDot + 5};
        bool far = false, found = false;
        for (int ring = 0; ring < 8 && !found; ++ring) {
            const double d = centreDot + 2 + 14 * ring;
            for (const auto& dir : directions) {
                const double cx = x + dir[0] * (d + w / 2), cy = y + dir[1] * (d + h / 2);
                const Box b{cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2};
                if (b.x0 < inside.x0 || b.x1 > inside.x1 || b.y0 < inside.y0 || b.y1 > inside.y1) continue;
                bool free = true;
                for (const Box& t : taken) free = free && !b.overlaps(t);
                if (!free) continue;
                chosen = b;
                far = ring > 0;
                found = true;
                break;
            }
        }
        taken.push_back(chosen);
        const double cx = (chosen.x0 + chosen.x1) / 2, cy = (chosen.y0 + chosen.y1) / 2;
        if (far) {
            // From the dot's edge to the label's nearest edge.
            const double dx = cx - x, dy = cy - y, len = std::sqrt(dx * dx + dy * dy);
            const double ex = std::clamp(x, chosen.x0, chosen.x1), ey = std::clamp(y, chosen.y0, chosen.y1);
            svgLine(s, x + dx / len * centreDot, y + dy / len * centreDot, ex, ey, "#555555");
        }
        svgText(s, cx, cy + 4.5, label, "middle",
                " font-size=\"12\" stroke=\"#ffffff\" stroke-width=\"3\" paint-order=\"stroke\" font-weight=\"bold\"");
    }
}

// The poses of one panel, one path per class. A pose that falls on a pixel
// already holding one of its class adds nothing to see and is left out, so a
// run of a million poses still makes a picture of a size a browser opens.
void points(std::string& s, const Panel& p, const std::vector<FunnelPoint>& poses, bool byDockq) {
    const std::string arcs = arcsOf(dot);
    std::unordered_set<std::pair<long, long>, PixelHash> taken;
    for (const CapriClass c : drawOrder) {
        taken.clear();
        std::string d;
        for (const FunnelPoint& pose : poses) {
            if (pose.capri != c) continue;
            const double x = p.xOf(static_cast<double>(byDockq ? pose.dockq : pose.irmsd));
            const double y = p.yOf(static_cast<double>(pose.score));
            if (!taken.insert({std::lround(x), std::lround(y)}).second) continue;  // one dot a pixel
            appendCircle(d, x, y, dot, arcs);
        }
        if (!d.empty()) s += "<path d=\"" + d + "\" fill=\"" + colourOf(c) + "\"/>\n";
    }
    centres(s, p, poses, byDockq);
}

void mark(std::string& s, const Panel& p, const FunnelPoint& pose, bool byDockq) {
    const double x = p.xOf(static_cast<double>(byDockq ? pose.dockq : pose.irmsd));
    const double y = p.yOf(static_cast<double>(pose.score));
    s += "<path d=\"" + circlePath(x, y, 9) + "\" fill=\"none\" stroke=\"#000000\" stroke-width=\"2\"/>\n";
}

}  // namespace

std::string funnelFileName(const std::string& outputDir, const std::string& receptor, const std::string& ligand) {
    return outputDir + "/" + receptor + "-" + ligand + "_funnel.svg";
}

std::string scoreFunnelFileName(const std::string& outputDir, const std::string& receptor, const std::string& ligand) {
    return outputDir + "/" + receptor + "-" + ligand + "_score_funnel.svg";
}

namespace {

struct Panels {
    Panel byIrmsd, byDockq;
    bool anyCentre = false;
};

Panels panelsOf(const FunnelPlot& plot) {
    double lowScore = 0, highScore = 1, farthest = 0;
    bool first = true;
    bool anyCentre = false;
    for (const FunnelPoint& pose : plot.points) {
        const double score = static_cast<double>(pose.score);
        lowScore = first ? score : std::min(lowScore, score);
        highScore = first ? score : std::max(highScore, score);
        farthest = std::max(farthest, static_cast<double>(pose.irmsd));
        first = false;
        anyCentre = anyCentre || pose.clusterRank > 0;
    }
    const Range scoreAxis = fitted(lowScore, highScore);
    return {Panel{panelLeft[0], fitted(0, farthest > 0 ? farthest : 1), scoreAxis},
            Panel{panelLeft[1], Range{-0.05, 1.05, 0.2}, scoreAxis}, anyCentre};
}

// A pose's dot is drawn alike (its text, and the pixel it takes) for any value in [low, high].
bool drawnAlike(const Panel& p, float low, float high) {
    const double a = p.xOf(static_cast<double>(low)), b = p.xOf(static_cast<double>(high));
    return std::lround(a) == std::lround(b) && printsAlike(a - dot, b - dot, 100);  // as px writes it
}

}  // namespace

std::vector<std::size_t> unsettledPoints(const FunnelPlot& plot) {
    std::vector<std::size_t> open;
    const auto bounded = [](const FunnelPoint& p) { return p.irmsdLow != p.irmsdHigh || p.dockqLow != p.dockqHigh; };
    // The iRMSD axis ends past the farthest pose: those that may be it, first.
    float farthest = 0;
    for (const FunnelPoint& p : plot.points) farthest = std::max(farthest, p.irmsdLow);
    for (std::size_t i = 0; i < plot.points.size(); ++i) {
        if (bounded(plot.points[i]) && plot.points[i].irmsdHigh >= farthest) open.push_back(i);
    }
    if (!open.empty()) return open;
    const Panels panels = panelsOf(plot);
    for (std::size_t i = 0; i < plot.points.size(); ++i) {
        const FunnelPoint& p = plot.points[i];
        if (!bounded(p)) continue;
        // Centres' labels and the ring move with their exact places.
        if (p.clusterRank > 0 || p.conf == plot.markedConf || !drawnAlike(panels.byIrmsd, p.irmsdLow, p.irmsdHigh) ||
            !drawnAlike(panels.byDockq, p.dockqLow, p.dockqHigh)) {
            open.push_back(i);
        }
    }
    return open;
}

std::string formatFunnelSvg(const FunnelPlot& plot) {
    const Panels panels = panelsOf(plot);
    const Panel& byIrmsd = panels.byIrmsd;
    const Panel& byDockq = panels.byDockq;
    const bool anyCentre = panels.anyCentre;

    std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    s += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + px(width) + "\" height=\"" + px(height) +
         "\" viewBox=\"0 0 " + px(width) + " " + px(height) + "\" font-family=\"sans-serif\" font-size=\"12\">\n";
    s += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
    svgText(s, panelLeft[0], 24, plot.title, "start", " font-size=\"16\" font-weight=\"bold\"");

    // Legend: the CAPRI classes, best first, then the marks.
    double x = panelLeft[0];
    const double ly = 50;
    for (const CapriClass c : {CapriClass::high, CapriClass::medium, CapriClass::acceptable, CapriClass::incorrect}) {
        s += "<path d=\"" + circlePath(x + 5, ly - 4, 5) + "\" fill=\"" + colourOf(c) + "\"/>\n";
        svgText(s, x + 14, ly, capriName(c));
        x += 105;
    }
    if (plot.markedConf >= 0) {
        s += "<path d=\"" + circlePath(x + 8, ly - 4, 8) + "\" fill=\"none\" stroke=\"#000000\" stroke-width=\"2\"/>\n";
        svgText(s, x + 22, ly, plot.markedNote);
        x += 30 + 7.2 * static_cast<double>(plot.markedNote.size());
    }
    if (anyCentre) {
        const std::string note =
            plot.centreNote.empty() ? std::string("cluster centre, with its rank") : plot.centreNote;
        // On a row of its own when it would run past the right edge.
        double cy = ly;
        if (x + 18 + 7.2 * static_cast<double>(note.size()) > width - 10) x = panelLeft[0], cy = ly + 16;
        s += "<path d=\"" + circlePath(x + 6, cy - 4, centreDot) +
             "\" fill=\"#ffffff\" stroke=\"#000000\" stroke-width=\"1.2\"/>\n";
        svgText(s, x + 18, cy, note);
    }

    axes(s, byIrmsd, "iRMSD (Å)", plot.scoreName);
    axes(s, byDockq, "DockQ", plot.scoreName);
    points(s, byIrmsd, plot.points, false);
    points(s, byDockq, plot.points, true);
    for (const FunnelPoint& pose : plot.points) {
        if (pose.conf != plot.markedConf) continue;
        mark(s, byIrmsd, pose, false);
        mark(s, byDockq, pose, true);
        break;
    }
    s += "</svg>\n";
    return s;
}

}  // namespace ostrel
