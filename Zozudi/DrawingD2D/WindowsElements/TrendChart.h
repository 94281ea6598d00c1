#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "DrawingD2D/WindowsBindings/IChannelValueHistory.h"
#include "DrawingD2D/WindowsBindings/TickSubscription.h"
#include "DrawingD2D/WindowsElements/ChartPainting.h"
#include "DrawingD2D/WindowsElements/IChannelValueLogHistory.h"
#include "DrawingD2D/WindowsElements/TrendChartRun.h"
#include "DrawingLib/Elements/MovableSizableRectangularElement.h"
#include "DrawingLib/Elements/ScrollBar.h"
#include "DrawingLib/Elements/TextLayoutCache.h"
#include "DrawingLib/Font.h"
#include "DrawingLib/IScheduler.h"
#include "DrawingLib/RefCountedImpl.h"

namespace Drawing::Windows {

// The base of the log chart and the group chart ("GroupOrLogChart", never read by itself): value curves of
// its runs against a time axis while the drawing plays, one scroll bar per play window, wheel and zoom
// over the visible window, and one history per channel. Instants are 100 ns ticks since 1970 UTC; scroll
// bar values are milliseconds since 1970. GUI thread only.
class TrendChart : public MovableSizableRectangularElement {
public:
    static constexpr char16_t TypeName[] = u"GroupOrLogChart";
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    class LogValueHistory;
    // Answers the current UTC time in 100 ns ticks since 1970; the system clock unless a test sets another.
    using Clock = std::function<int64_t()>;

    TrendChart();
    ~TrendChart() override;

    PropertyDescriptor* GetPropertyDescriptor(std::u16string_view name) const override;
    PropertyDescriptor* GetLineColorPD() override;
    void AttachDataProvider(IDataProvider* provider) override;
    void DetachDataProvider(IDataProvider* provider) override;
    void OnAddedToPlayWindow(IPlayWindow* window) override;
    void OnRemovingFromPlayWindow(IPlayWindow* window) override;
    void OnMouseMove(IPlayWindow* window, bool playing, float x, float y) override;
    void OnMouseButtonDown(IPlayWindow* window, bool playing, float x, float y,
                           RefCountedPtr<Element>& capturingElementOut) override;
    void OnMouseButtonUp(IPlayWindow* window, bool playing, float x, float y) override;
    bool OnMouseWheel(IPlayWindow* window, bool playing, float x, float y, int32_t delta) override;
    void OnPlayStarted() override;
    void OnPlayStopped() override;
    void OnBoundsChanged() override;
    void Draw(IRenderer* renderer, const DrawContext& context) override;
    void Invalidate() override;

    virtual void DrawLegend(IRenderer* renderer, const DrawContext& context);
    virtual void AddPlayModeRun(TrendChartRunBase* run);
    virtual RefCountedPtr<IChannelValueLogHistory> GetChannelHistory(uint32_t channel);
    virtual bool IsFileTrending() const = 0;
    virtual void SetDurationShown(uint32_t seconds);

    uint32_t GetRunsSize() const;
    TrendChartRunBase* GetRun(uint32_t index) const;
    void RemovePlayModeRuns();
    void MarkRunsForRebuild();
    // The zoom user action's operations 0 "Zoom Reset" to 6 "Zoom Right Out"; others do nothing. A play
    // window the chart is not shown in is ignored.
    void Zoom(IPlayWindow* window, uint32_t operation);

    // The visible window for now: following now when the thumb touches the right end (unless forced),
    // else the thumb's, never older than DurationShown outside file trending. Nothing without a scroll bar.
    std::optional<std::pair<int64_t, int64_t>> ComputeWindow(int64_t now, bool force) const;
    void OnAnimationTick();
    // Called by a playing chart's tick first.
    virtual void BeforeTick() {}
    // Brings every channel history up to the collector's; the tick does it first.
    void CopyLiveSamples();
    int64_t Now() const;
    // What the shown window ends by: now, or a file-trending chart's end instant once now has passed it; none
    // while a file-trending chart has no start before its end.
    std::optional<int64_t> ShownNow() const;
    // The clock with the offset as a copy that a thread of its own may call.
    std::function<int64_t()> CopyClock() const;
    void SetClock(Clock clock) { _clock = std::move(clock); }
    // The clock of the collector's histories (nanoseconds); tests set their own.
    void SetSourceClock(Clock clock) { _sourceClock = std::move(clock); }

