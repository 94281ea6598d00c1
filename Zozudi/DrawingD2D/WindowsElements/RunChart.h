#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "DrawingD2D/WindowsBindings/TickSubscription.h"
#include "DrawingD2D/WindowsElements/ChartChannelBindings.h"
#include "DrawingD2D/WindowsElements/ChartCsvExport.h"
#include "DrawingD2D/WindowsElements/ChartPainting.h"
#include "DrawingD2D/WindowsElements/RunChartRun.h"
#include "DrawingLib/Elements/MovableSizableRectangularElement.h"
#include "DrawingLib/Elements/ScrollBar.h"
#include "DrawingLib/Elements/TextLayoutCache.h"
#include "DrawingLib/Font.h"
#include "DrawingLib/IScheduler.h"

namespace Drawing::Windows {

// The live strip chart of the mimics ("Trending"): one curve per run scrolls from right to left while the
// drawing plays, fed by the collector's value histories. Runs come from the file (Runs) and from the
// trending user actions while playing. Instants are nanoseconds of the steady clock, and so are the scroll
// bars' values while playing. GUI thread only, but for the CSV export's writer.
class RunChart : public MovableSizableRectangularElement {
public:
    static constexpr char16_t TypeName[] = u"Trending";
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    // The steady clock in nanoseconds and the wall clock in 100 ns ticks since 1970 UTC; tests set others.
    using Clock = std::function<int64_t()>;

    RunChart();
    ~RunChart() override;

    PropertyDescriptor* GetPropertyDescriptor(std::u16string_view name) const override;
    PropertyDescriptor* GetLineColorPD() override;
    PropertyDescriptor* GetFillColorPD() override;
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

    virtual void InsertRun(uint32_t index, RunChartRun* run);
    virtual void RemoveRun(uint32_t index);

    // The trending user actions' operations.
    void AddChannelFromText(uint32_t channel, bool bindToRange, bool bindToDescription);
    void AddChannelFromClick(uint32_t channel, bool bindToRange, float topValue, bool autoScale,
                             bool showYAxisInterval, float bottomValue);
    void RemoveChannel(uint32_t channel);
    // 0 "Zoom Reset" to 6 "Zoom Right Out"; others do nothing; a play window the chart is not in is ignored.
    void Zoom(IPlayWindow* window, uint32_t operation);
    // Writes the samples the runs hold to a new file at path on a thread of its own; see ChartCsvExport.
    void ExportCsv(const StringBuffer& path, ChartCsvExport::OnWritten onWritten);
    ChartCsvExport& GetCsvExport() noexcept { return _csvExport; }

    // The window for now: the thumb's when scrolled back, else the span up to now. False without a scroll bar.
    bool GetTimeWindow(int64_t now, int64_t& end, int64_t& start) const;
    float TimeToX(int64_t t, int64_t start, int64_t end) const;
    float GetStartSignalArea() const;
    float GetPlotRight() const;
    float GetPlotBottom() const;
    void MarkRunsForRebuild();
    void GetVisibleRuns(std::vector<RefCountedPtr<RunChartRun>>& out) const;
    void OnAnimationTick();
    int64_t Now() const;
    int64_t NowTicks() const;
    void SetClocks(Clock steady, Clock wall);

    uint32_t GetRunCount() const noexcept { return static_cast<uint32_t>(_runs.size()); }
    RunChartRun* GetFileRun(uint32_t index) const { return _runs[index].Get(); }
    const std::vector<RefCountedPtr<RunChartRun>>& GetPlayModeRuns() const noexcept { return _playModeRuns; }
    ScrollBar* GetScrollBar(IPlayWindow* window) const;
    int32_t GetValueAxisCount() const noexcept { return _valueAxisCount; }
    float GetValueAxisWidth() const noexcept { return _valueAxisWidth; }
    int64_t GetLastDrawnWindowEnd() const noexcept { return _lastDrawnWindowEnd; }
    bool IsCursorActive() const noexcept { return _cursor.active; }
    bool IsRefreshPending() const noexcept { return _cursor.refreshPending; }
    const std::unordered_map<const void*, Rect>& GetLegendHitAreas() const noexcept { return _legendHitAreas; }

