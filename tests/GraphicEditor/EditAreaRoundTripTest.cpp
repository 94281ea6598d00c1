// Every editing operation a user runs on many elements at once (Delete, Cut, a paste placed, a drag of a few, of
// all and into a panel, the arrow keys, a drag cut short with Escape) leaves the saved bytes as they were after
// its undo, and as it left them after its redo, on a drawing at fractional coordinates with several kinds of
// element and containers inside containers.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "DrawingLib/Elements/Element.h"
#include "DrawingLib/Elements/IContainer.h"
#include "GraphicEditor/EditAreaPointerFixture.h"
#include "DrawingD2D/VirtualKeys.h"
#include "ViewStates/MouseButtons.h"
#include "support/ObjectXml.h"
#include "support/VirtualKeyCodes.h"

using namespace Drawing;
using namespace Drawing::Windows;
using namespace TestSupport::VirtualKeyCodes;

namespace {

// The children of fractional-points.dorv: a rectangle, an ellipse, two lines, a polyline, a Bézier, a button and a
// text at fractional places; an unlocked panel holding a rectangle, a line and a locked panel with a polyline; a
// closed polyline last.
constexpr uint32_t FirstRectangle = 0, Ellipse = 1, FirstLine = 2, SecondLine = 3, OpenPolyline = 4, Curve = 5,
                   OuterPanel = 8, ClosedPolyline = 9;

class EditAreaRoundTripFixture : public TestSupport::EditAreaPointerFixture {
public:
    // The bytes a save writes.
    std::string Saved()
    {
        return TestSupport::WriteProjectDocument(
            Root(), StringBuffer::FromUtf8((dir.path() + "/drawing.dorv").toStdString()));
    }
    void Key(uint32_t key, uint32_t held = 0) { Area().OnKeyDownCommand(key, held); }
    void Select(const std::vector<uint32_t>& indices)
    {
        std::vector<Element*> elements;
        for (const uint32_t i : indices)
            elements.push_back(Child(i));
        selection->SetElements(elements);
    }
    void SelectAll() { Key('A', ControlKeyFlag); }
    void SelectFew() { Select({FirstRectangle, FirstLine, OpenPolyline, Curve, OuterPanel, ClosedPolyline}); }
    // Pressed at the centre of the child of the root, moved by the distance in three steps and released.
    void DragChild(uint32_t index, PointF by, uint32_t held = 0)
    {
        const PointF from = Child(index)->GetCenter();
        Press(from.x, from.y, held);
        for (int step = 1; step <= 3; ++step)
            MoveTo(from.x + by.x * float(step) / 3, from.y + by.y * float(step) / 3, LeftButtonHeldFlag | held);
        Release(from.x + by.x, from.y + by.y, held);
    }
    using EditAreaPointerFixture::Child;
    using EditAreaPointerFixture::MoveTo;
    using EditAreaPointerFixture::Press;
    using EditAreaPointerFixture::Release;

protected:
    void SetUp() override { Open(TestSupport::ReadFileBytes(KOVA_FIXTURES_DIR "/drawings/fractional-points.dorv")); }
};

struct Operation {
    const char* name;
    std::function<void(EditAreaRoundTripFixture&)> select;
    std::function<void(EditAreaRoundTripFixture&)> operate;
    // Whether it records a step that changes the drawing; otherwise it leaves the drawing and the history.
    bool changes = true;
};

const Operation operations[] = {
    {"DeleteOfAFew", &EditAreaRoundTripFixture::SelectFew, [](auto& t) { t.Key(VK_DELETE); }},
    {"DeleteOfAll", &EditAreaRoundTripFixture::SelectAll, [](auto& t) { t.Key(VK_DELETE); }},
    {"CutOfAFew", &EditAreaRoundTripFixture::SelectFew, [](auto& t) { t.Key('X', ControlKeyFlag); }},
    {"CutOfAll", &EditAreaRoundTripFixture::SelectAll, [](auto& t) { t.Key('X', ControlKeyFlag); }},
    {"APasteOfAFewPlaced", &EditAreaRoundTripFixture::SelectFew,
     [](auto& t) {
         t.Key('C', ControlKeyFlag);
         t.Key('V', ControlKeyFlag);
         t.MoveTo(333.3f, 211.7f, 0);
         t.Press(333.3f, 211.7f);
         t.Release(333.3f, 211.7f);
     }},
    {"ADragOfAFew", &EditAreaRoundTripFixture::SelectFew,
     [](auto& t) { t.DragChild(FirstRectangle, {37.3f, 21.9f}); }},
    {"ADragOfALineAndACurve", [](auto& t) { t.Select({Curve, FirstLine}); },
     [](auto& t) { t.DragChild(FirstLine, {-23.7f, 41.3f}); }},
    {"ADragOfAll", &EditAreaRoundTripFixture::SelectAll, [](auto& t) { t.DragChild(Ellipse, {13.1f, 17.7f}); }},
    {"ADragOfAllWithAlt", &EditAreaRoundTripFixture::SelectAll,
     [](auto& t) { t.DragChild(Ellipse, {13.1f, 17.7f}, AltKeyFlag); }},
    {"ADragOfAFewIntoThePanel", [](auto& t) { t.Select({SecondLine, OpenPolyline, Curve}); },
     [](auto& t) {
         const PointF from = t.Child(SecondLine)->GetCenter();
         t.DragChild(SecondLine, {190.3f - from.x, 180.9f - from.y});
     }},
    {"ArrowKeysOnAFew", &EditAreaRoundTripFixture::SelectFew,
     [](auto& t) {
         t.Key(VK_RIGHT);
         t.Key(VK_RIGHT);
         t.Key(VK_DOWN);
     }},
    {"AltArrowKeysOnAll", &EditAreaRoundTripFixture::SelectAll,
     [](auto& t) {
         t.Key(VK_LEFT, AltKeyFlag);
         t.Key(VK_UP, AltKeyFlag);
     }},
    {"ADragOfAFewCutShortWithEscape", &EditAreaRoundTripFixture::SelectFew,
     [](auto& t) {
         const PointF from = t.Child(ClosedPolyline)->GetCenter();
         t.Press(from.x, from.y);
         t.MoveTo(from.x - 31.7f, from.y - 23.3f);
         t.MoveTo(from.x - 61.1f, from.y - 47.9f);
         t.Key(VK_ESCAPE);
         t.Release(from.x - 61.1f, from.y - 47.9f);
     },
     false},
};

void PrintTo(const Operation& operation, std::ostream* out)
{
    *out << operation.name;
}

class EditAreaRoundTripTest : public EditAreaRoundTripFixture, public testing::WithParamInterface<Operation> {};

TEST_P(EditAreaRoundTripTest, UndoAndRedoGiveBackTheSavedBytes)
{
    const Operation& operation = GetParam();
    const std::string before = Saved();
    operation.select(*this);
    ASSERT_EQ(Saved(), before) << "selecting";
    const uint32_t steps = history->GetCurrentIndex();
    operation.operate(*this);
    const std::string after = Saved();
    if (!operation.changes) {
        EXPECT_EQ(history->GetCurrentIndex(), steps);
        EXPECT_EQ(after, before);
        return;
    }
    ASSERT_GT(history->GetCurrentIndex(), steps) << "no step recorded";
    ASSERT_NE(after, before) << "the drawing did not change";
    for (int round = 0; round < 2; ++round) {
        while (history->GetCurrentIndex() > steps)
            history->Undo();
        EXPECT_EQ(Saved(), before) << "undone, round " << round;
        while (history->CanRedo())
            history->Redo();
        EXPECT_EQ(Saved(), after) << "redone, round " << round;
    }
}

INSTANTIATE_TEST_SUITE_P(Operations, EditAreaRoundTripTest, testing::ValuesIn(operations),
                         [](const testing::TestParamInfo<Operation>& info) { return std::string(info.param.name); });

} // namespace
