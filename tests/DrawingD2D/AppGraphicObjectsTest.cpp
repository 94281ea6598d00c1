#include <gtest/gtest.h>

#include <algorithm>

#include <QImage>

#include "DrawingD2D/D2DTextLayout.h"
#include "DrawingLib/DrawContext.h"
#include "DrawingLib/Elements/CheckBox.h"
#include "RendererCanvas.h"
#include "support/CheckMarkInk.h"
#include "support/RecordingHost.h"
#include "support/TestPlayProject.h"

namespace {

using namespace Drawing;

// A check box 40 square at (10, 10), drawn on a white 60 square image with the real text layouts.
QImage DrawCheckBox(bool checked)
{
    TestSupport::EnsureQtApplication();
    TestSupport::RecordingHost host;
    host.textLayouts = [](const char16_t* text, int32_t length, const Font& font, float maxWidth, bool multiLine) {
        return RefCountedPtr<ITextLayout>(Windows::CreateD2DTextLayout(text, length, font, maxWidth, multiLine));
    };
    TestSupport::TestPlayProject project;
    auto box = MakeRefCounted<CheckBox>();
    box->SetLocation(10, 10);
    box->SetSize(true, 40, 40);
    box->SetChecked(checked);
    static_cast<IContainer*>(project.root.Get())->AppendChild(box.Get());
    DrawContext context;
    context.colorTable = project.GetColorTable();
    context.project = &project;
    TestSupport::RendererCanvas canvas(60, 60);
    box->Draw(&canvas.Renderer(), context);
    return canvas.Finish().copy();
}

// The checked box's mark is the check mark of the symbol font it names, not the Latin letter on that code point
// (a "ü" of the substituted font): its right arm reaches well above its left arm, where a "ü" has two dots at one
// height.
TEST(AppGraphicObjectsTest, CheckedCheckBoxDrawsACheckMarkNotALetter)
{
    const QImage unchecked = DrawCheckBox(false);
    const QImage checked = DrawCheckBox(true);
    const TestSupport::CheckMarkInk ink = TestSupport::MeasureCheckMark(checked, unchecked);
    ASSERT_GE(ink.right - ink.left, 10) << "the mark has ink across the box";
    ASSERT_GE(ink.bottom - ink.top, 10);
    EXPECT_GT(ink.leftArmTop - ink.rightArmTop, (ink.bottom - ink.top) / 4)
        << "left arm from y " << ink.leftArmTop << ", right arm from y " << ink.rightArmTop << " of " << ink.top << ".."
        << ink.bottom;
}

} // namespace