    uint32_t GetDurationShown() const noexcept { return _durationShown; }
    void SetDurationShown(uint32_t value);
    uint32_t GetDurationStored() const noexcept { return _durationStored; }
    void SetDurationStored(uint32_t value);
    ColorId GetBorderColor() const noexcept { return _borderColor; }
    void SetBorderColor(ColorId value);
    ColorId GetFillColor() const noexcept { return _fillColor; }
    void SetFillColor(ColorId value);
    bool GetShowLegend() const noexcept { return _showLegend; }
    void SetShowLegend(bool value);
    float GetLegendFontSize() const noexcept { return _legendFont._size; }
    void SetLegendFontSize(float value);
    bool GetShowTime() const noexcept { return _showTime; }
    void SetShowTime(bool value);
    float GetScrollBarSize() const noexcept { return _scrollBarSize; }
    void SetScrollBarSize(float value);
    bool GetSmoothScrolling() const noexcept { return _smoothScrolling; }
    void SetSmoothScrolling(bool value);
    ColorId GetScrollBarFillColor() const noexcept { return _scrollBarFillColor; }
    void SetScrollBarFillColor(ColorId value);
    ColorId GetScrollButtonFillColor() const noexcept { return _scrollButtonFillColor; }
    void SetScrollButtonFillColor(ColorId value);
    ColorId GetScrollArrowFillColor() const noexcept { return _scrollArrowFillColor; }
    void SetScrollArrowFillColor(ColorId value);

private:
    friend struct RunChartDescriptors;

    static void OnFlushTimer(void* context, bool cancelled);

    std::vector<RunChartRun*> AllRuns() const;
    void ResetScrollBar(ScrollBar& bar);
    void ResetScrollBars();
    Rect ScrollBarStrip() const;
    void LayoutScrollBars();
    void RecolorScrollBars();
    void AddPlayModeRun(RunChartRun* run);
    void RemovePlayModeRuns();
    void RemovePlayModeRunAt(size_t index, bool releaseHistory);
    void LetGoOfRun(RunChartRun* run);
    bool IsInBounds(float x, float y) const;
    void FillHistoriesWithTestData();
    float TimeLabelBand() const { return _showTime ? _timeLabelFont._size : 0.0f; }
    uint32_t Resolve(const DrawContext& context, ColorId color) const { return ResolveColor(context, color, true); }
    ChartPainting::CurvePaint MakePaint(const DrawContext& context, const RunChartRun& run) const;
    bool CurveStart(const RunChartRun& run, PointF& start, size_t& walkEnd) const;

    void DrawCurves(IRenderer* renderer, const DrawContext& context, const std::vector<RunChartRun*>& runs);
    // What the run's curve is drawn from, point by point or column by column when decimated; left drawing
    // nothing where it shows nothing.
    void PrepareCurve(const DrawContext& context, const RunChartRun& run, bool decimated,
                      ChartPainting::CurveDrawing& curve) const;
    void DrawValueAxis(IRenderer* renderer, const DrawContext& context, const RunChartRun& run, int32_t& axisIndex);
    void DrawTimeGrid(IRenderer* renderer, const DrawContext& context, int64_t start, int64_t end,
                      int64_t startTicks, int64_t endTicks);
    void DrawLegend(IRenderer* renderer, const DrawContext& context, const std::vector<RunChartRun*>& legend);
    void DrawReadout(IRenderer* renderer, const DrawContext& context, const std::vector<RunChartRun*>& legend);
    void DrawPreview(IRenderer* renderer, const DrawContext& context, const std::vector<RunChartRun*>& runs);

    uint32_t _durationShown;
    uint32_t _durationStored;
    ColorId _borderColor;
    ColorId _fillColor;
    bool _showLegend;
    bool _showTime;
    float _scrollBarSize;
    bool _smoothScrolling;
    ColorId _scrollBarFillColor;
    ColorId _scrollButtonFillColor;
    ColorId _scrollArrowFillColor;
    std::vector<RefCountedPtr<RunChartRun>> _runs;
    std::vector<RefCountedPtr<RunChartRun>> _playModeRuns;
    ChartPainting::ScrollBars _scrollBars;
    Font _timeLabelFont;
    Font _valueAxisFont;
    Font _legendFont;
    int32_t _valueAxisCount = 0;
    float _valueAxisWidth = 0;
    int32_t _clockOffset = 0;
    ChartPainting::ReadoutCursor _cursor;
    TrendLineColors _lineColors;
    TextLayoutCache _textLayouts;
    std::unordered_map<const void*, Rect> _legendHitAreas;
    int64_t _lastDrawnWindowEnd = 0;
    ChartPainting::SavedScroll _savedScroll;
    bool _clipAxisAligned = true;
    std::unique_ptr<ITimerHandle> _flushTimer;
    Clock _steadyClock;
    Clock _wallClock;
    TickSubscription<AnimationTickEvent> _tick;
    ChartCsvExport _csvExport;
};

} // namespace Drawing::Windows
