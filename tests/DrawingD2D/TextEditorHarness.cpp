/*
 * Gives text editor tests surroundings with simple arithmetic and ways to feed in input. Layouts
 * have fixed metrics and the window maps by one zoom and one origin, so expected carets,
 * rectangles and hits can be worked out by hand. An EditorHarness puts the edited element under
 * the project's root, and the element offers its values through property descriptors. Type and
 * Play call the editor's character and key handlers, while Select goes through the window's
 * mapping to the pointer handler. The clipboard functions work on Qt's clipboard, which needs the
 * application that the harness's constructor ensures.
 */
#include "TextEditorHarness.h"

#include <algorithm>
#include <cmath>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "DrawingD2D/MouseButtons.h"
#include "DrawingD2D/VirtualKeys.h"
#include "DrawingLib/PropertyDescriptors/BoolPDTraits.h"
#include "DrawingLib/PropertyDescriptors/ColorPDTraits.h"
#include "DrawingLib/PropertyDescriptors/FontPDTraits.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/StringPDTraits.h"
#include "DrawingLib/RefCountedImpl.h"
#include "QtTestApplication.h"
#include "support/VirtualKeyCodes.h"

using namespace Drawing;
using namespace TestSupport::VirtualKeyCodes;

namespace TestSupport {

namespace {

// Measured once in the constructor, since the text is fixed afterwards. Width follows the longest
// line and height the number of lines, so "a\nb" is 8 by 40 and an empty text 0 by 20.
class MonospaceLayout : public RefCountedImpl<ITextLayout> {
public:
    MonospaceLayout(const char16_t* units, int32_t length, const Font& font) : _font(font)
    {
        // A negative length means the units end at a null; otherwise exactly length units are
        // taken.
        _text = length < 0 ? StringBuffer(units) : StringBuffer(units, static_cast<uint32_t>(length));
        uint32_t lineLength = 0, longest = 0, lines = 1;
        for (char16_t unit : _text.View()) {
            if (unit == u'\n') {
                ++lines;
                lineLength = 0;
                continue;
            }
            longest = std::max(longest, ++lineLength);
        }
        _width = 8.0f * static_cast<float>(longest);
        _height = 20.0f * static_cast<float>(lines);
    }

