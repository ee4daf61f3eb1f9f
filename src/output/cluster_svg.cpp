/*
 * Draws the clusters as an SVG of two panels over one shared rank axis: the members' energies
 * above, the cluster sizes below. formatClusterSvg first finds the ranges of the data, then sets
 * up the functions that turn values into positions, then appends elements to one string. Later
 * elements cover earlier ones in SVG, so the order of the calls decides what is visible.
 */
#include "output/cluster_svg.h"

#include <algorithm>
#include <cmath>

#include "output/markup.h"
#include "output/round_axis.h"

namespace ostrel {

namespace {

// Pixels: 1200 less the margins of 90 and 40 leaves 1070 for the columns.
constexpr double width = 1200, left = 90, right = 40, plotWidth = width - left - right;
constexpr double top = 76, energyHeight = 320, gap = 34, sizeHeight = 110;
constexpr double dot = 2.6, ring = 6;
const char* const memberColour = "#9e9e9e";
const char* const modelColour = "#2b83ba";
const char* const barColour = "#7fa7cf";

// Starts at the circle's leftmost point and draws two half circles, 2r to the right and 2r back.
// As path data, many circles can be joined into one element.
std::string circlePath(double x, double y, double r) {
    return "M" + px(x - r) + " " + px(y) + "a" + px(r) + " " + px(r) + " 0 1 0 " + px(2 * r) + " 0a" + px(r) + " " +
           px(r) + " 0 1 0 " + px(-2 * r) + " 0";
}

void frame(std::string& s, double y0, double h) {
    s += "<rect x=\"" + px(left) + "\" y=\"" + px(y0) + "\" width=\"" + px(plotWidth) + "\" height=\"" + px(h) +
         "\" fill=\"none\" stroke=\"#000000\"/>\n";
}

// Ticks at round steps inside [low, high], a grid line at each.
void valueTicks(std::string& s, double low, double high, double step, double y0, double h) {
    // k counts whole steps, so the ticks fall on multiples of step and rounding errors do not add
    // up. From low -52.3 with step 10, ceil(-5.23) gives -5 and the first tick is -50. The 1e-9
    // keeps a tick that rounding puts just outside an end. high must lie above low, and step above
    // 0.
    for (double k = std::ceil(low / step - 1e-9); k * step <= high + 1e-9 * step; k += 1) {
        const double v = k * step, y = y0 + h - h * (v - low) / (high - low);
        svgLine(s, left, y, left + plotWidth, y, "#e4e4e4");
        svgLine(s, left - 5, y, left, y, "#000000");
        svgText(s, left - 8, y + 4, tickText(v, step), "end");
    }
}

void axisName(std::string& s, double y0, double h, const std::string& name) {
    const double x = left - 62, y = y0 + h / 2;
    // Turned about its own anchor point, so the name stays centred on the panel and reads upwards.
    svgText(s, x, y, name, "middle", " font-size=\"14\" transform=\"rotate(-90 " + px(x) + " " + px(y) + ")\"");
}

}  // namespace

std::string clusterSvgFileName(const std::string& outputDir, const std::string& receptor, const std::string& ligand) {
    return outputDir + "/" + receptor + "-" + ligand + "_clusters.svg";
}

std::string formatClusterSvg(const ClusterPlot& plot) {
    const double height = top + energyHeight + gap + sizeHeight + 60;
    // At least 1, so that a plot without clusters does not divide by zero.
    const std::size_t n = std::max<std::size_t>(plot.clusters.size(), 1);
    const double column = plotWidth / static_cast<double>(n);
    // The middle of a column: with 10 clusters each is 107 wide, and the first is centred at 90 +
    // 53.5 = 143.5.
    auto xOf = [&](std::size_t i) { return left + column * (static_cast<double>(i) + 0.5); };

    // The range 0 to 1 only stands when there are no energies at all; the first energy replaces
    // both ends, so 0 is not forced into the plot. most starts at 1 to give the size axis a height
    // even then.
    double low = 0, high = 1, most = 1;
    bool first = true;
    for (const ClusterColumn& c : plot.clusters) {
        for (const float f : c.energies) {
            const double e = static_cast<double>(f);
            low = first ? e : std::min(low, e);
            high = first ? e : std::max(high, e);
            first = false;
        }
        most = std::max(most, static_cast<double>(c.size));
    }
    const RoundAxis round = roundAxis(low, high, 6);
    // Leaves 5% free at each end so that marks do not sit on the frame: energies from -50 to -30
    // give an axis from -51 to -29. When all energies are equal the round axis lends its limits,
    // as a span of 0 would make yOf divide by zero.
    const double pad = 0.05 * (high > low ? high - low : round.high - round.low);
    const double eLow = (high > low ? low : round.low) - pad, eHigh = (high > low ? high : round.high) + pad;
    // SVG's y grows downwards, hence the subtraction: the lowest energies come out at the bottom.
    auto yOf = [&](double e) { return top + energyHeight - energyHeight * (e - eLow) / (eHigh - eLow); };
    const RoundAxis sizes = roundAxis(0, most, 4);
    const double sizeTop = top + energyHeight + gap;
    auto ySize = [&](double v) { return sizeTop + sizeHeight - sizeHeight * v / sizes.high; };

    std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    s += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + px(width) + "\" height=\"" + px(height) +
         "\" viewBox=\"0 0 " + px(width) + " " + px(height) + "\" font-family=\"sans-serif\" font-size=\"12\">\n";
    s += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
    svgText(s, left, 24, plot.title, "start", " font-size=\"16\" font-weight=\"bold\"");
    s += "<path d=\"" + circlePath(left + 5, 46, dot) + "\" fill=\"" + memberColour + "\"/>\n";
    svgText(s, left + 14, 50, "a member's energy");
    s += "<path d=\"" + circlePath(left + 160, 46, ring) + "\" fill=\"" + modelColour +
         "\" stroke=\"#000000\" stroke-width=\"1.2\"/>\n";
    svgText(s, left + 172, 50, plot.modelNote);

    // Grid lines go first so that dots and bars cover them.
    valueTicks(s, eLow, eHigh, round.step, top, energyHeight);
    valueTicks(s, 0, sizes.high, sizes.step, sizeTop, sizeHeight);
    axisName(s, top, energyHeight, plot.scoreName);
    axisName(s, sizeTop, sizeHeight, "size");
    // Ranks: each one when there is room, else every fifth.
    const std::size_t every = column >= 24 ? 1 : 5;
    for (std::size_t i = 0; i < plot.clusters.size(); ++i) {
        const double x = xOf(i);
        const ClusterColumn& c = plot.clusters[i];
        std::string d;
        // A cluster's dots form one path, which keeps the file small and fills overlapping dots
        // once instead of darkening them.
        for (const float e : c.energies) d += circlePath(x, yOf(static_cast<double>(e)), dot);
        if (!d.empty()) s += "<path d=\"" + d + "\" fill=\"" + memberColour + "\" fill-opacity=\"0.7\"/>\n";
        // 70% of the column, at most 28: 10 clusters give 74.9, cut to 28, and 100 clusters give
        // 7.49.
        const double barWidth = std::min(column * 0.7, 28.0);
        s += "<rect x=\"" + px(x - barWidth / 2) + "\" y=\"" + px(ySize(c.size)) + "\" width=\"" + px(barWidth) +
             "\" height=\"" + px(sizeTop + sizeHeight - ySize(c.size)) + "\" fill=\"" + barColour + "\"/>\n";
        // Rank 1 is labelled in either case. Up to 44 clusters leave columns of 24 or more and
        // show each rank; from 45 on the labels run 1, 5, 10, 15.
        if (c.rank == 1 || c.rank % static_cast<std::int32_t>(every) == 0) {
            svgLine(s, x, sizeTop + sizeHeight, x, sizeTop + sizeHeight + 5, "#000000");
            svgText(s, x, sizeTop + sizeHeight + 20, std::to_string(c.rank), "middle");
        }
    }
    // A loop of its own, so that the models' circles lie above the dots of all clusters,
    // neighbours included.
    for (std::size_t i = 0; i < plot.clusters.size(); ++i) {
        s += "<path d=\"" + circlePath(xOf(i), yOf(static_cast<double>(plot.clusters[i].modelEnergy)), ring) +
             "\" fill=\"" + modelColour + "\" stroke=\"#000000\" stroke-width=\"1.2\"/>\n";
    }
    // The frames come after the data, so their lines stay whole where marks or grid lines reach
    // them.
    frame(s, top, energyHeight);
    frame(s, sizeTop, sizeHeight);
    std::string rankName = "cluster rank";
    // Says so when the plot shows only part of the clusters, such as "the 50 best of 120
    // clusters".
    if (plot.allClusters > static_cast<std::int32_t>(plot.clusters.size())) {
        rankName += " (the " + std::to_string(plot.clusters.size()) + " best of " + std::to_string(plot.allClusters) +
                    " clusters)";
    }
    svgText(s, left + plotWidth / 2, sizeTop + sizeHeight + 44, rankName, "middle", " font-size=\"14\"");
    s += "</svg>\n";
    return s;
}

}  // namespace ostrel
