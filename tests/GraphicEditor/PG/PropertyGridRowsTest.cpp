#include "PropertyGridFixture.h"

#include <algorithm>

#include <QDir>
#include <QTemporaryDir>

#include "DrawingLib/Colors/ColorTable.h"
#include "EditActions/SetColorPropertyEA.h"
#include "EditActions/SetPropertyEA.h"
#include "EditorProject.h"
#include "PG/IPropertyGridServices.h"
#include "PG/PGCollectionItem.h"
#include "PG/PGColorItem.h"
#include "PG/PGPathItem.h"
#include "support/ObjectXml.h"
#include "support/RecordingHost.h"

using namespace Drawing;
using namespace PGTest;

namespace {

// Mends -------------------------------------------------------------------------------------------------

TEST_F(PropertyGridTest, EachObjectIsWrittenThroughItsOwnDescriptor)
{
    auto a = MakeGadget();
    auto b = MakeGadget();
    // Each gadget owns its descriptor, and the descriptor itself stores the text. Writing through
    // one gadget's descriptor for both would therefore leave the other's text empty.
    a->caption = std::make_unique<OwnTextPD>();
    b->caption = std::make_unique<OwnTextPD>();
    Show(Objects({a.Get(), b.Get()}));
    EXPECT_EQ(TopRowNames().front(), "EXPORTED");
    PressValue("Caption");
    ASSERT_NE(Edit(), nullptr);
    Type(QStringLiteral("both"));
    EXPECT_EQ(Utf8(a->caption->value), "both");
    EXPECT_EQ(Utf8(b->caption->value), "both");
    history->Undo();
    // One undo must clear both; the joined text is empty only if both are.
    EXPECT_EQ(Utf8(a->caption->value) + Utf8(b->caption->value), "");
}

TEST_F(PropertyGridTest, ACommitOneObjectRefusesLeavesAllAsTheyWere)
{
    auto a = MakeGadget();
    auto b = MakeGadget();
    a->caption = std::make_unique<OwnTextPD>();
    b->caption = std::make_unique<OwnTextPD>();
    a->caption->value = u"a";
    b->caption->value = u"b";
    // The refusing object comes second, so a row that wrote the objects in turn and simply stopped
    // at the refusal would leave "new" in the first.
    b->caption->refuse = true;
    Show(Objects({a.Get(), b.Get()}));
    auto* row = RowAs<PG::ValueItem>("Caption");
    ASSERT_NE(row, nullptr);
    StringBuffer error;
    // CommitText is called directly, so the refusal comes back as a result and an error text and
    // no dialog is involved.
    EXPECT_FALSE(row->CommitText(StringBuffer(u"new"), error));
    EXPECT_EQ(Utf8(a->caption->value), "a");
    EXPECT_EQ(Utf8(b->caption->value), "b");
    EXPECT_TRUE(history->IsEmpty());
    EXPECT_EQ(Utf8(error), "\"new\" is not a valid value for the \"Caption\" property.");
}

TEST_F(PropertyGridTest, ChangeFromElsewhereClosesTheEditor)
{
    auto a = MakeGadget();
    Show(Objects({a.Get()}));
    PressValue("Name");
    ASSERT_NE(Edit(), nullptr);
    Edit()->setText(QStringLiteral("typing"));
    // Writes through the descriptor, past the editor, as any other part of the program could while
    // a text is being typed.
    static_cast<PG::ValueItem*>(Row("Name"))->_pd->SetValueFromText(a.Get(), u"other");
    EXPECT_EQ(grid->GetInplace(), nullptr);
}

TEST_F(PropertyGridTest, ReadOnlyGridOpensNoEditorAndIgnoresDelete)
{
    auto a = MakeGadget();
    // Set away from its initial 0, so that a Delete which reset the property would be noticed.
    a->size = 3;
    Show(Objects({a.Get()}));
    grid->SetReadOnly(true);
    PressValue("Size");
    EXPECT_EQ(grid->GetInplace(), nullptr);
    grid->OnAreaKey(Qt::Key_Delete);
    EXPECT_EQ(a->size, 3);
}

// Collections -------------------------------------------------------------------------------------------

TEST_F(PropertyGridTest, CollectionRowsCountTheirEntries)
{
    auto a = MakeGadget();
    auto b = MakeGadget();
    Show(Objects({a.Get()}));
    auto* items = RowAs<PG::ObjectCollectionItem>("Items");
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(Utf8(items->GetCountText()), "(empty)");
    // With no entries there is nothing to open. Once the first entry has been added, the row is
    // expected to stand open by itself.
    EXPECT_FALSE(items->CanExpand());
    items->AddObject();
    items = RowAs<PG::ObjectCollectionItem>("Items");
    EXPECT_EQ(Utf8(items->GetCountText()), "(one entry)");
    EXPECT_TRUE(items->_expanded);
    EXPECT_NE(Row("Items[0]"), nullptr);
    items->AddObject();
    items->AddObject();
    items = RowAs<PG::ObjectCollectionItem>("Items");
    EXPECT_EQ(Utf8(items->GetCountText()), "(3 entries)");
    EXPECT_EQ(Utf8(history->Last()->GetDisplayName()), "Add PgLeaf to Items.");

    Show(Objects({a.Get(), b.Get()}));
    items = RowAs<PG::ObjectCollectionItem>("Items");
    ASSERT_NE(items, nullptr);
    // Two selected objects have no common list of entries, so the row neither counts nor opens,
    // even though both lists could be counted separately.
    EXPECT_EQ(Utf8(items->GetCountText()), "(multiple selection)");
    EXPECT_FALSE(items->CanExpand());
}

TEST_F(PropertyGridTest, ObjectEntriesAreAddedInsertedAndRemovedWithAndWithoutHistory)
{
    for (bool withHistory : {true, false}) {
        auto a = MakeGadget();
        for (int i = 0; i < 3; ++i)
            a->items.emplace_back(new Leaf(), adoptRef);
        // Marks the middle entry, so that its index afterwards tells on which side of it the new
        // entry was put.
        a->items[1]->size = 42;
        MakeGrid(withHistory);
        Show(Objects({a.Get()}));
        auto* items = RowAs<PG::ObjectCollectionItem>("Items");
        ASSERT_NE(items, nullptr);
        Leaf* first = a->items[0].Get();

        items->InsertObject(1);
        ASSERT_EQ(a->items.size(), 4u);
        // With a history the new entry goes after the clicked one, without it before.
        EXPECT_EQ(a->items[withHistory ? 1 : 2]->size, 42) << withHistory;

        items = RowAs<PG::ObjectCollectionItem>("Items");
        items->RemoveObject(0);
        EXPECT_EQ(a->items.size(), 3u);
        if (withHistory) {
            EXPECT_EQ(Utf8(history->Last()->GetDisplayName()), "Remove Leaf");
            history->Undo();
            ASSERT_EQ(a->items.size(), 4u);
            // Undoing the removal must bring back the very same leaf at index 0, not an equal new
            // one. The second undo then takes back the insertion, from four entries to three.
            EXPECT_EQ(a->items[0].Get(), first);
            history->Undo();
            EXPECT_EQ(a->items.size(), 3u);
        }
        // Takes the grid down before this round's gadget goes out of scope.
        grid.Reset();
    }
}

TEST_F(PropertyGridTest, UndoingAnAddRemovesTheLastEntryAndRedoAppendsItAgain)
{
    auto a = MakeGadget();
    Show(Objects({a.Get()}));
    RowAs<PG::ObjectCollectionItem>("Items")->AddObject();
    Leaf* added = a->items[0].Get();
    // The list is now the added leaf followed by a foreign one. Undo drops whatever is last, so
    // the foreign leaf goes and the added one stays; redo appends, which makes two again.
    a->items.emplace_back(new Leaf(), adoptRef); // another entry appended behind the grid's back
    history->Undo();
    ASSERT_EQ(a->items.size(), 1u);
    EXPECT_EQ(a->items[0].Get(), added);
    history->Redo();
    ASSERT_EQ(a->items.size(), 2u);
}

TEST_F(PropertyGridTest, PathEntriesAreAddedSetAndRemovedThroughTheFileDialog)
{
    TestSupport::RecordingHost host;
    QTemporaryDir dir;
    const std::u16string chosen = (dir.path() + QStringLiteral("/pic.png")).toStdU16String();
    // Opening for writing creates the file, so the dialog's answer names a file that exists.
    QFile(QString::fromStdU16String(chosen)).open(QIODevice::WriteOnly);
    auto a = MakeGadget();
    Show(Objects({a.Get()}));
    auto* files = RowAs<PG::ValueCollectionItem>("Files");
    ASSERT_NE(files, nullptr);

    // No answer stands for a cancelled dialog, which must neither change the list nor leave a
    // step.
    scripted.AnswerFileDialog(std::nullopt);
    files->AddPath();
    EXPECT_TRUE(a->files.empty());
    EXPECT_TRUE(history->IsEmpty());

    scripted.AnswerFileDialog(chosen);
    RowAs<PG::ValueCollectionItem>("Files")->AddPath();
    ASSERT_EQ(a->files.size(), 1u);
    // The step names the file without its folder, while the removal further down is named by the
    // entry's index.
    EXPECT_EQ(Utf8(history->Last()->GetDisplayName()), "Add pic.png to Files.");
    auto* entry = RowAs<PG::PathCollectionChildItem>("Files[0]");
    ASSERT_NE(entry, nullptr);

    scripted.AnswerFileDialog(chosen);
    RowAs<PG::ValueCollectionItem>("Files")->InsertPath(0);
    ASSERT_EQ(a->files.size(), 2u);
    a->files[1] = u"";
    // Writing to the field raises no notice, so the change is announced by hand to let the grid
    // take up the emptied entry.
    a->OnPropertyChanged({GadgetPD(u"Files"), -1, -1});
    EXPECT_EQ(Utf8(RowAs<PG::PathCollectionChildItem>("Files[1]")->GetPathText()), "(not set)");

    RowAs<PG::ValueCollectionItem>("Files")->RemovePath(1);
    EXPECT_EQ(a->files.size(), 1u);
    EXPECT_EQ(Utf8(history->Last()->GetDisplayName()), "Remove Files[1]");
    history->Undo();
    // Only the removal is undone; the insertion before it stays, hence two entries.
    EXPECT_EQ(a->files.size(), 2u);
}

// Paths -------------------------------------------------------------------------------------------------

class PathRowTest : public PropertyGridTest {
protected:
    // Makes the grid with an application host and a project, which the base fixture's MakeGrid
    // leaves null. Show finds this grid already there and keeps it.
    PathRowTest()
    {
        project = MakeEditorProject(&appHost, history.Get());
        grid = PG::CreatePropertyGrid(&appHost, project.Get(), history.Get(), QRect(0, 0, 400, 900), host.get(),
                                      nullptr, dialogs);
    }
    // The host and the project are members of this class and are destroyed before the base
    // destructor runs. The grid was given pointers to both, so it has to go here, ahead of them.
    ~PathRowTest() override { grid.Reset(); }

