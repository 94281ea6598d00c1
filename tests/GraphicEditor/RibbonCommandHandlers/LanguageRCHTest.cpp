/*
 * Checks the ribbon's language commands at two levels. The first tests change a dictionary
 * directly and read the enabled states, labels and selection from a headless ribbon. The later
 * ones open real project windows, choose a language in one of them and follow the switch through
 * the projects' events, undo lists and the other window's ribbon. Choosing an item goes through
 * one helper, which passes the index as the ribbon's selected-item property.
 */
#include <gtest/gtest.h>

#include "DrawingLib/Dictionary.h"
#include "HeadlessRibbonFixture.h"
#include "RibbonCommandIds.h"
#include "RibbonWindowFixture.h"
#include "ViewStates/EditStateFactories.h"

using namespace Drawing;
using namespace Platform::Ribbon;
using namespace Drawing::Windows::RibbonCommandIds;

namespace {

using LanguageRCHTest = TestSupport::HeadlessRibbonFixture;

// Picks a list item as the ribbon would report it: the index travels as an unsigned value under
// SelectedItem. The refresh comes first so that the command runs against current state. The result
// is the handler's HRESULT, and choosing the current language is expected to give S_OK too.
HRESULT Choose(Ribbon& ribbon, uint32_t index)
{
    ribbon.Refresh();
    PropVariant value;
    value.SetUInt32(index);
    return ribbon.Execute(LanguageCommand, &PropertyKey::SelectedItem, &value);
}

} // namespace

TEST_F(LanguageRCHTest, TheBoxIsOfferedFromTwoLanguagesAndAddMultilanguageBelowThat)
{
    // The number of languages decides both flags: with 0 or 1 the box is off and Add Multilanguage
    // is on, with 2 or 3 it is the other way round.
    struct Row {
        std::vector<const char16_t*> languages;
        bool box, add;
    };
    const Row rows[] = {
        {{}, false, true},
        {{u"English"}, false, true},
        {{u"English", u"AltLanguage"}, true, false},
        {{u"English", u"AltLanguage", u"Deutsch"}, true, false},
    };
    for (const Row& row : rows) {
        // Each row starts from a new dictionary, so languages from the row before do not add up.
        Dictionary* dictionary = CreateDictionary();
        std::vector<std::u16string> names;
        for (const char16_t* name : row.languages) {
            dictionary->AddLanguage(StringBuffer(name));
            names.push_back(name);
        }
        // The languages were added straight to the dictionary and not through a command, so the
        // test invalidates the three commands itself before Enabled refreshes them.
        for (uint32_t id : {LanguageCommand, GenerateTranslationTableCommand, AddMultilanguageCommand})
            headless->InvalidateUICommand(id, InvalidationsAllProperties, PropertyKey::None);
        EXPECT_EQ(Enabled(LanguageCommand), row.box) << names.size();
        EXPECT_EQ(Enabled(AddMultilanguageCommand), row.add) << names.size();
        EXPECT_TRUE(Enabled(GenerateTranslationTableCommand)) << names.size();
        headless->OpenList(LanguageCommand);
        EXPECT_EQ(headless->GetItemLabels(LanguageCommand), names);
        // Index 0 is expected for the empty list as well, where it names no item.
        EXPECT_EQ(headless->GetState(LanguageCommand)->selectedItem, 0u);
        // Add Multilanguage changes nothing.
        if (row.add) {
            EXPECT_EQ(headless->Execute(AddMultilanguageCommand), S_OK);
            EXPECT_EQ(dictionary->GetLanguages().size(), names.size());
        }
    }
}

TEST_F(LanguageRCHTest, WhilePlayingOnlyTheTranslationTableIsDisabled)
{
    // Two languages keep the box enabled by count alone. They also keep Add Multilanguage disabled
    // whether or not the project plays, so only the translation table's state depends on playing
    // here.
    Dictionary* dictionary = CreateDictionary();
    dictionary->AddLanguage(StringBuffer(u"English"));
    dictionary->AddLanguage(StringBuffer(u"Deutsch"));
    project->StartPlaying(nullptr);
    ASSERT_TRUE(project->IsPlaying());
    for (uint32_t id : {LanguageCommand, GenerateTranslationTableCommand, AddMultilanguageCommand})
        headless->InvalidateUICommand(id, InvalidationsAllProperties, PropertyKey::None);
    EXPECT_TRUE(Enabled(LanguageCommand));
    EXPECT_FALSE(Enabled(GenerateTranslationTableCommand));
    EXPECT_FALSE(Enabled(AddMultilanguageCommand));
    project->StopPlaying();
    // Nothing is invalidated by hand this time: stopping, followed by the refresh in Enabled, must
    // be enough to bring the command back.
    EXPECT_TRUE(Enabled(GenerateTranslationTableCommand));
}

