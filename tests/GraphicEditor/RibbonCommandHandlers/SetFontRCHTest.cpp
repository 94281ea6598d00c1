/*
 * Checks the font command from both ends: headless, with property stores handed straight to the
 * handler, and through the font widgets of a real project window. A change arrives as a store that
 * holds only the altered parts; the command merges them into the font of each selected element
 * that has one and records a single undo step. The tests then compare the elements' fonts, the
 * history index and what the control shows after a refresh. Elements without a font stay in the
 * selections on purpose, to prove that they are passed over.
 */
#include <gtest/gtest.h>

#include "DrawingD2D/WindowsElements/AlarmList.h"
#include "DrawingLib/Elements/Button.h"
#include "DrawingLib/Elements/ChannelListInputBox.h"
#include "DrawingLib/Elements/Line.h"
#include "DrawingLib/Elements/Rectangle.h"
#include "DrawingLib/Elements/TabPanel.h"
#include "DrawingLib/Elements/TextBox.h"
#include "EditActions/SetFontEA.h"
#include <QFontComboBox>
#include <QToolButton>

#include "HeadlessRibbonFixture.h"
#include "Ribbon/UICollection.h"
#include "RibbonCommandIds.h"
#include "RibbonWindowFixture.h"

using namespace Drawing;
using namespace Platform::Ribbon;
using namespace Drawing::Windows::RibbonCommandIds;

namespace {

Font MakeFont(const char16_t* family, float size, bool bold = false, bool italic = false, bool underline = false)
{
    Font font;
    font._name = StringBuffer(family);
    font._size = size;
    font._bold = bold;
    font._italic = italic;
    font._underline = underline;
    return font;
}

// Puts all five parts into one string, so that a single comparison covers them and a failure
// prints both fonts whole. A bold Segoe UI of size 18 gives "Segoe UI 18.000000 B".
std::string Describe(const Font& font)
{
    return font._name.ToUtf8() + " " + std::to_string(font._size) + (font._bold ? " B" : "") +
           (font._italic ? " I" : "") + (font._underline ? " U" : "");
}

class SetFontRCHTest : public TestSupport::HeadlessRibbonFixture {
protected:
    // T must be an element kind with a font: the descriptor is used without a null check. The font
    // is written directly through it and not by the command, so the element has its starting font
    // before anything is executed.
    template <typename T>
    RefCountedPtr<T> AddWithFont(const Font& font)
    {
        RefCountedPtr<T> element = Add<T>(Root(), {10, 10, 120, 40});
        GetFontDescriptor(element.Get())->SetValue(element.Get(), font);
        return element;
    }
    RefCountedPtr<Element> AddLine()
    {
        auto line = MakeRefCounted<Drawing::Line>();
        line->SetEndPoints(0, 0, 50, 50);
        Root()->AppendChild(line.Get());
        return line;
    }
    // For elements with a font only, as the descriptor is dereferenced unchecked.
    static Font FontOf(Element* element) { return GetFontDescriptor(element)->GetValue(element); }

    // What the control shows, as the ribbon last asked for it.
    std::string Shown()
    {
        // The refresh comes first, because the store holds the values of the last time the ribbon
        // asked for them.
        headless->Refresh();
        IPropertyStore* store = headless->GetFontProperties(FontControlCommand);
        PropVariant family, size, bold, italic, underline;
        store->GetValue(PropertyKey::FontFamily, &family);
        store->GetValue(PropertyKey::FontSize, &size);
        store->GetValue(PropertyKey::FontBold, &bold);
        store->GetValue(PropertyKey::FontItalic, &italic);
        store->GetValue(PropertyKey::FontUnderline, &underline);
        // The family is narrowed one UTF-16 unit at a time, which is right for the ASCII names
        // used here. The three digits are bold, italic and underline, 1 for off and 2 for on:
        // Arial 11.5 in italic and underlined gives "Arial 11.500000 122".
        return std::string(family.GetString().begin(), family.GetString().end()) + " " +
               std::to_string(size.GetDecimal()) + " " + std::to_string(bold.GetUInt32()) +
               std::to_string(italic.GetUInt32()) + std::to_string(underline.GetUInt32());
    }

