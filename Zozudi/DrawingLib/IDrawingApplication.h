#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "DrawingLib/Event.h"
#include "DrawingLib/Font.h"
#include "DrawingLib/IFileChangeNotificationToken.h"
#include "DrawingLib/IImage.h"
#include "DrawingLib/ITextLayout.h"
#include "DrawingLib/LocalTime.h"
#include "DrawingLib/RefCountedPtr.h"
#include "DrawingLib/StringBuffer.h"

namespace Drawing {

class ColorTable;
class Element;
class IImage;
class IProject;
class IScheduler;
class IVariable;

// Raised on the application object every 500 ms with a counter incremented at each tick.
struct FlashEvent {
    using Sender = void;
    using Argument = uint32_t;
};

// Raised on the application object every 500 ms; formula bindings that follow their inputs write then.
struct FormulaBindingEvent {
    using Sender = void;
    using Argument = NoEventArgument;
};

// Raised on the application object after the selected theme changed, with the new theme.
struct SelectedThemeChangedEvent {
    using Sender = void;
    using Argument = uint32_t;
};

// What the drawing library asks of its host: the operating system, files, time and the user interface
// all go through here, so the library itself makes no system call. The editor implements it; operations
// are added as the library comes to need them.
class IDrawingApplication {
public:
    virtual ~IDrawingApplication() = default;

    // The selected theme: 1 Day, 2 Dawn, 3 Dusk, 4 Night.
    virtual uint32_t GetSelectedTheme() const = 0;
    // Stores a different theme and announces the change.
    virtual void SetSelectedTheme(uint32_t theme) = 0;

    // The process's timers; not owned by the caller.
    virtual IScheduler* GetScheduler() = 0;
    // The steady clock in milliseconds that drives element animations; the animation tick reads it.
    virtual uint64_t GetAnimationTime() const = 0;
    // The count of flash ticks so far, the argument of the last FlashEvent.
    virtual uint32_t GetFlashCounter() const = 0;

    // The colour table of drawings that name no colour-table file; not AddRef'd, alive as long as the
    // application.
    virtual ColorTable* GetDefaultColorTable() = 0;

    // The images the application draws itself; the image is left as it is when the application has none.
    static constexpr uint32_t LockImage = 0;
    virtual void GetBuiltInImage(RefCountedPtr<IImage>& image, uint32_t which) = 0;

    // The task dialog "Error setting property" (error icon, the product name as title) with the content
    // text, over the window that shows the project.
    virtual void ShowErrorSettingProperty(IProject* project, const StringBuffer& content) = 0;

    // A warning task dialog (the product name as title, an OK button) over the window that shows the
    // project; nothing when no window shows it.
    virtual void ShowWarning(IProject* project, const StringBuffer& mainInstruction, const StringBuffer& content) = 0;

    // Writes a value to an alarm-system channel: 0, or a negative HRESULT.
    virtual int32_t SetChannelValue(uint32_t channel, float value) = 0;
    // The system's text of an error code or HRESULT, without its line break; empty when it has none.
    virtual StringBuffer GetErrorText(int32_t code) const = 0;

    // The asynchronous state of the left mouse button.
    virtual bool IsLeftMouseButtonDown() const = 0;

    // Registers the clipboard format of the given name and answers its id.
    virtual uint32_t RegisterClipboardFormat(const StringBuffer& name) = 0;

    // The element's set of descriptors changed: an editor shows its properties again.
    virtual void OnElementDescriptorsChanged(Element* element) = 0;

    // Whole-file read and write of a stored path. On failure the error text (when wanted) is the system's
    // message for the failure.
    virtual bool ReadWholeFile(const StringBuffer& path, std::vector<uint8_t>& bytes, StringBuffer* errorText) = 0;
    virtual bool WriteWholeFile(const StringBuffer& path, const uint8_t* bytes, size_t count,
                                StringBuffer* errorText) = 0;
    // The bytes of one file inside a zip archive; the inner path uses backslashes. On failure the error text
    // (when wanted) says why, in words for the user.
    virtual bool ReadFileFromZip(const StringBuffer& archivePath, const StringBuffer& innerPath,
                                 std::vector<uint8_t>& bytes, StringBuffer* errorText) = 0;
    // Calls back with the context after the file at the absolute path changed, until the token goes; no
    // token when the file cannot be watched. With waitUntilReadable, a file still being written is waited for.
    virtual RefCountedPtr<IFileChangeNotificationToken> WatchFileChanges(const StringBuffer& path,
                                                                         FileChangeCallback callback, void* context,
                                                                         bool waitUntilReadable) = 0;

    // A new text layout (length -1: the text up to its first null; maxWidth 0: no limit; a single-line
    // layout shows its first line only).
    virtual RefCountedPtr<ITextLayout> CreateTextLayout(const char16_t* text, int32_t length, const Font& font,
                                                        float maxWidth, bool multiLine) = 0;
    // The image of a picture file, shared while it lives: 0 with the image, or a negative HRESULT without.
    virtual int32_t LoadImageFile(const StringBuffer& path, RefCountedPtr<IImage>& image) = 0;

    // Seconds since 1970-01-01 00:00:00 UTC in the computer's time zone and daylight-saving rules; false
    // when the platform cannot convert the time.
    virtual bool GetLocalTime(int64_t secondsSince1970, LocalTime& out) const = 0;

    // A command of the runtime application by its number (1 toggles the language): an HRESULT. The editor
    // refuses it with Drawing::NotImplementedException.
    virtual int32_t ExecuteKEPClientCommand(uint32_t command) = 0;
    // Mimic variables by their key "%02d.%s" (group number, name), through the host's variable manager: the
    // live variable of the key, or null when the host does not know it; and a checked write of a value text,
    // which throws Drawing::Exception with a message for the user when the variable is unknown or refuses it.
    virtual RefCountedPtr<IVariable> FindVariable(const StringBuffer& key) = 0;
    virtual void WriteVariableValueByKey(const StringBuffer& key, const StringBuffer& value) = 0;
    // The other way: the instant of a calendar time of the computer's time zone, whose daylight saving the
    // rules decide. Fields out of range carry over (day 0 is the last day of the month before, month 13
    // January of the next year), as the C library's conversion does; false when the time cannot be given.
    virtual bool GetTimeFromLocalTime(const LocalTime& local, int64_t& secondsSince1970) const = 0;

    // Whether a debugger is attached to the process; some behaviour of the lists is for debugging only.
    virtual bool IsDebuggerPresent() const = 0;

    // Adds an entry to the program's error log, for what the user should learn of without a dialog; a host
    // without a log drops it.
    virtual void LogError(const StringBuffer& text) const { static_cast<void>(text); }
};

// The one application object of the process; null until the host installs it.
IDrawingApplication* GetDrawingApplication() noexcept;
void SetDrawingApplication(IDrawingApplication* application) noexcept;

// The selected theme of the application, Day while no application is installed (tools, early start-up).
uint32_t GetSelectedThemeOrDay() noexcept;

} // namespace Drawing
