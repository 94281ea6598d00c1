// Samples that are no number (a channel in sensor failure or not available) or infinite leave gaps in both kinds
// of chart: in the curve, in its fill and in the automatic scale; a curve never paints outside its plot; and what
// a curve of many samples hands the renderer follows the plot's columns, not its samples, at every pixel ratio.
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QRegion>

#include "ChartFixture.h"
#include "DrawingD2D/WindowsElements/LogChart.h"
#include "DrawingD2D/WindowsElements/RunChart.h"
#include "DrawingLib/Elements/RadarChart.h"
#include "DrawingLib/Elements/RadarChartPoint.h"
#include "DrawingLib/Rect.h"
#include "../RendererCanvas.h"
#include "TestValueHistory.h"
#include "support/DifferingPixels.h"

using Drawing::RefCountedPtr;
using Drawing::Windows::LogChart;
using Drawing::Windows::RunChart;
using Drawing::Windows::TrendChart;

namespace {

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float Inf = std::numeric_limits<float>::infinity();
constexpr int CanvasWidth = 420;
constexpr int CanvasHeight = 220;

enum class Kind { Run, Log };
const char* Name(Kind kind) { return kind == Kind::Run ? "run chart" : "log chart"; }

// What a case needs of a chart with one run, whatever its kind.
struct ChartUnderTest {
    RefCountedPtr<Drawing::Element> chart;
    std::function<void(Drawing::ColorId line, Drawing::ColorId fill)> setColors;
    std::function<void(float top, float bottom, bool autoScale)> setRange;
    std::function<void()> showAxis;
    std::function<std::pair<float, float>()> range; // top, bottom
    std::function<const Drawing::Windows::ChartPainting::CurvePoints&()> points;
    Drawing::Rect plot;
};

class ChartGapTest : public TestSupport::ChartFixture {
protected:
    static constexpr int64_t RunSecond = 1000000000; // the run chart's clock, ns
    static constexpr int64_t LogSecond = 10000000;   // the log chart's, ticks

    ChartGapTest()
    {
        host.valueHistories = [this](uint32_t channel, uint64_t spanMs) { return histories.Get(channel, spanMs); };
    }

