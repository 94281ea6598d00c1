#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include "../QtTestApplication.h"
#include "../RendererCanvas.h"
#include "DrawingD2D/WindowsBindings/PlayArea.h"
#include "support/ManualScheduler.h"
#include "support/RecordingHost.h"
#include "support/ScriptedDialogs.h"
#include "support/TestElements.h"
#include "support/TestPlayProject.h"

namespace TestSupport {

// The play area with the operations its derived windows supply: every permission granted, pages logged.
class TestPlayArea : public Drawing::Windows::PlayArea {
public:
    using PlayArea::PlayArea;
    using PlayArea::GetDrawContext;

    uint32_t CheckPermission(Drawing::IContainer*, Drawing::Element*) override { return 1; }
    void OpenMimicByNumber(uint32_t number) override { pages.push_back("mimic " + std::to_string(number)); }
    void OpenAlarmPage() override { pages.push_back("alarm page"); }
    void OpenDefaultPage() override { pages.push_back("default page"); }

    std::vector<std::string> pages;
};

// A 1000 × 800 play area over a test project, at zoom 1, with a manual scheduler and scripted dialogs. The
// drawing is built or loaded first; Open makes the window.
class PlayAreaFixture : public ::testing::Test {
protected:
    PlayAreaFixture()
    {
        EnsureQtApplication();
        host.library.scheduler = &scheduler;
    }
    ~PlayAreaFixture() override
    {
        if (area != nullptr)
            area->Release();
    }

    void Open()
    {
        area = new TestPlayArea(SharedGraphics(), &host, &project);
        area->resize(1000, 800);
    }
    void OpenAndPlay()
    {
        Open();
        project.StartPlaying();
    }

    // A rectangle of the drawing that logs into the fixture's log.
    Drawing::RefCountedPtr<TestRectangle> AddRectangle(const std::string& name, const Drawing::Rect& r,
                                                       Drawing::IContainer* container = nullptr)
    {
        auto element = Drawing::MakeRefCounted<TestRectangle>(name, &log);
        element->SetLocation(true, r.x, r.y);
        element->SetSize(true, r.width, r.height);
        (container != nullptr ? container : static_cast<Drawing::IContainer*>(project.root.Get()))
            ->AppendChild(element.Get());
        return element;
    }

    void Paint() { (void)area->grab(); }

    void Mouse(QEvent::Type type, Drawing::PointF at, Qt::MouseButton button)
    {
        const QPointF p(at.x, at.y);
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent event(type, p, area->mapToGlobal(p), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(area, &event);
    }
    void Click(Drawing::PointF at, Qt::MouseButton button = Qt::LeftButton)
    {
        Mouse(QEvent::MouseButtonPress, at, button);
        Mouse(QEvent::MouseButtonRelease, at, button);
    }
    void Wheel(Drawing::PointF at, int delta)
    {
        const QPointF p(at.x, at.y);
        QWheelEvent event(p, area->mapToGlobal(p), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(area, &event);
    }
    // A key press as Qt delivers it; whether the window used it.
    bool Key(int key, const QString& text = QString())
    {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(area, &event);
        return event.isAccepted();
    }

    // Lines of the log that start with the text.
    std::vector<std::string> LogLines(const std::string& start) const
    {
        std::vector<std::string> lines;
        for (const std::string& line : log) {
            if (line.rfind(start, 0) == 0)
                lines.push_back(line);
        }
        return lines;
    }

    RecordingHost host;
    ManualScheduler scheduler;
    ScriptedDialogs dialogs;
    std::vector<std::string> log;
    TestPlayProject project;
    TestPlayArea* area = nullptr;
};

} // namespace TestSupport
