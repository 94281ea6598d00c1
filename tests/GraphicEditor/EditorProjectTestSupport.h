#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DrawingD2D/QtTestApplication.h"
#include "DrawingD2D/WindowsBindings/ChannelCollector.h"
#include "EditorProject.h"
#include "IEditorProjectWindow.h"
#include "support/RecordingChannelReader.h"
#include "support/RecordingHost.h"
#include "support/ScriptedDialogs.h"

namespace TestSupport {

// A project window that notes each cancel of its canvas's editing state; it has no window of its own.
class RecordingProjectWindow : public IEditorProjectWindow {
public:
    explicit RecordingProjectWindow(IEditorProject* shown) : project(shown) {}
    void AddRef() override {}
    void Release() override {}
    QWidget* GetHWnd() const override { return nullptr; }
    IEditArea* GetEditArea() const override { return nullptr; }
    IEditorProject* GetProject() const override { return project; }
    void PostCall(std::function<void()> call) override { call(); }
    const void* GetProjectWindowDestroyingEventSource() const override { return this; }
    int32_t Close() override { return 0; }
    Drawing::Windows::IPropertiesWindow* GetPropertiesWindow() const override { return nullptr; }
    void CancelViewState() override { ++cancels; }

    IEditorProject* project;
    int cancels = 0;
};

// One new project over a recording host and scripted dialogs; the alarm system connects when asked.
class EditorProjectFixture : public testing::Test {
protected:
    EditorProjectFixture()
    {
        EnsureQtApplication();
        host.connectResult = collector.get();
    }
    ~EditorProjectFixture() override { project.Reset(); }

    // The instructions of the task dialogs shown so far, in order.
    std::vector<std::u16string> Instructions() const
    {
        std::vector<std::u16string> out;
        for (const Platform::TaskDialogConfig& dialog : dialogs.TaskDialogs())
            out.push_back(dialog.mainInstruction);
        return out;
    }

    // Marks the drawing as changed since it was saved.
    void Edit() { history->RecordDone(MakeUndoRedoAction(u"Edit", [] {}, [] {})); }

    RecordingHost host;
    ScriptedDialogs dialogs;
    RecordingChannelReader reader;
    std::unique_ptr<Drawing::Windows::ChannelCollector> collector =
        std::make_unique<Drawing::Windows::ChannelCollector>(reader);
    Drawing::RefCountedPtr<UndoRedoActionList> history = CreateUndoRedoActionList();
    Drawing::RefCountedPtr<EditorProject> project = MakeEditorProject(&host, history.Get());
};

} // namespace TestSupport