    // A playing chart of the kind at (10, 10), 400 by 200, without legend, whose one run of channel 7 has the
    // values perSecond to a second, the newest now, over a 30 s window; the run's range is 0 to 100.
    ChartUnderTest Make(Kind kind, const std::vector<float>& values, int64_t perSecond = 1)
    {
        const Drawing::Rect bounds{10, 10, 400, 200};
        ChartUnderTest t;
        const int count = static_cast<int>(values.size());
        if (kind == Kind::Run) {
            RefCountedPtr<RunChart> chart = AddChart<RunChart>(bounds);
            chart->SetClocks([] { return RunNow; }, [] { return int64_t{1700000000} * 10000000; });
            chart->SetShowLegend(false);
            project.StartPlaying();
            chart->OnAnimationTick();
            chart->AddChannelFromText(7, false, false);
            histories[7].samples.clear();
            for (int k = 0; k < count; ++k)
                histories[7].samples.push_back({RunNow - (count - 1 - k) * RunSecond / perSecond, values[k]});
            Drawing::Windows::RunChartRun* run = chart->GetPlayModeRuns()[0].Get();
            t.setColors = [run](Drawing::ColorId line, Drawing::ColorId fill) {
                run->SetLineColor(line);
                run->SetFillColor(fill);
            };
            t.showAxis = [run] { run->SetShowYAxisInterval(true); };
            t.setRange = [run](float top, float bottom, bool autoScale) {
                run->SetAutoScale(autoScale);
                run->SetBottomValue(bottom);
                run->SetTopValue(top);
                run->SetBottomValue(bottom);
            };
            t.range = [run] { return std::pair{run->GetTopValue(), run->GetBottomValue()}; };
            t.points = [run]() -> const auto& { return run->GetPoints(); };
            t.plot = {chart->GetStartSignalArea(), chart->GetY(), chart->GetPlotRight() - chart->GetStartSignalArea(),
                      chart->GetPlotBottom() - chart->GetY()};
            t.chart = chart;
        } else {
            RefCountedPtr<LogChart> chart = AddChart<LogChart>(bounds);
            chart->SetClock([] { return LogNow; });
            chart->SetDurationShown(30);
            chart->SetStartEndInstants(1, LogNow / LogSecond);
            chart->SetShowLegend(false);
            project.StartPlaying();
            chart->AddChannelFromText(7, false, false);
            auto* history = static_cast<TrendChart::LogValueHistory*>(chart->GetChannelHistory(7).Get());
            for (int k = 0; k < count; ++k)
                history->GetSamplesForWriting().push_back(
                    {LogNow - (count - 1 - k) * LogSecond / perSecond, values[k]});
            Drawing::Windows::TrendChartRunBase* run = chart->GetRun(chart->GetRunsSize() - 1);
            t.setColors = [run](Drawing::ColorId line, Drawing::ColorId fill) {
                run->SetLineColor(line);
                run->SetFillColor(fill);
            };
            t.showAxis = [run] { run->SetShowYAxisInterval(true); };
            t.setRange = [run](float top, float bottom, bool autoScale) {
                run->SetAutoScale(autoScale);
                run->SetBottomValue(bottom);
                run->SetTopValue(top);
                run->SetBottomValue(bottom);
            };
            t.range = [run] { return std::pair{run->GetTopValue(), run->GetBottomValue()}; };
            t.points = [run]() -> const auto& { return run->GetPoints(); };
            t.plot = {chart->GetPlotLeft(), chart->GetY(), chart->GetPlotWidth(),
                      chart->GetPlotBottom() - chart->GetY()};
            t.chart = chart;
        }
        t.setRange(100, 0, false);
        return t;
    }

    QImage Render(Drawing::Element& chart)
    {
        TestSupport::RendererCanvas canvas(CanvasWidth, CanvasHeight);
        chart.Draw(&canvas.Renderer(), Context());
        return canvas.Finish().copy();
    }

    // The chart as painted with the run's colours, and as painted with the run transparent (after a first paint
    // that settles an automatic scale).
    std::pair<QImage, QImage> RenderWithAndWithoutRun(ChartUnderTest& t, Drawing::ColorId line, Drawing::ColorId fill)
    {
        Paint(*t.chart);
        const Drawing::ColorId none = Drawing::Element::GetPredefinedColorId(u"Transparent");
        t.setColors(none, none);
        const QImage without = Render(*t.chart);
        t.setColors(line, fill);
        return {Render(*t.chart), without};
    }

    static constexpr int64_t RunNow = 5000 * RunSecond;
    static constexpr int64_t LogNow = 1700000000LL * LogSecond;
    TestSupport::TestValueHistories histories;
    const Drawing::ColorId black = Drawing::Element::GetPredefinedColorId(u"Black");
};

constexpr Kind kinds[] = {Kind::Run, Kind::Log};

TEST_F(ChartGapTest, AutomaticScaleSpansOnlyTheSamplesThatAreNumbers)
{
    const struct {
        const char* label;
        std::vector<float> values;
        std::vector<float> numbers; // the same run without what is no number: its scale is expected
    } cases[] = {
        {"no number as the oldest sample", {NaN, 20, 30, 40}, {20, 30, 40}},
        {"no number as the newest sample", {20, 30, 40, NaN}, {20, 30, 40}},
        {"infinities inside", {20, Inf, 30, -Inf, 40}, {20, 30, 40}},
    };
    for (Kind kind : kinds) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(Name(kind)) + ": " + c.label);
            // The ranges are read while the drawing plays: its play-mode runs go when it stops.
            ChartUnderTest expected = Make(kind, c.numbers);
            expected.setRange(100, 0, true);
            Paint(*expected.chart);
            const std::pair<float, float> expectedRange = expected.range();
            project.StopPlaying();
            ChartUnderTest actual = Make(kind, c.values);
            actual.setRange(100, 0, true);
            Paint(*actual.chart);
            EXPECT_EQ(actual.range(), expectedRange);
            EXPECT_NE(expectedRange, std::pair(100.0f, 0.0f)) << "the scale followed the samples";
            project.StopPlaying();
        }
    }
}

