#pragma once

#include <memory>
#include <unordered_map>

#include "DrawingD2D/WindowsElements/ChartChannelBindings.h"
#include "DrawingD2D/WindowsElements/ChartCsvExport.h"
#include "DrawingD2D/WindowsBindings/ISymbolCollector.h"
#include "DrawingD2D/WindowsElements/TrendChart.h"

namespace Drawing::Windows {

// The trend chart operators fill while the drawing plays ("LogChart"): user actions add a channel's curve
// and remove it; runs saved with the drawing (channel and symbol runs) come along. At most 12 runs; runs added
// while playing take the twelve trend-line colours in turn and carry a close box in the legend.
class LogChart : public TrendChart {
public:
    static constexpr char16_t TypeName[] = u"LogChart";
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    static constexpr uint32_t MaxRuns = 12;

    LogChart();
    ~LogChart() override;

    bool IsFileTrending() const override { return true; }
    void AddPlayModeRun(TrendChartRunBase* run) override;
    RefCountedPtr<IChannelValueLogHistory> GetChannelHistory(uint32_t channel) override;
    void OnPlayStarted() override;
    void OnPlayStopped() override;
    void BeforeTick() override;
    void DrawLegend(IRenderer* renderer, const DrawContext& context) override;

    // While playing, the history is kept collected by the host's symbol manager and takes each value it
    // delivers at the chart's now, and the value it holds again once a second, bounded by the span.
    virtual RefCountedPtr<IChannelValueLogHistory> GetSymbolHistory(const StringBuffer& symbolName);
    const StringBuffer& GetPlayModeRunsName() const noexcept { return _playModeRunsName; }
    void SetPlayModeRunsName(const StringBuffer& value);

    // The trending user actions' operations. A 13th run throws Exception "The number of channels can not
    // exceed 12 !".
    void AddChannelFromClick(uint32_t channel, bool bindToRange, float top, bool autoScale, bool showYAxisInterval,
                             float bottom);
    void AddChannelFromText(uint32_t channel, bool bindToRange, bool titleFromDescription);
    void RemoveChannel(uint32_t channel);
    // Writes the samples the runs hold to a new file at path on a thread of its own; see ChartCsvExport.
    void ExportCsv(const StringBuffer& path, ChartCsvExport::OnWritten onWritten);
    ChartCsvExport& GetCsvExport() noexcept { return _csvExport; }

    // The Runs and SymbolRuns collections; past 12 runs the warning "Maximum Runs reached" and nothing inserted.
    void InsertRun(uint32_t index, TrendChartRunBase* run);
    void RemoveRun(uint32_t index);
    void InsertSymbolRun(uint32_t index, TrendChartRunBase* run);
    void RemoveSymbolRun(uint32_t index);
    uint32_t GetRunCount() const noexcept { return static_cast<uint32_t>(_runs.size()); }
    TrendChartRunBase* GetFileRun(uint32_t index) const { return _runs[index].Get(); }
    uint32_t GetSymbolRunCount() const noexcept { return static_cast<uint32_t>(_symbolRuns.size()); }
    TrendChartRunBase* GetSymbolRun(uint32_t index) const { return _symbolRuns[index].Get(); }
    const std::unordered_map<const void*, Rect>& GetCloseBoxes() const noexcept { return _closeBoxes; }

protected:
    void OnPlotPressed(float x, float y) override;

private:
    void InsertInto(std::vector<RefCountedPtr<TrendChartRunBase>>& list, PropertyDescriptor* descriptor,
                    uint32_t index, TrendChartRunBase* run);
    void RemoveFrom(std::vector<RefCountedPtr<TrendChartRunBase>>& list, PropertyDescriptor* descriptor,
                    uint32_t index);
    void RemovePlayModeRunAt(size_t index);
    void CollectSymbol(const std::u16string& name);
    void StopCollectingSymbols();
    static void AfterSymbolWritten(void* context, ISymbolCollector* sender, ISymbol* const& symbol);
    bool AppendSymbolValue(LogValueHistory& history, const ISymbol& symbol);

    class SymbolUse;

    TrendLineColors _lineColors;
    ChartCsvExport _csvExport;
    std::unordered_map<const void*, Rect> _closeBoxes;
    StringBuffer _playModeRunsName;
    std::unordered_map<std::u16string, RefCountedPtr<LogValueHistory>> _symbolHistories;
    // The collector the symbol histories are registered with while playing, and one use per name.
    ISymbolCollector* _symbolCollector = nullptr;
    std::unordered_map<std::u16string, std::unique_ptr<SymbolUse>> _symbolUses;
};

} // namespace Drawing::Windows
