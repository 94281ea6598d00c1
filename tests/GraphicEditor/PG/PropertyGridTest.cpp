/*
 * Drives the property grid without a user: a test makes objects, hands them to the grid and then
 * presses, drags, types or scrolls through the same calls the window would make. It compares the
 * outcome in three places: the rows and editor of the grid, the fields of the objects, and the
 * undo history. The grid, the history and the scripted dialogs are state shared through the
 * fixture, so a loop that needs a fresh grid has to reset it, and an answer to a dialog must be
 * queued before the press that opens it. The last two tests need no grid and check the text
 * fitting functions against Qt's font metrics.
 */
#include "PropertyGridFixture.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <functional>

#include "DrawingLib/Elements/Bezier.h"
#include "DrawingLib/Elements/Button.h"
#include "DrawingLib/Elements/CheckBox.h"
#include "DrawingLib/Elements/Ellipse.h"
#include "DrawingLib/Elements/Image.h"
#include "DrawingLib/Elements/Line.h"
#include "DrawingLib/Elements/Panel.h"
#include "DrawingLib/Elements/PolyLine.h"
#include "DrawingLib/Elements/Rectangle.h"
#include "DrawingLib/Elements/TextBox.h"
#include "DrawingLib/PropertyDescriptors/MissingValuePropertyDescriptor.h"
#include "PG/PGCollectionItem.h"

using namespace Drawing;
using namespace PGTest;

