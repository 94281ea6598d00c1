#include <gtest/gtest.h>

#include <algorithm>

#include <QImage>

#include "DrawingD2D/D2DTextLayout.h"
#include "DrawingLib/DrawContext.h"
#include "DrawingLib/Elements/CheckBox.h"
#include "RendererCanvas.h"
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
    int left = 60, right = -1, top = 60, bottom = -1;
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 60; ++x) {
            if (checked.pixel(x, y) == unchecked.pixel(x, y))
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    ASSERT_GE(right - left, 10) << "the mark has ink across the box";
    ASSERT_GE(bottom - top, 10);
    const int third = (right - left + 1) / 3;
    const auto topInk = [&](int from, int to) {
        for (int y = top; y <= bottom; ++y)
            for (int x = from; x <= to; ++x)
                if (checked.pixel(x, y) != unchecked.pixel(x, y))
                    return y;
        return bottom;
    };
    const int leftArmTop = topInk(left, left + third - 1);
    const int rightArmTop = topInk(right - third + 1, right);
    EXPECT_GT(leftArmTop - rightArmTop, (bottom - top) / 4)
        << "left arm from y " << leftArmTop << ", right arm from y " << rightArmTop << " of " << top << ".." << bottom;
}

} // namespace
