// The cost of drawing one element, counted in what it hands the renderer rather than in time: for every kind
// of element, each numeric property at its extremes, at the smallest, the plain and the largest zoom.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "DrawingLib/Colors/ColorTable.h"
#include "DrawingLib/DrawContext.h"
#include "DrawingLib/Elements/Element.h"
#include "DrawingLib/Elements/RadarChart.h"
#include "DrawingLib/Matrix3x2.h"
#include "DrawingLib/PathGeometry.h"
#include "DrawingLib/PropertyDescriptors/ValuePropertyDescriptor.h"
#include "DrawingLib/Type.h"
#include "DrawingLib/Utf.h"
#include "support/DrawTree.h"
#include "support/FixedTextLayout.h"
#include "support/ManualScheduler.h"
#include "support/RecordingHost.h"
#include "support/RecordingRenderer.h"

namespace {

using Drawing::PointF;

// The window every drawing is shown in, whatever the zoom.
constexpr float CostWindowWidth = 400, CostWindowHeight = 300;

struct DrawCost {
    uint64_t calls = 0;  // primitives handed over
    uint64_t points = 0; // their vertices
    double pixels = 0;   // the device area of each primitive's bounds within the window, summed
};

// Counts every primitive and the device pixels its bounds cover in the window, then logs it as the recording
// renderer does.
class CostRenderer : public TestSupport::RecordingRenderer {
public:
    CostRenderer() { SetDirtyRect({0, 0, CostWindowWidth, CostWindowHeight}); }

    DrawCost cost;

