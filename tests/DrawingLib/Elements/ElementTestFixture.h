#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "DrawingLib/Elements/Element.h"
#include "support/FakeApplication.h"
#include "support/RecordingPlayWindow.h"
#include "support/TestElements.h"
#include "support/TestProject.h"

namespace TestSupport {

// A project with one play window and a shared log, its root not yet attached; elements made with
// MakeRectangle and MakePanel log into the same log.
class ElementTest : public testing::Test {
protected:
    void SetUp() override { RegisterTestElementTypes(); }

    Drawing::RefCountedPtr<TestRectangle> MakeRectangle(const std::string& name,
                                                        Drawing::Rect bounds = {0, 0, 100, 100})
    {
        auto rectangle = Drawing::MakeRefCounted<TestRectangle>(name, &log);
        Place(rectangle.Get(), bounds);
        return rectangle;
    }

    Drawing::RefCountedPtr<TestPanel> MakePanel(const std::string& name, Drawing::Rect bounds = {0, 0, 100, 100})
    {
        auto panel = Drawing::MakeRefCounted<TestPanel>(name, &log);
        Place(panel.Get(), bounds);
        return panel;
    }

    static void Place(Drawing::MovableSizableRectangularElement* element, Drawing::Rect bounds)
    {
        element->SetLocation(false, bounds.x, bounds.y);
        element->SetSize(false, bounds.width, bounds.height);
    }

    // Attached, with the window listed, playing or not.
    void AttachProject(bool playing)
    {
        project.playing = playing;
        project.AddPlayWindow(&window);
        project.Attach();
        log.clear();
        window.Clear();
    }

    // Logs the property notifications of an object as "<name> changing|changed <property> a b" until the
    // test ends.
    void LogPropertyNotifications(Drawing::Object* object, const std::string& name);

    std::vector<std::string> TakeLog() { return std::exchange(log, {}); }

    ~ElementTest() override;

    std::vector<std::string> log;
    FakeApplication application;
    RecordingPlayWindow window{"window", &log};
    TestProject project{&log};

private:
    struct Subscription {
        std::vector<std::string>* log;
        const Drawing::Object* object;
        std::string name;
    };
    static void OnChanging(void* context, Drawing::Object* sender, const Drawing::EventArgs& args);
    static void OnChanged(void* context, Drawing::Object* sender, const Drawing::EventArgs& args);

    std::vector<std::unique_ptr<Subscription>> _subscriptions;
};

} // namespace TestSupport
