#pragma once
// Axes of the pictures: a range widened to round ends with round ticks
// (1, 2, 2.5 or 5 times a power of ten), never a log scale.
#include <cmath>
#include <cstdio>
#include <string>

namespace ostrel {

struct RoundAxis {
    double low = 0, high = 1;  // the ends, multiples of step
    double step = 0.25;        // between ticks
};

// The finest round step that cuts [low, high] into at most maxSteps steps,
// ends rounded out to it. A flat or empty range becomes one step around it.
inline RoundAxis roundAxis(double low, double high, int maxSteps = 5) {
    if (!std::isfinite(low) || !std::isfinite(high) || high < low) low = 0, high = 1;
    if (high == low) {
        const double pad = low == 0 ? 1 : std::fabs(low) / 10;
        low -= pad;
        high += pad;
    }
    const double span = high - low;
    double unit = std::pow(10.0, std::floor(std::log10(span / maxSteps)) - 1);
    for (int guard = 0; guard < 8; ++guard, unit *= 10) {
        for (const double m : {1.0, 2.0, 2.5, 5.0}) {
            const double step = m * unit;
            const double a = std::floor(low / step) * step;
            const double b = std::ceil(high / step) * step;
            if ((b - a) / step <= maxSteps + 1e-9) return {a == 0 ? 0.0 : a, b, step};
        }
    }
    return {low, high, span};
}

// The number of steps from low to high.
inline int stepCount(const RoundAxis& axis) {
    return static_cast<int>(std::lround((axis.high - axis.low) / axis.step));
}

// Tick i from the low end.
inline double tickAt(const RoundAxis& axis, int i) { return axis.low + axis.step * static_cast<double>(i); }

// A tick's text: no more decimals than the step needs, no "-0".
inline std::string tickText(double value, double step) {
    int decimals = 0;
    while (decimals < 6 && std::fabs(step * std::pow(10.0, decimals) - std::round(step * std::pow(10.0, decimals))) >
                               1e-6 * std::pow(10.0, decimals)) {
        ++decimals;
    }
    if (std::fabs(value) < step * 1e-9) value = 0;
    char text[48];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

}  // namespace ostrel