namespace {

// What each project's LanguageChangingEvent found: whether some window still ran a view state.
struct ChangeWatch {
    std::vector<IEditorProjectWindow*> windows;
    int changes = 0;
    // Counts windows, not events: one running state seen during both projects' changes would add
    // 2. Zero therefore means that no watched window was editing at either change.
    int changesWithAStateRunning = 0;

    static void OnChanging(void* context, IEditorProject*, const NoEventArgument&)
    {
        auto* watch = static_cast<ChangeWatch*>(context);
        ++watch->changes;
        for (IEditorProjectWindow* window : watch->windows)
            if (window->GetEditArea()->GetViewState() != nullptr)
                ++watch->changesWithAStateRunning;
    }
};

using LanguageSwitchTest = TestSupport::RibbonWindowFixture;

} // namespace

TEST_F(LanguageSwitchTest, EveryWindowsEditEndsBeforeAnyDrawingSwitchesAndBothBoxesFollow)
{
    Dictionary* dictionary = GetDictionary();
    dictionary->AddLanguage(StringBuffer(u"English"));
    // The returned index is used throughout as the language's identity: it is the item chosen in
    // the box and the value expected from GetLanguage.
    const uint32_t german = dictionary->AddLanguage(StringBuffer(u"Deutsch"));
    dictionary->SetTranslation(german, StringBuffer(u"Pump"), StringBuffer(u"Pumpe"));
    EditorApp& app = Start();
    ProjectWindow* first = Open(app, "a.dorv");
    ProjectWindow* second = Open(app, "b.dorv");
    ASSERT_TRUE(first && second);
    ASSERT_NE(first->GetProject(), second->GetProject());

    // The second window types into its text box in place.
    IEditArea* area = second->GetEditArea();
    TextBox* box = TextBoxOf(second);
    ASSERT_NE(box, nullptr);
    area->SetViewState(MakeEditTextState({&app, area, area->GetActionList()}, box));
    ASSERT_NE(area->GetViewState(), nullptr);
    bool handled = false;
    area->GetViewState()->Char(u'X', 0, handled);
    // Taken after the character is typed but before the edit ends, so the later difference of 1 is
    // the step recorded when the switch closes the text edit.
    const uint32_t secondSteps = second->GetProject()->GetActionList()->GetCurrentIndex();

    ChangeWatch watch{{first, second}};
    // One watch listens to both projects, so a single choice that switches both drawings gives 2
    // changes. The watch lives on the stack and must be unsubscribed before the test returns.
    for (ProjectWindow* window : {first, second})
        SubscribeEvent<IEditorProject::LanguageChangingEvent>(window->GetProject()->GetEventSource(),
                                                              &ChangeWatch::OnChanging, &watch);
    EXPECT_EQ(Choose(*first->GetRibbon(), german), S_OK);
    EXPECT_EQ(watch.changes, 2) << "each drawing switches once";
    EXPECT_EQ(watch.changesWithAStateRunning, 0) << "the in-place edit ended before the first switch";
    EXPECT_EQ(area->GetViewState(), nullptr);
    EXPECT_EQ(second->GetProject()->GetActionList()->GetCurrentIndex(), secondSteps + 1)
        << "the typing landed as one step, in the language it was typed in";
    EXPECT_EQ(first->GetProject()->GetLanguage(), german);
    EXPECT_EQ(second->GetProject()->GetLanguage(), german);
    // The other window's box follows through its own handler, before any refresh.
    EXPECT_EQ(second->GetRibbon()->GetState(LanguageCommand)->selectedItem, german);

    // The language already current changes nothing.
    EXPECT_EQ(Choose(*second->GetRibbon(), german), S_OK);
    EXPECT_EQ(watch.changes, 2);
    for (ProjectWindow* window : {first, second})
        UnsubscribeEvent<IEditorProject::LanguageChangingEvent>(window->GetProject()->GetEventSource(),
                                                                &ChangeWatch::OnChanging, &watch);
    // Back to English and the typing undone for the files' sake: the drawings close untouched.
    EXPECT_EQ(Choose(*first->GetRibbon(), 0), S_OK);
    second->GetProject()->GetActionList()->Undo();
}

TEST_F(LanguageSwitchTest, GenerateTranslationTableAsksTheApplicationForTheAskingWindow)
{
    EditorApp& app = Start();
    ProjectWindow* window = Open(app, "a.dorv");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetRibbon()->Execute(GenerateTranslationTableCommand), S_OK);
    // The command only leaves a request with the application, which hands it out through the Take
    // calls together with the window that asked.
    EXPECT_TRUE(app.TakeExportRequest());
    EXPECT_EQ(app.TakeTranslationTableRequester(), window);
}