    // The user changes the parts in the store, as the font control hands them over.
    HRESULT Change(std::initializer_list<std::pair<PropertyKey, PropVariant>> parts)
    {
        // Refreshes first, so that the command runs against the current selection and not the one
        // the ribbon last saw.
        headless->Refresh();
        const ComPtr<PropertyStore> changes = PropertyStore::Create();
        // Only the given parts enter the store. A part that is absent means "leave as it is",
        // which the tests of a single style or size rely on.
        for (const auto& [key, value] : parts)
            changes->SetValue(key, value);
        return headless->ExecuteFontChange(FontControlCommand, changes.Get());
    }
    static PropVariant Text(const char16_t* text)
    {
        PropVariant value;
        value.SetString(text);
        return value;
    }
    static PropVariant Number(double number)
    {
        PropVariant value;
        value.SetDecimal(number);
        return value;
    }
    static PropVariant Style(uint32_t style)
    {
        PropVariant value;
        value.SetUInt32(style);
        return value;
    }
};

} // namespace

TEST_F(SetFontRCHTest, TheControlIsEnabledAndShowsTheFontForElementKindsWithAFontOnly)
{
    struct Row {
        const char* kind;
        RefCountedPtr<Element> element;
        bool enabled;
    };
    const Font font = MakeFont(u"Arial", 11.5f, false, true, true);
    // The rows hold references, so the elements live through the loop, and each is selected alone
    // to make the enabled state depend on its kind.
    const Row rows[] = {
        {"TextBox", AddWithFont<TextBox>(font), true},
        {"Button", AddWithFont<Drawing::Button>(font), true},
        {"ChannelListInputBox", AddWithFont<ChannelListInputBox>(font), true},
        {"TabPanel", AddWithFont<TabPanel>(font), true},
        {"AlarmList", AddWithFont<Windows::AlarmList>(font), true},
        {"Rectangle", Add<Drawing::Rectangle>(Root(), {0, 0, 5, 5}), false},
        {"Line", AddLine(), false},
        {"root", RefCountedPtr<Element>(project->GetRootElement(), addRef), false},
    };
    for (const Row& row : rows) {
        selection->SetElement(row.element.Get());
        EXPECT_EQ(Enabled(FontControlCommand), row.enabled) << row.kind;
        if (row.enabled) {
            EXPECT_EQ(Shown(), "Arial 11.500000 122") << row.kind;
        }
    }
    selection->Clear();
    EXPECT_FALSE(Enabled(FontControlCommand)) << "nothing selected";

    // The text box enabled the control in the loop above, so when the control is disabled next,
    // playing is the only cause left. Stopping must enable it again with the same selection.
    selection->SetElement(rows[0].element.Get());
    project->StartPlaying(nullptr);
    ASSERT_TRUE(project->IsPlaying());
    EXPECT_FALSE(Enabled(FontControlCommand)) << "playing";
    project->StopPlaying();
    EXPECT_TRUE(Enabled(FontControlCommand));
}

TEST_F(SetFontRCHTest, AMixedSelectionShowsTheFirstFontAndAStyleKeepsEachElementsFamilyAndSize)
{
    const RefCountedPtr<TextBox> box = AddWithFont<TextBox>(MakeFont(u"Segoe UI", 18, true));
    const RefCountedPtr<Drawing::Rectangle> shape = Add<Drawing::Rectangle>(Root(), {0, 0, 5, 5});
    const RefCountedPtr<Drawing::Button> button = AddWithFont<Drawing::Button>(MakeFont(u"Arial", 12));
    // The rectangle comes first but has no font, so the text box, second in the selection,
    // supplies what the control shows.
    selection->SetElements(std::vector<Element*>{shape.Get(), box.Get(), button.Get()});
    EXPECT_TRUE(Enabled(FontControlCommand)) << "any element with a font enables it";
    EXPECT_EQ(Shown(), "Segoe UI 18.000000 211");

    // Only italic is in the change. Copying the shown font to the whole selection would turn the
    // button into a bold Segoe UI 18; it must stay Arial 12, not bold, and gain italic alone.
    EXPECT_EQ(Change({{PropertyKey::FontItalic, Style(FontPropertySet)}}), S_OK);
    EXPECT_EQ(Describe(FontOf(box.Get())), Describe(MakeFont(u"Segoe UI", 18, true, true)));
    EXPECT_EQ(Describe(FontOf(button.Get())), Describe(MakeFont(u"Arial", 12, false, true)));
    EXPECT_EQ(Shown(), "Segoe UI 18.000000 221") << "the control follows the changed property";
}