TEST_F(ChartGapTest, AutomaticScaleWithoutANumberKeepsTheRange)
{
    for (Kind kind : kinds) {
        SCOPED_TRACE(Name(kind));
        ChartUnderTest t = Make(kind, {NaN, NaN, Inf, NaN});
        t.setRange(50, -50, true);
        Paint(*t.chart);
        EXPECT_EQ(t.range(), std::pair(50.0f, -50.0f));
        project.StopPlaying();
    }
}

// A curve of one value has an empty range, which no scale fits: the run keeps its range, however far the
// value lies from it; a signal that varies gets the scale of its values.
TEST_F(ChartGapTest, AutomaticScaleOfOneValueKeepsTheRange)
{
    const struct {
        const char* label;
        std::vector<float> values;
        float top;
        float bottom;
    } cases[] = {
        {"a steady value inside the range", std::vector<float>(30, 5), 10, 0},
        {"a steady value far outside the range", std::vector<float>(30, 5000), 10, 0},
        {"a single sample", {7}, 10, 0},
        {"a varying signal", {4, 5, 6, 5, 4, 6, 5}, 6, 4},
    };
    for (Kind kind : kinds) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(Name(kind)) + ": " + c.label);
            ChartUnderTest t = Make(kind, c.values);
            t.setRange(10, 0, true);
            for (int paint = 0; paint < 3; ++paint)
                Paint(*t.chart);
            const auto [top, bottom] = t.range();
            EXPECT_NEAR(top, c.top, 1e-4);
            EXPECT_NEAR(bottom, c.bottom, 1e-4);
            project.StopPlaying();
        }
    }
}

// A run whose range has no round step (one value, an infinite bound) keeps it under its automatic scale and
// still gets a value axis: the one finite value, and nothing drawn at a place that is no number.
TEST_F(ChartGapTest, ValueAxisOfARangeWithoutARoundStep)
{
    struct TextRenderer : TestSupport::RecordingRenderer {
        std::vector<std::string> texts;
        void DrawTextLayout(Drawing::ITextLayout* layout, float x, float y, uint32_t color,
                            Drawing::Matrix3x2 transform, const Drawing::Rect* clip,
                            Drawing::HorzAlignment alignment) override
        {
            texts.push_back(layout->GetText().ToUtf8());
            RecordingRenderer::DrawTextLayout(layout, x, y, color, transform, clip, alignment);
        }
    };
    const struct {
        const char* label;
        float top;
        float bottom;
        std::string axisLabel;
    } cases[] = {
        {"equal bounds", 5, 5, "5 -"},
        {"equal bounds with decimals", 2.5f, 2.5f, "2.500 -"},
        {"an infinite top", Inf, 0, "0 -"},
        {"an infinite bottom", 0, -Inf, "0 -"},
    };
    for (Kind kind : kinds) {
        for (bool autoScale : {false, true}) {
            for (const auto& c : cases) {
                SCOPED_TRACE(std::string(Name(kind)) + (autoScale ? ", automatic scale: " : ": ") + c.label);
                ChartUnderTest t = Make(kind, std::vector<float>(30, 5));
                t.showAxis();
                t.setRange(c.top, c.bottom, autoScale);
                for (int paint = 0; paint < 2; ++paint)
                    Paint(*t.chart);
                EXPECT_EQ(t.range(), std::pair(c.top, c.bottom));
                TextRenderer text;
                t.chart->Draw(&text, Context());
                std::vector<std::string> axisLabels;
                for (const std::string& s : text.texts)
                    if (s.size() > 2 && s.compare(s.size() - 2, 2, " -") == 0)
                        axisLabels.push_back(s.substr(s.find_first_not_of(' ')));
                EXPECT_EQ(axisLabels, std::vector<std::string>{c.axisLabel});
                for (const std::string& line : text.calls)
                    EXPECT_EQ(line.find("nan"), std::string::npos) << line;
                project.StopPlaying();
            }
        }
    }
}