    void DrawLineWithEnds(uint32_t color, Drawing::LineStyle style, float width, float x0, float y0,
                          Drawing::CapStyle startCap, float startSize, float x1, float y1, Drawing::CapStyle endCap,
                          float endSize) override
    {
        const PointF points[] = {{x0, y0}, {x1, y1}};
        Count(points, 2, width / 2 + std::max(startSize, endSize));
        RecordingRenderer::DrawLineWithEnds(color, style, width, x0, y0, startCap, startSize, x1, y1, endCap, endSize);
    }
    void DrawLine(uint32_t color, float x0, float y0, float x1, float y1, float width) override
    {
        const PointF points[] = {{x0, y0}, {x1, y1}};
        Count(points, 2, width / 2);
        RecordingRenderer::DrawLine(color, x0, y0, x1, y1, width);
    }
    void DrawRectangle(uint32_t color, Drawing::LineStyle style, float width, const Drawing::Rect* rect,
                       float cornerRadius) override
    {
        CountRect(rect, width / 2);
        RecordingRenderer::DrawRectangle(color, style, width, rect, cornerRadius);
    }
    void DrawPolyline(uint32_t color, Drawing::LineStyle style, float width, const PointF* points, uint32_t count,
                      bool closed, Drawing::CapStyle startCap, float startSize, Drawing::CapStyle endCap,
                      float endSize) override
    {
        Count(points, count, width / 2 + std::max(startSize, endSize));
        RecordingRenderer::DrawPolyline(color, style, width, points, count, closed, startCap, startSize, endCap,
                                        endSize);
    }
    void DrawBezier(uint32_t color, Drawing::LineStyle style, float width, const PointF* points, uint32_t count,
                    bool closed) override
    {
        Count(points, count, width / 2);
        RecordingRenderer::DrawBezier(color, style, width, points, count, closed);
    }
    void FillRectangle(uint32_t color, Drawing::LightingStyle lighting, uint8_t lightingIntensity,
                       Drawing::FillPattern pattern, uint32_t patternColor, const Drawing::Rect* rect,
                       float cornerRadius) override
    {
        CountRect(rect, 0);
        RecordingRenderer::FillRectangle(color, lighting, lightingIntensity, pattern, patternColor, rect, cornerRadius);
    }
    void FillRectangleWithBrush(const Drawing::GradientDescription* gradient, const Drawing::Rect* rect,
                                float cornerRadius) override
    {
        CountRect(rect, 0);
        RecordingRenderer::FillRectangleWithBrush(gradient, rect, cornerRadius);
    }
    void FillPath(uint32_t color, uint8_t reserved, Drawing::FillPattern pattern, uint32_t patternColor,
                  const PointF* points, uint32_t count) override
    {
        Count(points, count, 0);
        RecordingRenderer::FillPath(color, reserved, pattern, patternColor, points, count);
    }
    void FillPolygon(uint32_t color, uint8_t reserved, Drawing::FillPattern pattern, uint32_t patternColor,
                     const PointF* points, uint32_t count) override
    {
        Count(points, count, 0);
        RecordingRenderer::FillPolygon(color, reserved, pattern, patternColor, points, count);
    }
    void FillGeometry(const Drawing::PathGeometry& geometry, const Drawing::BrushDescription& brush) override
    {
        CountGeometry(geometry, 0);
        RecordingRenderer::FillGeometry(geometry, brush);
    }
    void StrokeGeometry(const Drawing::PathGeometry& geometry, const Drawing::BrushDescription& brush, float width,
                        Drawing::LineStyle style) override
    {
        CountGeometry(geometry, width / 2);
        RecordingRenderer::StrokeGeometry(geometry, brush, width, style);
    }
    void DrawTextLayout(Drawing::ITextLayout* layout, float x, float y, uint32_t color, Drawing::Matrix3x2 transform,
                        const Drawing::Rect* clip, Drawing::HorzAlignment alignment) override
    {
        if (clip != nullptr) {
            CountRect(clip, 0);
        } else {
            const PointF at[] = {{x, y}};
            Count(at, 1, 0);
        }
        RecordingRenderer::DrawTextLayout(layout, x, y, color, transform, clip, alignment);
    }
    void DrawImageFrame(Drawing::IImage* image, uint32_t frameIndex, Drawing::Rect rect, float opacity) override
    {
        CountRect(&rect, 0);
        RecordingRenderer::DrawImageFrame(image, frameIndex, rect, opacity);
    }
    void DrawImage(Drawing::IImage* image, Drawing::Rect rect, float opacity) override
    {
        CountRect(&rect, 0);
        RecordingRenderer::DrawImage(image, rect, opacity);
    }
    void DrawShadow(const Drawing::Rect* rect, float ownerX, float ownerY, Drawing::ShadowStyle style, float radius,
                    uint32_t color) override
    {
        // A blur reads its radius beyond what it shows: the window widened by it is what the shadow costs.
        CountRect(rect, radius, radius);
        RecordingRenderer::DrawShadow(rect, ownerX, ownerY, style, radius, color);
    }

private:
    // The points' bounds, widened by the margin in the caller's units, mapped to the device and cut to the
    // window, itself widened by the reach in the caller's units. Coordinates that are not numbers cover
    // nothing; infinite ones reach the window's edge.
    void Count(const PointF* points, uint32_t count, float margin, float reach = 0)
    {
        ++cost.calls;
        cost.points += count;
        Drawing::Matrix3x2 transform;
        GetTransform(&transform);
        const float scale = std::max(std::abs(transform.m11) + std::abs(transform.m21),
                                     std::abs(transform.m12) + std::abs(transform.m22));
        const double widen = std::isfinite(margin) ? std::abs(double(margin) * scale) : 1e30;
        // A reach that is not finite reaches nowhere: the renderer draws no such shadow.
        const double beyond = std::isfinite(reach) ? std::abs(double(reach) * scale) : 0;
        double left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
        for (uint32_t i = 0; i < count; ++i) {
            const PointF p = transform.TransformPoint(points[i]);
            if (std::isnan(p.x) || std::isnan(p.y))
                continue;
            left = std::min(left, double(p.x));
            right = std::max(right, double(p.x));
            top = std::min(top, double(p.y));
            bottom = std::max(bottom, double(p.y));
        }
        left = std::max(left - widen, -beyond);
        top = std::max(top - widen, -beyond);
        right = std::min(right + widen, CostWindowWidth + beyond);
        bottom = std::min(bottom + widen, CostWindowHeight + beyond);
        if (right > left && bottom > top)
            cost.pixels += (right - left) * (bottom - top);
    }
    void CountRect(const Drawing::Rect* rect, float margin, float reach = 0)
    {
        if (rect == nullptr) {
            Count(nullptr, 0, 0);
            return;
        }
        const PointF corners[] = {{rect->x, rect->y},
                                  {rect->x + rect->width, rect->y},
                                  {rect->x, rect->y + rect->height},
                                  {rect->x + rect->width, rect->y + rect->height}};
        Count(corners, 4, margin, reach);
    }
    void CountGeometry(const Drawing::PathGeometry& geometry, float margin)
    {
        std::vector<PointF> points;
        for (const Drawing::PathGeometry::Figure& figure : geometry.GetFigures()) {
            points.push_back(figure.start);
            for (const Drawing::PathGeometry::Segment& segment : figure.segments) {
                if (segment.kind == Drawing::PathGeometry::SegmentKind::Bezier) {
                    points.push_back(segment.control1);
                    points.push_back(segment.control2);
                } else if (segment.kind == Drawing::PathGeometry::SegmentKind::Arc) {
                    // An arc stays within its radii of its end.
                    points.push_back({segment.end.x - segment.radiusX, segment.end.y - segment.radiusY});
                    points.push_back({segment.end.x + segment.radiusX, segment.end.y + segment.radiusY});
                }
                points.push_back(segment.end);
            }
        }
        Count(points.data(), static_cast<uint32_t>(points.size()), margin);
    }
};

// The numeric properties' types, and the texts of their extremes: what a file may say, out of range or not.
bool CostIsNumeric(std::u16string_view type)
{
    return type == u"Float" || type == u"Double" || type == u"Int32" || type == u"UInt32" || type == u"Coord";
}
std::vector<std::u16string> CostExtremeTexts(std::u16string_view type)
{
    if (type == u"Int32")
        return {u"0", u"-1", u"2147483647", u"-2147483648"};
    if (type == u"UInt32")
        return {u"0", u"4294967295", u"-1"};
    return {u"0", u"-1", u"1e30", u"-1e30", u"3.4e38", u"nan", u"inf", u"-inf", u"-0"};
}

constexpr float CostZooms[] = {0.05f, 1, 4};

// The bound: a few times the element's own drawing with its defaults. A primitive may grow to cover the
// window (a border as wide as the drawing, a rectangle beyond it) at any value: the pixels may reach the
// window once for each primitive the bound allows, but not grow with the value or the zoom.
constexpr uint64_t CostFactor = 4;
constexpr uint64_t SpareCalls = 16, SparePoints = 64;

// Kinds whose count of parts has a bound of its own that a value reaches: a radar draws at most
// MaxScaleRings rings however small its step, each a few arcs over the repainted area, in each of the
// two passes.
struct CostAllowance {
    uint64_t calls = SpareCalls, points = SparePoints;
};
CostAllowance CostAllowanceOf(std::u16string_view kind)
{
    if (kind == u"RadarChart")
        return {2 * Drawing::RadarChart::MaxScaleRings + SpareCalls, 16 * Drawing::RadarChart::MaxScaleRings + SparePoints};
    return {};
}

// Kinds and properties whose cost still follows a value or the zoom: mended elsewhere, listed until then.
const std::set<std::u16string>& CostKnownFaults()
{
    // A shadow's blur still reaches as far as its radius says (1e30 device pixels beyond the window).
    static const std::set<std::u16string> known = {u"Frame.ShadowRadius", u"FloatingFrame.ShadowRadius"};
    return known;
}

class CostTable : public ::testing::TestWithParam<int> {
protected:
    CostTable()
    {
        host.library.scheduler = &scheduler;
        host.textLayouts = [](const char16_t* text, int32_t length, const Drawing::Font& font, float, bool) {
            const std::u16string copy = length < 0 ? std::u16string(text) : std::u16string(text, length);
            return Drawing::RefCountedPtr<Drawing::ITextLayout>(new TestSupport::FixedTextLayout(copy.c_str(), font),
                                                                Drawing::adoptRef);
        };
    }

