#pragma once

#include <cstdint>

#include "DrawingLib/Elements/RotatableRectangularElement.h"
#include "DrawingLib/Event.h"
#include "DrawingLib/IImage.h"
#include "DrawingLib/RefCountedPtr.h"
#include "DrawingLib/StringBuffer.h"

namespace Drawing {

// The picture element of a mimic, saved as "Bitmap": an image file stretched to the rectangle. One FilePath
// serves every theme: a file beside it named after the selected theme ("pump_Night.png" for "pump.png") is
// shown instead when it exists, and the element reloads when the theme changes. Files with several frames
// animate on the animation tick. A file that cannot be loaded shows a red "Can't load" message and a faint
// outline, so that the engineer sees where the picture should be.
class Image : public RotatableRectangularElement {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    Image();
    ~Image() override;

    void Draw(IRenderer* renderer, const DrawContext& context) override;
    void Invalidate() override;
    // The image's own size, for "Restore Size to 100%"; false while nothing is loaded.
    bool GetContentSize(SizeF* size) const override;

    const StringBuffer& GetFilePath() const noexcept { return _filePath; }
    // The path loses a theme suffix first, so the stored path never names a theme; then the image loads.
    void SetFilePath(const StringBuffer& path);
    // The file actually shown: FilePath's variant for the selected theme, FilePath itself, or empty.
    const StringBuffer& GetLoadedPath() const noexcept { return _loadedPath; }
    uint32_t GetFrameIndex() const noexcept { return _frameIndex; }

    // "pump_night.png" gives "pump.png"; a suffix that names no theme stays ("pump_big.png").
    static StringBuffer RemoveThemeSuffix(const StringBuffer& path);
    // "pump.png" and "pump_Day.png" give "pump_Night.png" for the Night theme; no extension takes the
    // suffix at the end. A theme without a name gives the path without suffix.
    static StringBuffer GetThemeVariant(const StringBuffer& path, uint32_t theme);

private:
    friend struct ImageDescriptors;

    // False when neither the theme's variant nor FilePath could be loaded.
    bool Load();
    void Unload();
    void StopFollowingThemes();
    static void OnSelectedThemeChanged(void* context, void* sender, const uint32_t& theme);
    static void OnAnimationTick(void* context, void* sender, const NoEventArgument& argument);
    void DrawCantLoad(IRenderer* renderer, const DrawContext& context, const Rect& bounds) const;

    StringBuffer _filePath;
    StringBuffer _loadedPath;
    RefCountedPtr<IImage> _image;
    uint32_t _frameIndex = 0;
    // The application whose theme changes the element follows; set while FilePath names a file.
    const void* _themeEventSource = nullptr;
    // The application whose animation ticks step the frames; set exactly while an image is loaded.
    const void* _animationEventSource = nullptr;
};

} // namespace Drawing