    // The plot: value-axis columns left and right, the top margin and the label rows under it.
    float GetPlotLeft() const;
    float GetPlotWidth() const;
    float GetPlotTop() const { return GetY() + 10; }
    float GetPlotBottom() const;

    uint32_t GetDurationShown() const noexcept { return _durationShown; }
    bool GetShowMemoryTrending() const noexcept { return _showMemoryTrending; }
    void SetShowMemoryTrending(bool value);
    bool GetUseStartEnd() const noexcept { return _useStartEnd; }
    void SetUseStartEnd(bool value);
    uint32_t GetStartDate() const noexcept { return _startDate; }
    void SetStartDate(uint32_t value);
    uint32_t GetStartTime() const noexcept { return _startTime; }
    void SetStartTime(uint32_t value);
    uint32_t GetEndDate() const noexcept { return _endDate; }
    void SetEndDate(uint32_t value);
    uint32_t GetEndTime() const noexcept { return _endTime; }
    void SetEndTime(uint32_t value);
    // Seconds since 1970 UTC; 0 unset. Nothing in this system sets them but tests and file trending.
    int64_t GetStartInstant() const noexcept { return _startInstant; }
    int64_t GetEndInstant() const noexcept { return _endInstant; }
    void SetStartEndInstants(int64_t start, int64_t end);
    ColorId GetBorderColor() const noexcept { return _borderColor; }
    void SetBorderColor(ColorId value);
    ColorId GetVerticalLineColor() const noexcept { return _verticalLineColor; }
    void SetVerticalLineColor(ColorId value);
    ColorId GetTrendBackGroundColor() const noexcept { return _trendBackGroundColor; }
    void SetTrendBackGroundColor(ColorId value);
    bool GetShowLegend() const noexcept { return _showLegend; }
    void SetShowLegend(bool value);
    float GetLegendFontSize() const noexcept { return _legendFont._size; }
    void SetLegendFontSize(float value);
    bool GetShowDate() const noexcept { return _showDate; }
    void SetShowDate(bool value);
    bool GetShowTime() const noexcept { return _showTime; }
    void SetShowTime(bool value);
    float GetScrollBarSize() const noexcept { return _scrollBarSize; }
    void SetScrollBarSize(float value);
    bool GetSmoothScrolling() const noexcept { return _smoothScrolling; }
    void SetSmoothScrolling(bool value);
    float GetTopOverrideValue() const noexcept { return _topOverrideValue; }
    void SetTopOverrideValue(float value);
    float GetBottomOverrideValue() const noexcept { return _bottomOverrideValue; }
    void SetBottomOverrideValue(float value);
    ColorId GetScrollBarFillColor() const noexcept { return _scrollBarFillColor; }
    void SetScrollBarFillColor(ColorId value);
    ColorId GetScrollButtonFillColor() const noexcept { return _scrollButtonFillColor; }
    void SetScrollButtonFillColor(ColorId value);
    ColorId GetScrollArrowFillColor() const noexcept { return _scrollArrowFillColor; }
    void SetScrollArrowFillColor(ColorId value);

    int32_t GetValueAxisCount() const noexcept { return _valueAxisCount; }
    float GetValueAxisWidth() const noexcept { return _valueAxisWidth; }
    int64_t GetLastDrawnWindowEnd() const noexcept { return _lastDrawnWindowEnd; }
    ScrollBar* GetScrollBar(IPlayWindow* window) const;
    bool IsCursorActive() const noexcept { return _cursor.active; }
    bool IsRefreshPending() const noexcept { return _cursor.refreshPending; }
    const TextLayoutCache& GetTextLayoutCache() const noexcept { return _textLayouts; }

protected:
    friend class TrendChartRunBase;
    friend struct TrendChartDescriptors;

    // The runs in GetRun order.
    std::vector<TrendChartRunBase*> CopyRuns() const;
    void ResetScrollBar(ScrollBar& bar);
    void ResetScrollBars();
    Rect ScrollBarStrip() const;
    void LayoutScrollBars();
    void RecolorScrollBars();
    // Detaches the run, clears its parent and counts its axis out; the caller erases it.
    void LetGoOfRun(TrendChartRunBase* run);
    void TakeRun(TrendChartRunBase* run);
    void StartPlayingRuns();
    uint32_t ResolveForDraw(const DrawContext& context, ColorId color) const;
    StringBuffer FormatChannelLegendText(const TrendChartRunBase* run, bool symbolTitle) const;
    // A press in the plot, before the cursor starts; the log chart tests its close boxes here.
    virtual void OnPlotPressed(float, float) {}
    void SetRefreshPending() { _cursor.refreshPending = true; }

