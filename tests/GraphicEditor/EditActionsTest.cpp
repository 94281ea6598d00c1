/*
 * Runs the undoable edits of a drawing, such as delete, cut, turn, flip, key move, text and
 * placement, against a small fixed drawing and checks what they leave behind. Most tests hand an
 * action to the history, which carries it out, then walk back and forth with undo and redo and
 * compare text snapshots, so that the last digit of a coordinate counts. A few call the action's
 * own Redo to look at geometry alone, and others expect a broken invariant, which arrives as an
 * exception. Drawing and history belong to the fixture and are new for each test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DrawingLib/Bindings/RangeFormulaBinding.h"
#include "DrawingLib/Elements/Ellipse.h"
#include "DrawingLib/Elements/Line.h"
#include "DrawingLib/Elements/PolyLine.h"
#include "DrawingLib/PropertyDescriptors/MissingValuePropertyDescriptor.h"
#include "EditActions/CutElementsEA.h"
#include "EditActions/EditActions.h"
#include "EditActions/FlipElementsEA.h"
#include "EditActions/PlaceElementsEA.h"
#include "EditActions/RotateElementsEA.h"
#include "EditActions/SetTextEA.h"
#include "EditingFixture.h"
#include "UndoRedo.h"
#include "support/FatalErrors.h"
#include "support/VirtualKeyCodes.h"

using namespace Drawing;
using namespace TestSupport::VirtualKeyCodes;

namespace {

using Pointers = std::vector<Element*>;

// Five rectangles side by side in the root, each 20 x 10, at x = 0, 30, 60, 90, 120; then a line, an arc and
// a polyline whose coordinates float arithmetic does not give back exactly.
class EditActionsTest : public TestSupport::EditingFixture {
protected:
    // The root's children are the rectangles at 0 to 4, the line at 5, the arc at 6 and the
    // polyline at 7. The tests count on these eight: a child added here changes the expected
    // counts, such as the 6 left after a cut of two.
    EditActionsTest()
    {
        for (int i = 0; i < 5; ++i)
            rectangles.push_back(AddRectangle(Root(), {30.0f * i, 10.0f * i, 20, 10}));
        line->SetEndPoints(0.1f, 0.7f, 33.3f, 12.9f);
        Root()->AppendChild(line.Get());
        arc->SetCenterX(17.3f);
        arc->SetCenterY(5.1f);
        arc->SetRadiusX(3.3f);
        arc->SetArcBegin(12.7f);
        arc->SetArcLength(100.1f);
        Root()->AppendChild(arc.Get());
        polyLine->AddPoint(1.1f, 2.3f);
        polyLine->AddPoint(7.7f, 0.3f);
        polyLine->AddPoint(3.9f, 9.1f);
        Root()->AppendChild(polyLine.Get());
    }

    Pointers Curves() const { return {line.Get(), arc.Get(), polyLine.Get()}; }

    // Returns bare pointers in the order asked for, not in the drawing's order. They hold no
    // reference and the indices are not checked, so it must run before a test clears rectangles.
    Pointers Pick(std::initializer_list<int> indices) const
    {
        Pointers picked;
        for (int i : indices)
            picked.push_back(rectangles[static_cast<size_t>(i)].Get());
        return picked;
    }

    std::vector<RefCountedPtr<Rectangle>> rectangles;
    RefCountedPtr<Line> line = MakeRefCounted<Line>();
    RefCountedPtr<Ellipse> arc = MakeRefCounted<Ellipse>();
    RefCountedPtr<PolyLine> polyLine = MakeRefCounted<PolyLine>();
    RefCountedPtr<UndoRedoActionList> history = CreateUndoRedoActionList();
    std::vector<Pointers> copies; // what each cut put on the clipboard
};

// The action is built only when its turn comes, so it reads the drawing as the undo of the case
// before left it. All cases share one drawing and one history, and each has to end where it began.
struct RoundTripCase {
    const char* label;
    std::function<std::unique_ptr<UndoRedoAction>()> make;
};

TEST_F(EditActionsTest, UndoRestoresTheDrawingExactlyAndRedoRepeatsIt)
{
    // Selections in an order other than the children's, from the middle and the ends.
    const RoundTripCase cases[] = {
        {"delete 2 and 0", [this] { return std::make_unique<UndoRedoDeleteElements>(Pick({2, 0})); }},
        {"delete 4, 1, 3",
         [this] { return std::make_unique<UndoRedoDeleteElements>(Pick({4, 1, 3})); }},
        {"cut 2 and 1",
         [this] {
             return std::make_unique<UndoRedoCutElements>([this](const Pointers& e) { copies.push_back(e); },
                                                          Pick({2, 1}));
         }},
        {"turn one", [this] { return std::make_unique<RotateElements90>(Pick({3})); }},
        {"turn three", [this] { return std::make_unique<RotateElements90>(Pick({0, 2, 4})); }},
        {"flip vertically", [this] { return std::make_unique<FlipElementsVertical>(Pick({1, 4})); }},
        {"flip horizontally",
         [this] { return std::make_unique<FlipElementsHorizontal>(Pick({0, 3})); }},
        {"turn curves", [this] { return std::make_unique<RotateElements90>(Curves()); }},
        {"flip curves vertically", [this] { return std::make_unique<FlipElementsVertical>(Curves()); }},
        {"flip curves horizontally", [this] { return std::make_unique<FlipElementsHorizontal>(Curves()); }},
        {"delete curves and a rectangle", [this] {
             // The rectangle is picked last but stands before the curves in the drawing: index 1
             // behind 5, 6 and 7. The undo has to put each element back by its place in the
             // drawing, not by its place in the selection.
             Pointers picked = Curves();
             picked.push_back(rectangles[1].Get());
             return std::make_unique<UndoRedoDeleteElements>(picked);
         }},
        {"move by keys",
         [this] {
             return std::make_unique<KeyMoveAction>(StringBuffer::Formatted(u"Moved %d elements", 2), Pick({1, 2}),
                                                    VK_LEFT, -1.0f, 0.0f);
         }},
    };
    const std::string original = Snapshot();
    for (const RoundTripCase& c : cases) {
        SCOPED_TRACE(c.label);
        history->DoAndRecord(c.make());
        const std::string done = Snapshot();
        // Without this, an action that did nothing would pass every comparison below.
        EXPECT_NE(done, original);
        history->Undo();
        EXPECT_EQ(Snapshot(), original);
        history->Redo();
        EXPECT_EQ(Snapshot(), done);
        history->Undo();
        EXPECT_EQ(Snapshot(), original);
    }
}

// The redo must look for the element itself, not for the index it had at the first delete. With
// the new one at 0 there are nine children, bottom, 0, 1, 2, 3, 4 and the curves; a redo by index
// 3 would take away rectangle 2.
TEST_F(EditActionsTest, DeleteRemovesTheElementsAgainAfterOtherEditsMovedThem)
{
    history->DoAndRecord(std::make_unique<UndoRedoDeleteElements>(Pick({3})));
    history->Undo();
    // Another edit puts a new element at the bottom: 3 now stands at index 4.
    auto bottom = MakeRefCounted<Rectangle>();
    Root()->GetContainerElement().InsertChild(0, bottom.Get(), false);
    history->Redo();
    EXPECT_EQ(rectangles[3]->GetContainer(), nullptr);
    EXPECT_EQ(Root()->GetChildCount(), 8u);
    EXPECT_EQ(Root()->GetChild(4), rectangles[4].Get());
}

// Elements of thousands of containers deleted together come back into their containers with each entry looked at
// once: each container looked through all of them for its own.
TEST_F(EditActionsTest, ElementsOfThousandsOfContainersComeBackAtAStepEach)
{
    constexpr size_t count = 2000;
    std::vector<RefCountedPtr<Panel>> panels;
    Pointers inner;
    for (size_t i = 0; i < count; ++i) {
        panels.push_back(Add<Panel>(Root(), {float(i % 50 * 10), float(i / 50 * 10), 8, 8}));
        inner.push_back(AddRectangle(panels.back().Get(), {1, 1, 4, 4}).Get());
    }
    const std::string before = Snapshot();
    history->DoAndRecord(std::make_unique<UndoRedoDeleteElements>(inner));
    // The counter is not reset, so the difference around the undo is what matters. Two steps an
    // element allow 4000, while a search of all entries by each container would take about 2000 x
    // 2000 = 4,000,000.
    const uint64_t work = GetRestoreWorkOnThisThread();
    history->Undo();
    EXPECT_LE(GetRestoreWorkOnThisThread() - work, 2 * count);
    // Compared inside EXPECT_TRUE so that a failure does not print two snapshots of thousands of
    // elements.
    EXPECT_TRUE(Snapshot() == before);
    EXPECT_EQ(inner.back()->GetContainer(), panels.back().Get());
}

// The do and the redo each hand the elements over and the undo does not, hence two entries. Both
// keep the order {3, 1}, although 1 comes before 3 in the drawing.
TEST_F(EditActionsTest, CutCopiesOnEveryRedoInSelectionOrder)
{
    history->DoAndRecord(std::make_unique<UndoRedoCutElements>([&](const Pointers& e) { copies.push_back(e); },
                                                            Pick({3, 1})));
    history->Undo();
    history->Redo();
    EXPECT_EQ(copies, (std::vector<Pointers>{Pick({3, 1}), Pick({3, 1})}));
    EXPECT_EQ(Root()->GetChildCount(), 6u);
}

// Constructing the action is enough: rectangle 0 is in the root and inner is in the panel. The
// expected text is the asserted expression with its spacing, so rewording that condition makes
// this test fail.
TEST_F(EditActionsTest, CutRequiresOneCommonContainer)
{
    auto panel = Add<Panel>(Root(), {0, 0, 100, 100});
    auto inner = AddRectangle(panel.Get());
    EXPECT_BROKEN_INVARIANT(UndoRedoCutElements([](const Pointers&) {}, Pointers{rectangles[0].Get(), inner.Get()}),
                            u"all_of (elements.cbegin(), elements.cend(), [=](auto& e) { return e->GetContainer() == "
                            u"_container; })");
}

struct ReportCase {
    const char* label;
    std::function<void()> breakInvariant;
    const char16_t* expression;
    const char16_t* source;
    int32_t line;
};

// The reports of these actions name the source and line they always have, wherever the code lives now.
TEST_F(EditActionsTest, BrokenInvariantsReportTheirExpressionSourceAndLine)
{
    const ReportCase cases[] = {
        {"a text set on an element without text",
         [this] { UndoRedoSetText(rectangles[0].Get(), StringBuffer(u"a"), StringBuffer(u"b")); },
         u"element->GetTextPD() != nullptr", u"ViewStates\\EditTextVS", 42},
        {"a free turn of an element that cannot turn freely",
         [this] { FreeRotateElements(u"Rotate Elements", {0, 0}, 30, Pick({1})).Redo(); },
         u"e->CanRotate()", u"ViewStates\\RotationVS", 47},
        {"undoing a placement whose element left the container",
         [this] {
             // The element is removed behind the action's back. The undo then no longer finds it
             // in the root and ends at a check that always fails, which is why the reported
             // expression is just false.
             auto placed = MakeRefCounted<Rectangle>();
             UndoRedoPlaceElements place(u"Paste elements", Root(), {placed});
             place.Redo();
             Root()->RemoveChildElement(placed.Get());
             place.Undo();
         },
         u"false", u"Elements\\ContainerElement", 72},
    };
    for (const ReportCase& c : cases) {
        SCOPED_TRACE(c.label);
        try {
            c.breakInvariant();
            // Reached only when nothing was thrown; it records the failure and lets the remaining
            // cases run.
            ADD_FAILURE() << "expected a broken invariant";
        } catch (const TestSupport::BrokenInvariant& e) {
            EXPECT_EQ(e.expression, std::u16string(c.expression));
            EXPECT_EQ(e.source, std::u16string(c.source));
            EXPECT_EQ(e.line, c.line);
        }
    }
}

TEST_F(EditActionsTest, FlipMirrorsAboutTheMeanOfTheCentres)
{
    // Centres at x = 10 and x = 40: the axis is x = 25.
    FlipElementsHorizontal flip(Pick({0, 1}));
    // The two trade places: 10 goes to 2 x 25 - 10 = 40 and 40 goes to 10. Flipped about its own
    // centre, each would stay where it is.
    flip.Redo();
    EXPECT_FLOAT_EQ(rectangles[0]->GetCenter().x, 40);
    EXPECT_FLOAT_EQ(rectangles[1]->GetCenter().x, 10);
}

// Rectangle 2 is at (60, 20) and 20 x 10, so its centre is (70, 25). After a quarter turn it is 10
// x 20, and its corner has to go to (65, 15) to keep that centre. The width shows that it turned
// at all.
TEST_F(EditActionsTest, ATurnOfOneElementKeepsItsCentre)
{
    RotateElements90 turn(Pick({2}));
    const PointF centre = rectangles[2]->GetCenter();
    turn.Redo();
    EXPECT_FLOAT_EQ(rectangles[2]->GetCenter().x, centre.x);
    EXPECT_FLOAT_EQ(rectangles[2]->GetCenter().y, centre.y);
    EXPECT_FLOAT_EQ(rectangles[2]->GetWidth(), 10);
}

TEST_F(EditActionsTest, AMergedKeyMoveUndoesInOneStep)
{
    history->DoAndRecord(
        std::make_unique<KeyMoveAction>(StringBuffer(u"Moved 1 elements"), Pick({0}), VK_RIGHT, 1.0f, 0.0f));
    for (int press = 0; press < 2; ++press) {
        auto* last = static_cast<KeyMoveAction*>(history->Last());
        // This only brings the recorded step up to date; the next line moves the element. If both
        // moved it, x would end at 5 instead of 3.
        last->AddOffset(1, 0);
        rectangles[0]->SetLocation(rectangles[0]->GetX() + 1, rectangles[0]->GetY());
    }
    EXPECT_FLOAT_EQ(rectangles[0]->GetX(), 3);
    history->Undo();
    EXPECT_FLOAT_EQ(rectangles[0]->GetX(), 0);
    EXPECT_FALSE(history->CanUndo());
}

TEST_F(EditActionsTest, ActionsHoldTheElementsTheyName)
{
    // A bare pointer: once the fixture's references are cleared, the delete action alone keeps
    // this element alive, and the pointer is valid only as long as the history keeps that action.
    Rectangle* third = rectangles[2].Get();
    history->DoAndRecord(std::make_unique<UndoRedoDeleteElements>(Pick({2})));
    history->DoAndRecord(std::make_unique<RotateElements90>(Pick({1})));
    rectangles.clear();
    // The drawing no longer holds the deleted element; the action does.
    EXPECT_EQ(third->GetRefCount(), 1u);
    history->Undo();
    history->Undo();
    EXPECT_EQ(third->GetContainer(), Root());
}

TEST_F(EditActionsTest, DeletingAMissingPropertyTakesItsBindingAlong)
{
    auto rectangle = rectangles[0];
    auto* missing = new MissingValuePropertyDescriptor(u"Gone", StringBuffer(u"1"));
    rectangle->AddMissingPropertyDescriptor(missing);
    auto other = MakeRefCounted<RangeFormulaBinding>();
    other->SetTargetPropertyName(StringBuffer(u"X"));
    // Both bindings go in at index 0, which gives the order Gone, X. The delete has to take Gone
    // and leave X, and the undo appends, which gives X, Gone.
    rectangle->InsertBinding(0, other.Get());
    auto binding = MakeRefCounted<RangeFormulaBinding>();
    binding->SetTargetPropertyName(StringBuffer(u"Gone"));
    rectangle->InsertBinding(0, binding.Get());

    history->DoAndRecord(std::make_unique<UndoRedoDeleteMissingProperty>(rectangle.Get(), missing, binding.Get()));
    EXPECT_EQ(rectangle->GetPropertyDescriptor(u"Gone"), nullptr);
    EXPECT_EQ(rectangle->GetBindingCount(), 1u);
    history->Undo();
    EXPECT_EQ(rectangle->GetPropertyDescriptor(u"Gone"), missing);
    ASSERT_EQ(rectangle->GetBindingCount(), 2u);
    EXPECT_EQ(rectangle->GetBinding(1), binding.Get()); // appended as the last
    // Dropped while deleted: the action frees the descriptor it was handed back (the leak check sees it).
    history->Redo();
    history->Clear();
}

} // namespace