// A window's paint of part of itself (one rectangle, the image less a rectangle, two bands, many small
// rectangles) draws within its clip the pixels of a whole paint and nothing outside it: the charts' curves
// (lines and fills, point by point and column by column), grid and axis texts, and the radar's outline and
// fill.
TEST_F(ChartGapTest, APaintOfPartOfTheWindowDrawsWhatAWholePaintDrawsThere)
{
    const QRect all(0, 0, CanvasWidth, CanvasHeight);
    QRegion dirty;
    for (int i = 0; i < 12; ++i)
        dirty += QRect(5 + (i % 6) * 68, 8 + (i / 6) * 110, 40, 70);
    const struct {
        const char* name;
        QRegion region;
    } clips[] = {
        {"one rectangle", QRegion(30, 20, 200, 150)},
        {"the image less a rectangle at its bottom left", QRegion(all) - QRegion(0, 150, 120, 70)},
        {"two bands with a gap of ten pixels", QRegion(0, 0, CanvasWidth, 95) + QRegion(0, 105, CanvasWidth, 115)},
        {"twelve small rectangles", dirty},
    };
    const QRgb outside = qRgb(0x12, 0x34, 0x56);
    const auto paint = [&](Drawing::Element& element, const QRegion& region) {
        QImage image(CanvasWidth, CanvasHeight, QImage::Format_ARGB32_Premultiplied);
        image.fill(region.isEmpty() ? QColor(Qt::white) : QColor(outside));
        QPainter painter(&image);
        for (const QRect& r : region)
            painter.fillRect(r, Qt::white);
        if (!region.isEmpty())
            painter.setClipRegion(region);
        Drawing::Windows::QtRenderer renderer(TestSupport::SharedGraphics());
        renderer.BeginDraw(painter, region.isEmpty() ? QRegion(all) : region);
        element.Draw(&renderer, Context());
        renderer.EndDraw();
        painter.end();
        return image;
    };
    const auto check = [&](Drawing::Element& element) {
        const QImage whole = paint(element, QRegion());
        for (const auto& clip : clips) {
            SCOPED_TRACE(clip.name);
            const QImage part = paint(element, clip.region);
            QImage untouched(part.size(), part.format());
            untouched.fill(outside | 0xFF000000u);
            EXPECT_EQ(TestSupport::CountDifferingPixels(part, whole, clip.region), 0);
            EXPECT_EQ(TestSupport::CountDifferingPixels(part, untouched, QRegion(part.rect()) - clip.region), 0);
        }
    };
    std::vector<float> wave;
    for (int k = 0; k < 1200; ++k)
        wave.push_back(50 + 40 * std::sin(static_cast<float>(k) * 0.02f));
    const Drawing::ColorId red = Drawing::Element::GetPredefinedColorId(u"Red");
    for (Kind kind : kinds) {
        for (const auto& [values, perSecond] : {std::pair{wave, 40}, std::pair{std::vector<float>(wave.begin(), wave.begin() + 31), 1}}) {
            SCOPED_TRACE(std::string(Name(kind)) + (perSecond > 1 ? ", column by column" : ", point by point"));
            ChartUnderTest t = Make(kind, values, perSecond);
            t.showAxis();
            t.setColors(black, red);
            Paint(*t.chart);
            check(*t.chart);
            project.StopPlaying();
        }
    }
    // The radar with its scale rings, dashed and solid, thin and wide: a ring cut where the paint's clip
    // cuts it dashes and joins as the whole ring does.
    for (const Drawing::LineStyle style : {Drawing::LineStyle::Dashed, Drawing::LineStyle::Flat}) {
        for (const float ringWidth : {1.0f, 3.0f}) {
            SCOPED_TRACE(std::string("radar chart, ") + (style == Drawing::LineStyle::Dashed ? "dashed" : "solid") +
                         " rings of width " + std::to_string(ringWidth));
            auto radar = Drawing::MakeRefCounted<Drawing::RadarChart>();
            radar->SetX(210);
            radar->SetY(110);
            radar->SetShowScale(true);
            radar->SetScaleStyle(style);
            radar->SetScaleStep(20);
            radar->SetWidth(ringWidth);
            for (int k = 0; k < 7; ++k) {
                auto point = Drawing::MakeRefCounted<Drawing::RadarChartPoint>();
                point->SetPolarAngle(static_cast<float>(k) * 51.4f);
                point->SetAmplitude(30.0f + 10.0f * static_cast<float>(k));
                radar->InsertPoint(static_cast<uint32_t>(k), point.Get());
            }
            check(*radar);
        }
    }
}

