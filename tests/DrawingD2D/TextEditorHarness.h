#pragma once

#include <string>
#include <vector>

#include "DrawingD2D/ID2DZoomableWindow.h"
#include "DrawingD2D/TextEditor.h"
#include "DrawingLib/HorzAlignment.h"
#include "DrawingLib/VertAlignment.h"
#include "support/FakeApplication.h"
#include "support/RecordingPlayWindow.h"
#include "support/RecordingRenderer.h"
#include "support/TestElements.h"
#include "support/TestProject.h"

namespace TestSupport {

// An application whose text layouts are monospaced: 8 wide per unit, 20 high per line, first baseline at
// 16; hit tests find the unit under the point and its trailing half.
class MonospaceApplication : public FakeApplication {
public:
    Drawing::RefCountedPtr<Drawing::ITextLayout> CreateTextLayout(const char16_t* text, int32_t length,
                                                                  const Drawing::Font& font, float maxWidth,
                                                                  bool multiLine) override;
    int layoutsMade = 0;
};

// A zoomable window that maps by a zoom and an origin, and keeps the drawing rectangles it repaints.
class FakeZoomableWindow : public Drawing::Windows::ID2DZoomableWindow {
public:
    void DrawingToScreenPoints(const Drawing::PointF* in, Drawing::PointF* out, uint32_t count) const override;
    Drawing::PointF DrawingToScreen(float x, float y) const override;
    Drawing::SizeF ScaleSize(float width, float height) const override { return {width * zoom, height * zoom}; }
    float ScaleLength(float length) const override { return length * zoom; }
    Drawing::PointF ScreenToDrawing(float x, float y) const override;
    int32_t ZoomToRect(const Drawing::Rect*, float, float, bool) override { return 0; }
    Drawing::Matrix3x2 GetDrawingTransform() const override { return {zoom, 0, 0, zoom, origin.x, origin.y}; }
    Drawing::Rect GetVisibleDrawingRect() override { return visible; }
    Drawing::Windows::ZoomableWindow* GetWindowObject() override { return nullptr; }
    void InvalidateDrawingRect(const Drawing::Rect* rect) override;
    void EnableMouseZoomAndPan(bool) override {}

    // Changes the mapping and raises the window's event.
    void SetZoomAndOrigin(float newZoom, Drawing::PointF newOrigin);

    float zoom = 1;
    Drawing::PointF origin;
    Drawing::Rect visible{0, 0, 1000, 800};
    std::vector<Drawing::Rect> invalidated;
};

// A text element with every property an editor reads. Left and Top by default.
class EditedText : public TestRectangle {
public:
    Drawing::PropertyDescriptor* GetFontPD() override;
    Drawing::PropertyDescriptor* GetTextPD() override;
    Drawing::PropertyDescriptor* GetTextColorPD() override;
    Drawing::PropertyDescriptor* GetHorzAlignmentPD() override;
    Drawing::PropertyDescriptor* GetVertAlignmentPD() override;
    Drawing::PropertyDescriptor* GetObfuscateTextsPD() override;
    void GetTextRect(Drawing::Rect& rect) const override { rect = textRect; }

    Drawing::Font font{Drawing::StringBuffer(u"Arial"), 10};
    Drawing::StringBuffer text;
    Drawing::ColorId textColor = 4; // AlarmRed
    Drawing::HorzAlignment horzAlignment = Drawing::HorzAlignment::Left;
    Drawing::VertAlignment vertAlignment = Drawing::VertAlignment::Top;
    bool obfuscate = false;
    Drawing::Rect textRect{10, 20, 100, 20};
    bool hasFont = true;
    bool hasAlignments = true;
};

// Everything an editor is made over, the element a child of the project's root; the editor itself is made
// by the test.
struct EditorHarness {
    EditorHarness();
    ~EditorHarness();

    // A plain editor over the element.
    Drawing::RefCountedPtr<Drawing::Windows::TextEditor> MakePlainEditor();
    // Types the units one by one; false when any was not handled.
    static bool Type(Drawing::Windows::TextEditor& editor, std::u16string_view units);
    // Plays keys and characters: \b Backspace, \x7f Delete, \t Tab, \x01 Shift+Tab, \x02 End, anything
    // else typed. Answers whether the last one was handled.
    static bool Play(Drawing::Windows::TextEditor& editor, std::u16string_view script);
    // Selects with a press on the anchor and a Shift press on the caret, on the leading halves of the units
    // of a left-aligned text at the element's text rectangle.
    void Select(Drawing::Windows::TextEditor& editor, uint32_t anchor, uint32_t caret);

    MonospaceApplication application;
    TestProject project;
    RecordingRenderer renderer;
    FakeZoomableWindow window;
    RecordingPlayWindow playWindow;
    Drawing::RefCountedPtr<EditedText> element;
    Drawing::ColorId background = 18; // KeyboardInputBackground
};

// The clipboard's text, and setting it; an empty clipboard for none.
std::u16string ClipboardText();
void SetClipboardText(std::u16string_view text);
void ClearClipboard();

} // namespace TestSupport
