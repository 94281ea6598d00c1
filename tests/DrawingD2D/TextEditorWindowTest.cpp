/*
 * Runs the text editor against a real zoomable window and real text layouts, and checks what the
 * user would see: where the caret stands, which indices a press can reach, and which colours are
 * drawn. The fixture puts text into the harness's element, makes an editor over it and hands it to
 * the test, which then queries the window, the editor or a canvas. Expected positions are measured
 * with the same layout code and font, so no glyph widths are written down.
 */
#include <gtest/gtest.h>

#include <set>

#include "DrawingD2D/D2DTextLayout.h"
#include "DrawingD2D/MouseButtons.h"
#include "DrawingD2D/TextEditor.h"
#include "DrawingD2D/ZoomableWindow.h"
#include "RendererCanvas.h"
#include "TextEditorHarness.h"

using namespace Drawing;
using Drawing::Windows::TextEditor;
using Drawing::Windows::ZoomableWindow;

namespace {

// Text layouts as the editor application makes them.
class QtLayoutApplication : public TestSupport::FakeApplication {
public:
    RefCountedPtr<ITextLayout> CreateTextLayout(const char16_t* text, int32_t length, const Font& font,
                                                float maxWidth, bool multiLine) override
    {
        return Windows::CreateD2DTextLayout(text, length, font, maxWidth, multiLine);
    }
};

// The editor over a real zoomable window with real text layouts.
class TextEditorWindowTest : public ::testing::Test {
protected:
    TextEditorWindowTest() : window(TestSupport::SharedGraphics())
    {
        window.resize(400, 200);
        h.element->font = Font{StringBuffer(u"DejaVu Sans"), 16};
    }

    // The text must be set before the editor is made over the element. The caller holds the
    // reference it gets, so the editor goes before the fixture's window does.
    RefCountedPtr<TextEditor> Edit(std::u16string_view text)
    {
        h.element->text = StringBuffer(text);
        return RefCountedPtr<TextEditor>(
            new TextEditor(&h.playWindow, &window, &window, h.element.Get(), h.background), adoptRef);
    }

    float PrefixWidth(std::u16string_view text)
    {
        const auto layout =
            Windows::CreateD2DTextLayout(text.data(), int32_t(text.size()), h.element->font, 0, true);
        return layout->GetWidth();
    }

    TestSupport::EditorHarness h;
    QtLayoutApplication application; // made after the harness's, so it is the one installed
    ZoomableWindow window;
};

TEST_F(TextEditorWindowTest, CaretStandsAfterTheUnitsBeforeItAndGoesWithTheEditor)
{
    RefCountedPtr<TextEditor> editor = Edit(u"Wave");
    EXPECT_TRUE(window.IsCaretEnabled());
    const RectF caret = window.GetCaretRect();
    EXPECT_NEAR(caret.left, 10 + PrefixWidth(u"Wave"), 1e-3);
    EXPECT_EQ(caret.left, caret.right);
    EXPECT_GT(caret.bottom, caret.top);

    // Zoom 2 with origin 30 maps a text position x to 30 + 2x.
    window.SetZoomAndOrigin(false, 2, 30, 0);
    EXPECT_NEAR(window.GetCaretRect().left, 30 + 2 * (10 + PrefixWidth(u"Wave")), 1e-3);

    editor.Reset();
    EXPECT_FALSE(window.IsCaretEnabled());
}

// The text has four UTF-16 units, and index 2 lies between the two halves of the pair.
TEST_F(TextEditorWindowTest, PressesNeverPutTheCaretInsideASurrogatePair)
{
    RefCountedPtr<TextEditor> editor = Edit(u"a\xD83D\xDE00" u"b");
    const float right = 10 + PrefixWidth(u"a\xD83D\xDE00" u"b");
    std::set<uint32_t> reached;
    for (float x = 8; x < right + 4; x += 0.5f) {
        editor->OnPointerDown(Windows::LeftMouseButton, x, 30, 0);
        reached.insert(editor->GetCaretIndex());
    }
    // Comparing whole sets also demands that each permitted index was reached, not just that 2 was
    // missed.
    EXPECT_EQ(reached, (std::set<uint32_t>{0, 1, 3, 4}));
}

TEST_F(TextEditorWindowTest, DrawsBackgroundAndSelectionThroughTheQtRenderer)
{
    // Blanks only: the whole text is selected and no glyph covers the highlight.
    RefCountedPtr<TextEditor> editor = Edit(u"    ");
    TestSupport::RendererCanvas canvas(200, 60);
    editor->Draw(&canvas.Renderer());
    EXPECT_EQ(canvas.Pixel(12, 28), 0xFF8DC6FFu);  // SelectedTextBackground
    EXPECT_EQ(canvas.Pixel(100, 28), 0xFFFF8000u); // KeyboardInputBackground
    EXPECT_EQ(canvas.Pixel(100, 50), 0xFFFFFFFFu); // outside the editor
}

} // namespace