    TestSupport::RecordingHost appHost;
    RefCountedPtr<EditorProject> project;
};

TEST_F(PathRowTest, PathsShowRelativeToTheSavedDrawing)
{
    QTemporaryDir dir;
    const StringBuffer folder = StringBuffer::FromUtf8(QDir::toNativeSeparators(dir.path()).toStdString());
    auto a = MakeGadget();
    a->file = StringBuffer::Formatted(u"%s/img/a.png", folder);
    Show(Objects({a.Get()}));
    auto* row = RowAs<PG::PathItem>("File");
    ASSERT_NE(row, nullptr);
    // Starts as true, so the false expected below shows that the row really writes it.
    bool red = true;
    // Unsaved: as stored.
    EXPECT_EQ(row->GetPathText(red), a->file);
    EXPECT_FALSE(red);

    // Paths are shown relative to the drawing's folder, and there is such a folder only after a
    // save.
    ASSERT_EQ(project->Save(StringBuffer::Formatted(u"%s/d.dorv", folder), false, IEditorProject::AskNever, {}, nullptr), 0);
    struct Case {
        const char* label;
        StringBuffer stored;
        const char* shown;
        bool red;
    } cases[] = {
        {"below the drawing", StringBuffer::Formatted(u"%s/img/a.png", folder), ".\\img\\a.png", false},
        {"other drive", StringBuffer(u"Q:\\pics\\b.png"), "Q:\\pics\\b.png", false},
        {"relative in the model", StringBuffer(u"..\\c.png"), "..\\c.png", true},
        {"empty", StringBuffer(), "(not set)", false},
    };
    for (const Case& c : cases) {
        // The field is set without a notice, and the same row is asked again: it reads the
        // object's path at the time of the call. A path below the drawing is shortened, one on
        // another drive stays whole, one stored as relative is shown as it is but marked red, and
        // an empty one is not red.
        a->file = c.stored;
        EXPECT_EQ(Utf8(row->GetPathText(red)), c.shown) << c.label;
        EXPECT_EQ(red, c.red) << c.label;
    }
}

TEST_F(PathRowTest, PickingAFileIsOneChangePathStepRestoringEachObject)
{
    QTemporaryDir dir;
    const QString chosen = dir.path() + QStringLiteral("/new.png");
    QFile(chosen).open(QIODevice::WriteOnly);
    auto a = MakeGadget();
    auto b = MakeGadget();
    a->file = u"Q:\\a.png";
    b->file = u"Q:\\b.png";
    Show(Objects({a.Get(), b.Get()}));
    bool red = false;
    // The two gadgets have different paths, so there is no single one to show.
    EXPECT_EQ(Utf8(RowAs<PG::PathItem>("File")->GetPathText(red)), "(multiple selection)");
    scripted.AnswerFileDialog(std::nullopt);
    PressValue("File");
    EXPECT_TRUE(history->IsEmpty());
    scripted.AnswerFileDialog(chosen.toStdU16String());
    PressValue("File");
    // One pick writes both gadgets but counts as one step, so a single undo must give back two
    // different paths.
    ASSERT_EQ(history->GetCurrentIndex(), 1u);
    EXPECT_EQ(Utf8(history->Last()->GetDisplayName()), "Change Path");
    EXPECT_EQ(a->file, b->file);
    history->Undo();
    EXPECT_EQ(Utf8(a->file), "Q:\\a.png");
    EXPECT_EQ(Utf8(b->file), "Q:\\b.png");
}

TEST(SetPropertyActionTest, UndoRestoresEachTargetsOwnValueAndRedoTheOneNewValue)
{
    auto a = MakeGadget();
    auto b = MakeGadget();
    a->fill = 3;
    b->fill = 4;
    using PD = TypedValuePropertyDescriptor<ColorPDTraits>;
    // Both targets are gadgets, so they share the one descriptor from the class's table.
    auto* fill = static_cast<PD*>(GadgetPD(u"Fill"));
    std::vector<SetColorPropertyEditAction::Target> targets = {{a.Get(), fill}, {b.Get(), fill}};
    SetColorPropertyEditAction action(u"Change Fill color.", targets, ColorId(7));
    // The action takes the target list over from the caller, whose vector is left empty.
    EXPECT_TRUE(targets.empty());
    action.Redo();
    // Both are 7 after the redo, so the sum is 14; the undo then needs the values 3 and 4
    // remembered separately for each target.
    EXPECT_EQ(a->fill + b->fill, 14);
    action.Undo();
    EXPECT_EQ(a->fill, 3);
    EXPECT_EQ(b->fill, 4);
}

// Colours -----------------------------------------------------------------------------------------------

TEST(ColorItemTest, TextIsBlackFromLuminance151)
{
    // The first two cases differ by one step of red and lie on either side of the limit. They also
    // fix the truncation: rounding 150.88 would give 151 and turn the second text black.
    struct Case {
        uint32_t argb;
        QColor text;
    } cases[] = {
        // R 5, G 255: 0.587 * 255 + 0.299 * 5 = 151.18, truncated 151.
        {0xFF05FF00u, QColor(0, 0, 0)},
        // R 4, G 255: 150.88.
        {0xFF04FF00u, QColor(255, 255, 255)},
        {0xFFFFFFFFu, QColor(0, 0, 0)},
        {0xFF000000u, QColor(255, 255, 255)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PG::ColorItem::GetTextColor(c.argb), c.text) << std::hex << c.argb;
}

class ColorRowTest : public PathRowTest {
protected:
    ColorRowTest()
    {
        // The base class has already made a grid, before the colour dialog's factory was set. It
        // is dropped and made again once the factory is in place.
        grid.Reset();
        dialogs.createColorDialog = [this](Drawing::Windows::IEditorKEPClientApplication*, IEditorProject*,
                                           ColorId& colorId) -> std::unique_ptr<PG::IColorDialog> {
            struct Dialog : PG::IColorDialog {
                Dialog(ColorId& id, ColorRowTest& test) : id(id), test(test) {}
                int32_t ShowModal(void*) override
                {
                    // Notes the colour the dialog was opened with, including the times it is
                    // cancelled.
                    test.openedOn.push_back(id);
                    if (test.answer < 0)
                        return 2;
                    // The id is a reference to the caller's variable, so the choice travels back
                    // through it. A result of 1 goes with a choice; 2 leaves the variable as it
                    // was.
                    id = static_cast<ColorId>(test.answer);
                    return 1;
                }
                ColorId& id;
                ColorRowTest& test;
            };
            return std::make_unique<Dialog>(colorId, *this);
        };
        grid = PG::CreatePropertyGrid(&appHost, project.Get(), history.Get(), QRect(0, 0, 400, 900), host.get(),
                                      nullptr, dialogs);
    }

    std::vector<ColorId> openedOn;
    // A negative value makes the next dialog end as cancelled; any other value is the id it
    // chooses.
    int answer = -1;
};

TEST_F(ColorRowTest, ChoosingAColourIsOneStepAndUndoRestoresEachObject)
{
    auto a = MakeGadget();
    auto b = MakeGadget();
    a->fill = 2;
    b->fill = 3;
    Show(Objects({a.Get(), b.Get()}));
    auto* row = RowAs<PG::ColorItem>("Fill");
    ASSERT_NE(row, nullptr);
    ColorId common = 0;
    // The fills 2 and 3 differ, so there is no common colour, and the dialog opens on 0 as the
    // record below shows.
    EXPECT_FALSE(row->GetCommonColor(common));

    answer = -1; // cancelled
    PressValue("Fill");
    // Accepting the colour the dialog opened on counts as no change: the gadgets keep 2 and 3
    // rather than both becoming 0.
    answer = 0; // the colour it opened on
    PressValue("Fill");
    EXPECT_TRUE(history->IsEmpty());
    EXPECT_EQ(openedOn, (std::vector<ColorId>{0, 0}));

    answer = 5;
    PressValue("Fill");
    ASSERT_EQ(history->GetCurrentIndex(), 1u);
    EXPECT_EQ(Utf8(history->Last()->GetDisplayName()), "Change Fill color.");
    // Both fills are 5 now, reached in a single step.
    EXPECT_EQ(a->fill + b->fill, 10);
    history->Undo();
    EXPECT_EQ(a->fill, 2);
    EXPECT_EQ(b->fill, 3);
}

TEST_F(ColorRowTest, ThemeChangesRestartTheRepaintTimer)
{
    auto a = MakeGadget();
    Show(Objects({a.Get()}));
    ASSERT_NE(RowAs<PG::ColorItem>("Fill"), nullptr);
    // Stopped first, so that finding it active afterwards can only be due to the theme event.
    grid->GetRefreshTimer().stop();
    RaiseEvent<SelectedThemeChangedEvent>(static_cast<IDrawingApplication*>(&appHost), nullptr, 1u);
    EXPECT_TRUE(grid->GetRefreshTimer().isActive());
}

TEST_F(ColorRowTest, AnUnknownIdDrawsTheMissingColour)
{
    ASSERT_NE(project->GetColorTable(), nullptr);
    EXPECT_EQ(project->GetColorTable()->GetArgb(ColorId(999)), 0xFF800080u);
}

} // namespace

namespace {

TEST_F(PathRowTest, TheProjectWindowsGridLivesInItsParent)
{
    QWidget pane;
    // Declared after the pane, so this reference is released before the parent widget is
    // destroyed.
    RefCountedPtr<PG::IPropertyGrid> made =
        PG::CreateProjectPropertyGrid(appHost, project.Get(), history.Get(), QRect(0, 20, 200, 500), &pane, nullptr);
    ASSERT_NE(made->GetHWnd(), nullptr);
    EXPECT_EQ(made->GetHWnd()->parentWidget(), &pane);
    EXPECT_EQ(made->GetHWnd()->geometry(), QRect(0, 20, 200, 500));
    // No editor is open, so there is nothing to commit, and that counts as success.
    EXPECT_TRUE(made->Commit());
}

} // namespace

namespace {

// The rows without a grid -------------------------------------------------------------------------------
// Under a recording stand-in for the grid: what the rows ask of it, and that they keep what they know about
// bindings fresh by themselves rather than relying on the grid's layouts.

// Logs the grid operations that rows call; the measures are fixed and the binding-facts generation moves only
// when a row advances it, so nothing the grid does on its own refreshes the rows.
class RecordingGridServices : public PG::IPropertyGridServices {
public:
    // A row takes one line of 16 without a binding and two lines, 32, with one; the tests below
    // count on these numbers.
    int32_t GetRowHeight() const override { return 16; }
    int32_t GetGlyphMargin() const override { return 2; }
    int32_t GetBindTextWidth() const override { return 24; }
    int32_t GetBindPadding() const override { return 3; }
    int32_t GetAreaWidth() const override { return 300; }
    bool IsReadOnly() override { return false; }
    // The selected and hot rows are plain pointers that own nothing, so the rows must clear them
    // before they are destroyed.
    PG::Item* GetSelectedItem() const override { return selected; }
    void SetSelectedItem(PG::Item* item) override { selected = item; }
    PG::Item* GetHotItem() const override { return hot; }
    void SetHotItem(PG::Item* item) override { hot = item; }
    uint64_t GetBindingFactsGeneration() const override { return generation; }
    void AdvanceBindingFactsGeneration() override { ++generation; }
    void RefreshLayout() override { log.push_back("RefreshLayout"); }
    void ScheduleRefresh() override { log.push_back("ScheduleRefresh"); }
    void CancelEdit() override { log.push_back("CancelEdit"); }
    void DrawGlyphButton(QPainter&, const PG::Rect&, bool, char16_t, const QColor&) override {}
    QColor GetSysColor(PG::SysColor) const override { return Qt::black; }
    const PG::DialogFactories& GetDialogs() const noexcept override { return dialogs; }
    void ShowMessage(const StringBuffer&) override { log.push_back("ShowMessage"); }

