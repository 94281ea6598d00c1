/*
 * Reads a variable collection from XML, writes it back, and checks what survives the trip and what
 * is reported on the way. ReadCollection fills a collection made by the caller's side, because the
 * reader cannot create one itself. Values that a variable refuses turn into load messages and
 * reading goes on, whereas an element whose class has no factory ends the read with an
 * XmlReadError. Insertion and removal are checked through the change notifications they send.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DrawingLib/RefCountedPtr.h"
#include "DrawingLib/Variables/SystemVariable.h"
#include "DrawingLib/Variables/TypedVariable.h"
#include "DrawingLib/Variables/VariableCollection.h"
#include "DrawingLib/Xml/XmlObjectReader.h"
#include "DrawingLib/Xml/XmlReadError.h"
#include "support/ObjectXml.h"
#include "support/PropertyChecks.h"

using namespace Drawing;

namespace {

// The collection has no factory: a file is read into an existing one.
RefCountedPtr<VariableCollection> ReadCollection(const std::string& bytes, std::vector<LoadMessage>* messages = nullptr)
{
    auto collection = MakeRefCounted<VariableCollection>();
    XmlObjectReader reader(bytes, StringBuffer(u"test"));
    // The declaration has to be consumed first, so that the next thing the reader meets is the
    // root element.
    reader.ReadXmlDeclaration(nullptr);
    reader.ReadNextObject(collection.Get());
    // The messages belong to the reader, which goes away on return, so they are copied out here.
    if (messages)
        *messages = reader.GetLoadMessages();
    return collection;
}

using TestSupport::Document;

// The directory macro must expand to a string literal, as it is joined with the path at compile
// time.
const std::string fixture = KOVA_FIXTURES_DIR "/variables/mimic-variables.xml";

} // namespace

TEST(VariableCollection, FileIsReadInOrderAndWrittenBackByteIdentical)
{
    const std::string original = TestSupport::ReadFileBytes(fixture);
    // Guards the comparison at the end, which would say nothing about an empty file.
    ASSERT_FALSE(original.empty());
    std::vector<LoadMessage> messages;
    RefCountedPtr<VariableCollection> collection = ReadCollection(original, &messages);
    EXPECT_TRUE(messages.empty());

    // Stops here if the count is wrong, because the checks below index positions 0 and 3.
    ASSERT_EQ(collection->GetVariableCount(), 5u);
    const MimicVariable* pump = collection->GetVariable(0);
    EXPECT_EQ(pump->GetType().GetTypeName(), u"BoolVariable");
    // The group number is padded to two digits: group 2 gives "02." and group 0 further down gives
    // "00.".
    EXPECT_EQ(pump->GetNameWithGroupNumber(), u"02.Pump1Running");
    EXPECT_EQ(pump->GetNameWithGroupName(), u"Engine.Pump1Running");
    EXPECT_TRUE(pump->IsRetain());
    EXPECT_FALSE(static_cast<const BoolVariable*>(pump)->GetDefaultValue());

    // Read through the chain SystemVariable, StringVariable, Variable.
    const auto* station = dynamic_cast<const SystemVariable*>(collection->GetVariable(3));
    ASSERT_NE(station, nullptr);
    // A system variable reports 3, not the 2 of its base StringVariable.
    EXPECT_EQ(station->GetValueType(), 3);
    EXPECT_EQ(station->GetGroupNumber(), 0u);
    EXPECT_EQ(station->GetNameWithGroupNumber(), u"00.Station");

    // A byte comparison also covers attribute order, indentation and line ends, and the absence of
    // properties left at their defaults.
    EXPECT_EQ(TestSupport::WriteObjectDocument(collection.Get()), original);
}

TEST(VariableCollection, TheCurrentValueIsNeverWritten)
{
    auto collection = MakeRefCounted<VariableCollection>();
    auto variable = MakeRefCounted<FloatVariable>();
    // Sets a value that differs from the initial 0, so it would show up in the output if it were
    // written.
    variable->SetValue(7.0f);
    collection->InsertVariable(0, variable.Get());
    // Construction's empty name differs from the default "Variable", so only the name is written.
    EXPECT_EQ(TestSupport::WriteObjectDocument(collection.Get()),
              Document("<VariableCollection>\r\n\t<Variables>\r\n\t\t<FloatVariable Name=\"\"/>\r\n\t</Variables>\r\n"
                       "</VariableCollection>\r\n"));
}

TEST(VariableCollection, InsertAndRemoveAnnounceTheIndex)
{
    auto collection = MakeRefCounted<VariableCollection>();
    TestSupport::PropertyNotificationLog log(collection.Get());
    collection->InsertVariable(0, MakeRefCounted<BoolVariable>().Get());
    // Inserting at 0 again moves the Bool variable to index 1, so the removal that follows takes
    // out the Bool variable and leaves the String variable, whose value type is 2.
    collection->InsertVariable(0, MakeRefCounted<StringVariable>().Get());
    collection->RemoveVariableAt(1);
    // Each change sends a pair of notifications around it, with the affected index given as both
    // first and last.
    EXPECT_EQ(log.Take(),
              (std::vector<std::string>{"changing Variables 0 0", "changed Variables 0 0", "changing Variables 0 0",
                                        "changed Variables 0 0", "changing Variables 1 1", "changed Variables 1 1"}));
    ASSERT_EQ(collection->GetVariableCount(), 1u);
    EXPECT_EQ(collection->GetVariable(0)->GetValueType(), 2);
}

TEST(VariableCollection, ValuesAVariableRefusesBecomeLoadMessages)
{
    std::vector<LoadMessage> messages;
    RefCountedPtr<VariableCollection> collection = ReadCollection(
        Document("<VariableCollection>\r\n\t<Variables>\r\n\t\t<BoolVariable Name=\"A\" DefaultValue=\"yes\"/>\r\n"
                 "\t\t<FloatVariable Name=\"B\" RetainValue=\"1,5\"/>\r\n\t</Variables>\r\n</VariableCollection>\r\n"),
        &messages);
    // One message for each refused text: "yes" is not a Bool, and "1,5" uses a comma where a
    // decimal point is needed.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].text.ToUtf8(),
              "Can't set value 'yes' to property 'DefaultValue' of type 'Bool' on object 'BoolVariable'");
    ASSERT_EQ(collection->GetVariableCount(), 2u);
    // The refused text leaves DefaultValue at its initial True, and the variable itself stays in
    // the collection.
    EXPECT_TRUE(static_cast<BoolVariable*>(collection->GetVariable(0))->GetDefaultValue());
}

TEST(VariableCollection, ClassesWithoutFactoryCannotStandAloneInAFile)
{
    // "Variable" and "VariableCollection" are read only into existing objects; a file naming a class where
    // an object must be created fails at that element's line.
    const std::string cases[] = {
        Document("<Variable Name=\"A\"/>\r\n"),
        Document("<VariableCollection/>\r\n"),
        Document("<VariableCollection>\r\n\t<Variables>\r\n\t\t<Variable Name=\"A\"/>\r\n\t</Variables>\r\n"
                 "</VariableCollection>\r\n"),
    };
    const uint32_t lines[] = {2, 2, 4};
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i]);
        try {
            // The third case has to get past its root element to reach the inner one, so it is
            // read into an existing collection.
            if (i == 2)
                ReadCollection(cases[i]);
            else
                TestSupport::ReadObjectDocument(cases[i]);
            // Reached only when nothing was thrown.
            ADD_FAILURE() << "expected a read error";
        } catch (const XmlReadError& error) {
            EXPECT_EQ(error.line, lines[i]);
        }
    }
}
