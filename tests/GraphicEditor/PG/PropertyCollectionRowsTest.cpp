/*
 * Drives the grid rows of a list property, with a string-interpolation binding's sub-strings as
 * the list. ShowBinding fills the list, makes a grid over the binding and opens the list's row.
 * Press then hits a button or the text cell by pixel position, while Texts reads the entries back
 * from the binding and EntryRowNames reads the rows, so a test can see that model and rows agree.
 * The history of the base fixture shows whether a press became a step that can be undone. The last
 * test pins down which pixels belong to which button.
 */
#include "PropertyGridFixture.h"

#include "DrawingD2D/WindowsBindings/StringInterpolateBinding.h"
#include "PG/PGPropertyCollectionChildItem.h"
#include "PG/PGPropertyCollectionItem.h"

using namespace Drawing;
using namespace PGTest;
using Drawing::Windows::StringInterpolateBinding;

namespace {

class PropertyCollectionRowsTest : public PropertyGridTest {
protected:
    // A string-interpolation binding with the sub-strings, shown and opened in the grid.
    void ShowBinding(std::initializer_list<const char16_t*> texts, bool withHistory = true)
    {
        // The list is filled before the grid exists, so whatever the history holds later comes
        // from the test's own presses.
        binding = MakeRefCounted<StringInterpolateBinding>();
        IPropertyCollectionObject* list = binding->GetSubStringList();
        for (const char16_t* text : texts) {
            // InsertAt at the current count appends an entry, after which the new entry's index is
            // the count less one: into an empty list the first text goes to index 0, the second to
            // index 1.
            list->InsertAt(list->GetCount());
            list->SetValueAt(list->GetCount() - 1, StringBuffer(text));
        }
        // A fresh grid on every call lets one test show several lists in turn.
        MakeGrid(withHistory);
        Show(Objects({binding.Get()}));
        if (PG::PropertyCollectionItem* row = Collection(); row != nullptr && row->CanExpand())
            row->Expand(false);
    }
    PG::PropertyCollectionItem* Collection() { return RowAs<PG::PropertyCollectionItem>("SubStringList"); }
    IPropertyCollectionObject* List() { return binding->GetSubStringList(); }
    std::vector<std::string> Texts()
    {
        std::vector<std::string> texts;
        for (uint32_t i = 0; i < List()->GetCount(); ++i)
            texts.push_back(Utf8(List()->GetValueAt(i)));
        return texts;
    }
    // Reads the names from the child rows, not from the list, so a row left over from a removed
    // entry would show up here. The list's row must exist.
    std::vector<std::string> EntryRowNames()
    {
        std::vector<std::string> names;
        for (const auto& child : Collection()->GetChildItems()) {
            EXPECT_NE(dynamic_cast<PG::PropertyCollectionChildItem*>(child.get()), nullptr);
            names.push_back(Utf8(child->GetName()));
        }
        return names;
    }
    // A press in the middle of one of the areas of a row's first line.
    enum class Area { Add, Insert, Remove, Text };
    // Needs the row to be shown. The assertion on a missing row leaves only this helper, so the
    // test goes on and fails at its next check as well.
    void Press(const std::string& rowName, Area area)
    {
        PG::Item* row = Row(rowName);
        ASSERT_NE(row, nullptr) << rowName;
        const int32_t top = RowTop(row);
        const int32_t h = grid->GetRowHeight();
        // The width of one entry button. With a row height of 16 and a glyph margin of 2 it is 16
        // - 4 - 1 = 11.
        const int32_t w = h - 2 * grid->GetGlyphMargin() - 1;
        const int32_t right = grid->GetAreaWidth();
        // Remove is the rightmost button of an entry and Insert lies directly left of it. With w =
        // 11 they take the pixels right - 11 to right - 1 and right - 22 to right - 12, and the
        // presses land near their middles at right - 6 and right - 17. Add sits alone on the
        // list's own row, so half a row height from the edge hits it.
        const int32_t x = area == Area::Add      ? right - h / 2
                          : area == Area::Remove ? right - w / 2 - 1
                          : area == Area::Insert ? right - w - w / 2 - 1
                                                 : grid->GetValueColumnLeft() + 5;
        grid->OnAreaPress(Drawing::Windows::LeftMouseButton, x, top + h / 2);
    }
    // The entry's binding as "<target>", or "" without one.
    std::string EntryBinding(uint32_t index)
    {
        // Bindings of entries are found through the entry's descriptor, so the index must be below
        // the number of entries.
        Binding* found = List()->FindBinding(List()->GetPropertyDescriptors()[index]);
        return found != nullptr ? Utf8(found->GetTargetPropertyName()) : "";
    }

