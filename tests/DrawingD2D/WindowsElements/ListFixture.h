/*
 * Provides the shared ground for list tests: a project, host, scheduler and window, all
 * in-process, so that a list advances when the test says so. A test describes its data with Serve,
 * creates a list with Add, starts it with Play and moves time on with Tick. The host records the
 * operations asked of it, and Calls counts them, which is how refresh rhythms are checked.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "DrawingD2D/IoServer/IoServerScenario.h"
#include "DrawingD2D/IoServer/IoServerSimulator.h"
#include "DrawingLib/Elements/ProjectRootElement.h"
#include "support/FixedTextLayout.h"
#include "support/ManualScheduler.h"
#include "support/RecordingHost.h"
#include "support/ReadScenario.h"
#include "support/RecordingPlayWindow.h"
#include "support/TestProject.h"

namespace TestSupport {

// The records of one channel given as scenario attributes.
inline Drawing::Windows::IoServerScenario::Channel ChannelOf(const std::string& attributes)
{
    const auto scenario = ReadScenario("channel 1000 " + attributes + "\n");
    // Attributes that yield no channel 1000 give a default record instead of an exception from
    // at().
    return scenario.channels.count(1000) ? scenario.channels.at(1000) : Drawing::Windows::IoServerScenario::Channel{};
}

// A list in a playing project, fed by the in-process alarm server, timers driven by hand, texts 20 high.
class ListFixture : public ::testing::Test {
protected:
    ListFixture()
    {
        host.textLayouts = [](const char16_t* text, int32_t length, const Drawing::Font& font, float, bool) {
            // A negative length means the text is null-terminated. The copy gives a counted piece
            // its own terminator, which c_str() passes on.
            const std::u16string copy = length < 0 ? std::u16string(text) : std::u16string(text, length);
            return Drawing::RefCountedPtr<Drawing::ITextLayout>(new FixedTextLayout(copy.c_str(), font),
                                                                Drawing::adoptRef);
        };
        host.library.scheduler = &scheduler;
        window.project = &project;
        project.Attach();
    }
    ~ListFixture() override
    {
        // Lists still playing are stopped while the project is attached and the host, scheduler
        // and server still exist.
        for (auto& child : added)
            if (child->IsPlaying())
                child->OnPlayStopped();
        project.Detach();
    }

    void Serve(std::string_view scenarioText)
    {
        server = std::make_unique<Drawing::Windows::IoServerSimulator>(ReadScenario(scenarioText));
        // The host gets a plain pointer; the fixture keeps ownership.
        host.ioServer = server.get();
    }

    template <typename List>
    List* Add()
    {
        Drawing::RefCountedPtr<List> list(new List(), Drawing::adoptRef);
        project.root->AppendChild(list.Get());
        // This second reference keeps the returned plain pointer valid until the fixture ends,
        // even if the list leaves the project.
        added.push_back(Drawing::RefCountedPtr<Drawing::Element>(list.Get(), Drawing::addRef));
        return list.Get();
    }

    void Play(Drawing::Element* list)
    {
        // Set first, so the project already counts as playing when the list starts.
        project.playing = true;
        list->OnPlayStarted();
    }

    void Tick(int times = 1)
    {
        for (int i = 0; i < times; ++i)
            scheduler.FireAll();
    }

    // The calls of one operation the host was asked.
    int Calls(std::string_view operation) const
    {
        int count = 0;
        // The name must end the line or be followed by a space, so counting "GetGroup" does not
        // include "GetGroupChannels".
        for (const std::string& line : host.hostCalls)
            if (line.rfind(std::string(operation), 0) == 0 &&
                (line.size() == operation.size() || line[operation.size()] == ' '))
                ++count;
        return count;
    }

    // Presses and releases at the point, as the play area routes them.
    void Click(Drawing::Element* list, float x, float y)
    {
        Drawing::RefCountedPtr<Drawing::Element> capture;
        list->OnMouseButtonDown(&window, true, x, y, capture);
        list->OnMouseButtonUp(&window, true, x, y);
    }

    RecordingHost host;
    ManualScheduler scheduler;
    TestProject project;
    RecordingPlayWindow window;
    std::unique_ptr<Drawing::Windows::IoServerSimulator> server;
    std::vector<Drawing::RefCountedPtr<Drawing::Element>> added;
};

} // namespace TestSupport
