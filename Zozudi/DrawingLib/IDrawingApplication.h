#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "DrawingLib/Font.h"
#include "DrawingLib/IImage.h"
#include "DrawingLib/ITextLayout.h"
#include "DrawingLib/RefCountedPtr.h"
#include "DrawingLib/StringBuffer.h"

namespace Drawing {

// A calendar time of the computer's time zone, as the C library's local-time conversion gives it.
struct LocalTime {
    int32_t year;   // e.g. 1970
    int32_t month;  // 1-12
    int32_t day;    // 1-31
    int32_t hour;   // 0-23
    int32_t minute; // 0-59
    int32_t second; // 0-60
};

// What the drawing library asks of its host: the operating system, files, time and the user interface
// all go through here, so the library itself makes no system call. The editor implements it; operations
// are added as the library comes to need them.
class IDrawingApplication {
public:
    virtual ~IDrawingApplication() = default;

    // The selected theme: 1 Day, 2 Dawn, 3 Dusk, 4 Night.
    virtual uint32_t GetSelectedTheme() const = 0;

    // Whole-file read and write of a stored path. On failure the error text (when wanted) is the system's
    // message for the failure.
    virtual bool ReadWholeFile(const StringBuffer& path, std::vector<uint8_t>& bytes, StringBuffer* errorText) = 0;
    virtual bool WriteWholeFile(const StringBuffer& path, const uint8_t* bytes, size_t count,
                                StringBuffer* errorText) = 0;
    // The bytes of one file inside a zip archive; the inner path uses backslashes. On failure the error text
    // (when wanted) says why, in words for the user.
    virtual bool ReadFileFromZip(const StringBuffer& archivePath, const StringBuffer& innerPath,
                                 std::vector<uint8_t>& bytes, StringBuffer* errorText) = 0;

    // A new text layout (length -1: the text up to its first null; maxWidth 0: no limit; a single-line
    // layout shows its first line only).
    virtual RefCountedPtr<ITextLayout> CreateTextLayout(const char16_t* text, int32_t length, const Font& font,
                                                        float maxWidth, bool multiLine) = 0;
    // The image of a picture file, shared while it lives: 0 with the image, or a negative HRESULT without.
    virtual int32_t LoadImageFile(const StringBuffer& path, RefCountedPtr<IImage>& image) = 0;
    // The padlock picture of locked elements; the first argument is not used.
    virtual int32_t CreateLockImage(int32_t unused, RefCountedPtr<IImage>& image) = 0;

    // Seconds since 1970-01-01 00:00:00 UTC in the computer's time zone and daylight-saving rules; false
    // when the platform cannot convert the time.
    virtual bool GetLocalTime(int64_t secondsSince1970, LocalTime& out) const = 0;
};

// The one application object of the process; null until the host installs it.
IDrawingApplication* GetDrawingApplication() noexcept;
void SetDrawingApplication(IDrawingApplication* application) noexcept;

// The selected theme of the application, Day while no application is installed (tools, early start-up).
uint32_t GetSelectedThemeOrDay() noexcept;

} // namespace Drawing
