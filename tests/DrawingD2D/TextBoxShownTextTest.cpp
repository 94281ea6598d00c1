// A text box lays out what it can show, not its whole text: the pixels of a box whose text may all fall near it
// are those of the whole text laid out, a longer text shows in the box what the whole one did, and what is
// handed to Qt's layout stays within the bound however long the text.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <QImage>

#include "DrawingD2D/D2DTextLayout.h"
#include "DrawingLib/Colors/ColorTable.h"
#include "DrawingLib/DrawContext.h"
#include "DrawingLib/Elements/DrawingHelpers.h"
#include "DrawingLib/Elements/ShownTextCut.h"
#include "DrawingLib/Elements/TextBox.h"
#include "DrawingLib/PropertyDescriptors/ValuePropertyDescriptor.h"
#include "DrawingLib/Type.h"
#include "DrawingLib/Utf.h"
#include "RendererCanvas.h"
#include "support/RecordingHost.h"

namespace {

using namespace Drawing;

constexpr int CanvasWidth = 400, CanvasHeight = 240;
// Where the box, whose bounds start at its origin, shows in the image.
const Rect ShownBox{150, 100, 100, 40};
const Matrix3x2 Placement = Matrix3x2::Translation(ShownBox.x, ShownBox.y);

std::u16string Repeated(std::u16string_view piece, int count, std::u16string_view between = u"")
{
    std::u16string text;
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            text += between;
        text += piece;
    }
    return text;
}

// Lines "line 0" … of their own, CR LF between.
std::u16string NumberedLines(int count)
{
    std::u16string text;
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            text += u"\r\n";
        text += u"line ";
        for (const char c : std::to_string(i))
            text += static_cast<char16_t>(c);
    }
    return text;
}

class TextBoxShownText : public ::testing::Test {
protected:
    TextBoxShownText()
    {
        TestSupport::EnsureQtApplication();
        host.textLayouts = [](const char16_t* text, int32_t length, const Font& font, float maxWidth,
                              bool multiLine) -> RefCountedPtr<ITextLayout> {
            return Windows::CreateD2DTextLayout(text, length, font, maxWidth, multiLine);
        };
        context.colorTable = colors.Get();
    }

    RefCountedPtr<TextBox> Box(const std::u16string& text, HorzAlignment h, VertAlignment v, bool wraps,
                               float fontSize)
    {
        auto box = MakeRefCounted<TextBox>();
        box->SetSize(true, ShownBox.width, ShownBox.height);
        box->SetFont(Font{u"Arial", fontSize});
        box->SetHorzAlignment(h);
        box->SetVertAlignment(v);
        box->SetMultiline(wraps);
        box->SetText(StringBuffer(text));
        return box;
    }

    QImage Drawn(TextBox* box, Windows::QtRenderer::WorkMeter* meter = nullptr)
    {
        TestSupport::RendererCanvas canvas(CanvasWidth, CanvasHeight);
        canvas.Renderer().SetWorkMeter(meter);
        canvas.Renderer().SetTransform(&Placement);
        box->Draw(&canvas.Renderer(), context);
        return canvas.Finish().copy();
    }

    // The box without its text, and over it the whole text laid out and placed as the box places a layout.
    QImage DrawnWhole(TextBox* box, const std::u16string& text)
    {
        const StringBuffer kept = box->GetText();
        TestSupport::RendererCanvas canvas(CanvasWidth, CanvasHeight);
        canvas.Renderer().SetTransform(&Placement);
        box->SetText(StringBuffer(u""));
        box->Draw(&canvas.Renderer(), context);
        box->SetText(kept);
        const auto whole = Windows::CreateD2DTextLayout(text.data(), int32_t(text.size()), box->GetFont(),
                                                        box->GetMultiline() ? box->GetTextArea().width : 0, true);
        const Rect placed = AlignTextLayout(box->GetTextArea(), box->GetHorzAlignment(), box->GetVertAlignment(),
                                            box->GetLeftRightPadding(), box->GetTopBottomPadding(), whole.Get());
        canvas.Renderer().DrawTextLayout(whole.Get(), placed.x, placed.y,
                                         Element::ResolveColor(context, box->GetTextColor(), false), {}, nullptr,
                                         box->GetHorzAlignment());
        return canvas.Finish().copy();
    }

    TestSupport::RecordingHost host;
    RefCountedPtr<ColorTable> colors = MakeRefCounted<ColorTable>();
    DrawContext context;
};

constexpr HorzAlignment Horizontals[] = {HorzAlignment::Left, HorzAlignment::Center, HorzAlignment::Right};
constexpr VertAlignment Verticals[] = {VertAlignment::Top, VertAlignment::Center, VertAlignment::Bottom,
                                       VertAlignment::Baseline};

const char* NameOf(HorzAlignment h)
{
    return h == HorzAlignment::Left ? "left" : h == HorzAlignment::Center ? "centre" : "right";
}
const char* NameOf(VertAlignment v)
{
    return v == VertAlignment::Top      ? "top"
           : v == VertAlignment::Center ? "centre"
           : v == VertAlignment::Bottom ? "bottom"
                                        : "baseline";
}

