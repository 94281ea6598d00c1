#include "DrawingLib/Elements/Image.h"

#include <string_view>
#include <utility>

#include "DrawingLib/Assert.h"
#include "DrawingLib/Colors/Themes.h"
#include "DrawingLib/DrawContext.h"
#include "DrawingLib/Elements/RootElement.h"
#include "DrawingLib/Elements/ShapeHelpers.h"
#include "DrawingLib/Elements/ShownTextCut.h"
#include "DrawingLib/Font.h"
#include "DrawingLib/IDrawingApplication.h"
#include "DrawingLib/IProjectOrFrame.h"
#include "DrawingLib/IRenderer.h"
#include "DrawingLib/ITextLayout.h"
#include "DrawingLib/Paths.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"

namespace Drawing {

DRAWING_ASSERT_SOURCE(u"Elements\\Image");

namespace {

constexpr FileFilterEntry imageFilter[] = {{u"Image files", u"*.bmp;*.png;*.ico;*.jpg;*.jpeg;*.gif;*.tif;*.tiff;*.wmp"},
                                           {u"All Files", u"*.*"}};

void GetImageFileFilter(FileFilter& filter)
{
    filter = {imageFilter, 2, nullptr};
}

// LoadedPath is read-only: the property grid shows it, writes are dropped.
StringBuffer GetLoadedPathValue(const Image* image)
{
    return image->GetLoadedPath();
}

void SetNoLoadedPath(Image*, const StringBuffer&) {}

// Every frame of an animated file is shown this long, whatever the file says.
constexpr uint64_t FrameDurationMs = 70;

// Where the extension starts: the last "." of the last path component, else the end.
uint32_t ExtensionPosition(std::u16string_view path)
{
    for (size_t i = path.size(); i > 0; --i) {
        const char16_t c = path[i - 1];
        if (c == u'.')
            return static_cast<uint32_t>(i - 1);
        if (c == u'\\' || c == u'/')
            break;
    }
    return static_cast<uint32_t>(path.size());
}

bool EqualsIgnoringAsciiCase(std::u16string_view a, std::u16string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

bool IsThemeName(std::u16string_view text)
{
    const ThemeInfo* themes = Themes::GetAll();
    for (uint32_t i = 0; i < Themes::Count; ++i) {
        if (EqualsIgnoringAsciiCase(text, themes[i].name))
            return true;
    }
    return false;
}

// Where a theme suffix ("_Night") starts before the extension, or the extension when the name has none.
uint32_t ThemeSuffixPosition(std::u16string_view text, uint32_t extension)
{
    // The first unit is never taken for the separator: "_Night.png" is a name, not a suffix.
    for (uint32_t i = extension; i > 1; --i) {
        if (text[i - 1] != u'_')
            continue;
        return IsThemeName(text.substr(i, extension - i)) ? i - 1 : extension;
    }
    return extension;
}

} // namespace

struct ImageDescriptors {
    using PathPD = StaticValuePropertyDescriptor<PathPDTraits>;

    static inline PathPD filePathPD{
        u"FilePath",
        u"Path to the image file. This is stored in XML relatively to the mimic file. You can have a separate image "
        u"file for each theme by appending to its filename \"_Day\", \"_Night\" etc.",
        u"COMMON",
        true,
        true,
        StringBuffer(),
        Members<&Image::GetFilePath, &Image::SetFilePath>{},
        &GetImageFileFilter};
    static inline PathPD loadedPathPD{u"LoadedPath",
                                      u"Path to the file actually loaded; the file corresponding to the current theme "
                                      u"if it exists, otherwise some fallback file for another theme.",
                                      u"COMMON",
                                      true,
                                      false,
                                      StringBuffer(),
                                      {&GetLoadedPathValue, &SetNoLoadedPath},
                                      nullptr};