TEST_F(SetFontRCHTest, ASizeOnlyChangeKeepsEveryOtherPartAndUndoesToEachElementsOwnFont)
{
    // The three fonts differ in family, size and style, so a part that leaks from one element into
    // another shows up in the comparison.
    const Font fonts[] = {MakeFont(u"Segoe UI", 18, true), MakeFont(u"Arial", 12, false, true),
                          MakeFont(u"Courier New", 9, false, false, true)};
    const RefCountedPtr<Element> elements[] = {AddWithFont<TextBox>(fonts[0]), AddWithFont<Drawing::Button>(fonts[1]),
                                               AddWithFont<TabPanel>(fonts[2])};
    selection->SetElements(std::vector<Element*>{elements[0].Get(), elements[1].Get(), elements[2].Get()});
    // The index is taken as a starting point, so the check below counts only the step of this
    // change: three elements altered, one step added.
    const uint32_t steps = history->GetCurrentIndex();

    EXPECT_EQ(Change({{PropertyKey::FontSize, Number(30)}}), S_OK);
    for (size_t i = 0; i < 3; ++i) {
        // The expected font is the element's own with the size replaced, for example Arial 12
        // italic becomes Arial 30 italic.
        Font expected = fonts[i];
        expected._size = 30;
        EXPECT_EQ(Describe(FontOf(elements[i].Get())), Describe(expected)) << i;
    }
    ASSERT_EQ(history->GetCurrentIndex(), steps + 1) << "one step";
    EXPECT_EQ(history->Last()->GetDisplayName().ToUtf8(), "Set font");

    history->Undo();
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(Describe(FontOf(elements[i].Get())), Describe(fonts[i])) << "undo " << i;
    history->Redo();
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(FontOf(elements[i].Get())._size, 30.0f) << "redo " << i;
    // A redo that wrote one whole font to all three would pass the size check above, so the family
    // of the second element is checked as well.
    EXPECT_EQ(FontOf(elements[1].Get())._name.ToUtf8(), "Arial");
}

TEST_F(SetFontRCHTest, AFamilyWithUnappliedPartsAppliesTheFamilyOnly)
{
    const RefCountedPtr<TextBox> box = AddWithFont<TextBox>(MakeFont(u"Segoe UI", 18, true));
    selection->SetElement(box.Get());
    // The strikethrough part is listed first, so a part that is not applied must not keep the
    // later family from taking effect.
    EXPECT_EQ(Change({{PropertyKey::FontStrikethrough, Style(FontPropertySet)}, {PropertyKey::FontFamily, Text(u"Arial")}}),
              S_OK);
    EXPECT_EQ(Describe(FontOf(box.Get())), Describe(MakeFont(u"Arial", 18, true)));

    // Parts this control does not apply change no font and leave no empty step.
    const uint32_t steps = history->GetCurrentIndex();
    EXPECT_EQ(Change({{PropertyKey::FontStrikethrough, Style(FontPropertySet)}}), S_OK);
    EXPECT_EQ(history->GetCurrentIndex(), steps);
}

TEST_F(SetFontRCHTest, APreviewChangesNothing)
{
    const RefCountedPtr<TextBox> box = AddWithFont<TextBox>(MakeFont(u"Segoe UI", 18, true));
    selection->SetElement(box.Get());
    headless->Refresh();
    // Builds the execution store by hand, because this test needs verbs other than a plain
    // execution: the changed parts sit in an inner store, which the outer one carries under
    // FontChangedProperties.
    const ComPtr<PropertyStore> changes = PropertyStore::Create();
    changes->SetValue(PropertyKey::FontFamily, Text(u"Arial"));
    const ComPtr<PropertyStore> execution = PropertyStore::Create();
    PropVariant changed;
    changed.SetUnknown(static_cast<IPropertyStore*>(changes.Get()));
    execution->SetValue(PropertyKey::FontChangedProperties, changed);
    IUICommandHandler* handler = headless->GetState(FontControlCommand)->handler.Get();
    // The same store goes in with both preview verbs. The handler must turn them down by the verb
    // alone, although the store holds a family it could apply.
    for (ExecutionVerb verb : {ExecutionVerb::Preview, ExecutionVerb::CancelPreview})
        EXPECT_EQ(handler->Execute(FontControlCommand, verb, nullptr, nullptr, execution.Get()), E_NOTIMPL);
    EXPECT_EQ(FontOf(box.Get())._name.ToUtf8(), "Segoe UI");
}