TEST_F(TextBoxShownText, TextsLongerThanTheBoxDrawAsTheWholeTextDid)
{
    const struct {
        const char* name;
        std::u16string text;
        bool wraps;
        float fontSize;
        // Kept whole: every pixel as before. Cut: the pixels inside the box as before.
        bool whole;
        bool (*exactInBox)(HorzAlignment, VertAlignment);
    } cases[] = {
        {"lines running past the box", NumberedLines(20), false, 13, true, nullptr},
        {"a line wider than the box", Repeated(u"wide ", 60), false, 13, true, nullptr},
        {"a paragraph wrapped past the box", Repeated(u"word", 120, u" "), true, 13, true, nullptr},
        {"more lines than the bound", NumberedLines(150), false, 8, false,
         [](HorzAlignment, VertAlignment) { return true; }},
        {"a line longer than the bound", std::u16string(1500, u'x'), false, 8, false,
         [](HorzAlignment, VertAlignment) { return true; }},
        // Wrapped lines are known only from a paragraph's start: exact for the top, and for the bottom when the
        // last paragraphs within the bound are whole.
        {"a wrapped text longer than the bound", Repeated(u"word", 3000, u" "), true, 8, false,
         [](HorzAlignment, VertAlignment v) { return v == VertAlignment::Top || v == VertAlignment::Baseline; }},
        {"wrapped paragraphs beyond the bound", Repeated(u"some words to wrap", 1000, u"\n"), true, 8, false,
         [](HorzAlignment, VertAlignment v) { return v != VertAlignment::Center; }},
    };
    for (const auto& c : cases)
        for (const HorzAlignment h : Horizontals)
            for (const VertAlignment v : Verticals) {
                if (!c.whole && !c.exactInBox(h, v))
                    continue;
                SCOPED_TRACE(std::string(c.name) + ", " + NameOf(h) + " " + NameOf(v));
                const auto box = Box(c.text, h, v, c.wraps, c.fontSize);
                ASSERT_NE(box->GetTextLayout(), nullptr);
                EXPECT_EQ(box->GetTextLayout()->GetText().GetLength() == c.text.size(), c.whole);
                const QImage cut = Drawn(box.Get());
                const QImage whole = DrawnWhole(box.Get(), c.text);
                if (c.whole) {
                    EXPECT_TRUE(cut == whole);
                } else {
                    const QRect inBox(int(ShownBox.x), int(ShownBox.y), int(ShownBox.width), int(ShownBox.height));
                    EXPECT_TRUE(cut.copy(inBox) == whole.copy(inBox));
                }
            }
}

// The repaint's text work read from the renderer's meter: a text of 910 000 units in a small box hands Qt's
// layout a bounded part of it, whatever the alignment or the wrapping, and the same at every repaint.
TEST_F(TextBoxShownText, AHugeTextInASmallBoxHandsQtTheBoundOnly)
{
    const std::u16string line(910000, u'x');
    const std::u16string lines = Repeated(u"0123456789", 91000, u"\n");
    for (const std::u16string* text : {&line, &lines})
        for (const bool wraps : {false, true})
            for (const HorzAlignment h : Horizontals)
                for (const VertAlignment v : Verticals) {
                    SCOPED_TRACE(std::string(text == &line ? "one line" : "many lines") + (wraps ? ", wrapped, " : ", ") +
                                 NameOf(h) + " " + NameOf(v));
                    const auto box = Box(*text, h, v, wraps, 18);
                    const ITextLayout* layout = box->GetTextLayout();
                    Windows::QtRenderer::WorkMeter first, again;
                    Drawn(box.Get(), &first);
                    Drawn(box.Get(), &again);
                    // The floors decide for a box this small: 1 024 units of one line, 64 lines of ten units
                    // and their breaks, or 64 wrapped lines of at most 45 units of an 18-DIP font in 99 DIPs.
                    EXPECT_GT(first.textUnits, 0u);
                    EXPECT_LE(first.textUnits, 64u * 46);
                    EXPECT_EQ(again.textUnits, first.textUnits);
                    EXPECT_EQ(box->GetTextLayout(), layout) << "a repaint lays nothing out again";
                }
}

// A password box's asterisks are laid out once and cut like its text.
TEST_F(TextBoxShownText, APasswordBoxMasksOnlyWhatItShows)
{
    const auto box = Box(std::u16string(910000, u'p'), HorzAlignment::Left, VertAlignment::Center, false, 18);
    box->SetTextType(TextType::PassWord);
    Windows::QtRenderer::WorkMeter meter;
    Drawn(box.Get(), &meter);
    EXPECT_EQ(meter.textUnits, ShownTextCut::FewestLineUnits);
}

// The same bound for every element that lays out a text a file or a peer gives: each drawn with a text of
// 910 000 units, read from the meter.
TEST_F(TextBoxShownText, EveryElementShowingALongTextHandsQtTheBoundOnly)
{
    const std::u16string huge(910000, u'x');
    const struct {
        const char16_t* kind;
        const char16_t* property;
    } members[] = {
        {u"TextBox", u"Text"},
        {u"Button", u"Text"},
        {u"ChannelListInputBox", u"Text"},
        {u"Bitmap", u"FilePath"},
    };
    for (const auto& member : members) {
        SCOPED_TRACE(Utf16ToUtf8(member.kind));
        const Type* kind = Type::FindByName(member.kind);
        ASSERT_NE(kind, nullptr);
        const RefCountedPtr<Element> element(static_cast<Element*>(kind->factory()), adoptRef);
        std::vector<PropertyDescriptor*> descriptors;
        element->GetPropertyDescriptors(descriptors);
        const auto named = std::find_if(descriptors.begin(), descriptors.end(), [&](PropertyDescriptor* d) {
            return d->GetName().View() == member.property;
        });
        ASSERT_NE(named, descriptors.end());
        ASSERT_TRUE((*named)->AsValuePD()->SetValueFromText(element.Get(), huge));
        Windows::QtRenderer::WorkMeter meter;
        TestSupport::RendererCanvas canvas(CanvasWidth, CanvasHeight);
        canvas.Renderer().SetWorkMeter(&meter);
        element->Draw(&canvas.Renderer(), context);
        canvas.Finish();
        EXPECT_GT(meter.textUnits, 0u);
        EXPECT_LE(meter.textUnits, ShownTextCut::FewestLineUnits + 16u);
    }
}

} // namespace