    void DrawCurves(IRenderer* renderer, const DrawContext& context, const std::vector<TrendChartRunBase*>& runs);
    // What the run's curve is drawn from, point by point or column by column when decimated; left drawing
    // nothing where it shows nothing.
    void PrepareCurve(const DrawContext& context, const TrendChartRunBase& run, bool decimated,
                      ChartPainting::CurveDrawing& curve) const;
    void DrawValueAxis(IRenderer* renderer, const DrawContext& context, const TrendChartRunBase& run,
                       int32_t& axisIndex);
    void DrawTimeGrid(IRenderer* renderer, const DrawContext& context, int64_t start, int64_t end);
    void DrawReadout(IRenderer* renderer, const DrawContext& context);

    std::vector<RefCountedPtr<TrendChartRunBase>> _runs;
    std::vector<RefCountedPtr<TrendChartRunBase>> _playModeRuns;
    std::vector<RefCountedPtr<TrendChartRunBase>> _symbolRuns;
    std::unordered_map<uint32_t, RefCountedPtr<LogValueHistory>> _histories;
    TextLayoutCache _textLayouts;
    Font _legendFont;
    int32_t _valueAxisCount = 0;

private:
    static void OnLabelTimer(void* context, bool cancelled);
    bool IsInBounds(float x, float y) const;
    bool IsInPlot(float x, float y) const;

    ColorId _borderColor;
    ColorId _trendBackGroundColor;
    ColorId _verticalLineColor;
    uint32_t _durationShown = 1000;
    bool _showMemoryTrending;
    bool _useStartEnd;
    uint32_t _startDate;
    uint32_t _startTime;
    uint32_t _endDate;
    uint32_t _endTime;
    int64_t _startInstant = 0;
    int64_t _endInstant = 0;
    float _topOverrideValue;
    float _bottomOverrideValue;
    Font _timeLabelFont;
    bool _showLegend;
    bool _showTime;
    bool _showDate;
    float _scrollBarSize;
    bool _smoothScrolling;
    Font _valueAxisFont;
    int32_t _clockOffset = 0;
    ChartPainting::ReadoutCursor _cursor;
    ChartPainting::ScrollBars _scrollBars;
    std::unique_ptr<ITimerHandle> _labelTimer;
    int64_t _lastDrawnWindowEnd = 0;
    bool _clipAxisAligned = true;
    float _valueAxisWidth = 0;
    ChartPainting::SavedScroll _savedScroll;
    ColorId _scrollBarFillColor;
    ColorId _scrollButtonFillColor;
    ColorId _scrollArrowFillColor;
    Clock _clock;
    Clock _sourceClock;
    TickSubscription<AnimationTickEvent> _tick;
};

// A channel's or a symbol's history in a trend chart; samples are filled from outside on the GUI thread.
// While its chart plays, a channel's history follows the collector's history of the channel.
class TrendChart::LogValueHistory : public RefCountedImpl<IChannelValueLogHistory> {
public:
    explicit LogValueHistory(int64_t spanMs) : _span(spanMs) {}

    int64_t GetSpan() const override { return _span; }
    const std::deque<LogValueSample>& GetSamples() const override { return _samples; }
    std::deque<LogValueSample>& GetSamplesForWriting() { return _samples; }
    bool IsLog() const noexcept { return _log; }
    void SetLog(bool log) { _log = log; }

    bool IsFollowing() const noexcept { return static_cast<bool>(_source); }
    void Follow(RefCountedPtr<IChannelValueHistory> source) { _source = std::move(source); }
    void StopFollowing() { _source = nullptr; }
    // Appends the source's samples not copied yet, their times moved from the source's clock (sourceNowNs)
    // onto the chart's (now, 100 ns since 1970), then drops what lies beyond the span but the one sample
    // that starts a curve left of the window. True when a sample was appended.
    bool CopyNewSamples(int64_t now, int64_t sourceNowNs);
    // Appends a value taken at now (never before the newest sample) and drops what lies beyond the span
    // as CopyNewSamples does.
    void Append(int64_t now, float value);

private:
    void DropBeyondSpan(int64_t now);

    int64_t _span;
    std::deque<LogValueSample> _samples;
    bool _log = false;
    RefCountedPtr<IChannelValueHistory> _source;
    // Source time of the newest sample copied; kept across plays so that nothing is copied twice.
    int64_t _lastSourceTime = INT64_MIN;
};

} // namespace Drawing::Windows
