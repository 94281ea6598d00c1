/*
 * Checks how the editor's variables are read from the collection file, looked up by name, offered
 * for a binding and replaced on a reload. The fixture keeps the file in an in-memory table and
 * ties a binding to the FillColor of a rectangle, so that compatibility is judged against a real
 * colour property. Manager() builds the manager on first use from whatever the table then holds;
 * Reload swaps the text and makes the manager read it again. The number of converter tests is read
 * as a difference of a running count, which shows how much work a listing does.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "DrawingD2D/QtTestApplication.h"
#include "DrawingD2D/WindowsBindings/VariableBinding.h"
#include "DrawingLib/Elements/Rectangle.h"
#include "EditorVariableManager.h"
#include "support/FakeApplication.h"
#include "support/ObjectXml.h"
#include "support/RecordingVariableAccessor.h"

using Drawing::RefCountedPtr;
using Drawing::StringBuffer;
using Drawing::Windows::EditorVariableManager;

namespace {

constexpr char16_t CollectionPath[] = u"/mimics/VariableCollection.xml";

std::string CollectionFile(const std::string& entries)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<VariableCollection>\r\n\t<Variables>\r\n" + entries +
           "\t</Variables>\r\n</VariableCollection>\r\n";
}

// The type becomes the element's name and so picks the variable class; a name with no such class
// makes an entry that the manager cannot load.
std::string Entry(const char* type, const char* name)
{
    return std::string("\t\t<") + type + " Name=\"" + name + "\"/>\r\n";
}

std::vector<std::string> Names(const std::vector<RefCountedPtr<Drawing::IVariable>>& variables)
{
    std::vector<std::string> names;
    for (const auto& variable : variables)
        names.push_back(variable->GetName().ToUtf8());
    return names;
}

// The variables of the fixture mimics folder: Speed (float), Operator (text), Alarm (bool), speed and
// Setpoint (float).
class EditorVariableManagerTest : public testing::Test {
protected:
    EditorVariableManagerTest()
    {
        TestSupport::EnsureQtApplication();
        files.files[CollectionPath] =
            TestSupport::ReadFileBytes(std::string(KOVA_FIXTURES_DIR "/mimics/VariableCollection.xml"));
        // The target property is what compatibility is judged by: with FillColor, a variable is
        // listed only if a converter can turn its value into a colour.
        fillBinding->SetTargetPropertyName(StringBuffer(u"FillColor"));
        rectangle->InsertBinding(0, fillBinding.Get());
    }
    // Takes the binding off while both objects are still alive; the members are released only
    // after this body, fillBinding before rectangle.
    ~EditorVariableManagerTest() override { rectangle->RemoveBinding(fillBinding.Get()); }

    EditorVariableManager& Manager()
    {
        if (!manager)
            manager = std::make_unique<EditorVariableManager>(accessor, files, StringBuffer(CollectionPath));
        return *manager;
    }
    void Reload(const std::string& text)
    {
        files.files[CollectionPath] = text;
        Manager().Reload(StringBuffer(CollectionPath));
    }
    // The converter instances one listing for the colour binding made.
    uint32_t ConverterTestsOfOneListing()
    {
        // The manager's count keeps running over listings, so only the difference tells what this
        // one cost. Manager() is called first, which keeps its construction out of the figure.
        const uint32_t before = Manager().GetConverterTestCount();
        Manager().GetCompatibleVariables(fillBinding.Get());
        return Manager().GetConverterTestCount() - before;
    }

    TestSupport::FakeApplication files;
    TestSupport::RecordingVariableAccessor accessor;
    RefCountedPtr<Drawing::Rectangle> rectangle = Drawing::MakeRefCounted<Drawing::Rectangle>();
    RefCountedPtr<Drawing::Windows::VariableBinding> fillBinding =
        Drawing::MakeRefCounted<Drawing::Windows::VariableBinding>();
    std::unique_ptr<EditorVariableManager> manager;
};

TEST_F(EditorVariableManagerTest, LookUpTellsNamesApartByCase)
{
    struct Case {
        const char16_t* name;
        const char* found; // the default value text of the variable found; null: none
    };
    // Speed and speed are two variables, told apart by their defaults 0 and 1. SPEED matches
    // neither, so a look-up that ignored case would wrongly find one of them.
    const Case cases[] = {{u"Speed", "0"}, {u"speed", "1"}, {u"SPEED", nullptr}, {u"Setpoint", "12.5"}, {u"", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(StringBuffer(c.name).ToUtf8());
        RefCountedPtr<Drawing::IVariable> variable = Manager().FindVariable(c.name);
        // Compares pointers: both look-ups must give the very same object, or both null.
        EXPECT_EQ(Manager().FindVariableByName(StringBuffer(c.name)), variable.Get());
        if (c.found == nullptr) {
            EXPECT_EQ(variable, nullptr);
            continue;
        }
        ASSERT_NE(variable, nullptr);
        EXPECT_EQ(variable->GetName(), c.name);
        StringBuffer value;
        variable->GetDefaultValueText(value);
        EXPECT_EQ(value.ToUtf8(), c.found);
    }
}

TEST_F(EditorVariableManagerTest, ListsEveryVariableWithoutABindingAndForAColourOnlyThoseAConverterTakes)
{
    EXPECT_EQ(Names(Manager().GetCompatibleVariables(nullptr)),
              (std::vector<std::string>{"Speed", "Operator", "Alarm", "speed", "Setpoint"}));
    // No variable writes a colour directly: a bool goes through its converter, a text has none. Whether a
    // float does depends on the converters the suite registers, but then every float does.
    const std::vector<std::string> listed = Names(Manager().GetCompatibleVariables(fillBinding.Get()));
    // Speed stands for all the floats. If it is listed, speed and Setpoint must be too; if not,
    // Alarm alone is left. Operator, a text, is in neither list.
    const bool floats = std::find(listed.begin(), listed.end(), "Speed") != listed.end();
    EXPECT_EQ(listed, floats ? (std::vector<std::string>{"Speed", "Alarm", "speed", "Setpoint"})
                             : (std::vector<std::string>{"Alarm"}));
    std::vector<RefCountedPtr<Drawing::IVariable>> offered;
    Manager().GetVariablesForBinding(offered, fillBinding.Get());
    EXPECT_EQ(Names(offered), listed);
}

TEST_F(EditorVariableManagerTest, AKindFoundCompatibleIsNotTestedAgainButAnIncompatibleOneIs)
{
    // For a colour: the second and third bool are taken without a converter test.
    Reload(CollectionFile(Entry("BoolVariable", "A")));
    const uint32_t oneBool = ConverterTestsOfOneListing();
    // Without this, a listing that tested nothing would pass the comparison below as 0 against 0.
    EXPECT_GT(oneBool, 0u);
    Reload(CollectionFile(Entry("BoolVariable", "A") + Entry("BoolVariable", "B") + Entry("BoolVariable", "C")));
    // B and C add nothing to the cost of A. The count is oneBool again and not 0, so what was
    // found compatible before the reload is not carried over it.
    EXPECT_EQ(ConverterTestsOfOneListing(), oneBool);
    EXPECT_EQ(Manager().GetCompatibleVariables(fillBinding.Get()).size(), 3u);

    // Each text is tried against every converter again.
    Reload(CollectionFile(Entry("StringVariable", "T")));
    const uint32_t oneText = ConverterTestsOfOneListing();
    EXPECT_GT(oneText, 0u);
    EXPECT_TRUE(Manager().GetCompatibleVariables(fillBinding.Get()).empty());
    Reload(CollectionFile(Entry("StringVariable", "T") + Entry("StringVariable", "U")));
    // T and U cost oneText each, as a failed kind is not remembered within the listing.
    EXPECT_EQ(ConverterTestsOfOneListing(), 2 * oneText);
}

TEST_F(EditorVariableManagerTest, AReloadThatCannotReadOrParseKeepsTheVariables)
{
    const std::string whole = files.files[CollectionPath];
    struct Case {
        const char* label;
        std::string text;
        bool present;
    };
    // The unknown class sits in a well-formed file with the right root. Its entry is not merely
    // skipped, which would leave an empty list: the whole file is refused and the five old
    // variables stay.
    const Case cases[] = {
        {"caught half-written", whole.substr(0, whole.size() - 30), true},
        {"empty", "", true},
        {"another root", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<SymbolDefinition/>\r\n", true},
        {"an unknown variable class", CollectionFile(Entry("CoffeeVariable", "Cup")), true},
        {"gone", "", false},
    };
    // Builds the manager from the good file. Left to the loop, it would first be built from the
    // half-written text and have no variables to keep.
    Manager();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        if (c.present)
            files.files[CollectionPath] = c.text;
        else
            files.files.erase(CollectionPath);
        EXPECT_NO_THROW(Manager().Reload(StringBuffer(CollectionPath)));
        EXPECT_EQ(Names(Manager().GetCompatibleVariables(nullptr)).size(), 5u);
    }
}

TEST_F(EditorVariableManagerTest, AReloadTakesTheNewVariablesAndFreesNothingADialogStillHolds)
{
    // What a variable dialog holds while the file changes.
    const std::vector<RefCountedPtr<Drawing::IVariable>> held = Manager().GetCompatibleVariables(nullptr);
    const RefCountedPtr<Drawing::IVariable> speed = Manager().FindVariable(u"Speed");
    Reload(CollectionFile(Entry("BoolVariable", "Door")));
    EXPECT_EQ(Names(Manager().GetCompatibleVariables(nullptr)), (std::vector<std::string>{"Door"}));
    EXPECT_EQ(Manager().FindVariable(u"Speed"), nullptr);
    EXPECT_EQ(Names(held), (std::vector<std::string>{"Speed", "Operator", "Alarm", "speed", "Setpoint"}));
    // speed and held[0] are both the old Speed, taken by look-up and by listing; reading them
    // after the reload shows that both still work.
    EXPECT_EQ(speed->GetValueType(), held[0]->GetValueType());
}

} // namespace
