// The cost of drawing one element, counted in what it hands the renderer rather than in time: for every kind
// of element, each numeric property at its extremes, at the smallest, the plain and the largest zoom.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <sstream>
#include <string>
#include <vector>

#include "DrawingD2D/QtRenderer.h"
#include "DrawingD2D/ZoomableWindow.h"
#include "DrawingLib/Colors/ColorTable.h"
#include "DrawingLib/DrawContext.h"
#include "DrawingLib/Elements/Element.h"
#include "DrawingLib/Elements/RadarChart.h"
#include "DrawingLib/LineStyle.h"
#include "DrawingLib/Matrix3x2.h"
#include "DrawingLib/PropertyDescriptors/ValuePropertyDescriptor.h"
#include "DrawingLib/Type.h"
#include "DrawingLib/Utf.h"
#include "RendererCanvas.h"
#include "support/CountingRenderer.h"
#include "support/DrawTree.h"
#include "support/FixedTextLayout.h"
#include "support/ManualScheduler.h"
#include "support/RecordingHost.h"

namespace {

// The window every drawing is shown in, whatever the zoom.
constexpr float CostWindowWidth = 400, CostWindowHeight = 300;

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

    TestSupport::DrawCost Draw(Drawing::Element* element, float zoom)
    {
        TestSupport::CountingRenderer renderer(CostWindowWidth, CostWindowHeight);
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

    // Each kind of element this shard holds, with its name and under a trace of it: every Shards-th kind in
    // turn, so that the shards run side by side.
    template <typename Each>
    void ForEachShardKind(Each&& each) const
    {
        std::vector<const Drawing::Type*> kinds;
        Drawing::Element::StaticType.GetCreatableTypes(kinds);
        ASSERT_FALSE(kinds.empty());
        for (size_t k = static_cast<size_t>(GetParam()); k < kinds.size(); k += Shards) {
            const std::string kindName = Drawing::Utf16ToUtf8(kinds[k]->GetTypeName());
            SCOPED_TRACE(kindName);
            each(*kinds[k], kindName);
        }
    }
    static Drawing::RefCountedPtr<Drawing::Element> Fresh(const Drawing::Type& kind)
    {
        return Drawing::RefCountedPtr<Drawing::Element>(static_cast<Drawing::Element*>(kind.factory()),
                                                        Drawing::adoptRef);
    }

    TestSupport::ManualScheduler scheduler;
    TestSupport::RecordingHost host;
    Drawing::RefCountedPtr<Drawing::ColorTable> colors = Drawing::MakeRefCounted<Drawing::ColorTable>();
};

// Every kind of element (the kinds spread over the shards in turn, so that the shards run side by side).
TEST_P(CostTable, EachNumericPropertyAtItsExtremesCostsAFewTimesTheDefaultAtEveryZoom)
{
    ForEachShardKind([&](const Drawing::Type& kind, const std::string& kindName) {
        const auto fresh = [&kind] { return Fresh(kind); };
        const auto plain = fresh();
        std::vector<Drawing::PropertyDescriptor*> descriptors;
        plain->GetPropertyDescriptors(descriptors);
        for (const float zoom : CostZooms) {
            const TestSupport::DrawCost base = Draw(plain.Get(), zoom);
            for (Drawing::PropertyDescriptor* descriptor : descriptors) {
                Drawing::ValuePropertyDescriptor* value = descriptor->AsValuePD();
                if (value == nullptr || !CostIsNumeric(descriptor->GetDataTypeName()))
                    continue;
                const std::u16string property(descriptor->GetName().View());
                for (const std::u16string& text : CostExtremeTexts(descriptor->GetDataTypeName())) {
                    const auto element = fresh();
                    if (!value->SetValueFromText(element.Get(), text))
                        continue;
                    const TestSupport::DrawCost cost = Draw(element.Get(), zoom);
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
    });
}

INSTANTIATE_TEST_SUITE_P(Shards, CostTable, ::testing::Range(0, 8));

// The same through the Qt renderer, read from its work meter: what each element hands to Qt with each numeric
// property at the sizes that once cost seconds (widths of 1e6 beside cheap 1e5 and 1e7) and with each line
// style, at the zooms a window gives, the view centred on the element's edge as the wheel leaves it, against the
// element drawn with its defaults at zoom 1.
std::vector<std::u16string> QtCostTexts(std::u16string_view type)
{
    if (type == u"Int32" || type == u"UInt32")
        return {u"0", u"1", u"1000", u"100000", u"1000000", u"3000000", u"10000000", u"2147483647", u"4294967295",
                u"-1"};
    return {u"0", u"1", u"1e3", u"1e5", u"1e6", u"3e6", u"1e7", u"1e30", u"nan", u"inf", u"-inf"};
}

class QtCostTable : public CostTable {
protected:
    Drawing::Windows::QtRenderer::WorkMeter DrawThroughQt(Drawing::Element* element, float zoom, Drawing::PointF centre)
    {
        return TestSupport::DrawnThroughQt(element, colors.Get(), static_cast<int>(CostWindowWidth),
                                           static_cast<int>(CostWindowHeight), zoom, centre);
    }
};

TEST_P(QtCostTable, EachElementHandsQtAFewTimesItsPlainDrawingAtEveryZoomAndSize)
{
    using Meter = Drawing::Windows::QtRenderer::WorkMeter;
    using Drawing::Windows::QtRenderer;
    constexpr float zooms[] = {0.1f, 1, 16, Drawing::Windows::ZoomableWindow::LargestZoom};
    // A shape Qt gets whole may reach the device's surroundings that are never cut.
    constexpr double uncutArea = (CostWindowWidth + 2.0 * QtRenderer::UncutReach) *
                                 (CostWindowHeight + 2.0 * QtRenderer::UncutReach);
    constexpr double windowPixels = double(CostWindowWidth) * CostWindowHeight;
    // A curve stroked with a pen wider than the window is handed over as lines and the outline of them (a few
    // thousand at most, whatever the zoom), not as the curve Qt would offset into ever more pieces.
    constexpr uint64_t WideStrokeSegments = 8192;
    ForEachShardKind([&](const Drawing::Type& kind, const std::string& kindName) {
        const auto fresh = [&kind] { return Fresh(kind); };
        const auto plain = fresh();
        // The middle of the element's left edge; an element without a place (a polyline of no points, whose
        // place is a broken invariant) is viewed at the origin.
        Drawing::PointF edge{0, 0};
        try {
            edge = {plain->GetLocation().x, plain->GetCenter().y};
        } catch (const std::exception&) {
        }
        const Meter base = DrawThroughQt(plain.Get(), 1, edge);
        std::vector<Drawing::PropertyDescriptor*> descriptors;
        plain->GetPropertyDescriptors(descriptors);
        // The variations: each numeric property at each size, each line style property at each style.
        std::vector<std::pair<Drawing::ValuePropertyDescriptor*, std::u16string>> variations;
        for (Drawing::PropertyDescriptor* descriptor : descriptors) {
            Drawing::ValuePropertyDescriptor* value = descriptor->AsValuePD();
            if (value == nullptr)
                continue;
            const std::u16string_view type = descriptor->GetDataTypeName();
            if (CostIsNumeric(type))
                for (const std::u16string& text : QtCostTexts(type))
                    variations.emplace_back(value, text);
            if (type == Drawing::LineStyleName)
                for (const char16_t* style : {u"Flat", u"Sunken", u"Raised", u"Dashed"})
                    variations.emplace_back(value, style);
        }
        for (const auto& [value, text] : variations) {
            const auto element = fresh();
            if (!value->SetValueFromText(element.Get(), text))
                continue;
            for (const float zoom : zooms) {
                const Meter cost = DrawThroughQt(element.Get(), zoom, edge);
                const bool within = cost.segments <= CostFactor * base.segments + WideStrokeSegments &&
                                    cost.largestDeviceArea <= CostFactor * std::max(base.largestDeviceArea, uncutArea) &&
                                    double(cost.blurTaps) <= CostFactor * double(base.blurTaps) + 100 * windowPixels;
                EXPECT_TRUE(within) << kindName << " " << Drawing::Utf16ToUtf8(value->GetName().View()) << "=\""
                                    << Drawing::Utf16ToUtf8(text) << "\" at zoom " << zoom << ": " << cost.segments
                                    << " segments, largest shape " << cost.largestDeviceArea << " pixels, "
                                    << cost.blurTaps << " blur samples; with its defaults at zoom 1 " << base.segments
                                    << ", " << base.largestDeviceArea << ", " << base.blurTaps;
            }
        }
    });
}

INSTANTIATE_TEST_SUITE_P(Shards, QtCostTable, ::testing::Range(0, 8));

} // namespace