    // Being a member of the derived class, this reference is released before the base destructor
    // resets the grid.
    RefCountedPtr<StringInterpolateBinding> binding;
};

TEST_F(PropertyCollectionRowsTest, TheValueTellsTheNumberOfEntries)
{
    struct Case {
        std::initializer_list<const char16_t*> texts;
        const char* shown;
    };
    const Case cases[] = {{{}, "(empty)"}, {{u"a"}, "(one entry)"}, {{u"a", u"b", u"c"}, "(3 entries)"}};
    for (const Case& c : cases) {
        ShowBinding(c.texts);
        ASSERT_NE(Collection(), nullptr);
        EXPECT_EQ(Utf8(Collection()->GetCountText()), c.shown);
    }
}

TEST_F(PropertyCollectionRowsTest, EntryRowsAreNamedByPosition)
{
    ShowBinding({u"a", u"b", u"c"});
    EXPECT_EQ(EntryRowNames(), (std::vector<std::string>{"SubString0", "SubString1", "SubString2"}));
    // The names follow the position, not the entries' own names.
    List()->RemoveAt(0);
    // The list was changed directly, not by a press, and the rows still follow: the entry with the
    // text "b" now stands under SubString0.
    EXPECT_EQ(EntryRowNames(), (std::vector<std::string>{"SubString0", "SubString1"}));
}

TEST_F(PropertyCollectionRowsTest, PlusOnTheCollectionAppendsAnEntryAsAStepThatUndoes)
{
    ShowBinding({u"a", u"b"});
    Press("SubStringList", Area::Add);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"a", "b", ""}));
    EXPECT_EQ(EntryRowNames(), (std::vector<std::string>{"SubString0", "SubString1", "SubString2"}));
    ASSERT_EQ(history->GetCurrentIndex(), 1u);
    // The step is named after the index the new entry gets: two entries before, so 2.
    EXPECT_EQ(Utf8(history->Last()->GetDisplayName()), "Insert SubStringList[2]");
    history->Undo();
    EXPECT_EQ(Texts(), (std::vector<std::string>{"a", "b"}));
}

TEST_F(PropertyCollectionRowsTest, PlusOnAnEntryInsertsAnEmptyEntryAfterIt)
{
    ShowBinding({u"a", u"b", u"c"});
    Press("SubString1", Area::Insert);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"a", "b", "", "c"}));
    EXPECT_EQ(EntryRowNames().size(), 4u);
    ASSERT_EQ(history->GetCurrentIndex(), 1u);
    // Here the name carries the index of the entry pressed, 1, although the empty entry lands at
    // index 2.
    EXPECT_EQ(Utf8(history->Last()->GetDisplayName()), "Insert SubStringList[1]");
    history->Undo();
    EXPECT_EQ(Texts(), (std::vector<std::string>{"a", "b", "c"}));
    history->Redo();
    EXPECT_EQ(Texts(), (std::vector<std::string>{"a", "b", "", "c"}));
}