namespace {

TEST_F(PropertyGridTest, LayoutFollowsTheTextHeightAndDpi)
{
    // The numbers below are pixels at 96 DPI, where a pixel equals a DIP, so the DPI is asserted
    // first. Names start at 16 and move right by 10 per level: level 2 starts at 16 + 2 * 10 = 36.
    MakeGrid();
    ASSERT_EQ(grid->GetDpiX(), 96);
    EXPECT_EQ(grid->GetRowHeight(), 16);
    EXPECT_EQ(grid->GetNameCellLeft(0), 16);
    EXPECT_EQ(grid->GetNameCellLeft(2), 36);
    EXPECT_EQ(grid->GetValueColumnLeft(), 136);
    auto gadget = MakeGadget();
    Show(Objects({gadget.Get()}));
    // The first top row is a category heading, which at 24 pixels is higher than the 16 of a plain
    // row.
    EXPECT_EQ(grid->GetRootItem()->_childItems[0]->GetHeight(), 24);
    // The splitter band is 133 <= x < 139.
    EXPECT_EQ(grid->GetCursorAt(132, 300), PG::CursorKind::Arrow);
    // The band reaches from 3 pixels left of the value column at 136 to 2 pixels right of it, so
    // 133 and 138 are its outermost hits and the probes at 132 and 139 pin both edges.
    EXPECT_EQ(grid->GetCursorAt(133, 300), PG::CursorKind::SizeWE);
    EXPECT_EQ(grid->GetCursorAt(138, 300), PG::CursorKind::SizeWE);
    EXPECT_EQ(grid->GetCursorAt(139, 300), PG::CursorKind::Arrow);
}

// The height is checked twice, as the row reports it and as the distance to the next row. A row
// that reports 32 but is laid out with 16 would overlap its neighbour, and the second check finds
// that.
TEST_F(PropertyGridTest, ABoundValueRowIsTwoRowsHighWhenAnyOfItsObjectsIsBound)
{
    struct Case {
        const char* label;
        bool firstBound;
        bool secondBound;
        int32_t height;
    };
    const Case cases[] = {
        {"neither bound", false, false, 16},
        {"the first bound", true, false, 32},
        {"the second bound", false, true, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto a = MakeGadget();
        auto b = MakeGadget();
        if (c.firstBound)
            BindPlainly(a.Get(), u"Size");
        // The second object alone must be enough to add the extra line, which a look at the first
        // object only would miss.
        if (c.secondBound)
            BindPlainly(b.Get(), u"Size");
        Show(Objects({a.Get(), b.Get()}));
        PG::Item* size = Row("Size");
        // This works as a ruler only while "Shade" directly follows "Size". A property put between
        // them would add its own height to the difference.
        PG::Item* next = Row("Shade"); // the row below it in "LAYOUT"
        ASSERT_NE(size, nullptr);
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(size->GetHeight(), c.height);
        EXPECT_EQ(RowTop(next) - RowTop(size), c.height);
        // Drops the grid so that the next case starts with a new one and no layout carries over
        // from this one.
        grid.Reset();
    }
}

TEST_F(PropertyGridTest, DraggingTheSplitterStopsAtTwentyAndReportsDips)
{
    auto gadget = MakeGadget();
    Show(Objects({gadget.Get()}));
    std::vector<float> widths;
    // The lambda captures nothing and gets the vector through the context argument. Unsubscribing
    // passes the same handler and context again, and does so while the vector is still alive.
    auto handler = [](void* context, PG::IPropertyGrid*, const float& width) {
        static_cast<std::vector<float>*>(context)->push_back(width);
    };
    SubscribeEvent<PG::IPropertyGrid::NameColumnResizedEvent>(grid->GetEventSource(), handler, &widths);
    // 135 lies within the splitter band, so this press starts a drag instead of selecting a row.
    grid->OnAreaPress(Drawing::Windows::LeftMouseButton, 135, 5);
    // The reported width is the mouse position less the left edge of 16: 100 - 16 = 84. The grab
    // point one pixel left of the splitter is not carried along, or the result would be 85.
    grid->OnAreaMove(100, 5);
    // This would give -66, so the lower limit of 20 takes over and is what gets reported too.
    grid->OnAreaMove(-50, 5);
    grid->OnAreaRelease();
    UnsubscribeEvent<PG::IPropertyGrid::NameColumnResizedEvent>(grid->GetEventSource(), handler, &widths);
    EXPECT_EQ(widths, (std::vector<float>{84.0f, 20.0f}));
    EXPECT_EQ(grid->GetNameColumnPixels(), 20);
    // Setting the width from code takes DIPs, and at 96 DPI 140 DIPs come out as 140 pixels.
    grid->SetNameColumnWidth(140.0f);
    EXPECT_EQ(grid->GetNameColumnPixels(), 140);
}

// Ordinal order compares code units, so capitals come before small letters: "lower" follows
// "MISC", while an order that ignores case would put it ahead of "MISC". "Note" is a property row
// without a category and comes after the headings.
TEST_F(PropertyGridTest, CategoriesComeExportedCommonThenOrdinalThenUncategorised)
{
    auto a = MakeGadget();
    auto b = MakeGadget();
    auto widget = MakeWidget();
    struct Case {
        const char* label;
        std::vector<RefCountedPtr<Object>> objects;
        std::vector<std::string> top;
    } cases[] = {
        {"one object", Objects({a.Get()}), {"COMMON", "LAYOUT", "MISC", "lower", "Note"}},
        // Several objects: the same ordinal order, no uncategorised rows.
        {"two of a class", Objects({a.Get(), b.Get()}), {"COMMON", "LAYOUT", "MISC", "lower"}},
        // "Size" is in another category on the widget, so "LAYOUT" has nothing in common.
        {"two classes", Objects({a.Get(), widget.Get()}), {"COMMON"}},
    };
    for (const Case& c : cases) {
        Show(c.objects);
        EXPECT_EQ(TopRowNames(), c.top) << c.label;
    }
    Show(Objects({a.Get(), widget.Get()}));
    // Relies on "COMMON" being the first top row, as the cases above have just established for
    // this pair of objects.
    auto* common = dynamic_cast<PG::GroupItem*>(grid->GetRootItem()->_childItems[0].get());
    ASSERT_NE(common, nullptr);
    // The first object's descriptor order.
    EXPECT_EQ(RowNames(common), (std::vector<std::string>{"Name", "Visible"}));
}

// The box is found by its object name, so renaming that widget breaks the test although the grid
// still works. An empty selection leaves no root item, yet the rows' area stays in place to show
// the empty text.
TEST_F(PropertyGridTest, TopBoxNamesTheTypeOrTheMultipleSelection)
{
    auto a = MakeGadget();
    auto b = MakeGadget();
    MakeGrid();
    auto* top = grid->GetHWnd()->findChild<QLineEdit*>(QStringLiteral("pg.top"));
    ASSERT_NE(top, nullptr);
    grid->SetObject(a.Get());
    EXPECT_EQ(top->text(), QStringLiteral("PgGadget"));
    grid->SetObjects(Objects({a.Get(), b.Get()}));
    EXPECT_EQ(top->text(), QStringLiteral("Multiple Selection - Common Properties"));
    grid->SetObjects({});
    EXPECT_EQ(top->text(), QString());
    EXPECT_EQ(grid->GetRootItem(), nullptr);
    EXPECT_EQ(Utf8(grid->GetEmptyText()), "Nothing selected.");
    EXPECT_NE(grid->GetHWnd()->findChild<QWidget*>(QStringLiteral("pg.area")), nullptr);
}

TEST_F(PropertyGridTest, SameObjectsKeepTheRowsButDropTheEdit)
{
    auto a = MakeGadget();
    Show(Objects({a.Get()}));
    // Kept to compare by address: the same pointer afterwards means that the rows were not rebuilt
    // for an equal selection.
    PG::Item* nameRow = Row("Name");
    PressValue("Name");
    ASSERT_NE(Edit(), nullptr);
    grid->SetObjects(Objects({a.Get()}));
    EXPECT_EQ(Row("Name"), nameRow);
    EXPECT_EQ(grid->GetInplace(), nullptr);
}

// The third object alone differs, so the shared text gives way to dots. Committing "1", the text
// the editor already shows, still has to write because the third object holds "2"; skipping the
// commit since the text is unchanged would leave it behind.
TEST_F(PropertyGridTest, DifferingValuesShowDotsAndOneCommitSetsAllAsOneStep)
{
    auto a = MakeGadget();
    auto b = MakeGadget();
    auto c = MakeGadget();
    a->name = u"1";
    b->name = u"1";
    c->name = u"2";
    Show(Objects({a.Get(), b.Get(), c.Get()}));
    auto* row = RowAs<PG::ValueItem>("Name");
    ASSERT_NE(row, nullptr);
    bool bold = false;
    EXPECT_EQ(Utf8(row->GetShownText(bold)), "...");
    EXPECT_TRUE(bold);

    PressValue("Name");
    ASSERT_NE(Edit(), nullptr);
    EXPECT_EQ(Edit()->text(), QStringLiteral("1")); // the first object's value
    Type(QStringLiteral("1"));
    EXPECT_EQ(Utf8(a->name) + Utf8(b->name) + Utf8(c->name), "111");
    // One entry for three objects is what lets the single undo below turn "111" back into "112".
    ASSERT_EQ(history->GetCurrentIndex(), 1u);
    EXPECT_EQ(Utf8(history->Last()->GetDisplayName()), "Set Name to 1.");
    history->Undo();
    EXPECT_EQ(Utf8(a->name) + Utf8(b->name) + Utf8(c->name), "112");
}

// A large selection of two element classes, in runs of each as a drawing holds them: each class has its own
// descriptors and defaults. A row shows the value all hold, or dots when any differs, also when only the last one
// does; bold when any value is off its class's default.
TEST_F(PropertyGridTest, ALargeMixedSelectionShowsTheSharedValueOrDotsAndBoldWhenAnyIsSet)
{
    std::vector<RefCountedPtr<Drawing::Rectangle>> rectangles;
    std::vector<RefCountedPtr<Drawing::Ellipse>> ellipses;
    std::vector<RefCountedPtr<Object>> objects;
    // Six runs of 500 alternate between the classes, starting with rectangles, which gives 1500 of
    // each and 3000 in total. The last run holds ellipses, so the last ellipse is also the last
    // object of the selection.
    for (int run = 0; run < 6; ++run)
        for (int i = 0; i < 500; ++i) {
            if (run % 2 == 0) {
                rectangles.push_back(MakeRefCounted<Drawing::Rectangle>());
                // The selection takes its own reference on the element, while the typed vectors
                // keep theirs so that the cases can set widths and fills later.
                objects.emplace_back(rectangles.back().Get(), addRef);
            } else {
                ellipses.push_back(MakeRefCounted<Drawing::Ellipse>());
                objects.emplace_back(ellipses.back().Get(), addRef);
            }
        }
    const ColorId red = Element::GetPredefinedColorId(u"Red");
    const ColorId green = Element::GetPredefinedColorId(u"Green");
    // The cases build on each other: a change is applied to what the previous case left, so they
    // can't be reordered or run alone. The ellipse at index 700, for example, turns green in a
    // selection that the case before made red throughout; it is item 200 of the second ellipse
    // run, object 1700 overall.
    struct Case {
        const char* label;
        std::function<void()> change;
        const char* row;
        const char* shown;
        bool bold;
    };
    const Case cases[] = {
        {"every width at the default", [] {}, "BorderWidth", "1", false},
        {"every width set alike",
         [&] {
             for (auto& r : rectangles)
                 r->SetBorderWidth(2.5f);
             for (auto& e : ellipses)
                 e->SetBorderWidth(2.5f);
         },
         "BorderWidth", "2.5", true},
        {"the last ellipse's width differs", [&] { ellipses.back()->SetBorderWidth(3); }, "BorderWidth", "...", true},
        {"every width back at the default but the last rectangle's",
         [&] {
             for (auto& r : rectangles)
                 r->SetBorderWidth(1);
             for (auto& e : ellipses)
                 e->SetBorderWidth(1);
             // 1.5 on one rectangle is enough for both signs at once: dots because it differs from
             // the others, and bold because it is off the default of 1.
             rectangles.back()->SetBorderWidth(1.5f);
         },
         "BorderWidth", "...", true},
        {"every fill the same named colour",
         [&] {
             for (auto& r : rectangles)
                 r->SetFillColor(red);
             for (auto& e : ellipses)
                 e->SetFillColor(red);
         },
         "FillColor", "Red", true},
        {"one fill in the middle differs", [&] { ellipses[700]->SetFillColor(green); }, "FillColor", "...", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        c.change();
        Show(objects);
        auto* row = RowAs<PG::ValueItem>(c.row);
        ASSERT_NE(row, nullptr);
        // Starts as the opposite of the expected value, so the check fails if the call leaves the
        // flag unwritten.
        bool bold = !c.bold;
        EXPECT_EQ(Utf8(row->GetShownText(bold)), c.shown);
        EXPECT_EQ(bold, c.bold);
    }
}

// More classes than the grid keeps at hand, mixed in turn: every common row must read each object through the
// descriptor its own class gives the property, as a selection of one class at a time would.
TEST_F(PropertyGridTest, ASelectionMixingManyClassesReadsEachObjectThroughItsOwnClasssDescriptor)
{
    // One maker for a class, ten in all. The order matters below, because an object's class
    // follows from its index modulo ten.
    const std::vector<std::function<RefCountedPtr<Object>()>> makers = {
        [] { return RefCountedPtr<Object>(MakeRefCounted<Drawing::Rectangle>()); },
        [] { return RefCountedPtr<Object>(MakeRefCounted<Drawing::Ellipse>()); },
        [] { return RefCountedPtr<Object>(MakeRefCounted<Drawing::Line>()); },
        [] { return RefCountedPtr<Object>(MakeRefCounted<Drawing::PolyLine>()); },
        [] { return RefCountedPtr<Object>(MakeRefCounted<Drawing::Bezier>()); },
        [] { return RefCountedPtr<Object>(MakeRefCounted<Drawing::Button>()); },
        [] { return RefCountedPtr<Object>(MakeRefCounted<Drawing::TextBox>()); },
        [] { return RefCountedPtr<Object>(MakeRefCounted<Drawing::Image>()); },
        [] { return RefCountedPtr<Object>(MakeRefCounted<Drawing::CheckBox>()); },
        [] { return RefCountedPtr<Object>(MakeRefCounted<Drawing::Panel>()); },
    };
    std::vector<RefCountedPtr<Object>> mixed, byClass;
    // Repeats the ten classes three times, so neighbours always differ in class and any descriptor
    // remembered from the previous object would be the wrong one.
    for (int round = 0; round < 3; ++round)
        for (const auto& make : makers)
            mixed.push_back(make());
    // Regroups the same 30 objects by stepping through the mixed list: kind 0 takes indices 0, 10
    // and 20, kind 1 takes 1, 11 and 21. Both lists start with the same rectangle, so the row
    // order, which follows the first object, can be compared.
    for (size_t kind = 0; kind < makers.size(); ++kind)
        for (size_t i = kind; i < mixed.size(); i += makers.size())
            byClass.push_back(mixed[i]);
    Show(byClass);
    // Copied before the second selection replaces the rows.
    const std::vector<std::string> rowsByClass = RowNames();
    Show(mixed);
    EXPECT_EQ(RowNames(), rowsByClass);
    // Counts the rows compared. Without it the test would pass on a grid that showed no value rows
    // at all.
    size_t checked = 0;
    // Held in a std::function because the lambda calls itself through the captured reference,
    // which a plain auto variable would not allow.
    const std::function<void(PG::ExpandableItem*)> check = [&](PG::ExpandableItem* parent) {
        for (auto& child : parent->_childItems) {
            if (auto* row = dynamic_cast<PG::ValueItem*>(child.get())) {
                const std::u16string_view name = row->GetDescriptor(0)->GetName().View();
                // Descriptors are compared by address, object by object. Index i means the same
                // object in the row and in the selection, which holds as long as the grid keeps
                // the order it was given.
                for (size_t i = 0; i < mixed.size(); ++i)
                    EXPECT_EQ(row->GetDescriptor(i), mixed[i]->GetPropertyDescriptor(name))
                        << StringBuffer(name).ToUtf8() << " of object " << i;
                ++checked;
            }
            // Tested apart from the value row check, not as its alternative, since a row may be
            // both. Collapsed rows are skipped.
            if (auto* expandable = dynamic_cast<PG::ExpandableItem*>(child.get()); expandable != nullptr && expandable->_expanded)
                check(expandable);
        }
    };
    check(grid->GetRootItem());
    EXPECT_GT(checked, 0u);
}

// An unchanged text counts as a successful commit: the call returns true, but no undo step appears
// that would change nothing.
TEST_F(PropertyGridTest, TypingTheCurrentValueRecordsNothingAndKeepsTheEditor)
{
    auto a = MakeGadget();
    a->name = u"same";
    Show(Objects({a.Get()}));
    PressValue("Name");
    ASSERT_TRUE(grid->CommitEdit());
    EXPECT_TRUE(history->IsEmpty());
    EXPECT_NE(Edit(), nullptr);
}

TEST_F(PropertyGridTest, EnterMovesTheEditorDownAndUpStopsAtTheFirstRow)
{
    auto a = MakeGadget();
    Show(Objects({a.Get()}));
    PressValue("Name");
    ASSERT_NE(Edit(), nullptr);
    // The row above "Name" is a category heading, which has no value to edit.
    Key(Edit(), Qt::Key_Up); // the first row of its category: stays
    EXPECT_EQ(Utf8(grid->GetSelectedItem()->GetName()), "Name");
    ASSERT_NE(Edit(), nullptr);
    // The next row is a bool, so the editor has to change its kind on the way, from a text box to
    // a list.
    Key(Edit(), Qt::Key_Down);
    EXPECT_EQ(Utf8(grid->GetSelectedItem()->GetName()), "Visible");
    EXPECT_NE(Combo(), nullptr);
}

TEST_F(PropertyGridTest, EscapeReloadsAndTabIsSwallowed)
{
    auto a = MakeGadget();
    a->name = u"old";
    Show(Objects({a.Get()}));
    PressValue("Name");
    ASSERT_NE(Edit(), nullptr);
    // Sets the text without committing it, so the object still holds "old" when Escape reloads the
    // editor.
    Edit()->setText(QStringLiteral("typed"));
    Key(Edit(), Qt::Key_Tab);
    EXPECT_EQ(Edit()->text(), QStringLiteral("typed"));
    Key(Edit(), Qt::Key_Escape);
    EXPECT_EQ(Edit()->text(), QStringLiteral("old"));
    EXPECT_TRUE(history->IsEmpty());
}

// Validation must come before the first write: if one object were changed and the other refused,
// the selection would be left half edited. Hence both sizes, the history and the open editor are
// checked, not just the message.
TEST_F(PropertyGridTest, RefusedTextKeepsEveryObjectAndTheEditor)
{
    auto a = MakeGadget();
    auto b = MakeGadget();
    a->size = 5;
    b->size = 5;
    Show(Objects({a.Get(), b.Get()}));
    PressValue("Size");
    Type(QStringLiteral("13"));
    EXPECT_EQ(a->size, 5);
    EXPECT_EQ(b->size, 5);
    EXPECT_TRUE(history->IsEmpty());
    ASSERT_NE(Edit(), nullptr);
    ASSERT_EQ(scripted.TaskDialogs().size(), 1u);
    EXPECT_EQ(scripted.TaskDialogs()[0].mainInstruction, u"Error setting property");
    EXPECT_EQ(scripted.TaskDialogs()[0].content, u"\"13\" is not a valid value for the \"Size\" property.");
    // A press elsewhere is refused while the text stays invalid.
    grid->OnAreaPress(Drawing::Windows::LeftMouseButton, 50, RowTop(Row("Shade")) + 2);
    EXPECT_EQ(Utf8(grid->GetSelectedItem()->GetName()), "Size");
}

TEST_F(PropertyGridTest, BoolAndEnumerationRowsOfferTheirLists)
{
    auto a = MakeGadget();
    a->shade = Shade::Dark;
    Show(Objects({a.Get()}));
    PressValue("Visible");
    ASSERT_NE(Combo(), nullptr);
    EXPECT_EQ(Combo()->objectName(), QStringLiteral("pg.combo"));
    ASSERT_EQ(Combo()->count(), 2);
    EXPECT_EQ(Combo()->itemText(0), QStringLiteral("False"));
    EXPECT_EQ(Combo()->currentIndex(), 1);
    // Qt does not emit activated when the index is set from code, so the test emits it to stand
    // for the user's choice.
    Combo()->setCurrentIndex(0);
    emit Combo()->activated(0);
    EXPECT_FALSE(a->visible);
    // Picking from the list commits and closes the editor, unlike typed text, whose editor stays
    // open.
    EXPECT_EQ(grid->GetInplace(), nullptr);
    EXPECT_EQ(Utf8(history->Last()->GetDisplayName()), "Set Visible to False.");

    PressValue("Shade");
    ASSERT_NE(Combo(), nullptr);
    EXPECT_EQ(Combo()->count(), 2);
    EXPECT_EQ(Combo()->currentText(), QStringLiteral("Dark"));
}

TEST_F(PropertyGridTest, AValueMissingFromTheNameListSelectsNothing)
{
    auto a = MakeGadget();
    a->shade = Shade::Odd;
    Show(Objects({a.Get()}));
    PressValue("Shade");
    ASSERT_NE(Combo(), nullptr);
    // -1 is Qt's index for no selection. Falling back to entry 0 would show a shade that the
    // object does not have.
    EXPECT_EQ(Combo()->currentIndex(), -1);
}

// A binding or an older file can leave a value that no name stands for: the row shows the number, from the
// first paint on, and its editor selects nothing.
TEST_F(PropertyGridTest, AValueOutsideItsEnumTableShowsAsItsNumber)
{
    auto a = MakeGadget();
    // The cast makes a value for which the enumeration has no name, so the text must come from the
    // number itself.
    a->shade = static_cast<Shade>(42);
    Show(Objects({a.Get()}));
    auto* row = dynamic_cast<PG::ValueItem*>(Row("Shade"));
    ASSERT_NE(row, nullptr);
    bool bold = false;
    EXPECT_EQ(Utf8(row->GetShownText(bold)), "42");
    grid->GetHWnd()->grab(); // paints every row
    PressValue("Shade");
    ASSERT_NE(Combo(), nullptr);
    EXPECT_EQ(Combo()->currentIndex(), -1);
}

// Resetting needs the row to be selected but no editor to be open. The two sizes start out
// different, which shows that undo gives each object its own old value and not a common one.
TEST_F(PropertyGridTest, DeleteKeyResetIsOneUndoableStep)
{
    auto a = MakeGadget();
    auto b = MakeGadget();
    a->size = 4;
    b->size = 9;
    Show(Objects({a.Get(), b.Get()}));
    grid->SetSelectedItem(Row("Size"));
    grid->OnAreaKey(Qt::Key_Delete);
    EXPECT_EQ(a->size + b->size, 0);
    ASSERT_EQ(history->GetCurrentIndex(), 1u);
    history->Undo();
    EXPECT_EQ(a->size, 4);
    EXPECT_EQ(b->size, 9);
}

TEST_F(PropertyGridTest, MissingPropertyIsRedReadOnlyAndDeletedWithUndo)
{
    // Deleting has to work with and without an undo history, and only the first can be undone. The
    // grid is made explicitly here because that choice is taken when it is created, and reset at
    // the end for the next round.
    for (bool withHistory : {true, false}) {
        auto a = MakeGadget();
        auto* missing = new MissingValuePropertyDescriptor(u"Old", StringBuffer(u"x"));
        a->AddMissingPropertyDescriptor(missing);
        MakeGrid(withHistory);
        Show(Objects({a.Get()}));
        auto* row = RowAs<PG::ValueItem>("Old");
        ASSERT_NE(row, nullptr);
        EXPECT_TRUE(row->IsMissingProperty());
        EXPECT_TRUE(row->IsReadOnly());
        // Queued before the press, since the press itself opens the question and waits for its
        // answer. OK confirms the deletion.
        scripted.AnswerTaskDialog(Platform::IDOK);
        PressValue("Old");
        EXPECT_EQ(grid->GetInplace(), nullptr);
        EXPECT_EQ(Row("Old"), nullptr) << withHistory;
        // No list and an empty list both mean that nothing is missing any more.
        EXPECT_EQ(a->GetMissingPropertyDescriptors() == nullptr || a->GetMissingPropertyDescriptors()->empty(), true);
        if (withHistory) {
            history->Undo();
            // Looked up again by name, because the row found earlier went away with the deletion.
            EXPECT_NE(Row("Old"), nullptr);
        }
        grid.Reset();
    }
    EXPECT_EQ(scripted.TaskDialogs().back().mainInstruction, u"Property not recognized");
}

// The binding button is offered for two objects as well; the refusal comes only when it is
// pressed, as a message with a single Cancel button and no entry in the history.
TEST_F(PropertyGridTest, BindingAreaOfTwoObjectsSaysNotSupported)
{
    auto a = MakeGadget();
    auto b = MakeGadget();
    Show(Objects({a.Get(), b.Get()}));
    auto* row = RowAs<PG::ValueItem>("Name");
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->CanBind());
    // Rebuilds the value cell as the grid lays it out, from the value column to the right edge of
    // the area and 16 high, so that the row can tell where its button lies within it.
    const PG::Rect cell{grid->GetValueColumnLeft(), RowTop(row), grid->GetAreaWidth(), RowTop(row) + 16};
    const PG::Rect button = row->GetBindButtonRect(cell);
    grid->OnAreaPress(Drawing::Windows::LeftMouseButton, button.left + 1, button.top + 2);
    ASSERT_EQ(scripted.TaskDialogs().size(), 1u);
    EXPECT_EQ(scripted.TaskDialogs()[0].content, u"Multiple selection not yet supported.");
    ASSERT_EQ(scripted.TaskDialogs()[0].buttons.size(), 1u);
    EXPECT_EQ(scripted.TaskDialogs()[0].buttons[0].id, Platform::IDCANCEL);
    EXPECT_TRUE(history->IsEmpty());
}

TEST_F(PropertyGridTest, WheelScrollsThreeRowsPerNotch)
{
    auto a = MakeGadget();
    MakeGrid();
    grid->GetHWnd()->resize(400, 250); // a short area, so that the rows scroll
    grid->Layout();                     // the hidden window gets no resize event
    Show(Objects({a.Get()}));
    // The distance depends on this Qt setting: 3 lines of 16 pixels make the 48 expected for one
    // notch, which is 120 wheel units.
    ASSERT_EQ(QApplication::wheelScrollLines(), 3);
    grid->OnAreaWheel(-120);
    EXPECT_EQ(grid->GetScrollPos(), 48);
    grid->OnAreaWheel(120);
    EXPECT_EQ(grid->GetScrollPos(), 0);
}

// The description pane below the rows, painted as the grid window paints it.
class DescriptionPaneTest : public PropertyGridTest {
protected:
    QImage PaintGrid()
    {
        QImage image(grid->GetHWnd()->size(), QImage::Format_RGB32);
        // Magenta differs from the window colour, so a part of the pane that the grid fails to
        // paint counts as ink and does not pass for blank paper.
        image.fill(Qt::magenta);
        QPainter painter(&image);
        grid->PaintGrid(painter);
        return image;
    }
    // The rightmost column, right of the pane's left padding, that holds ink on lines top to bottom - 1; -1 for none.
    int InkRight(const QImage& image, int top, int bottom)
    {
        const PG::Rect& pane = grid->GetDescriptionRect();
        const QRgb paper = grid->GetSysColor(PG::SysColor::Window).rgb();
        int right = -1;
        // The outermost column on either side is left out, because the pane's border would
        // otherwise be taken for text.
        for (int y = top; y < bottom; ++y)
            for (int x = pane.left + 1; x < pane.right - 1; ++x)
                if (image.pixel(x, y) != paper)
                    right = std::max(right, x);
        return right;
    }
};

TEST_F(DescriptionPaneTest, ShowsTheSelectedRowsTitleInBoldAndItsHelpTextBelow)
{
    auto a = MakeGadget();
    Show(Objects({a.Get()}));
    const PG::Rect& pane = grid->GetDescriptionRect();
    const int32_t h = grid->GetRowHeight();
    // With a row height of 16 the title is looked for from 3 pixels below the pane's top and the
    // help text from 21 pixels below it.
    const int titleTop = pane.top + 3, textTop = pane.top + 5 + h;
    ASSERT_EQ(grid->GetSelectedItem(), nullptr);
    EXPECT_EQ(InkRight(PaintGrid(), pane.top + 1, pane.bottom - 1), -1) << "nothing selected";

    PG::Item* name = Row("Name");
    ASSERT_NE(name, nullptr);
    grid->OnAreaPress(Drawing::Windows::LeftMouseButton, grid->GetNameCellLeft(1) + 5, RowTop(name) + 2);
    ASSERT_EQ(grid->GetSelectedItem(), name);
    const QImage image = PaintGrid();
    // Each text ends where its own font says, so the title is "Name (String)" in bold and the help text plain.
    const int titleEnd =
        pane.left + 5 + QFontMetrics(grid->GetBoldFont()).horizontalAdvance(QStringLiteral("Name (String)"));
    const int textEnd = pane.left + 5 + QFontMetrics(grid->GetFont()).horizontalAdvance(QStringLiteral("The name."));
    // Guards the check below: if bold and plain were about equally wide, a title painted in the
    // wrong font would still end within the tolerance of 2 pixels.
    ASSERT_GT(QFontMetrics(grid->GetBoldFont()).horizontalAdvance(QStringLiteral("Name (String)")),
              QFontMetrics(grid->GetFont()).horizontalAdvance(QStringLiteral("Name (String)")) + 3);
    // The tolerance is needed because the last glyph's ink need not end exactly at its advance
    // width.
    EXPECT_NEAR(InkRight(image, titleTop, textTop), titleEnd, 2);
    EXPECT_NEAR(InkRight(image, textTop, textTop + h), textEnd, 2);
    EXPECT_EQ(InkRight(image, textTop + h, pane.bottom - 1), -1) << "one line of help text";

    // A category heading has neither title nor help text.
    PG::Item* common = Row("COMMON");
    ASSERT_NE(common, nullptr);
    grid->OnAreaPress(Drawing::Windows::LeftMouseButton, grid->GetNameCellLeft(0) + 5, RowTop(common) + 2);
    ASSERT_EQ(grid->GetSelectedItem(), common);
    EXPECT_EQ(InkRight(PaintGrid(), pane.top + 1, pane.bottom - 1), -1) << "a heading selected";
}

TEST_F(PropertyGridTest, RepaintTimerRestartsOnEachChange)
{
    auto a = MakeGadget();
    Show(Objects({a.Get()}));
    EXPECT_FALSE(grid->GetRefreshTimer().isActive());
    StringBuffer(u"x");
    // Writes through the descriptor and past the grid's editor, so the timer can start only if the
    // grid hears of the change from the object.
    static_cast<PG::ValueItem*>(Row("Name"))->_pd->SetValueFromText(a.Get(), u"x");
    EXPECT_TRUE(grid->GetRefreshTimer().isActive());
    EXPECT_TRUE(grid->GetRefreshTimer().isSingleShot());
    EXPECT_EQ(grid->GetRefreshTimer().interval(), 200);
}

// A drag step of many selected elements changes their coordinates within one refresh batch: the grid restarts its
// repaint once, when the batch ends, and then shows the new values; a batch that changed nothing shown leaves the
// grid alone.
TEST_F(PropertyGridTest, ARefreshBatchRepaintsOnceAtItsEndWhenAShownObjectChanged)
{
    auto a = MakeRefCounted<Drawing::Rectangle>();
    auto b = MakeRefCounted<Drawing::Rectangle>();
    auto other = MakeRefCounted<Drawing::Rectangle>();
    // Only a and b are shown. X goes up by 5 per case: both move to 40, then the unshown rectangle
    // moves to 45 and the row keeps "40", then b alone moves to 50 while a stays at 40, which
    // gives dots.
    struct Case {
        const char* label;
        std::vector<Element*> moved;
        bool refreshed;
        const char* shownX;
    };
    const Case cases[] = {
        {"the shown rectangles moved", {a.Get(), b.Get()}, true, "40"},
        {"only a rectangle not shown moved", {other.Get()}, false, "40"},
        {"one shown rectangle moved", {b.Get()}, true, "..."},
    };
    Show(Objects({a.Get(), b.Get()}));
    float x = 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Stopped and noted down before the batch, so that a running timer or a new generation
        // afterwards can come only from this case.
        grid->GetRefreshTimer().stop();
        const uint64_t generation = grid->GetBindingFactsGeneration();
        {
            // The inner scope ends the batch: its destructor is where the repaint is restarted, so
            // the first timer check sits inside the braces and the others after them.
            const PG::PropertyGridRefreshBatch batch(grid.Get());
            for (Element* e : c.moved)
                e->SetLocation(x, 5);
            EXPECT_FALSE(grid->GetRefreshTimer().isActive()) << "restarted before the batch ended";
        }
        EXPECT_EQ(grid->GetRefreshTimer().isActive(), c.refreshed);
        EXPECT_EQ(grid->GetBindingFactsGeneration() != generation, c.refreshed) << "the binding facts forgotten";
        auto* row = RowAs<PG::ValueItem>("X");
        ASSERT_NE(row, nullptr);
        bool bold = false;
        EXPECT_EQ(Utf8(row->GetShownText(bold)), c.shownX);
        x += 5;
    }
    // Outside a batch every change restarts the repaint again.
    grid->GetRefreshTimer().stop();
    a->SetLocation(0, 0);
    EXPECT_TRUE(grid->GetRefreshTimer().isActive());
}

// The mask has eight stars for a value of seven characters, so it does not give away the length.
// The new value must also stay out of the step's display name, which would otherwise show it in
// plain text.
TEST_F(PropertyGridTest, SecretShowsMaskedEditsMaskedAndStaysOutOfTheHistory)
{
    auto a = MakeGadget();
    a->secret = u"hunter2";
    Show(Objects({a.Get()}));
    auto* row = RowAs<PG::ValueItem>("Secret");
    ASSERT_NE(row, nullptr);
    bool bold = false;
    EXPECT_EQ(Utf8(row->GetShownText(bold)), "********");
    PressValue("Secret");
    ASSERT_NE(Edit(), nullptr);
    EXPECT_EQ(Edit()->echoMode(), QLineEdit::Password);
    Type(QStringLiteral("swordfish"));
    EXPECT_EQ(Utf8(a->secret), "swordfish");
    const std::string name = Utf8(history->Last()->GetDisplayName());
    EXPECT_EQ(name.find("swordfish"), std::string::npos) << name;
}

// The two nested properties are both empty but differ in kind. The one with a default type shows
// that type and can be opened, and opening is what creates the object, as an undoable step; the
// other shows "(none)" and has nothing to open.
TEST_F(PropertyGridTest, PaintingLeavesAnEmptyNestedObjectAloneUntilTheRowOpens)
{
    auto a = MakeGadget();
    Show(Objects({a.Get()}));
    // Reading a value for painting must not create the object, or merely looking at a drawing
    // would change it.
    grid->GetHWnd()->grab(); // paints every row
    EXPECT_EQ(a->defLeaf, nullptr);
    auto* row = RowAs<PG::ObjectItemFromPD>("DefLeaf");
    ASSERT_NE(row, nullptr);
    // Starts as true to show that the call really writes false: an object not yet made counts as
    // the default.
    bool nonDefault = true;
    EXPECT_EQ(Utf8(row->GetValueText(nonDefault)), "Leaf");
    EXPECT_FALSE(nonDefault);
    EXPECT_TRUE(row->CanExpand());
    row->Expand(false);
    ASSERT_NE(a->defLeaf, nullptr);
    EXPECT_EQ(history->GetCurrentIndex(), 1u);
    ASSERT_EQ(row->_childItems.size(), 1u);
    EXPECT_EQ(Utf8(row->_childItems[0]->GetName()), "COMMON");
    history->Undo();
    EXPECT_EQ(a->defLeaf, nullptr);

    auto* plain = RowAs<PG::ObjectItemFromPD>("Leaf");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(Utf8(plain->GetValueText(nonDefault)), "(none)");
    EXPECT_FALSE(plain->CanExpand());
}

// The selected row and its editor lie inside the group, so once it is collapsed both would refer
// to a row that can't be seen.
TEST_F(PropertyGridTest, CollapsingTheSelectedRowsGroupDropsSelectionAndEditor)
{
    auto a = MakeGadget();
    Show(Objects({a.Get()}));
    PressValue("Name");
    ASSERT_NE(Edit(), nullptr);
    static_cast<PG::GroupItem*>(Row("COMMON"))->Collapse();
    EXPECT_EQ(grid->GetSelectedItem(), nullptr);
    EXPECT_EQ(grid->GetInplace(), nullptr);
}

TEST_F(PropertyGridTest, AnAddedDescriptorRebuildsTheRowsOpenWithoutMakingObjects)
{
    auto a = MakeGadget();
    Show(Objects({a.Get()}));
    // The selection stays the same, so the new row can appear only if the grid notices the change
    // of descriptors and rebuilds by itself.
    a->AddMissingPropertyDescriptor(new MissingValuePropertyDescriptor(u"Old", StringBuffer(u"x")));
    EXPECT_NE(Row("Old"), nullptr);
    EXPECT_TRUE(static_cast<PG::GroupItem*>(Row("MISC"))->_expanded);
    // Opening the nested object with a default type would make it: left for the user.
    EXPECT_EQ(a->defLeaf, nullptr);
    EXPECT_TRUE(history->IsEmpty());
    // Even an explicit request to expand everything passes over the nested object that would have
    // to be made first.
    grid->ExpandAll();
    EXPECT_EQ(a->defLeaf, nullptr);
}

TEST_F(PropertyGridTest, TypeListPicksANestedObjectAsOneStep)
{
    auto a = MakeGadget();
    Show(Objects({a.Get()}));
    PressValue("Leaf");
    ASSERT_NE(Combo(), nullptr);
    EXPECT_EQ(Combo()->itemText(0), QStringLiteral("(none)"));
    EXPECT_EQ(Combo()->currentIndex(), 0);
    // Entry 0 stands for no object, so the first real type is at index 1. As with the bool list,
    // the activated signal has to be sent by hand.
    Combo()->setCurrentIndex(1);
    emit Combo()->activated(1);
    ASSERT_NE(a->leaf, nullptr);
    EXPECT_EQ(Utf8(history->Last()->GetDisplayName()), "Change Leaf to PgLeaf");
    history->Undo();
    EXPECT_EQ(a->leaf, nullptr);
}

TEST_F(PropertyGridTest, TwoObjectsShowNestedObjectsAsMultipleSelection)
{
    auto a = MakeGadget();
    auto b = MakeGadget();
    Show(Objects({a.Get(), b.Get()}));
    auto* row = RowAs<PG::ObjectItemFromPD>("Leaf");
    ASSERT_NE(row, nullptr);
    bool nonDefault = false;
    EXPECT_EQ(Utf8(row->GetValueText(nonDefault)), "(multiple selection)");
    // With no accepted types there is nothing to pick, so one choice can't replace the nested
    // objects of both.
    EXPECT_TRUE(row->GetAcceptedTypes().empty());
}

// A description too long for its pane ends in an ellipsis on the last line that fits, and never otherwise.
TEST(DescriptionWrapTest, TheLastLineThatFitsEndsInAnEllipsisOnlyWhenTextRemains)
{
    // Qt's fonts and metrics need an application object, which must exist before the first QFont
    // below.
    TestSupport::EnsureQtApplication();
    const QFont font(QStringLiteral("DejaVu Sans"), 9);
    const QFontMetrics metrics(font);
    // Just wide enough for three words, so "delta" has to wrap. Measuring the text instead of
    // fixing a number keeps the breaks in place when the font is replaced by another.
    const int width = metrics.horizontalAdvance(QStringLiteral("alpha beta gamma")) + 2;
    const int twoLines = 2 * metrics.lineSpacing();
    const struct {
        const char* text;
        int height;
        // An asterisk stands for a line that must end in an ellipsis and still fit the width; its
        // exact text is left open because the cut depends on the font. The last case has a height
        // of 1, less than a line, and still expects one line.
        QStringList expected;
    } cases[] = {
        {"alpha", twoLines, {"alpha"}},
        {"alpha beta gamma delta", twoLines, {"alpha beta gamma", "delta"}},
        {"alpha beta gamma delta epsilon zeta eta theta iota kappa", twoLines, {"alpha beta gamma", "*"}},
        {"alpha beta gamma delta", 1, {"*"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const QStringList lines = PG::WrapWithEndEllipsis(QString::fromUtf8(c.text), font, QSize(width, c.height));
        // Stops here on a different count, because the loop below indexes both lists with the same
        // i.
        ASSERT_EQ(lines.size(), c.expected.size());
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (c.expected[i] == "*") {
                // Either three full stops or the single ellipsis character will do, as the font
                // decides which one Qt uses.
                EXPECT_TRUE(lines[i].endsWith(QStringLiteral("...")) || lines[i].endsWith(QChar(0x2026))) << lines[i].toStdString();
                EXPECT_LE(metrics.horizontalAdvance(lines[i]), width);
            } else {
                EXPECT_EQ(lines[i], c.expected[i]);
            }
        }
    }
}

} // namespace

namespace {

// A row's value is measured only as far as the row can show it: the same ellipsis as the whole text gives, for
// a short text, a long one and one of 300 000 units.
TEST(ValueRowElideTest, ALongValueEndsInTheEllipsisTheWholeTextGives)
{
    TestSupport::EnsureQtApplication();
    const QFont font(QStringLiteral("DejaVu Sans"), 9);
    const QFontMetrics metrics(font);
    // 600 times five units make 3000, much more than fits into 1000 pixels, with spaces where a
    // cut may fall. The run of 300 000 equal letters has none.
    const std::u16string words = [] {
        std::u16string text;
        for (int i = 0; i < 600; ++i)
            text += u"word ";
        return text;
    }();
    for (const std::u16string& text : {std::u16string(u"short"), words, std::u16string(300000, u'x')}) {
        // Width 0 covers a column with no room left. The short word meets both sides of the rule,
        // cut in the narrow case and whole in the wide ones.
        for (const int width : {0, 40, 200, 1000}) {
            SCOPED_TRACE(std::to_string(text.size()) + " units in " + std::to_string(width));
            // Qt's own result for the complete text is the reference, so measuring less of it may
            // save time but must not move the cut by a single character.
            EXPECT_EQ(PG::ElideToRow(metrics, Drawing::StringBuffer(text), width),
                      metrics.elidedText(QString::fromStdU16String(text), Qt::ElideRight, width));
        }
    }
}

} // namespace
