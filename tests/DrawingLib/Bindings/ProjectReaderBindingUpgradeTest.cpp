/*
 * Checks that XmlProjectReader replaces certain binding elements with another binding kind while
 * it loads. Each test registers the types, builds a small document in memory, reads it into a new
 * gauge and inspects the gauge's binding list. The second test also writes the gauge out again to
 * see what would be saved.
 */
#include <gtest/gtest.h>

#include <string>

#include "DrawingLib/Xml/XmlProjectReader.h"
#include "support/ObjectXml.h"
#include "BindingTestObjects.h"

using namespace Drawing;

TEST(XmlProjectReader, SelectFirstUInt32OnAChannelNumberBecomesSelectFirstChannelNumber)
{
    // These tests have no fixture to register the types, so this must come before the reader meets
    // the TestGauge element.
    TestSupport::RegisterBindingTestTypes();
    struct Case {
        const char* target;
        std::u16string readAs;
    };
    const Case cases[] = {
        {"Channel", u"SelectFirstChannelNumberBinding"}, // a channel-number property
        {"Limit", u"SelectFirstUInt32Binding"},          // a plain UInt32 property keeps its kind
    };
    for (const Case& c : cases) {
        const std::string bytes = std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<TestGauge>\r\n\t<Bindings>\r\n"
                                              "\t\t<SelectFirstUInt32Binding TargetPropertyName=\"") +
                                  c.target + "\"/>\r\n\t</Bindings>\r\n</TestGauge>\r\n";
        // A new gauge per case keeps the expected count at one binding.
        auto gauge = MakeRefCounted<TestSupport::TestGauge>();
        XmlProjectReader reader(bytes, StringBuffer(u"C:\\d.dorv"), gauge.Get(), 0);
        reader.Read();
        ASSERT_EQ(gauge->GetBindingCount(), 1u) << c.target;
        EXPECT_EQ(gauge->GetBinding(0)->GetType().GetTypeName(), c.readAs) << c.target;
    }
}

TEST(XmlProjectReader, TypedFrameBindingsBecomeFrameBindingsWithoutConverter)
{
    TestSupport::RegisterBindingTestTypes();
    const std::string bytes =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<TestGauge>\r\n\t<Bindings>\r\n"
        "\t\t<BoolFrameBinding TargetPropertyName=\"Alarm\" ExportedPropertyName=\"Running\">\r\n"
        "\t\t\t<ConvertParams>\r\n\t\t\t\t<UInt32ToBoolConvertParams/>\r\n\t\t\t</ConvertParams>\r\n"
        "\t\t</BoolFrameBinding>\r\n\t</Bindings>\r\n</TestGauge>\r\n";
    auto gauge = MakeRefCounted<TestSupport::TestGauge>();
    XmlProjectReader reader(bytes, StringBuffer(u"C:\\d.dorv"), gauge.Get(), 0);
    reader.Read();
    // Dropping the converter and changing the kind leave no load message.
    EXPECT_TRUE(reader.GetLoadMessages().empty());
    ASSERT_EQ(gauge->GetBindingCount(), 1u);
    Binding* binding = gauge->GetBinding(0);
    EXPECT_EQ(binding->GetType().GetTypeName(), u"FrameBinding");
    EXPECT_EQ(binding->GetConvertParams(), nullptr);
    StringBuffer name;
    binding->GetDisplayName(name);
    EXPECT_EQ(name, u"FrameProp Running");

    // The self-closing element shows that neither the typed name nor the ConvertParams child
    // survives a save, while the target and the exported property name do.
    const std::string written = TestSupport::WriteObjectDocument(gauge.Get());
    EXPECT_NE(written.find("\t\t<FrameBinding TargetPropertyName=\"Alarm\" ExportedPropertyName=\"Running\"/>\r\n"),
              std::string::npos)
        << written;
}
