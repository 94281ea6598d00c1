/*
 * Drives a ColorBinding on a rectangle's fill and checks which colour id the fill gets and what
 * ARGB value the colour table holds for it. A test sets the binding's four numbers, calls Start,
 * raises an animation tick by hand and then reads the result, since the numbers reach the fill at
 * a tick and not when they are assigned. The fixture supplies the drawing, the table and the play
 * window, and Show must run before a test looks at the table. Two further tests need no drawing:
 * they check the display text and the XML form.
 */
#include <gtest/gtest.h>

#include <string>

#include "DrawingD2D/WindowsBindings/ColorBinding.h"
#include "DrawingLib/Bindings/BindingTestObjects.h"
#include "DrawingLib/Colors/ColorTable.h"
#include "DrawingLib/Colors/SharedColorTableFile.h"
#include "DrawingLib/Elements/Rectangle.h"
#include "DrawingLib/Elements/ShapeHelpers.h"
#include "support/FatalErrors.h"
#include "support/ObjectXml.h"
#include "support/RecordingHost.h"
#include "support/RecordingPlayWindow.h"
#include "support/TestProject.h"

namespace Drawing::Windows {
namespace {

const char16_t* const kTablePath = u"C:\\Ship\\Ship.colortable";
// Lists no colours of its own, so the black that one test looks up comes from the predefined
// colours and not from this text.
const char* const kEmptyTable = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<ThemeCollection>\r\n\t<Colors>\r\n"
                                "\t</Colors>\r\n</ThemeCollection>\r\n";

// A rectangle whose fill carries a colour binding, in a drawing shown in one play window.
class ColorBindingTest : public testing::Test {
protected:
    void SetUp() override
    {
        host.library.files[kTablePath] = kEmptyTable;
        project.root->AppendChild(rectangle.Get());
        binding = TestSupport::Bind<ColorBinding>(rectangle.Get(), u"FillColor");
        window.project = &project;
    }

    // Undoes Show in reverse order: detach first, then remove the window. A test that attaches the
    // project without Show leaves `shown` false and has to detach it itself.
    void TearDown() override
    {
        if (shown) {
            project.Detach();
            project.RemovePlayWindow(&window);
        }
    }

    // With the writable table of a colour-table file, or the read-only predefined colours.
    void Show(bool withTableFile)
    {
        if (withTableFile)
            project.root->SetColorTableFile(StringBuffer(kTablePath));
        project.AddPlayWindow(&window);
        project.Attach();
        shown = true;
    }

    // Null after Show(false), because no colour-table file is set then; such a test has to take
    // its table from GetRepaintColorTable.
    ColorTable* Table() const
    {
        SharedColorTableFile* file = project.root->GetSharedColorTableFile();
        return file != nullptr ? file->GetTable() : nullptr;
    }

    // Stands in for the animation clock, so a test decides exactly when a started binding
    // recomputes its colour.
    static void Tick() { RaiseEvent<AnimationTickEvent>(GetDrawingApplication(), nullptr, NoEventArgument{}); }

    ColorId Fill() const { return rectangle->GetFillColor(); }

