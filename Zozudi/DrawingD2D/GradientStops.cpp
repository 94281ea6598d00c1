/*
 * Builds Qt's gradient stops through a chain of lists. The input is unpacked and sorted, then cut
 * to 0 to 1 with blended colours at the ends, then equal positions are spread apart, and last the
 * channels become QColor. Blending relies on the sorted order, and spreading relies on both ends
 * being in place.
 */
#include "DrawingD2D/GradientStops.h"

#include <algorithm>
#include <cmath>

#include <QColor>

#include "DrawingLib/FloatToInteger.h"

namespace Drawing::Windows {

namespace {

constexpr double hair = 1e-6;

struct Stop {
    double position;
    // Alpha first, then red, green and blue, so 0x80FF0000 gives 128, 255, 0, 0.
    double argb[4];
};

Stop MakeStop(const GradientStop& s)
{
    return {s.position, {double(s.color >> 24), double((s.color >> 16) & 0xFF), double((s.color >> 8) & 0xFF),
                         double(s.color & 0xFF)}};
}

// The colour of the sorted stops at t: ends extend, between two stops the channels blend linearly.
Stop ColorAt(const std::vector<Stop>& stops, double t)
{
    if (t <= stops.front().position)
        return {t, {stops.front().argb[0], stops.front().argb[1], stops.front().argb[2], stops.front().argb[3]}};
    for (size_t i = 1; i < stops.size(); ++i) {
        const Stop& a = stops[i - 1];
        const Stop& b = stops[i];
        if (t <= b.position) {
            // A next stop at plus infinity makes the span infinite and f 0, which keeps a's
            // colour.
            const double span = b.position - a.position;
            // From a stop at minus infinity every finite point is as near as can be to the next stop.
            const double f = std::isinf(a.position) ? 1 : span > 0 ? (t - a.position) / span : 1;
            Stop s{t, {}};
            for (int c = 0; c < 4; ++c)
                s.argb[c] = a.argb[c] + (b.argb[c] - a.argb[c]) * f;
            return s;
        }
    }
    const Stop& last = stops.back();
    return {t, {last.argb[0], last.argb[1], last.argb[2], last.argb[3]}};
}

QColor ToQColor(const Stop& s)
{
    auto channel = [](double v) { return int(FloatToInteger<uint8_t>(v)); };
    return QColor(channel(s.argb[1]), channel(s.argb[2]), channel(s.argb[3]), channel(s.argb[0]));
}

} // namespace

QGradientStops ToQtGradientStops(const std::vector<GradientStop>& input)
{
    std::vector<Stop> stops;
    for (const GradientStop& s : input)
        if (s.position == s.position) // NaN positions are dropped
            stops.push_back(MakeStop(s));
    if (stops.empty())
        return {};
    // Stable, so stops at one position keep their input order and a step keeps its direction.
    std::stable_sort(stops.begin(), stops.end(),
                     [](const Stop& a, const Stop& b) { return a.position < b.position; });

    std::vector<Stop> inside;
    // Stops at -1 and 1 give the colour halfway between them here.
    if (stops.front().position != 0)
        inside.push_back(ColorAt(stops, 0));
    for (const Stop& s : stops)
        if (s.position >= 0 && s.position <= 1)
            inside.push_back(s);
    if (stops.back().position != 1)
        inside.push_back(ColorAt(stops, 1));

    // Each stop is compared with its already moved neighbour: three at 0.5 become 0.5, 0.500001
    // and 0.500002.
    for (size_t i = 1; i < inside.size(); ++i)
        if (inside[i].position <= inside[i - 1].position)
            inside[i].position = inside[i - 1].position + hair;
    // Two stops at 1 were spread to 1 and 1.000001; walking back makes them 0.999999 and 1.
    if (inside.back().position > 1) {
        inside.back().position = 1;
        for (size_t i = inside.size() - 1; i-- > 0;)
            if (inside[i].position >= inside[i + 1].position)
                inside[i].position = inside[i + 1].position - hair;
    }

    QGradientStops result;
    for (const Stop& s : inside)
        result.append({s.position, ToQColor(s)});
    return result;
}

} // namespace Drawing::Windows
