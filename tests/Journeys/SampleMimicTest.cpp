#include "Journeys/JourneyFixture.h"
#include "Journeys/KnownFaults.h"

#include "EditArea.h"
#include "Ribbon/QtRibbon.h"

#include <set>
#include <string>
#include <vector>

#include <QImage>
#include <QTest>

#include "DrawingLib/Bindings/BindableObject.h"
#include "DrawingLib/Bindings/Binding.h"
#include "DrawingLib/Elements/Element.h"
#include "DrawingLib/Elements/FloatingFrame.h"
#include "DrawingLib/Elements/Frame.h"
#include "DrawingLib/Elements/IContainer.h"
#include "DrawingLib/Elements/ListView.h"
#include "DrawingLib/Elements/RectangularElement.h"
#include "DrawingLib/Elements/ListViewColumn.h"
#include "DrawingLib/Elements/ListViewItem.h"
#include "DrawingLib/Elements/ListViewSubItem.h"
#include "DrawingLib/Elements/RootElement.h"
#include "DrawingLib/Elements/TextBox.h"
#include "DrawingLib/PropertyDescriptors/ObjectCollectionPropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/ValuePropertyDescriptor.h"
#include "DrawingLib/ITextLayout.h"
#include "DrawingLib/Type.h"
#include "DrawingLib/Utf.h"

