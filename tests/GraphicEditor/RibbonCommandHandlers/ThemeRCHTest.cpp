#include <gtest/gtest.h>

#include "Dialogs/ColorDialog.h"
#include "DrawingLib/Colors/Themes.h"
#include "HeadlessRibbonFixture.h"
#include "RibbonCommandHandlers/RibbonHelperClasses.h"
#include "RibbonCommandHandlers/ThemeRCH.h"
#include "RibbonCommandIds.h"
#include "RibbonWindowFixture.h"

using namespace Drawing;
using namespace Drawing::Windows::RibbonCommandIds;
// Named one by one: the alarm server's result codes share the names of the framework's in a batch of sources.
using Platform::Ribbon::HRESULT;
using Platform::Ribbon::InterfaceId;
using Platform::Ribbon::InvalidationsProperty;
using Platform::Ribbon::IUISimplePropertySet;
using Platform::Ribbon::PropertyKey;
using Platform::Ribbon::PropVariant;

namespace {

// A colour-table editor that notes where it was shown instead of waiting for the user.
struct ShownDialogs {
    // Filled when a dialog is created, while the parents are filled when it is shown; one entry in
    // both means that the dialog made was also shown.
    std::vector<IEditorProject*> projects;
    std::vector<QWidget*> parents;
};

class ThemeRCHTest : public TestSupport::HeadlessRibbonFixture {
protected:
    ThemeRCHTest()
    {
        // The factory belongs to the handler class and not to an instance, and this one captures
        // the fixture, so it must not outlive it.
        ThemeCommandHandler::SetColorTableDialogFactory([this](IEditorApplication&, IEditorProject* project) {
            struct Dialog : IColorDialog {
                ShownDialogs* shown;
                int ShowModal(QWidget* parent) override
                {
                    shown->parents.push_back(parent);
                    return 2;
                }
            };
            shown.projects.push_back(project);
            auto dialog = std::make_unique<Dialog>();
            dialog->shown = &shown;
            return dialog;
        });
    }
    // Takes the factory out again, as it would otherwise keep a pointer to a destroyed fixture for
    // the tests that follow.
    ~ThemeRCHTest() override { ThemeCommandHandler::SetColorTableDialogFactory(nullptr); }

    // The user picks an entry whose label is given.
    HRESULT ChooseLabel(const PropVariant& label)
    {
        // Lives on the stack, so its reference counts are constants and Release deletes nothing.
        // The item is valid only until Execute returns.
        struct Item : IUISimplePropertySet {
            PropVariant label;
            HRESULT QueryInterface(InterfaceId, void**) override { return Platform::Ribbon::E_NOINTERFACE; }
            uint32_t AddRef() override { return 2; }
            uint32_t Release() override { return 1; }
            HRESULT GetValue(const PropertyKey& key, PropVariant* value) override
            {
                if (key != PropertyKey::Label)
                    return Platform::Ribbon::E_NOTIMPL;
                *value = label;
                return Platform::Ribbon::S_OK;
            }
        } item;
        item.label = label;
        PropVariant index;
        // The index is 0 whatever the label says, so label and index disagree for most rows:
        // "Night" must select Night and not Day, the entry at 0.
        index.SetUInt32(0);
        headless->Refresh();
        return headless->Execute(ThemeCommand, &PropertyKey::SelectedItem, &index, &item);
    }

    ShownDialogs shown;
};

} // namespace

TEST_F(ThemeRCHTest, TheBoxListsTheFourThemesAndShowsTheSelectedOne)
{
    host.SetSelectedTheme(Themes::Dusk);
    // Marks the selected item as out of date, so that the refresh asks for it again. Dusk is the
    // third of the four entries, hence index 2.
    headless->InvalidateUICommand(ThemeCommand, InvalidationsProperty, PropertyKey::SelectedItem);
    headless->Refresh();
    EXPECT_EQ(headless->GetItemLabels(ThemeCommand), (std::vector<std::u16string>{u"Day", u"Dawn", u"Dusk", u"Night"}));
    EXPECT_EQ(headless->GetState(ThemeCommand)->selectedItem, 2u);
}

TEST_F(ThemeRCHTest, ALabelSelectsItsThemeAndAnythingElseIsIgnored)
{
    struct Row {
        const char* what;
        PropVariant label;
        uint32_t theme;
    };
    auto text = [](const char16_t* s) {
        PropVariant value;
        value.SetString(s);
        return value;
    };
    PropVariant number;
    number.SetUInt32(4);
    // The order of the rows matters, since the theme carries over from one to the next. The first
    // sets Night, the four after it must leave Night in place, and the last shows that a valid
    // label still works after refused ones.
    const Row rows[] = {
        {"Night", text(u"Night"), Themes::Night},
        {"unknown", text(u"Twilight"), Themes::Night},
        {"other case", text(u"day"), Themes::Night},
        {"typed blank", text(u""), Themes::Night},
        {"not a text", number, Themes::Night},
        {"Dawn", text(u"Dawn"), Themes::Dawn},
    };
    for (const Row& row : rows) {
        ChooseLabel(row.label);
        EXPECT_EQ(host.GetSelectedTheme(), row.theme) << row.what;
    }
    EXPECT_FALSE(history->CanUndo()) << "themes are no drawing change";
    // Without an item the chosen index names the theme.
    PropVariant index;
    // The rows ended on Dawn, so Night at index 3 is a real change and not a leftover.
    index.SetUInt32(3);
    EXPECT_EQ(headless->Execute(ThemeCommand, &PropertyKey::SelectedItem, &index), Platform::Ribbon::S_OK);
    EXPECT_EQ(host.GetSelectedTheme(), Themes::Night);
}

TEST_F(ThemeRCHTest, ColorTableOpensTheTableEditorOfTheProjectAndIsDisabledWhilePlaying)
{
    EXPECT_TRUE(Enabled(ColorTableCommand));
    EXPECT_EQ(headless->Execute(ColorTableCommand), Platform::Ribbon::S_OK);
    ASSERT_EQ(shown.projects.size(), 1u);
    EXPECT_EQ(shown.projects[0], project.Get());
    EXPECT_EQ(shown.parents.size(), 1u);
    EXPECT_FALSE(history->CanUndo());

    project->StartPlaying(nullptr);
    ASSERT_TRUE(project->IsPlaying());
    EXPECT_FALSE(Enabled(ColorTableCommand));
    // Playing blocks the editing of the colour table, but not the choice of a theme.
    EXPECT_TRUE(Enabled(ThemeCommand));
    project->StopPlaying();
}

namespace {

using ThemeWindowTest = TestSupport::RibbonWindowFixture;

} // namespace

TEST_F(ThemeWindowTest, TheBoxCannotBeTypedIntoAndFollowsAThemeChosenElsewhere)
{
    EditorApp& app = Start();
    ProjectWindow* window = Open(app, "a.dorv");
    ASSERT_NE(window, nullptr);
    QComboBox* combo = ComboOf(window, QStringLiteral("Theme"));
    ASSERT_NE(combo, nullptr);
    EXPECT_FALSE(combo->isEditable());
    app.SetSelectedTheme(Themes::Night);
    window->GetRibbon()->Refresh();
    // The theme was set on the application and not in the box; Night is the fourth entry, index 3.
    EXPECT_EQ(window->GetRibbon()->GetState(ThemeCommand)->selectedItem, 3u);
    EXPECT_EQ(combo->currentText(), QStringLiteral("Night"));
    // Choosing in the box switches the theme.
    emit combo->activated(0);
    // The signal alone carries the index: entry 0 is Day.
    EXPECT_EQ(app.GetSelectedTheme(), Themes::Day);
}