    // Holds the names of the logged operations in the order of the calls. Selection changes and
    // generation advances are not logged, so a comparison with the whole log is not disturbed by
    // them.
    std::vector<std::string> log;
    PG::Item* selected = nullptr;
    PG::Item* hot = nullptr;
    uint64_t generation = 1;
    PG::DialogFactories dialogs;
};

// A root over one gadget with every group open, as the grid builds it, without a grid.
class RowServicesTest : public ::testing::Test {
protected:
    RowServicesTest()
        : root(std::vector<RefCountedPtr<Object>>{RefCountedPtr<Object>(gadget.Get(), addRef)}, nullptr, nullptr,
               nullptr, nullptr, &services)
    {
        // The root is opened first, because its groups exist as children only after that.
        root.Expand(false);
        for (auto& child : root._childItems)
            if (auto* group = dynamic_cast<PG::GroupItem*>(child.get()))
                group->Expand(false);
        // Drops what building the tree logged, so a test sees only the calls it causes.
        services.log.clear();
    }
    // As the grid takes its tree apart: the rows are closed before the root goes.
    ~RowServicesTest() override { root.Collapse(); }
    // Looks exactly two levels down, at the rows inside the groups. The groups themselves and rows
    // nested deeper are not found.
    PG::Item* Row(const char16_t* name)
    {
        for (auto& group : root._childItems)
            if (auto* expandable = dynamic_cast<PG::ExpandableItem*>(group.get()))
                for (auto& row : expandable->_childItems)
                    if (row->GetName() == StringBuffer(name))
                        return row.get();
        return nullptr;
    }