TEST_F(ChartGapTest, ARunOfSamplesThatAreNoNumberDrawsNoPixel)
{
    for (Kind kind : kinds) {
        for (bool autoScale : {false, true}) {
            SCOPED_TRACE(std::string(Name(kind)) + (autoScale ? ", automatic scale" : ""));
            ChartUnderTest t = Make(kind, std::vector<float>(21, NaN));
            t.setRange(100, 0, autoScale);
            const auto [with, without] = RenderWithAndWithoutRun(t, black, black);
            EXPECT_EQ(TestSupport::CountDifferingPixels(with, without), 0);
            project.StopPlaying();
        }
    }
}

TEST_F(ChartGapTest, ASampleThatIsNoNumberBreaksTheLineInTwo)
{
    // A second without a number amid 20 seconds of samples: one sample a second draws the curve point by point,
    // forty a second (more than the plot has columns) column by column.
    for (Kind kind : kinds) {
        for (const auto& [gap, perSecond] : {std::pair{NaN, 1}, std::pair{Inf, 1}, std::pair{-Inf, 1},
                                             std::pair{NaN, 40}, std::pair{-Inf, 40}}) {
            SCOPED_TRACE(std::string(Name(kind)) + ", gap " + std::to_string(gap) + ", " +
                         std::to_string(perSecond) + " a second");
            std::vector<float> values(20 * perSecond + 1, 50);
            for (int k = 10 * perSecond; k < 11 * perSecond; ++k)
                values[k] = gap;
            ChartUnderTest t = Make(kind, values, perSecond);
            const Drawing::ColorId none = Drawing::Element::GetPredefinedColorId(u"Transparent");
            const auto [with, without] = RenderWithAndWithoutRun(t, black, none);
            const int row = static_cast<int>(std::lround(t.points().back().y));
            int pieces = 0;
            bool inked = false;
            for (int x = 0; x < CanvasWidth; ++x) {
                const bool ink = with.pixel(x, row) != without.pixel(x, row);
                pieces += ink && !inked ? 1 : 0;
                inked = ink;
            }
            EXPECT_EQ(pieces, 2);
            project.StopPlaying();
        }
    }
}

