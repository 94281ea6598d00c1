#include "Journeys/JourneyFixture.h"
#include "Journeys/KnownFaults.h"

#include <set>
#include <string>
#include <vector>

#include <QImage>

#include "DrawingLib/Elements/Element.h"
#include "DrawingLib/Elements/IContainer.h"
#include "DrawingLib/Elements/RootElement.h"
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
        if (notPlaced.count(name) == 0)
            EXPECT_EQ(present.count(name), 1u) << "the sample has no " << Drawing::Utf16ToUtf8(name);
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

} // namespace
} // namespace Journeys
