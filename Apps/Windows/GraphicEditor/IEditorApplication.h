#pragma once

#include <vector>

#include "Dialogs/DialogService.h"
#include "DrawingD2D/IEditorKEPClientApplication.h"
#include "DrawingLib/RefCountedPtr.h"
#include "IEditorProject.h"
#include "IEditorProjectWindow.h"

namespace Drawing::Windows {
class ChannelCollector;
}

// A drawing opened in a project window; both are null when nothing was opened.
struct OpenedProjectWindow {
    Drawing::RefCountedPtr<IEditorProject> project;
    Drawing::RefCountedPtr<IEditorProjectWindow> window;
};

// The editor's own host operations beyond those it shares with the runtime. GUI thread only. Editor code
// reaches it by casting the process's application object.
class IEditorApplication : public Drawing::Windows::IEditorKEPClientApplication {
public:
    // The open project windows, in opening order.
    virtual const std::vector<IEditorProjectWindow*>& GetProjectWindows() const = 0;
    // Opens the drawing a command line names (empty: a new drawing), reusing the window that shows it or the
    // asking window when that shows an untouched drawing; the load option goes to the project's Load.
    virtual OpenedProjectWindow OpenProjectWindow(const Drawing::StringBuffer& commandLine,
                                                  IEditorProjectWindow* requester, uint32_t loadOption,
                                                  bool addToRecentDocuments) = 0;
    // The same for a drawing's path as it is, never parsed as a command line (a name may hold a quote).
    virtual OpenedProjectWindow OpenProjectWindowAtPath(const Drawing::StringBuffer& path,
                                                        IEditorProjectWindow* requester, uint32_t loadOption,
                                                        bool addToRecentDocuments) = 0;
    // Whether the process may open one more project window.
    virtual bool CanOpenAnotherWindow() const = 0;
    // A further window on a project already open; the window joins the open ones.
    virtual Drawing::RefCountedPtr<IEditorProjectWindow>
    CreateProjectWindow(Drawing::RefCountedPtr<IEditorProject> project) = 0;
    // Asks for the translation table to be written from the message loop; the asking window shows the progress.
    virtual void RequestTranslationTable(IEditorProjectWindow* requester) = 0;
    // Connects to the alarm system once per process (the connection dialog may ask the user) and answers
    // the channel collector; null when no connection was made. Not owned by the caller.
    virtual Drawing::Windows::ChannelCollector* ConnectIoServer(Platform::WindowHandle parent) = 0;
    // A message the user may hide for good; the value name keeps that choice.
    virtual void ShowHideableMessage(Platform::WindowHandle owner, const Drawing::StringBuffer& mainInstruction,
                                     const Drawing::StringBuffer& content, const char16_t* valueName,
                                     Platform::TaskDialogIcon icon) = 0;
};

// The process's application object as the editor sees it; null while none is installed.
inline IEditorApplication* GetEditorApplication() noexcept
{
    return dynamic_cast<IEditorApplication*>(Drawing::GetDrawingApplication());
}