TEST_F(SetFontRCHTest, TheUndoStepKeepsItsElementsAliveAfterTheyLeaveTheDrawing)
{
    RefCountedPtr<TextBox> box = AddWithFont<TextBox>(MakeFont(u"Segoe UI", 18));
    selection->SetElement(box.Get());
    EXPECT_EQ(Change({{PropertyKey::FontBold, Style(FontPropertySet)}}), S_OK);
    // Clearing the selection and removing the box from the drawing come before the count, so
    // neither can supply the second reference: one is the local pointer's, and at least one more
    // must come from the undo step.
    selection->Clear();
    Root()->RemoveChildElement(box.Get());
    EXPECT_GE(box->GetRefCount(), 2u) << "the history holds its own reference";
    // After the reset the raw pointer is valid only through the reference in the history, so it
    // may be used no longer than the step stays there.
    TextBox* raw = box.Get();
    box.Reset();
    history->Undo();
    EXPECT_FALSE(raw->GetFont()._bold);
    history->Redo();
    EXPECT_TRUE(raw->GetFont()._bold);
}

namespace {

using FontControlTest = TestSupport::RibbonWindowFixture;

} // namespace

TEST_F(FontControlTest, TheRibbonsFontControlShowsAndChangesTheSelectedTextBox)
{
    EditorApp& app = Start();
    ProjectWindow* window = Open(app, "a.dorv");
    ASSERT_NE(window, nullptr);
    QtRibbon* ribbon = window->GetRibbon();
    // The widgets are fetched once and used to the end: later refreshes must update these same
    // widgets, not replace them.
    const FontControlWidgets parts = ribbon->GetFontControl(FontControlCommand);
    ASSERT_TRUE(parts.family && parts.size && parts.bold && parts.italic && parts.underline);
    EXPECT_FALSE(parts.size->isEnabled()) << "nothing selected";

    TextBox* box = TextBoxOf(window);
    ASSERT_NE(box, nullptr);
    window->GetEditArea()->GetSelection()->SetElement(box);
    ribbon->Refresh();
    ASSERT_TRUE(parts.size->isEnabled());
    EXPECT_EQ(parts.family->currentText(), QStringLiteral("Segoe UI")) << "a family the system lacks shows as named";
    EXPECT_EQ(parts.size->currentText(), QStringLiteral("18"));
    EXPECT_TRUE(parts.bold->isChecked());
    EXPECT_FALSE(parts.italic->isChecked());

    // Emitting the signal stands for the user's choice and does not itself alter the text in the
    // box.
    emit parts.size->textActivated(QStringLiteral("24"));
    EXPECT_EQ(Describe(box->GetFont()), Describe(MakeFont(u"Segoe UI", 24, true)));
    emit parts.family->textActivated(QStringLiteral("Liberation Serif"));
    parts.bold->click();
    parts.underline->click();
    // Bold was on, so its click switches it off, while the click on underline switches that on.
    EXPECT_EQ(Describe(box->GetFont()), Describe(MakeFont(u"Liberation Serif", 24, false, false, true)));
    IActionList* history = window->GetProject()->GetActionList();
    // One step for each change: the size, the family, bold and underline make four.
    EXPECT_EQ(history->GetCurrentIndex(), 4u);

    // Text that is no size is refused and the box shows the size again.
    emit parts.size->textActivated(QStringLiteral("big"));
    emit parts.size->textActivated(QStringLiteral("-3"));
    EXPECT_EQ(history->GetCurrentIndex(), 4u);
    EXPECT_EQ(parts.size->currentText(), QStringLiteral("24"));

    // The control follows an undo.
    history->Undo();
    ribbon->Refresh();
    EXPECT_FALSE(parts.underline->isChecked());
    while (history->CanUndo())
        history->Undo();
    history->MarkSaved();
}
