#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include <QRect>

#include "DrawingLib/RefCountedPtr.h"
#include "DrawingLib/StringBuffer.h"
#include "FramePropertyWindowManager.h"
#include "HintManager.h"
#include "IEditArea.h"
#include "IEditorProject.h"
#include "IEditorProjectWindow.h"
#include "ISelection.h"
#include "PostedCallQueue.h"
#include "ProgressBarWindowManager.h"
#include "PropertiesWindow.h"

class IEditorApplication;
class ProjectFrame;
class RibbonCommandHandlerTable;
namespace Platform::Ribbon {
class QtRibbon;
}
class UndoRedoActionList;

// The factories a project window is handed, besides the canvas's (IEditArea.h). Those of the grid, the
// selection and the three boxes may be empty: the window then has none of that kind.
using PropertiesWindowFactory = std::function<Drawing::RefCountedPtr<Drawing::Windows::IPropertiesWindow>(
    Drawing::Windows::IEditorKEPClientApplication& application, const Drawing::Windows::AppGraphicObjects& graphics,
    const QRect& rect, QWidget* parent, const Drawing::Windows::PropertyGridFactory& gridFactory)>;
// Application, project, undo history (null: edits without undo), rectangle in the parent, parent, owner.
using ProjectPropertyGridFactory = std::function<Drawing::RefCountedPtr<PG::IPropertyGrid>(
    IEditorApplication& application, IEditorProject* project, UndoRedoActionList* actionList, const QRect& rect,
    QWidget* parent, QWidget* owner)>;
using SelectionFactory = std::function<Drawing::RefCountedPtr<ISelection>()>;
using HintManagerFactory = std::function<Drawing::RefCountedPtr<Drawing::Windows::IHintManager>(
    Drawing::Windows::IEditorKEPClientApplication& application)>;
using FramePropertiesFactory = std::function<Drawing::RefCountedPtr<Drawing::Windows::IFramePropertyWindowManager>(
    Drawing::Windows::IEditorKEPClientApplication& application)>;
using ProgressBarFactory = std::function<Drawing::RefCountedPtr<Drawing::Windows::IProgressBarWindowManager>(
    Drawing::Windows::IEditorKEPClientApplication& application)>;

// The top-level window of one drawing: the place of the ribbon at the top, the properties pane on the left
// below it and the canvas filling the rest. It keeps its title in step with the drawing's file and modified
// state, asks to save when the last window of a drawing closes, keeps its placement per user, and opens what
// a second start of the program hands over. Several windows may show one project.
//
// Lifetime: reference counted, 1 after construction; the window holds one more reference while it exists
// and while it handles an event, so the object outlives its window. GUI thread only.
class ProjectWindow final : public IEditorProjectWindow {
public:
    // Creates the window, the pane, the canvas and the boxes, and shows the window at its stored placement.
    // The graphics stand in for the host's DirectWrite factory. With a ribbon resource name the window shows
    // the ribbon of the program's markup, bound to one handler of every registered class; without one it runs
    // without ribbon. An empty canvas factory gives the play-area canvas.
    ProjectWindow(IEditorApplication* application, const Drawing::Windows::AppGraphicObjects& graphics,
                  IEditorProject* project, UndoRedoActionList* actionList, const void* ribbonModule,
                  const char16_t* ribbonResourceName, EditAreaFactory editAreaFactory,
                  PropertiesWindowFactory propertiesWindowFactory, ProjectPropertyGridFactory propertyGridFactory,
                  SelectionFactory selectionFactory, HintManagerFactory hintManagerFactory,
                  FramePropertiesFactory framePropertiesFactory, ProgressBarFactory progressBarFactory);
    ProjectWindow(const ProjectWindow&) = delete;
    ProjectWindow& operator=(const ProjectWindow&) = delete;

    void AddRef() override;
    void Release() override;

    QWidget* GetHWnd() const override;
    IEditArea* GetEditArea() const override { return _editArea.Get(); }
    IEditorProject* GetProject() const override { return _project.Get(); }
    void PostCall(std::function<void()> call) override;
    const void* GetProjectWindowDestroyingEventSource() const override { return this; }
    int32_t Close() override;
    Drawing::Windows::IPropertiesWindow* GetPropertiesWindow() const override { return _propertiesWindow.Get(); }
    void CancelViewState() override;

    // The window that last gained the focus, which receives what a second start hands over; null when no
    // window is left.
    static ProjectWindow* GetLastActivated();
    // Opens the command line of a second start through the application, with this window as the asking one.
    void ReceiveHandOff(const Drawing::StringBuffer& commandLine);

    // The window's ribbon; null for a window without ribbon.
    Platform::Ribbon::QtRibbon* GetRibbon() const { return _ribbon; }
    RibbonCommandHandlerTable* GetRibbonHandlers() const { return _ribbonHandlers.get(); }

    // The window's title for a file path and modified state.
    static Drawing::StringBuffer MakeTitle(const Drawing::StringBuffer& filePath, bool modified);

private:
    friend class ProjectFrame;
    ~ProjectWindow();

    void Layout();
    void UpdateTitle();
    void RestorePlacement();
    void StorePlacement();
    void KeepNormalRect();
    void OnFrameDestroying();
    void OnActivated();

    static void OnActionListChanged(void* context, void* sender, const int32_t& kind);
    static void OnProjectLoaded(void* context, IEditorProject* sender, const Drawing::NoEventArgument&);
    static void OnPlayStarted(void* context, Drawing::IProject* sender, const Drawing::NoEventArgument&);
    static void OnPlayStopping(void* context, Drawing::IProject* sender, const Drawing::NoEventArgument&);
    static void OnPaneRectChanged(void* context, Drawing::Windows::IPropertiesWindow* sender, const QRect& rect);
    static void OnPaneVisibleChanged(void* context, Drawing::Windows::IPropertiesWindow* sender, const bool& visible);

    IEditorApplication* _application;
    Drawing::RefCountedPtr<IEditorProject> _project;
    const Drawing::Windows::AppGraphicObjects& _graphics;
    Drawing::RefCountedPtr<UndoRedoActionList> _actionList;
    Drawing::RefCountedPtr<IEditArea> _editArea;
    Drawing::RefCountedPtr<Drawing::Windows::IPropertiesWindow> _propertiesWindow;
    int32_t _dpiX = 96;
    int32_t _dpiY = 96;
    QRect _normalRect;
    ProjectFrame* _hwnd = nullptr;
    std::atomic<int32_t> _refCount{1};
    std::unique_ptr<Drawing::Windows::PostedCallQueue> _deferredCalls;
    // A child of the window: it goes with the window, after the handlers have been unbound.
    Platform::Ribbon::QtRibbon* _ribbon = nullptr;
    std::unique_ptr<RibbonCommandHandlerTable> _ribbonHandlers;
};