    static inline PropertyDescriptor* const table[] = {&filePathPD, &loadedPathPD};
};

using D = ImageDescriptors;

const Type Image::StaticType(u"Bitmap", u"Bitmap", &RotatableRectangularElement::StaticType,
                             [] { return static_cast<Object*>(new Image()); }, D::table, std::size(D::table));

Image::Image() = default;

Image::~Image()
{
    Unload();
    StopFollowingThemes();
}

StringBuffer Image::RemoveThemeSuffix(const StringBuffer& path)
{
    const std::u16string_view text = path.View();
    const uint32_t extension = ExtensionPosition(text);
    const uint32_t suffix = ThemeSuffixPosition(text, extension);
    if (suffix == extension)
        return path;
    StringBuffer result(text.substr(0, suffix));
    result.Append(text.data() + extension, static_cast<uint32_t>(text.size() - extension));
    return result;
}

StringBuffer Image::GetThemeVariant(const StringBuffer& path, uint32_t theme)
{
    const ThemeInfo* info = Themes::FindById(theme);
    if (info == nullptr)
        return RemoveThemeSuffix(path);
    // Put together in one buffer: each image of a drawing asks for its variant as it is read.
    const std::u16string_view text = path.View();
    const uint32_t extension = ExtensionPosition(text);
    const uint32_t suffix = ThemeSuffixPosition(text, extension);
    const std::u16string_view name(info->name);
    const auto tail = static_cast<uint32_t>(text.size() - extension);
    StringBuffer result;
    result.ClearAndReserve(suffix + 1 + static_cast<uint32_t>(name.size()) + tail);
    result.Append(text.data(), suffix);
    result.Append(u"_", 1);
    result.Append(name.data(), static_cast<uint32_t>(name.size()));
    result.Append(text.data() + extension, tail);
    return result;
}

bool Image::Load()
{
    Unload();
    _loadedPath = StringBuffer();
    IDrawingApplication* application = GetDrawingApplication();
    // Nothing is asked for before a file is named: an empty path would look for "_Day" beside the process.
    if (application == nullptr || _filePath.IsEmpty())
        return false;
    // Themes are followed while a file is named, loaded or not: another theme may have its own file.
    if (_themeEventSource == nullptr) {
        _themeEventSource = application;
        SubscribeEvent<SelectedThemeChangedEvent>(_themeEventSource, &OnSelectedThemeChanged, this);
    }

    // The theme's own file first, then the plain one; a missing and an undecodable file fail alike.
    const StringBuffer variant = GetThemeVariant(_filePath, application->GetSelectedTheme());
    if (application->LoadImageFile(variant, _image) >= 0) {
        _loadedPath = variant;
    } else if (application->LoadImageFile(_filePath, _image) >= 0) {
        _loadedPath = _filePath;
    } else {
        _image.Reset();
        return false;
    }
    DRAWING_ASSERT(_image, u"_image != nullptr");
    if (!_image) {
        _loadedPath = StringBuffer();
        return false;
    }
    _animationEventSource = application;
    SubscribeEvent<AnimationTickEvent>(_animationEventSource, &OnAnimationTick, this);
    _frameIndex = 0;
    return true;
}

void Image::Unload()
{
    if (_animationEventSource != nullptr) {
        UnsubscribeEvent<AnimationTickEvent>(_animationEventSource, &OnAnimationTick, this);
        _animationEventSource = nullptr;
    }
    _image.Reset();
}

void Image::StopFollowingThemes()
{
    if (_themeEventSource == nullptr)
        return;
    UnsubscribeEvent<SelectedThemeChangedEvent>(_themeEventSource, &OnSelectedThemeChanged, this);
    _themeEventSource = nullptr;
}

void Image::SetFilePath(const StringBuffer& path)
{
    StringBuffer stripped = RemoveThemeSuffix(path);
    if (stripped == _filePath)
        return;
    OnPropertyChanging(EventArgs{&D::filePathPD, -1, -1});
    OnPropertyChanging(EventArgs{&D::loadedPathPD, -1, -1});
    Unload();
    _filePath = std::move(stripped);
    if (_filePath.IsEmpty())
        StopFollowingThemes();
    Load();
    OnPropertyChanged(EventArgs{&D::loadedPathPD, -1, -1});
    OnPropertyChanged(EventArgs{&D::filePathPD, -1, -1});
    // The whole window: the message box of a failed load reaches beyond the bounds.
    InvalidatePolygon(nullptr, 0, 0);
}

void Image::OnSelectedThemeChanged(void* context, void*, const uint32_t&)
{
    auto* self = static_cast<Image*>(context);
    // The image stays alive through the reload, so that a file shared with the new theme is not decoded again.
    const RefCountedPtr<IImage> previous = self->_image;
    self->OnPropertyChanging(EventArgs{&D::loadedPathPD, -1, -1});
    self->Unload();
    self->Load();
    self->OnPropertyChanged(EventArgs{&D::loadedPathPD, -1, -1});
    self->InvalidatePolygon(nullptr, 0, 0);
}

void Image::OnAnimationTick(void* context, void*, const NoEventArgument&)
{
    auto* self = static_cast<Image*>(context);
    IDrawingApplication* application = GetDrawingApplication();
    if (!self->_image || application == nullptr)
        return;
    const uint32_t frameCount = self->_image->GetFrameCount();
    // An image without frames has nothing to step through (and must not divide by zero).
    if (frameCount <= 1)
        return;
    const auto frame = static_cast<uint32_t>(application->GetAnimationTime() / FrameDurationMs % frameCount);
    if (frame == self->_frameIndex)
        return;
    self->_frameIndex = frame;
    const RootElement::AppearanceRepaint nextFrame;
    self->Invalidate();
}

bool Image::GetContentSize(SizeF* size) const
{
    if (!_image)
        return false;
    if (size != nullptr)
        *size = _image->GetSize();
    return true;
}

void Image::Invalidate()
{
    // In no drawing no window shows the element: an element being read is so while its properties are set.
    if (IsDetached())
        return;
    PointF corners[4];
    GetRectCorners(GetBounds(), corners);
    InvalidatePolygon(corners, 4, 0);
}

void Image::Draw(IRenderer* renderer, const DrawContext& context)
{
    const Rect bounds = GetBounds();
    PointF corners[4];
    GetRectCorners(bounds, corners);
    if (!renderer->IsRectDirty(corners, 4))
        return;
    if (!_image) {
        DrawCantLoad(renderer, context, bounds);
        return;
    }
    // A flashing picture blinks as a whole; FlashArea and FlashColor play no part.
    if (GetFlash() && !GetFlashSteadyOn() && !(GetFlashFast() ? context.fastFlashPhase : context.flashPhase))
        return;
    renderer->DrawImageFrame(_image.Get(), _frameIndex, bounds, context.faded ? 0.2f : 1.0f);
}

void Image::DrawCantLoad(IRenderer* renderer, const DrawContext& context, const Rect& bounds) const
{
    StringBuffer text = GetThemeVariant(_filePath, GetSelectedThemeOrDay());
    if (const IProjectOrFrame* drawing = TryGetProjectOrFrame(); drawing != nullptr && !drawing->GetFilePath().IsEmpty()) {
        StringBuffer relative;
        if (Paths::RelativePathTo(drawing->GetFilePath(), text, relative))
            text = relative;
    }
    StringBuffer message(u"Can't load ");
    message.Append(text);
    if (IDrawingApplication* application = GetDrawingApplication()) {
        // The path is the file's, of any length.
        const StringBuffer shown = ShownTextCut::Shown(message, {.fontSize = MessageFont()._size,
                                                                 .width = bounds.width,
                                                                 .height = bounds.height,
                                                                 .horizontal = HorzAlignment::Center});
        const RefCountedPtr<ITextLayout> layout =
            application->CreateTextLayout(shown.GetText(), -1, MessageFont(), 0, true);
        if (layout)
            renderer->DrawTextLayout(layout.Get(), bounds.x, bounds.y, 0xFFFF0000u, Matrix3x2::Identity(), nullptr,
                                     HorzAlignment::Center);
    }
    const uint32_t outline = FadeColor(ResolveColor(context, GetPredefinedColorId(u"Foreground"), false));
    renderer->DrawRectangle(outline, LineStyle::Flat, 1.0f, &bounds, 0);
}

} // namespace Drawing
