#include <gtest/gtest.h>

#include <string>

#include "DrawingLib/Xml/XmlProjectReader.h"
#include "BindingTestObjects.h"

using namespace Drawing;

TEST(XmlProjectReader, SelectFirstUInt32OnAChannelNumberBecomesSelectFirstChannelNumber)
{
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
        auto gauge = MakeRefCounted<TestSupport::TestGauge>();
        XmlProjectReader reader(bytes, StringBuffer(u"C:\\d.dorv"), gauge.Get(), 0);
        reader.Read();
        ASSERT_EQ(gauge->GetBindingCount(), 1u) << c.target;
        EXPECT_EQ(gauge->GetBinding(0)->GetType().GetTypeName(), c.readAs) << c.target;
    }
}