    // Declared first and so destroyed last, after the project, window and rectangle.
    TestSupport::RecordingHost host;
    TestSupport::TestProject project;
    TestSupport::RecordingPlayWindow window;
    RefCountedPtr<Rectangle> rectangle = MakeRefCounted<Rectangle>();
    ColorBinding* binding = nullptr;
    bool shown = false;
};

TEST_F(ColorBindingTest, ANumberAbove255IsStoredBackAs255AtTheNextTick)
{
    Show(true);
    binding->red = 300;
    binding->Start();
    EXPECT_EQ(binding->red, 300u) << "nothing before the first tick";
    Tick();
    EXPECT_EQ(binding->red, 255u);
    // Alpha was left at its default of 255, so the clamped input gives FF FF 00 00.
    EXPECT_EQ(Table()->GetArgb(Fill()), 0xFFFF0000u);
    binding->green = 128;
    Tick();
    // 128 is 0x80, and red is still the 255 stored back by the first tick.
    EXPECT_EQ(Table()->GetArgb(Fill()), 0xFFFF8000u) << "a changed input shows at the next tick";
    binding->Stop();
}

TEST_F(ColorBindingTest, OpaqueBlackIsFoundInTheTableOrAddedOnce)
{
    Show(true);
    ColorTable* table = Table();
    ColorId firstBlack = ColorNames::MissingColorId;
    // Stops at the first black in list order, because the binding is expected to pick that one if
    // several ids share the value.
    for (ColorId id : table->GetColors()) {
        if (table->GetArgb(id) == 0xFF000000u) {
            firstBlack = id;
            break;
        }
    }
    ASSERT_NE(firstBlack, ColorNames::MissingColorId) << "the predefined colours hold a black";
    // The numbers are left at their defaults, 255, 0, 0, 0, which is opaque black.
    binding->Start();
    Tick();
    EXPECT_EQ(Fill(), firstBlack);

    // Without any black in the table, one transient black serves every later tick.
    for (ColorId id : table->GetColors()) {
        // Shifts each black to a near-black, so that the next lookup finds no match and a colour
        // has to be added.
        if (table->GetArgb(id) == 0xFF000000u)
            table->SetArgbAllThemes(id, 0xFF010101u);
    }
    // Counted before the colour is added. The same count at the end shows that the added colour
    // has an id and a value but is not listed by GetColors.
    const size_t listed = table->GetColors().size();
    Tick();
    const ColorId added = Fill();
    EXPECT_EQ(table->GetArgb(added), 0xFF000000u);
    EXPECT_EQ(ColorNames::GetColorName(added).View().substr(0, 12), u"BindingColor");
    Tick();
    EXPECT_EQ(Fill(), added);
    EXPECT_EQ(table->GetColors().size(), listed);
    binding->Stop();
}

TEST_F(ColorBindingTest, BindingColoursReachNeitherTheColourTableFileNorItsSavedText)
{
    Show(true);
    binding->red = 17;
    binding->blue = 99;
    binding->Start();
    Tick();
    binding->Stop();
    // 17 is 0x11 and 99 is 0x63. Without this check, the searches of the saved text below would
    // also pass if the binding had written nothing.
    ASSERT_EQ(Table()->GetArgb(Fill()), 0xFF110063u);
    ASSERT_TRUE(project.root->GetSharedColorTableFile()->SaveToFile());
    const std::string saved = host.library.files[kTablePath];
    EXPECT_EQ(saved.find("BindingColor"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("#FF110063"), std::string::npos) << saved;
}

TEST_F(ColorBindingTest, AReadOnlyTableTakesTheColourWithoutThrowing)
{
    Show(false);
    binding->red = 1;
    binding->green = 2;
    binding->blue = 3;
    binding->Start();
    EXPECT_NO_THROW(Tick());
    ColorTable* table = GetRepaintColorTable(rectangle.Get());
    ASSERT_TRUE(table->IsReadOnly());
    EXPECT_EQ(table->GetArgb(Fill()), 0xFF010203u);
    binding->Stop();
}

TEST_F(ColorBindingTest, NothingIsWrittenWhileNoPlayWindowShowsTheDrawing)
{
    // Attached without AddPlayWindow, so the binding is started and ticked but no window shows the
    // drawing.
    project.Attach();
    const ColorId before = Fill();
    binding->red = 200;
    binding->Start();
    Tick();
    EXPECT_EQ(Fill(), before);
    binding->Stop();
    project.Detach();
}

TEST_F(ColorBindingTest, StopThenStartSubscribesAgainAndACopyStartsUnsubscribed)
{
    Show(true);
    binding->Start();
    EXPECT_BROKEN_INVARIANT(binding->Start(), u"!_addedHandler");
    // Succeeds because the refused second Start left the first subscription in place.
    binding->Stop();
    EXPECT_BROKEN_INVARIANT(binding->Stop(), u"_addedHandler");
    binding->Start();
    binding->blue = 255;
    Tick();
    EXPECT_EQ(Table()->GetArgb(Fill()), 0xFF0000FFu);

    // Cloned while the original is subscribed, so the test can tell copied numbers from a copied
    // subscription.
    RefCountedPtr<Binding> copy(binding->Clone(), adoptRef);
    auto* colorCopy = static_cast<ColorBinding*>(copy.Get());
    EXPECT_EQ(colorCopy->blue, 255u);
    // Stop requires a subscription, so its broken invariant proves that the clone has none
    // although it carries blue = 255.
    EXPECT_BROKEN_INVARIANT(colorCopy->Stop(), u"_addedHandler");
    binding->Stop();
    // This local colour id hides the fixture's `shown` flag, which TearDown still reads.
    const ColorId shown = Fill();
    binding->red = 255;
    Tick();
    EXPECT_EQ(Fill(), shown) << "stopped, it writes nothing";
}

TEST(ColorBindingTextTest, TheDisplayNameShowsTheFourNumbersInHexadecimal)
{
    struct Case {
        uint32_t a, r, g, b;
        const char16_t* expected;
    };
    // Each number takes at least two hexadecimal digits and is not cut to two: 16 gives 10, while
    // 300 gives 12C. The 300 is shown unclamped because no tick has stored it back as 255.
    const Case cases[] = {
        {255, 0, 0, 0, u"Color Binding(ARGB) : 0xFF 00 00 00"},
        {128, 0, 255, 16, u"Color Binding(ARGB) : 0x80 00 FF 10"},
        {255, 300, 0, 0, u"Color Binding(ARGB) : 0xFF 12C 00 00"},
    };
    for (const Case& c : cases) {
        auto binding = MakeRefCounted<ColorBinding>();
        binding->alpha = c.a;
        binding->red = c.r;
        binding->green = c.g;
        binding->blue = c.b;
        StringBuffer name;
        binding->GetDisplayName(name);
        EXPECT_EQ(std::u16string(name.View()), c.expected);
    }
}

TEST(ColorBindingTextTest, DefaultNumbersAreNotWrittenAndOthersReadBack)
{
    auto binding = MakeRefCounted<ColorBinding>();
    binding->green = 7;
    const std::string written = TestSupport::WriteObjectDocument(binding.Get());
    EXPECT_EQ(written.find("AlphaValue"), std::string::npos) << written;
    RefCountedPtr<Object> read = TestSupport::ReadObjectDocument(written);
    auto* readBinding = dynamic_cast<ColorBinding*>(read.Get());
    ASSERT_NE(readBinding, nullptr);
    EXPECT_EQ(readBinding->green, 7u);
    // The text holds no alpha, so this 255 is the new object's default and not a value read back.
    EXPECT_EQ(readBinding->alpha, 255u);
}

} // namespace
} // namespace Drawing::Windows