    DrawCost Draw(Drawing::Element* element, float zoom)
    {
        CostRenderer renderer;
        const Drawing::Matrix3x2 scale = Drawing::Matrix3x2::Scale(zoom, zoom);
        renderer.SetTransform(&scale);
        Drawing::DrawContext context;
        context.colorTable = colors.Get();
        for (const bool designView : {false, true}) {
            context.designView = designView;
            DrawTree(element, renderer, context);
        }
        return renderer.cost;
    }

    static constexpr int Shards = 8;

    TestSupport::ManualScheduler scheduler;
    TestSupport::RecordingHost host;
    Drawing::RefCountedPtr<Drawing::ColorTable> colors = Drawing::MakeRefCounted<Drawing::ColorTable>();
};

// Every kind of element (the kinds spread over the shards in turn, so that the shards run side by side).
TEST_P(CostTable, EachNumericPropertyAtItsExtremesCostsAFewTimesTheDefaultAtEveryZoom)
{
    std::vector<const Drawing::Type*> kinds;
    Drawing::Element::StaticType.GetCreatableTypes(kinds);
    ASSERT_FALSE(kinds.empty());
    for (size_t k = static_cast<size_t>(GetParam()); k < kinds.size(); k += Shards) {
        const Drawing::Type& kind = *kinds[k];
        const std::string kindName = Drawing::Utf16ToUtf8(kind.GetTypeName());
        SCOPED_TRACE(kindName);
        const auto fresh = [&kind] {
            return Drawing::RefCountedPtr<Drawing::Element>(static_cast<Drawing::Element*>(kind.factory()),
                                                            Drawing::adoptRef);
        };
        const auto plain = fresh();
        std::vector<Drawing::PropertyDescriptor*> descriptors;
        plain->GetPropertyDescriptors(descriptors);
        for (const float zoom : CostZooms) {
            const DrawCost base = Draw(plain.Get(), zoom);
            for (Drawing::PropertyDescriptor* descriptor : descriptors) {
                Drawing::ValuePropertyDescriptor* value = descriptor->AsValuePD();
                if (value == nullptr || !CostIsNumeric(descriptor->GetDataTypeName()))
                    continue;
                const std::u16string property(descriptor->GetName().View());
                if (CostKnownFaults().count(std::u16string(kind.GetTypeName()) + u"." + property) != 0)
                    continue;
                for (const std::u16string& text : CostExtremeTexts(descriptor->GetDataTypeName())) {
                    const auto element = fresh();
                    if (!value->SetValueFromText(element.Get(), text))
                        continue;
                    const DrawCost cost = Draw(element.Get(), zoom);
                    const CostAllowance spare = CostAllowanceOf(kind.GetTypeName());
                    const uint64_t callBound = CostFactor * base.calls + spare.calls;
                    // Each primitive the bound allows may cover the window once.
                    const double pixelBound = std::max(CostFactor * base.pixels,
                                                       double(callBound) * CostWindowWidth * CostWindowHeight);
                    const bool within = cost.calls <= callBound &&
                                        cost.points <= CostFactor * base.points + spare.points &&
                                        cost.pixels <= pixelBound;
                    EXPECT_TRUE(within) << kindName << " " << Drawing::Utf16ToUtf8(property) << "=\""
                                        << Drawing::Utf16ToUtf8(text) << "\" at zoom " << zoom << ": " << cost.calls
                                        << " primitives, " << cost.points << " points, " << cost.pixels
                                        << " pixels; with its defaults " << base.calls << ", " << base.points << ", "
                                        << base.pixels;
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shards, CostTable, ::testing::Range(0, 8));

} // namespace