    // The order of these three members matters: the root is built from the gadget and the
    // services, so both must be constructed before it, and they outlive it too.
    RefCountedPtr<Gadget> gadget = MakeGadget();
    RecordingGridServices services;
    PG::RootItem root;
};

TEST_F(RowServicesTest, ABindingIsWatchedFromItsInsertionUntilItsRemoval)
{
    PG::Item* size = Row(u"Size");
    ASSERT_NE(size, nullptr);
    ASSERT_EQ(size->GetHeight(), 16);

    BindPlainly(gadget.Get(), u"Size");
    // A reference of the test's own, so that the binding survives its removal and can still be
    // changed afterwards.
    RefCountedPtr<Binding> binding(gadget->GetBinding(0), addRef);
    EXPECT_EQ(services.log, (std::vector<std::string>{"RefreshLayout"}));
    EXPECT_EQ(size->GetHeight(), 32) << "the row learns of the binding without a layout of the grid";

    services.log.clear();
    // Used here only as a change of the binding that raises a notice. It alters no row height, so
    // a repaint is enough and no layout is asked for.
    binding->SetConvertParams(nullptr);
    EXPECT_EQ(services.log, (std::vector<std::string>{"ScheduleRefresh"}));

    services.log.clear();
    gadget->RemoveBinding(binding.Get());
    EXPECT_EQ(services.log, (std::vector<std::string>{"RefreshLayout"}));
    EXPECT_EQ(size->GetHeight(), 16);

    // The removed binding lives on (as it would in the undo history) and no longer reaches the rows.
    services.log.clear();
    // The same call that scheduled a repaint before must now log nothing, which shows that the
    // rows stopped listening when the binding was removed.
    binding->SetConvertParams(nullptr);
    EXPECT_TRUE(services.log.empty());
}

// The rows over a selection of thousands of bound objects watch each binding and let each go at a step: each was
// searched for among those watched as it came and as it went.
TEST(RowServicesCostTest, ThousandsOfBoundObjectsWatchAndLetGoOfTheirBindingsAtAStepEach)
{
    constexpr size_t count = 3000;
    std::vector<RefCountedPtr<Object>> objects;
    for (size_t i = 0; i < count; ++i) {
        auto gadget = MakeGadget();
        BindPlainly(gadget.Get(), u"Size");
        objects.emplace_back(gadget.Get(), addRef);
    }
    RecordingGridServices services;
    // The counter runs on across tests, so only the difference from this reading counts.
    const uint64_t work = PG::ObjectItem::GetBindingWatchWorkOnThisThread();
    {
        PG::RootItem root(objects, nullptr, nullptr, nullptr, nullptr, &services);
        root.Expand(false);
        // Closing the root makes the rows let go of their bindings, which is the second half of
        // the work measured.
        root.Collapse();
    }
    const uint64_t watched = PG::ObjectItem::GetBindingWatchWorkOnThisThread() - work;
    // For 3000 objects the bounds are 6000 and 12000 steps. Searching a list of those watched for
    // every binding would take about 3000 * 3000 / 2, or 4.5 million, in each direction, far above
    // the upper bound.
    EXPECT_GE(watched, 2 * count) << "each binding watched and let go";
    EXPECT_LE(watched, 4 * count);
}

TEST_F(RowServicesTest, ClosingTheRowsLetsGoOfTheSelectedAndHotRowsAndClosesTheEditor)
{
    services.selected = Row(u"Size");
    services.hot = Row(u"Name");
    ASSERT_NE(services.selected, nullptr);
    ASSERT_NE(services.hot, nullptr);
    root.Collapse();
    // A pointer left here would refer to a row that closing the tree has destroyed.
    EXPECT_EQ(services.selected, nullptr);
    EXPECT_EQ(services.hot, nullptr);
    // Exactly one call, however many rows are closed.
    EXPECT_EQ(std::count(services.log.begin(), services.log.end(), "CancelEdit"), 1);
}


// Float rows ---------------------------------------------------------------------------------------------------

// A Float row whose value places or sizes what is drawn takes only a finite number from typing; "----" stays
// the missing value of the rows where it means none, and of every row that neither places nor sizes.
struct FloatRowCase {
    // The label names the case in a failure, the object is the XML element to read it from, and
    // the row is the name of the property tried. The kind decides what typing may do: Placing
    // takes finite numbers alone, MissingOrFinite also takes the missing value, and Value takes
    // every text the test tries.
    const char* label;
    const char* object;
    const char* row;
    enum Kind { Placing, MissingOrFinite, Value } kind;
};

const FloatRowCase floatRowCases[] = {
    {"a turned panel's turning point across", "<Panel Width=\"100\" Height=\"50\" Rotation=\"30\"/>",
     "OriginOffsetX", FloatRowCase::Placing},
    {"a turned panel's turning point down", "<Panel Width=\"100\" Height=\"50\" Rotation=\"30\"/>",
     "OriginOffsetY", FloatRowCase::Placing},
    {"a radar's scale", "<RadarChart Width=\"300\" ScaleBounds=\"45\"/>", "ScaleBounds", FloatRowCase::Placing},
    {"a radar point's amplitude", "<RadarChartPoint Amplitude=\"10\"/>", "Amplitude", FloatRowCase::Placing},
    {"a radar point's angle", "<RadarChartPoint Amplitude=\"10\"/>", "PolarAngle", FloatRowCase::Placing},
    {"a fill bar's range begin", "<FillBar/>", "RangeBegin", FloatRowCase::Placing},
    {"a fill bar's range end", "<FillBar/>", "RangeEnd", FloatRowCase::Placing},
    {"a fill bar's first limit", "<FillBar/>", "FirstLimit", FloatRowCase::Placing},
    {"a fill bar's second limit", "<FillBar/>", "SecondLimit", FloatRowCase::Placing},
    {"a fill bar's start", "<FillBar/>", "BeginValue", FloatRowCase::Placing},
    {"a list's scroll bar", "<AlarmList/>", "VertScrollBarSize", FloatRowCase::Placing},
    {"a list's lines", "<AlarmList/>", "BorderWidth", FloatRowCase::Placing},
    {"a trend run's top", "<TrendChartRun/>", "TopValue", FloatRowCase::Placing},
    {"a trend run's bottom", "<TrendChartRun/>", "BottomValue", FloatRowCase::Placing},
    {"a run chart run's top", "<TrendingRun/>", "TopValue", FloatRowCase::Placing},
    {"a run chart run's bottom", "<TrendingRun/>", "BottomValue", FloatRowCase::Placing},
    {"the range a click gives a run, low", "<AddChannelToTrendinClickAction/>", "RangeLow", FloatRowCase::Placing},
    {"the range a click gives a run, high", "<AddChannelToTrendinClickAction/>", "RangeHigh", FloatRowCase::Placing},
    {"a range formula's input begin", "<RangeFormulaBinding/>", "InRangeBegin", FloatRowCase::Placing},
    {"a range formula's input end", "<RangeFormulaBinding/>", "InRangeEnd", FloatRowCase::Placing},
    {"a range formula's output begin", "<RangeFormulaBinding/>", "OutRangeBegin", FloatRowCase::Placing},
    {"a range formula's output end", "<RangeFormulaBinding/>", "OutRangeEnd", FloatRowCase::Placing},
    {"a range converter's low", "<FloatToCoordConvertParams/>", "InRangeLow", FloatRowCase::Placing},
    {"a range converter's high", "<FloatToCoordConvertParams/>", "InRangeHigh", FloatRowCase::Placing},
    {"a unit conversion's factor", "<UnitConversionBinding/>", "A", FloatRowCase::Placing},
    {"a unit conversion's offset", "<UnitConversionBinding/>", "B", FloatRowCase::Placing},
    {"a trend chart's top override", "<TrendChart/>", "TopOverrideValue", FloatRowCase::MissingOrFinite},
    {"a trend chart's bottom override", "<TrendChart/>", "BottomOverrideValue", FloatRowCase::MissingOrFinite},
    {"a fill bar's value", "<FillBar/>", "Value", FloatRowCase::Value},
    {"a range formula's value", "<RangeFormulaBinding/>", "Value", FloatRowCase::Value},
};

TEST_F(PropertyGridTest, FloatRowsThatPlaceOrSizeTakeOnlyFiniteNumbers)
{
    for (const FloatRowCase& c : floatRowCases) {
        SCOPED_TRACE(c.label);
        const RefCountedPtr<Object> object = TestSupport::ReadObjectDocument(TestSupport::Document(c.object));
        ASSERT_NE(object, nullptr);
        Show(Objects({object.Get()}));
        auto* row = RowAs<PG::ValueItem>(c.row);
        ASSERT_NE(row, nullptr) << "no row " << c.row;
        // The rows are made anew after a change; the descriptor stays.
        ValuePropertyDescriptor* descriptor = row->GetDescriptor(0);
        StringBuffer before;
        // Kept as the state to which a refused text must leave the object and to which an accepted
        // one is reset.
        descriptor->GetValueText(object.Get(), before);
        // 1e40 is a finite text but lies beyond the largest float, about 3.4e38, so it has to be
        // treated like an infinity.
        for (const char* typed : {"nan", "inf", "-inf", "1e40", "-1e40", "----"}) {
            SCOPED_TRACE(typed);
            const std::string text(typed);
            // "nan" counts as another way of typing the missing value, which is shown as "----" in
            // both cases.
            const bool missing = text == "----" || text == "nan";
            // For example, a trend chart's top override takes "nan" and "----" but refuses "inf"
            // and "1e40", while a fill bar's range begin refuses all six texts.
            const bool refused = c.kind == FloatRowCase::Placing || (c.kind == FloatRowCase::MissingOrFinite && !missing);
            // Cleared for every text, so an empty history below speaks of this text alone.
            history->Clear();
            // The scripted dialogs keep all that were shown so far, so new messages are counted
            // from here.
            const size_t shown = scripted.TaskDialogs().size();
            PressValue(c.row);
            Type(QString::fromUtf8(typed));
            StringBuffer now;
            descriptor->GetValueText(object.Get(), now);
            if (refused) {
                ASSERT_EQ(scripted.TaskDialogs().size(), shown + 1) << "one message";
                EXPECT_EQ(scripted.TaskDialogs().back().content,
                          u"\"" + QString::fromUtf8(typed).toStdU16String() + u"\" is not a valid value for the \"" +
                              QString::fromUtf8(c.row).toStdU16String() + u"\" property.");
                EXPECT_EQ(Utf8(now), Utf8(before)) << "nothing changed";
                EXPECT_TRUE(history->IsEmpty());
                // A refused text can leave the editor open; Escape closes it, so that the next
                // press starts from the object's value.
                if (Edit() != nullptr)
                    Key(Edit(), Qt::Key_Escape);
                continue;
            }
            // For a Value row the infinities and the overflowing numbers need only pass without a
            // message; what they are stored as is not checked.
            EXPECT_EQ(scripted.TaskDialogs().size(), shown) << "taken without a word";
            if (missing) {
                EXPECT_EQ(Utf8(now), "----") << "the missing value";
            }
            // Back to the value before, for the next text.
            ASSERT_TRUE(descriptor->SetValueFromText(object.Get(), before.View()));
        }
        // A finite number is taken.
        history->Clear();
        PressValue(c.row);
        Type(QStringLiteral("7"));
        StringBuffer now;
        descriptor->GetValueText(object.Get(), now);
        // Makes sure that the row is not simply refusing everything, which the cases above alone
        // would not tell for a Placing row.
        EXPECT_EQ(Utf8(now), "7");
    }
}

} // namespace
