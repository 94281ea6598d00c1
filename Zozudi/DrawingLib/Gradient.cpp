/*
 * Builds gradient descriptions: AddStop unpacks ARGB colours into floats, and CreateBrush packs
 * them back to bytes and adds the end points that the direction gives for the rectangle.
 */
#include "DrawingLib/Gradient.h"

#include <cmath>

#include "DrawingLib/Assert.h"
#include "DrawingLib/FloatToInteger.h"

namespace Drawing {

DRAWING_ASSERT_SOURCE(u"Gradient");

namespace {

// Clamps out-of-range channels and rounds half up, so 0.5 gives 127.5 and then 128. The 32-bit
// result lets CreateBrush shift alpha by 24 without overflowing a signed int.
uint32_t ToByte(float channel)
{
    return FloatToInteger<uint8_t>(channel * 255.0f);
}

} // namespace

void GradientStops::AddStop(uint32_t argb, float position)
{
    constexpr float factor = 1.0f / 255.0f;
    // Position comes first and alpha last: 0x80FF0000 at 0.25 is stored as {0.25, 1, 0, 0, about
    // 0.502}.
    _stops.push_back({position, static_cast<float>((argb >> 16) & 0xFF) * factor,
                      static_cast<float>((argb >> 8) & 0xFF) * factor, static_cast<float>(argb & 0xFF) * factor,
                      static_cast<float>(argb >> 24) * factor});
}

std::pair<PointF, PointF> Gradient::GetEndPoints(float x, float y, float w, float h) const
{
    switch (_direction) {
    case 1:
        return {{x + w / 2, y}, {x + w / 2, y + h}};
    case 2:
        return {{x + w, y + h / 2}, {x, y + h / 2}};
    case 3:
        return {{x + w / 2, y + h}, {x + w / 2, y}};
    default:
        return {{x, y + h / 2}, {x + w, y + h / 2}};
    }
}

void Gradient::FlipDirection()
{
    DRAWING_ASSERT(_direction >= 0 && _direction <= 3, u"Not implemented.");
    // Adding 2 modulo 4 swaps opposites: 0 with 2, 1 with 3. Other values stay unchanged.
    if (_direction >= 0 && _direction <= 3)
        _direction = (_direction + 2) % 4;
}

GradientDescription Gradient::CreateBrush(float x, float y, float w, float h) const
{
    GradientDescription description;
    const auto [start, end] = GetEndPoints(x, y, w, h);
    description.start = start;
    description.end = end;
    for (const GradientStops::Stop& stop : _stops.GetStops()) {
        const uint32_t argb = (ToByte(stop[4]) << 24) | (ToByte(stop[1]) << 16) | (ToByte(stop[2]) << 8) | ToByte(stop[3]);
        description.stops.push_back({argb, stop[0]});
    }
    return description;
}

} // namespace Drawing