namespace Journeys {
namespace {

const char* const SampleMimic = "samples/fuel-oil-transfer.dorv";

// The type names of the element and of everything inside it, the children of panels, pages and maps included.
void CollectTypeNames(Drawing::Element* element, std::set<std::u16string>& names)
{
    names.insert(std::u16string(element->GetType().GetTypeName()));
    Drawing::IContainer* container = element->AsContainer();
    if (container == nullptr)
        return;
    for (uint32_t index = 0; index < container->GetChildCount(); ++index)
        CollectTypeNames(container->GetChild(index), names);
}

// A bound property of an element or of one of its parts (a radar chart's points), with the text it shows.
struct BoundProperty {
    Drawing::BindableObject* object;
    std::u16string property;
    std::string where;
};

std::string TextOf(const BoundProperty& bound)
{
    Drawing::PropertyDescriptor* descriptor = bound.object->GetPropertyDescriptor(bound.property);
    if (descriptor == nullptr || descriptor->AsValuePD() == nullptr)
        return "(no such property)";
    Drawing::StringBuffer text;
    descriptor->AsValuePD()->GetValueText(bound.object, text);
    return text.ToUtf8();
}

void CollectBound(Drawing::Object* object, const std::string& where, std::vector<BoundProperty>& bound)
{
    auto* bindable = dynamic_cast<Drawing::BindableObject*>(object);
    if (bindable == nullptr)
        return;
    for (uint32_t i = 0; i < bindable->GetBindingCount(); ++i)
        bound.push_back({bindable, std::u16string(bindable->GetBinding(i)->GetTargetPropertyName().View()),
                         where + "." + bindable->GetBinding(i)->GetTargetPropertyName().ToUtf8()});
    if (Drawing::PropertyDescriptor* points = object->GetPropertyDescriptor(u"Points")) {
        if (Drawing::ObjectCollectionPropertyDescriptor* list = points->AsObjectCollectionPD())
            for (uint32_t i = 0; i < list->GetCount(object); ++i)
                CollectBound(list->GetItem(object, i), where + " point " + std::to_string(i), bound);
    }
    auto* element = dynamic_cast<Drawing::Element*>(object);
    // The faceplates that the frames show are bound too.
    if (auto* frame = dynamic_cast<Drawing::Frame*>(element); frame != nullptr && frame->GetInnerRootElement())
        CollectBound(frame->GetInnerRootElement(), where + "/" + frame->GetPath().ToUtf8(), bound);
    Drawing::IContainer* container = element != nullptr ? element->AsContainer() : nullptr;
    if (container == nullptr)
        return;
    for (uint32_t i = 0; i < container->GetChildCount(); ++i) {
        Drawing::Element* child = container->GetChild(i);
        CollectBound(child, where + "/" + Drawing::Utf16ToUtf8(child->GetType().GetTypeName()) + "#" +
                                std::to_string(i),
                     bound);
    }
}

void CollectLists(Drawing::Element* element, std::vector<Drawing::ListView*>& lists)
{
    if (auto* list = dynamic_cast<Drawing::ListView*>(element))
        lists.push_back(list);
    if (Drawing::IContainer* container = element->AsContainer())
        for (uint32_t i = 0; i < container->GetChildCount(); ++i)
            CollectLists(container->GetChild(i), lists);
}

// The text boxes of the drawing and of the drawings its frames show.
using PlacedTextBoxes = std::vector<std::pair<Drawing::TextBox*, std::string>>;

void CollectTextBoxes(Drawing::Element* element, const std::string& where, PlacedTextBoxes& boxes)
{
    if (auto* box = dynamic_cast<Drawing::TextBox*>(element))
        boxes.emplace_back(box, where);
    auto* frame = dynamic_cast<Drawing::Frame*>(element);
    if (frame != nullptr && frame->GetInnerRootElement() != nullptr)
        CollectTextBoxes(frame->GetInnerRootElement(), where + "/" + frame->GetPath().ToUtf8(), boxes);
    if (Drawing::IContainer* container = element->AsContainer())
        for (uint32_t i = 0; i < container->GetChildCount(); ++i)
            CollectTextBoxes(container->GetChild(i), where, boxes);
}

std::string NameOf(Drawing::ListView* list) { return Drawing::Utf16ToUtf8(list->GetType().GetTypeName()); }

std::string TextOf(Drawing::ITextLayout* layout) { return layout != nullptr ? layout->GetText().ToUtf8() : ""; }

// The button of the drawing's top level that shows the text.
Drawing::Element* ButtonLabelled(const std::vector<Drawing::Element*>& elements, std::u16string_view text)
{
    for (Drawing::Element* element : elements) {
        Drawing::PropertyDescriptor* label = element->GetPropertyDescriptor(u"Text");
        if (element->GetType().GetTypeName() != u"Button" || label == nullptr || label->AsValuePD() == nullptr)
            continue;
        Drawing::StringBuffer shown;
        label->AsValuePD()->GetValueText(element, shown);
        if (shown.View() == text)
            return element;
    }
    return nullptr;
}

std::string DialogTexts(const TestSupport::ScriptedDialogs& dialogs)
{
    std::string texts;
    for (const Platform::TaskDialogConfig& dialog : dialogs.TaskDialogs())
        texts += Drawing::Utf16ToUtf8(dialog.mainInstruction) + ": " + Drawing::Utf16ToUtf8(dialog.content) + "\n";
    for (const TestSupport::ScriptedDialogs::MessageBoxCall& box : dialogs.MessageBoxes())
        texts += Drawing::Utf16ToUtf8(box.text) + "\n";
    return texts;
}

class SampleMimicTest : public JourneyFixture {
protected:
    void SetUp() override
    {
        if (const auto fault = UnmendedFault(SourcePath(SampleMimic), JourneyStep::Close))
            GTEST_SKIP() << *fault;
        Open(SourcePath(SampleMimic));
        ASSERT_TRUE(HasWindow());
    }
};

TEST_F(SampleMimicTest, OpensWithoutAnyMessage)
{
    EXPECT_EQ(DialogTexts(dialogs), "");
    EXPECT_FALSE(IsModified());
}

// The sample is the journeys' main drawing: it shows every kind of element a user can place.
TEST_F(SampleMimicTest, HoldsEveryKindOfElement)
{
    std::set<std::u16string> present;
    CollectTypeNames(Root(), present);
    std::vector<const Drawing::Type*> kinds;
    Drawing::Element::StaticType.GetCreatableTypes(kinds);
    // The roots are the drawings themselves; the property table of the channel lists is registered under a
    // type name of its own but is no element a user places; pop-up frames live in a button's action.
    const std::set<std::u16string> notPlaced = {u"RootElement", u"FrameRootElement", u"ProjectRootElement",
                                                u"ChannelXXXListPDs", u"FloatingFrame"};
    for (const Drawing::Type* kind : kinds) {
        const std::u16string name(kind->GetTypeName());
        if (notPlaced.count(name) == 0) {
            EXPECT_EQ(present.count(name), 1u) << "the sample has no " << Drawing::Utf16ToUtf8(name);
        }
    }
}

TEST_F(SampleMimicTest, PlaysTheAlarmServersValues)
{
    const QImage designed = Screenshot();
    Start();
    WaitForDeliveries(3);
    EXPECT_TRUE(IsPlaying());
    EXPECT_NE(Screenshot(), designed) << "nothing on screen moved while playing";
    Stop();
    EXPECT_EQ(DialogTexts(dialogs), "");
}

// Every bound property of the sample shows a value of the alarm server's while it plays: each shows in
// design a text that no live value gives, so a changed text is a value received.
TEST_F(SampleMimicTest, EveryBoundElementReceivesAValue)
{
    std::vector<BoundProperty> bound;
    CollectBound(Root(), "root", bound);
    ASSERT_GT(bound.size(), 20u);
    std::vector<std::string> designed;
    for (const BoundProperty& b : bound)
        designed.push_back(TextOf(b));
    Start();
    WaitForDeliveries(3);
    // The walking channels step once a second, the clock ticks every second.
    Wait(2500);
    WaitForDeliveries(1);
    ASSERT_TRUE(IsPlaying());
    for (size_t i = 0; i < bound.size(); ++i)
        EXPECT_NE(TextOf(bound[i]), designed[i]) << bound[i].where << " kept its designed " << designed[i];

    // START P2 starts pump 2; ACKNOWLEDGE PRESSURE asks to acknowledge the discharge pressure's alarm, which
    // flashes, and the editor refuses it as the note beside the button says.
    const auto find = [&](const std::string& where) {
        for (const BoundProperty& b : bound)
            if (b.where == where)
                return b;
        ADD_FAILURE() << "no " << where;
        return bound.front();
    };
    const BoundProperty pump2 = find("root/Ellipse#28.FillColor");
    const BoundProperty pressure = find("root/TextBox#31.FlashState");
    EXPECT_EQ(TextOf(pump2), "Gray");
    EXPECT_EQ(TextOf(pressure), "Flashing");
    const auto button = [&](const char16_t* text) { return ButtonLabelled(TopLevelElements(), text); };
    Drawing::Element* start = button(u"START P2");
    Drawing::Element* acknowledge = button(u"ACKNOWLEDGE PRESSURE");
    ASSERT_NE(start, nullptr);
    ASSERT_NE(acknowledge, nullptr);
    Click(CentreOf(start));
    Click(CentreOf(acknowledge));
    WaitForDeliveries(2);
    Wait(1500);
    WaitForDeliveries(1);
    EXPECT_EQ(TextOf(pump2), "Green");
    Stop();
    EXPECT_EQ(DialogTexts(dialogs), "Alarms acknowledge Not implemented in KOVA\n");
}

// Every list of the sample while it plays: each title and each cell text keeps the cell's padding of 4 on either
// side inside its column, so no text runs into its neighbour or past the list's border.
TEST_F(SampleMimicTest, EveryListTextFitsItsColumn)
{
    std::vector<Drawing::ListView*> lists;
    CollectLists(Root(), lists);
    ASSERT_EQ(lists.size(), 9u);
    Start();
    WaitForDeliveries(3);
    Wait(1500);
    WaitForDeliveries(1);
    ASSERT_TRUE(IsPlaying());
    constexpr float padding = 4;
    for (Drawing::ListView* list : lists) {
        const auto& columns = list->GetColumns();
        for (const auto& column : columns) {
            Drawing::ITextLayout* title = column->GetHeaderLayout();
            if (title != nullptr) {
                EXPECT_LE(title->GetWidth() + 2 * padding, column->GetWidth())
                    << NameOf(list) << " title \"" << TextOf(title) << "\"";
            }
        }
        for (const auto& row : list->GetRowsInView()) {
            if (!row)
                continue;
            for (uint32_t i = 0; i < row->GetSubItemCount() && i < columns.size(); ++i) {
                Drawing::ITextLayout* text = row->GetSubItem(i)->textLayout.Get();
                if (text != nullptr && text->GetWidth() > 0) {
                    EXPECT_LE(text->GetWidth() + 2 * padding, columns[i]->GetWidth())
                        << NameOf(list) << " cell \"" << TextOf(text) << "\" under \""
                        << TextOf(columns[i]->GetHeaderLayout()) << "\"";
                }
            }
        }
    }
    Stop();
}

// No single-line text box of the sample or of its faceplates cuts what it shows while playing: the channel's
// description in the faceplate did.
TEST_F(SampleMimicTest, EveryTextBoxShowsItsWholeText)
{
    Start();
    WaitForDeliveries(3);
    Wait(1500);
    WaitForDeliveries(1);
    ASSERT_TRUE(IsPlaying());
    PlacedTextBoxes boxes;
    CollectTextBoxes(Root(), "sample", boxes);
    size_t inFrames = 0;
    for (const auto& [box, where] : boxes) {
        inFrames += where != "sample" ? 1 : 0;
        Drawing::ITextLayout* text = box->GetTextLayout();
        if (box->GetMultiline() || text == nullptr)
            continue;
        EXPECT_LE(text->GetWidth() + 2 * box->GetLeftRightPadding(), box->GetWidth())
            << where << ": \"" << TextOf(text) << "\"";
    }
    EXPECT_GE(inFrames, 10u) << "the faceplates' boxes were not reached";
    Stop();
}

// What the alarm server holds shows in the lists: every column of a list that has rows holds a text in at
// least one row, and the lists fed by the scenario have rows.
TEST_F(SampleMimicTest, ListsShowTheAlarmServersRecords)
{
    std::vector<Drawing::ListView*> lists;
    CollectLists(Root(), lists);
    Start();
    WaitForDeliveries(3);
    Wait(1500);
    WaitForDeliveries(1);
    ASSERT_TRUE(IsPlaying());
    for (Drawing::ListView* list : lists) {
        const auto& columns = list->GetColumns();
        std::vector<bool> filled(columns.size(), false);
        size_t rows = 0;
        for (const auto& row : list->GetRowsInView()) {
            if (!row)
                continue;
            ++rows;
            for (uint32_t i = 0; i < row->GetSubItemCount() && i < columns.size(); ++i) {
                Drawing::ITextLayout* text = row->GetSubItem(i)->textLayout.Get();
                if (text != nullptr && !text->GetText().View().empty())
                    filled[i] = true;
            }
        }
        if (rows == 0)
            continue;
        for (size_t i = 0; i < columns.size(); ++i)
            EXPECT_TRUE(filled[i]) << NameOf(list) << " column \"" << TextOf(columns[i]->GetHeaderLayout())
                                   << "\" is empty in every row";
    }
    Stop();
}

// A press while playing selects the element under the pointer, as in editing; a pop-up that the drawing opened
// covers what lies beneath it, so its Close button selects nothing under it, and after Stop no ribbon tab of a
// selection shows.
TEST_F(SampleMimicTest, APressOnAPopUpSelectsNothingBeneathIt)
{
    Drawing::Element* opener = ButtonLabelled(TopLevelElements(), u"PUMP 1 FACEPLATE...");
    auto* beneath = dynamic_cast<Drawing::RectangularElement*>(ButtonLabelled(TopLevelElements(), u"START P2"));
    ASSERT_TRUE(opener != nullptr && beneath != nullptr);
    Start();
    WaitForDeliveries(1);
    Click(CentreOf(opener));
    ASSERT_EQ(Selected(), std::vector<Drawing::Element*>{opener}) << "a press while playing selects what it hits";
    const std::vector<Drawing::FloatingFrame*> shown = Canvas().GetFloatingFrames();
    ASSERT_EQ(shown.size(), 1u) << "the faceplate did not open";
    // It grows out of its button first.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.front()->GetBounds().width == 300; }, 60000));
    // The pop-up's Close button, at the bottom right of the faceplate, lies over START P2.
    const Drawing::Rect popUp = shown.front()->GetBounds();
    const QPoint close = PixelOf(popUp.x + popUp.width - 48, popUp.y + popUp.height - 20);
    const Drawing::Rect under = beneath->GetBounds();
    const Drawing::PointF closeInDrawing{popUp.x + popUp.width - 48, popUp.y + popUp.height - 20};
    ASSERT_TRUE(closeInDrawing.x >= under.x && closeInDrawing.x < under.x + under.width &&
                closeInDrawing.y >= under.y && closeInDrawing.y < under.y + under.height)
        << "the fixture moved: Close no longer lies over START P2 ";
    Click(close);
    EXPECT_TRUE(Canvas().GetFloatingFrames().empty()) << "Close did not close the faceplate";
    EXPECT_TRUE(Selected().empty()) << "the press on the pop-up selected what lies beneath it";
    Stop();
    const int tab = Ribbon().FindTab(ContainerTab);
    ASSERT_GE(tab, 0);
    EXPECT_FALSE(Ribbon().GetTabs()->isTabVisible(tab)) << "the Container tab stays after Stop";
}

} // namespace
} // namespace Journeys
