/*
 * Checks how AlphaColorChooser translates between a CHOOSECOLORW and a QColorDialog, without
 * running the dialog. Each test fills the structure, constructs the chooser, sets the dialog's
 * colour in place of the user and calls Finish with true for OK or false for Cancel. Finish writes
 * back into the same structure, which therefore has to outlive the chooser.
 */
#include <gtest/gtest.h>

#include <QColorDialog>

#include "Dialogs/ColorChooser.h"
#include "DrawingD2D/QtTestApplication.h"

namespace {

// The chooser's contract: the colour as 0xAABBGGRR in and out, the initial alpha, and the caller's alpha
// when the full dialog is prevented.
TEST(ColorChooserTest, TheAlphaTravelsInTheTopByte)
{
    // Qt widgets need an application object, so this comes before the first chooser.
    TestSupport::EnsureQtApplication();
    struct Case {
        const char* label;
        uint32_t flags;
        uint32_t initial;
        // What the user leaves in the dialog: none keeps the initial colour.
        std::optional<QColor> picked;
        bool showsAlpha;
        QColor shown;
        uint32_t result;
    };
    // In 0x80332211 the alpha is 0x80, blue 0x33, green 0x22 and red 0x11, hence QColor(0x11,
    // 0x22, 0x33, 0x80). An alpha of 40 is 0x28 and gives 0x28332211. Without CC_RGBINIT the
    // initial value is ignored, alpha included, and opaque black is the start.
    const Case cases[] = {
        {"initial colour with alpha kept", CC_RGBINIT | CC_FULLOPEN, 0x80332211, std::nullopt, true,
         QColor(0x11, 0x22, 0x33, 0x80), 0x80332211},
        {"alpha changed by the user", CC_RGBINIT, 0xFF332211, QColor(0x11, 0x22, 0x33, 40), true,
         QColor(0x11, 0x22, 0x33, 0xFF), 0x28332211},
        {"no initial colour starts opaque", 0, 0x12345678, std::nullopt, true, QColor(0, 0, 0, 255), 0xFF000000},
        {"no initial colour, a colour picked", 0, 0, QColor(0xAA, 0xBB, 0xCC, 255), true, QColor(0, 0, 0, 255),
         0xFFCCBBAA},
        {"full open prevented keeps the caller's alpha", CC_RGBINIT | CC_PREVENTFULLOPEN, 0x40332211,
         QColor(0x44, 0x55, 0x66), false, QColor(0x11, 0x22, 0x33, 255), 0x40665544},
        {"full open prevented without initial colour is opaque", CC_PREVENTFULLOPEN, 0x40332211,
         QColor(0x44, 0x55, 0x66), false, QColor(0, 0, 0, 255), 0xFF665544},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        CHOOSECOLORW choose;
        choose.Flags = c.flags;
        choose.rgbResult = c.initial;
        AlphaColorChooser chooser(choose);
        EXPECT_EQ(chooser.ShowsAlpha(), c.showsAlpha);
        EXPECT_EQ(chooser.GetDialog()->testOption(QColorDialog::ShowAlphaChannel), c.showsAlpha);
        // Checked before the pick is applied, so it sees the colour the dialog opens with.
        EXPECT_EQ(chooser.GetDialog()->currentColor(), c.shown);
        if (c.picked)
            chooser.GetDialog()->setCurrentColor(*c.picked);
        EXPECT_TRUE(chooser.Finish(true));
        EXPECT_EQ(choose.rgbResult, c.result) << std::hex << choose.rgbResult;
    }
}

TEST(ColorChooserTest, CancelLeavesTheColourAndReturnsTheCustomColours)
{
    TestSupport::EnsureQtApplication();
    CHOOSECOLORW choose;
    choose.Flags = CC_RGBINIT;
    choose.rgbResult = 0x80332211;
    // Slot 3 has to survive the trip into Qt's custom colours and back.
    choose.custColors[3] = 0x00445566;
    AlphaColorChooser chooser(choose);
    // Differs from the initial colour in all four channels, so a cancelled pick that leaked
    // through would show.
    chooser.GetDialog()->setCurrentColor(QColor(1, 2, 3, 4));
    // Qt keeps custom colours for the whole process, not per dialog. An edit to them is returned
    // even on Cancel, with red in the low byte and a zero top byte: 0x00302010.
    QColorDialog::setCustomColor(5, QColor(0x10, 0x20, 0x30));
    EXPECT_FALSE(chooser.Finish(false));
    EXPECT_EQ(choose.rgbResult, 0x80332211u);
    EXPECT_EQ(choose.custColors[3], 0x00445566u);
    EXPECT_EQ(choose.custColors[5], 0x00302010u);
}

} // namespace
