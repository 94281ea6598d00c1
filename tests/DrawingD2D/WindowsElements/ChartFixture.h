/*
 * Sets up the surroundings in which a chart can play and paint without a real window or renderer.
 * The constructor hangs the scheduler, the live histories and the fixed text layouts into the host
 * and gives the window its project. AddChart then puts a chart into the project and the window,
 * and Paint returns what one drawing of it hands the recording renderer. A test that needs other
 * histories replaces host.valueHistories before it adds its chart.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DrawingLib/DrawContext.h"
#include "TestValueHistory.h"
#include "DrawingLib/Elements/ProjectRootElement.h"
#include "support/FixedTextLayout.h"
#include "support/ManualScheduler.h"
#include "support/RecordingHost.h"
#include "support/RecordingPlayWindow.h"
#include "support/RecordingRenderer.h"
#include "support/TestPlayProject.h"

namespace TestSupport {

// A chart on a test project shown in one recording play window, with fixed-metric text layouts (8 wide per
// character, 20 high) and a manual scheduler. The drawing plays once Play is called.
class ChartFixture : public ::testing::Test {
protected:
    ChartFixture()
    {
        host.library.scheduler = &scheduler;
        host.valueHistories = [this](uint32_t channel, uint64_t spanMs) { return live.Get(channel, spanMs); };
        host.textLayouts = [](const char16_t* text, int32_t length, const Drawing::Font& font, float, bool) {
            // A negative length means that the text ends at its null character.
            const std::u16string copy = length < 0 ? std::u16string(text) : std::u16string(text, length);
            return Drawing::RefCountedPtr<Drawing::ITextLayout>(new FixedTextLayout(copy.c_str(), font),
                                                                Drawing::adoptRef);
        };
        window.project = &project;
    }

    template <typename T>
    Drawing::RefCountedPtr<T> AddChart(const Drawing::Rect& r)
    {
        auto chart = Drawing::MakeRefCounted<T>();
        chart->SetLocation(true, r.x, r.y);
        chart->SetSize(true, r.width, r.height);
        static_cast<Drawing::IContainer*>(project.root.Get())->AppendChild(chart.Get());
        chart->OnAddedToPlayWindow(&window);
        return chart;
    }

    Drawing::DrawContext Context(Drawing::IPlayWindow* playWindow = nullptr)
    {
        Drawing::DrawContext context;
        context.colorTable = project.GetColorTable();
        context.project = &project;
        context.playWindow = playWindow != nullptr ? playWindow : &window;
        return context;
    }

    // The lines of one paint.
    template <typename T>
    std::vector<std::string> Paint(T& chart, Drawing::IPlayWindow* playWindow = nullptr)
    {
        // Drops what was recorded earlier, so the result holds this paint's calls alone.
        renderer.TakeCalls();
        chart.Draw(&renderer, Context(playWindow));
        return renderer.TakeCalls();
    }

    // rfind with position 0 can match at the start only, so it tests the prefix without searching
    // the rest of the line.
    static size_t CountStarting(const std::vector<std::string>& lines, const std::string& prefix)
    {
        size_t n = 0;
        for (const std::string& line : lines)
            n += line.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }

    // Declared first and so destroyed last, after the project, window and renderer. The hooks set
    // in the constructor refer to live and scheduler, which go before it, so nothing may call them
    // during teardown.
    RecordingHost host;
    // The collector's histories that the charts follow while playing.
    TestValueHistories live;
    ManualScheduler scheduler;
    TestPlayProject project;
    RecordingPlayWindow window{"window"};
    RecordingRenderer renderer;
};

} // namespace TestSupport