    const StringBuffer& GetText() override { return _text; }
    Font GetFont() override { return _font; }
    float GetMaxWidth() override { return 0; }
    float GetFirstLineHeight() override { return 20; }
    SizeF GetSize() override { return {_width, _height}; }
    float GetWidth() override { return _width; }
    float GetHeight() override { return _height; }
    float GetFirstLineBaseline() override { return 16; }
    // Single-line hit test: the unit under x, trailing on its right half.
    uint32_t HitTestPoint(float x, float y, bool* isTrailingHit, bool* isInside) override
    {
        const float length = static_cast<float>(_text.GetLength());
        // Clamping sends points left of the text to 0 and keeps a negative number out of the
        // conversion to unsigned.
        const float column = std::clamp(x / 8.0f, 0.0f, length);
        uint32_t index = static_cast<uint32_t>(std::floor(column));
        bool trailing = column - std::floor(column) >= 0.5f;
        // At or past the end the column equals the length, which is no unit, so the last unit is
        // answered with a trailing hit. For six units, x = 90 clamps to 6 and becomes unit 5,
        // trailing. Empty text stays at 0, not trailing.
        if (index >= _text.GetLength() && index > 0) {
            index = _text.GetLength() - 1;
            trailing = true;
        }
        *isTrailingHit = trailing && _text.GetLength() > 0;
        *isInside = x >= 0 && x < _width && y >= 0 && y < _height;
        return _text.GetLength() == 0 ? 0 : index;
    }

private:
    StringBuffer _text;
    Font _font;
    float _width = 0;
    float _height = 0;
};

// One static set serves all EditedText objects, as the descriptors are given member pointers and
// no object. Being static, they stay valid after the elements that handed out their addresses.
struct EditedTextDescriptors {
    using E = EditedText;
    static inline StaticValuePropertyDescriptor<FontPDTraits> fontPD{u"Font", nullptr, u"MISC", true, true,
                                                                     std::nullopt, {&E::font}};
    static inline StaticValuePropertyDescriptor<StringPDTraits> textPD{u"Text", nullptr, u"MISC", true, true,
                                                                       StringBuffer(), {&E::text}};
    static inline StaticValuePropertyDescriptor<ColorPDTraits> textColorPD{u"TextColor", nullptr, u"MISC", true,
                                                                           true, ColorId{2}, {&E::textColor}};
    static inline StaticValuePropertyDescriptor<HorzAlignmentPDTraits> horzPD{
        u"HorzAlignment", nullptr, u"MISC", true, true, HorzAlignment::Left, {&E::horzAlignment}};
    static inline StaticValuePropertyDescriptor<VertAlignmentPDTraits> vertPD{
        u"VertAlignment", nullptr, u"MISC", true, true, VertAlignment::Top, {&E::vertAlignment}};
    static inline StaticValuePropertyDescriptor<BoolPDTraits> obfuscatePD{u"ObfuscateTexts", nullptr, u"MISC", true,
                                                                          true, false, {&E::obfuscate}};
};

using D = EditedTextDescriptors;

} // namespace

RefCountedPtr<ITextLayout> MonospaceApplication::CreateTextLayout(const char16_t* text, int32_t length,
                                                                  const Font& font, float, bool)
{
    ++layoutsMade;
    return RefCountedPtr<ITextLayout>(new MonospaceLayout(text, length, font), adoptRef);
}

void FakeZoomableWindow::DrawingToScreenPoints(const PointF* in, PointF* out, uint32_t count) const
{
    // Both coordinates are read before the point is written, so in and out may be the same array.
    for (uint32_t i = 0; i < count; ++i)
        out[i] = DrawingToScreen(in[i].x, in[i].y);
}

PointF FakeZoomableWindow::DrawingToScreen(float x, float y) const
{
    return {x * zoom + origin.x, y * zoom + origin.y};
}

PointF FakeZoomableWindow::ScreenToDrawing(float x, float y) const
{
    // Inverse of DrawingToScreen, so zoom must not be 0. With zoom 2 and origin (5, 7), (42, 20)
    // maps to (89, 47) and back.
    return {(x - origin.x) / zoom, (y - origin.y) / zoom};
}

void FakeZoomableWindow::InvalidateDrawingRect(const Rect* rect)
{
    // A null rectangle is kept as a default Rect, so the list still grows by one for each call.
    invalidated.push_back(rect != nullptr ? *rect : Rect{});
}

void FakeZoomableWindow::SetZoomAndOrigin(float newZoom, PointF newOrigin)
{
    // The mapping changes before the event is raised, so that handlers already convert with the
    // new one. Writing zoom or origin directly raises nothing.
    zoom = newZoom;
    origin = newOrigin;
    Windows::ID2DZoomableWindow* source = this;
    RaiseEvent<Windows::ZoomOrOriginChangedEvent>(source, source, NoEventArgument{});
}

PropertyDescriptor* EditedText::GetFontPD() { return hasFont ? &D::fontPD : nullptr; }
PropertyDescriptor* EditedText::GetTextPD() { return &D::textPD; }
PropertyDescriptor* EditedText::GetTextColorPD() { return &D::textColorPD; }
PropertyDescriptor* EditedText::GetHorzAlignmentPD() { return hasAlignments ? &D::horzPD : nullptr; }
PropertyDescriptor* EditedText::GetVertAlignmentPD() { return hasAlignments ? &D::vertPD : nullptr; }
PropertyDescriptor* EditedText::GetObfuscateTextsPD() { return &D::obfuscatePD; }

EditorHarness::EditorHarness() : element(MakeRefCounted<EditedText>())
{
    EnsureQtApplication();
    project.root->AppendChild(element.Get());
    playWindow.project = &project;
}

EditorHarness::~EditorHarness() = default;

// The editor is given plain pointers to harness members and calls the renderer when released, so
// it must be gone before the harness is.
RefCountedPtr<Windows::TextEditor> EditorHarness::MakePlainEditor()
{
    return RefCountedPtr<Windows::TextEditor>(
        new Windows::TextEditor(&playWindow, &renderer, &window, element.Get(), background), adoptRef);
}

bool EditorHarness::Type(Windows::TextEditor& editor, std::u16string_view units)
{
    bool all = true;
    // OnChar stands before && so that units after a refused one are still typed. No units give
    // true.
    for (char16_t unit : units)
        all = editor.OnChar(unit) && all;
    return all;
}

bool EditorHarness::Play(Windows::TextEditor& editor, std::u16string_view script)
{
    // Overwritten at each unit, so an earlier refusal is lost and an empty script answers false.
    bool handled = false;
    for (char16_t unit : script) {
        switch (unit) {
        case u'\b': handled = editor.OnKeyDown(VK_BACK, 0); break;
        case u'\x7f': handled = editor.OnKeyDown(VK_DELETE, 0); break;
        case u'\t': handled = editor.OnKeyDown(VK_TAB, 0); break;
        case u'\x01': handled = editor.OnKeyDown(VK_TAB, Windows::ShiftKeyFlag); break;
        case u'\x02': handled = editor.OnKeyDown(VK_END, 0); break;
        default: handled = editor.OnChar(unit);
        }
    }
    return handled;
}

void EditorHarness::Select(Windows::TextEditor& editor, uint32_t anchor, uint32_t caret)
{
    const auto press = [&](uint32_t index, uint32_t flags) {
        const Rect& r = element->textRect;
        // One right of the unit's left edge is in its leading half, and 5 down is in the first
        // line: index 3 in the default rectangle gives (35, 25) before mapping. An index equal to
        // the length lands past the text and hits its end.
        const PointF p = window.DrawingToScreen(r.x + 8.0f * static_cast<float>(index) + 1, r.y + 5);
        editor.OnPointerDown(Windows::LeftMouseButton, p.x, p.y, flags);
    };
    // The plain press sets anchor and caret together; the Shift press then moves just the caret,
    // so the order matters.
    press(anchor, 0);
    press(caret, Windows::ShiftKeyFlag);
}

std::u16string ClipboardText()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (data == nullptr || !data->hasText())
        return {};
    const QString text = data->text();
    return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size()));
}

void SetClipboardText(std::u16string_view text)
{
    // The explicit size lets a null inside the text through, which the paste test with an embedded
    // null needs.
    QGuiApplication::clipboard()->setText(
        QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())));
}

void ClearClipboard()
{
    QGuiApplication::clipboard()->clear();
}

} // namespace TestSupport