TEST_F(ChartGapTest, AFilledCurveNeverPaintsOutsideItsPlot)
{
    // Gaps at both ends and inside, values beyond the range, a fixed and an automatic scale.
    const std::vector<float> values{NaN, 150, 20, NaN, NaN, -40, 70, Inf, 90, 10, 60, -Inf, 30, NaN};
    for (Kind kind : kinds) {
        for (const auto& [autoScale, perSecond] :
             {std::pair{false, 1}, std::pair{true, 1}, std::pair{false, 40}, std::pair{true, 40}}) {
            SCOPED_TRACE(std::string(Name(kind)) + (autoScale ? ", automatic scale, " : ", ") +
                         std::to_string(perSecond) + " a second");
            // Each value held for a second: point by point at one sample a second, by columns at forty.
            std::vector<float> samples;
            for (float value : values)
                samples.insert(samples.end(), static_cast<size_t>(perSecond), value);
            ChartUnderTest t = Make(kind, samples, perSecond);
            t.setRange(100, 0, autoScale);
            const auto [with, without] = RenderWithAndWithoutRun(t, black, black);
            const Drawing::Rect plot = t.plot;
            // The plot with two pixels all round.
            const QRegion inside(QRect(QPoint(int(std::ceil(plot.x - 2)), int(std::ceil(plot.y - 2))),
                                       QPoint(int(std::floor(plot.x + plot.width + 1)),
                                              int(std::floor(plot.y + plot.height + 1)))));
            EXPECT_GT(TestSupport::CountDifferingPixels(with, without, inside), 100)
                << "the run is painted in its plot";
            EXPECT_EQ(TestSupport::CountDifferingPixels(with, without, QRegion(with.rect()) - inside), 0);
            project.StopPlaying();
        }
    }
}

TEST_F(ChartGapTest, ADecimatedCurveHandsQtWorkThatFollowsThePlotsColumnsAtEveryPixelRatio)
{
    // A fast wave over 30 s at 400 and at 1600 samples a second, 12 000 and 48 000 samples in a plot of some
    // 380 columns: what the renderer is handed, outline points and path elements alike, stays within a few a
    // device column of the plot, and our own filler takes the curve's lines and band at every ratio where they
    // are wider than a device pixel, all three in one pass.
    const auto wave = [](int count) {
        std::vector<float> values;
        for (int k = 0; k < count; ++k)
            values.push_back(50 + 45 * std::sin(static_cast<float>(k) * 0.37f));
        return values;
    };
    const Drawing::ColorId none = Drawing::Element::GetPredefinedColorId(u"Transparent");
    for (Kind kind : kinds) {
        for (const qreal ratio : TestSupport::TestedPixelRatios) {
            for (const int perSecond : {400, 1600}) {
                SCOPED_TRACE(testing::Message() << Name(kind) << ", pixel ratio " << ratio << ", " << perSecond
                                                << " samples a second");
                ChartUnderTest t = Make(kind, wave(30 * perSecond + 1), perSecond);
                Paint(*t.chart);
                const auto metered = [&](Drawing::ColorId line) {
                    t.setColors(line, none);
                    Drawing::Windows::QtRenderer::WorkMeter meter;
                    TestSupport::RendererCanvas canvas(CanvasWidth, CanvasHeight,
                                                       QRegion(0, 0, CanvasWidth, CanvasHeight), ratio);
                    canvas.Renderer().SetWorkMeter(&meter);
                    t.chart->Draw(&canvas.Renderer(), Context());
                    canvas.Finish();
                    return meter;
                };
                const Drawing::Windows::QtRenderer::WorkMeter with = metered(black);
                const Drawing::Windows::QtRenderer::WorkMeter without = metered(none);
                const double deviceColumns = t.plot.width * ratio;
                EXPECT_LE(static_cast<double>(with.segments - without.segments), 16 * deviceColumns)
                    << "against " << 30 * perSecond << " samples";
                EXPECT_EQ(with.shapes - without.shapes, 3u) << "the curve's two lines and its band";
                if (ratio > 1) {
                    EXPECT_EQ(with.ownFills - without.ownFills, 3u) << "all three by our own filler";
                    EXPECT_EQ(with.ownFillPasses - without.ownFillPasses, 1u) << "in one pass over their rows";
                }
                project.StopPlaying();
            }
        }
    }
}

} // namespace
