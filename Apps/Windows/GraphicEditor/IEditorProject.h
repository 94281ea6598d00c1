#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "Dialogs/DialogService.h"
#include "DrawingD2D/IEditorKEPClientProject.h"
#include "DrawingLib/Event.h"
#include "DrawingLib/RefCountedPtr.h"
#include "DrawingLib/StringBuffer.h"

namespace Drawing {
class Binding;
}

class IEditorProject;
class UndoRedoActionList;

// Raised on the project (GetEventSource) after a successful load.
struct ProjectLoadedEvent {
    using Sender = IEditorProject;
    using Argument = Drawing::NoEventArgument;
};
// Raised on the project around the writing of the drawing into its file, so that a window that shows saved
// objects elsewhere than they are saved (frame design mode) can put them back while they are written.
struct DrawingWritingEvent {
    using Sender = IEditorProject;
    using Argument = Drawing::NoEventArgument;
};
struct DrawingWrittenEvent {
    using Sender = IEditorProject;
    using Argument = Drawing::NoEventArgument;
};
// Raised on the project after a binding was added to its list and before one is removed, with the binding.
struct BindingRegisteredEvent {
    using Sender = IEditorProject;
    using Argument = Drawing::Binding*;
};
struct BindingUnregisteringEvent {
    using Sender = IEditorProject;
    using Argument = Drawing::Binding*;
};

// The document of one open drawing as the editor's windows, dialogs and commands use it. GUI thread only,
// except the paused mark.
class IEditorProject : public Drawing::Windows::IEditorKEPClientProject {
public:
    // Raised on the project around a change of the root element's colour-table file and of the language.
    struct ColorTableChangingEvent {
        using Sender = IEditorProject;
        using Argument = Drawing::NoEventArgument;
    };
    struct ColorTableChangedEvent {
        using Sender = IEditorProject;
        using Argument = Drawing::NoEventArgument;
    };
    struct LanguageChangingEvent {
        using Sender = IEditorProject;
        using Argument = Drawing::NoEventArgument;
    };
    struct LanguageChangedEvent {
        using Sender = IEditorProject;
        using Argument = Drawing::NoEventArgument;
    };

    // Every binding of the drawing with the text of the value it overwrote while playing (empty while idle).
    using RegisteredBindings = std::vector<std::pair<Drawing::Binding*, Drawing::StringBuffer>>;

    // The object on which the project's own events are raised and subscribed.
    virtual const void* GetEventSource() const = 0;

    // Set while the translation-table export runs; any thread.
    virtual void SetPaused(bool paused) = 0;
    virtual bool IsPaused() const = 0;

    // The current language of the process's dictionary; setting it retranslates the drawing.
    virtual uint32_t GetLanguage() const = 0;
    virtual void SetLanguage(uint32_t language) = 0;

    // Reads the drawing file into this new, empty project; false (after telling the user) when the file
    // cannot be read.
    virtual bool Load(const Drawing::StringBuffer& path, Platform::WindowHandle owner, uint32_t loadOption) = 0;
    // Saves to the path (empty: ask with the Save As dialog). Ask mode 0 saves whether modified or not;
    // mode 1 asks with the question text when modified and does nothing otherwise. 0, E_FAIL after a
    // failed write, or HResultCancelled when the user gave up.
    static constexpr uint32_t AskNever = 0;
    static constexpr uint32_t AskWhenModified = 1;
    virtual int32_t Save(const Drawing::StringBuffer& path, bool saveColorTable, uint32_t askMode,
                         const Drawing::StringBuffer& questionText, Platform::WindowHandle owner) = 0;

    // Playing live data; starting may ask the user to connect and stays idle without a connection.
    virtual void StartPlaying(Platform::WindowHandle owner) = 0;
    virtual void StopPlaying() = 0;

    virtual const RegisteredBindings& GetRegisteredBindings() const = 0;
    virtual UndoRedoActionList* GetActionList() const = 0;

protected:
    ~IEditorProject() = default;
};