TEST_F(PropertyCollectionRowsTest, RemovingAnEntryUndoesWithItsTextAndItsBinding)
{
    ShowBinding({u"a", u"b", u"c"});
    // The first sub-string is itself joined from others.
    auto inner = MakeRefCounted<StringInterpolateBinding>();
    // A binding is tied to an entry by the entry descriptor's name, so it is read from the
    // descriptor and not written out by hand.
    inner->SetTargetPropertyName(List()->GetPropertyDescriptors()[0]->GetName());
    List()->InsertBinding(0, inner.Get());
    ASSERT_EQ(EntryBinding(0), Utf8(List()->GetPropertyDescriptors()[0]->GetName()));

    Press("SubString0", Area::Remove);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(EntryRowNames(), (std::vector<std::string>{"SubString0", "SubString1"}));
    EXPECT_EQ(List()->GetBindingCount(), 0u);
    // The binding was inserted directly into the list and left no step, so the removal is the
    // first one.
    ASSERT_EQ(history->GetCurrentIndex(), 1u);
    EXPECT_EQ(Utf8(history->Last()->GetDisplayName()), "Remove SubStringList[0]");

    history->Undo();
    EXPECT_EQ(Texts(), (std::vector<std::string>{"a", "b", "c"}));
    ASSERT_EQ(List()->GetBindingCount(), 1u);
    // Undo has to bring back the same binding object, not a copy. The test's own reference keeps
    // it alive meanwhile, which makes comparing the pointers meaningful.
    EXPECT_EQ(List()->GetBinding(0), inner.Get());
    EXPECT_EQ(EntryBinding(0), Utf8(List()->GetPropertyDescriptors()[0]->GetName()));

    history->Redo();
    EXPECT_EQ(Texts(), (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(List()->GetBindingCount(), 0u);
}

TEST_F(PropertyCollectionRowsTest, WithoutAHistoryTheButtonsChangeTheListAtOnce)
{
    ShowBinding({u"a", u"b"}, false);
    Press("SubString0", Area::Insert);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"a", "", "b"}));
    Press("SubString2", Area::Remove);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"a", ""}));
    Press("SubStringList", Area::Add);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"a", "", ""}));
    // The fixture's history exists but was not handed to this grid, so it stays empty.
    EXPECT_TRUE(history->IsEmpty());
}

TEST_F(PropertyCollectionRowsTest, AClickElsewhereOnAnEntryNeitherInsertsNorRemovesNorRebuilds)
{
    ShowBinding({u"a", u"b"});
    PG::Item* first = Row("SubString0");
    auto* entry = dynamic_cast<PG::PropertyCollectionChildItem*>(first);
    ASSERT_NE(entry, nullptr);
    const int32_t top = RowTop(first);
    entry->OnValueClick(Drawing::Windows::LeftMouseButton, {0, top, grid->GetAreaWidth(), top + grid->GetRowHeight()}, {},
                        grid->GetValueColumnLeft() + 5, top + 2);
    // An unchanged pointer shows that the click left the rows standing instead of making them
    // anew.
    EXPECT_EQ(Row("SubString0"), first);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(history->IsEmpty());
    // Typing into the entry sets its text.
    Press("SubString1", Area::Text);
    Type(QStringLiteral("typed"));
    EXPECT_EQ(Texts(), (std::vector<std::string>{"a", "typed"}));
}

TEST_F(PropertyCollectionRowsTest, TheButtonsAreZonesOfTheEntrysFirstLine)
{
    ShowBinding({u"a"});
    PG::Item* row = Row("SubString0");
    ASSERT_NE(row, nullptr);
    const int32_t top = RowTop(row);
    const int32_t h = grid->GetRowHeight();
    const int32_t w = h - 2 * grid->GetGlyphMargin() - 1;
    const int32_t right = grid->GetAreaWidth();
    const PG::Rect rowRect{0, top, right, top + row->GetHeight()};
    struct Case {
        int32_t x;
        int32_t zone;
    };
    // Both edges of each button are tried: the first button covers right - w to right - 1, and one
    // pixel further left the second begins and runs to right - 2 * w.
    const Case cases[] = {{right - 1, PG::ZoneButton1},
                          {right - w, PG::ZoneButton1},
                          {right - w - 1, PG::ZoneButton2},
                          {right - 2 * w, PG::ZoneButton2},
                          {grid->GetValueColumnLeft() + 5, PG::ZoneValue}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(row->HitTest(c.x, top + 2, rowRect, 10, grid->GetValueColumnLeft(), nullptr, nullptr), c.zone);
    }
    grid->SetReadOnly(true);
    // The list's row may be closed after the switch to read-only, so it is opened again and the
    // entry's row and its top are looked up afresh.
    if (!Collection()->IsExpanded())
        Collection()->Expand(false);
    row = Row("SubString0");
    ASSERT_NE(row, nullptr);
    const int32_t readOnlyTop = RowTop(row);
    const PG::Rect readOnlyRect{0, readOnlyTop, right, readOnlyTop + row->GetHeight()};
    // The pixel that belonged to the first button is now part of the value cell, as a read-only
    // grid offers no buttons.
    EXPECT_EQ(row->HitTest(right - 1, readOnlyTop + 2, readOnlyRect, 10, grid->GetValueColumnLeft(), nullptr, nullptr),
              PG::ZoneValue);
}

} // namespace
