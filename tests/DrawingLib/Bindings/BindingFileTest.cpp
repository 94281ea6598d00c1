/*
 * Checks that bindings survive being written to XML and read back, and that bad ones are refused
 * without losing the rest of the object. The round trip builds a gauge with nested, converted and
 * unresolved bindings, compares the fields after reading, and then compares a second write with
 * the first. The malformed cases each load a small document and expect exactly one message and a
 * known number of remaining bindings.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BindingTestObjects.h"
#include "DrawingLib/Bindings/RangeFormulaBinding.h"
#include "DrawingLib/Bindings/SelectFirstConditionBinding.h"
#include "DrawingLib/Bindings/UnitConversionBinding.h"
#include "DrawingLib/Bindings/ValueCompareBinding.h"
#include "DrawingLib/PropertyDescriptors/MissingValuePropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/ObjectCollectionPropertyDescriptor.h"
#include "support/ObjectXml.h"
#include "support/RecordingDataProvider.h"

using namespace Drawing;
using TestSupport::MakeBinding;
using TestSupport::TestFloatToColorConvertParams;
using TestSupport::TestGauge;

namespace {

class BindingFileTest : public testing::Test {
protected:
    // Element names in the documents are type names, so the types are registered before a test
    // reads one.
    void SetUp() override { TestSupport::RegisterBindingTestTypes(); }
};

// Width by a range formula fed by a nested unit conversion and converted to a colour; Text by a select-first
// binding with a condition set; a value compare on a property the gauge lacks.
RefCountedPtr<TestGauge> MakeBoundGauge()
{
    auto gauge = MakeRefCounted<TestGauge>();
    auto range = MakeBinding<RangeFormulaBinding>(u"Fill");
    // The numbers 5, 3 and 2 differ, so a value that came back on the wrong object would be
    // noticed.
    range->SetOutRangeEnd(5);
    auto unit = MakeBinding<UnitConversionBinding>(u"Value");
    unit->SetA(3);
    range->InsertBinding(0, unit.Get());
    auto converter = MakeRefCounted<TestFloatToColorConvertParams>();
    converter->threshold = 2;
    range->SetConvertParams(converter.Get());
    gauge->InsertBinding(0, range.Get());
    auto select = MakeBinding<SelectFirstTextBinding>(u"Text");
    // Only slot 1 is filled. Slot 2 is left alone so that the test can check its default after
    // loading.
    select->SetConditionValue(1, true);
    select->SetSelectedValue(1, u"Hot");
    gauge->InsertBinding(1, select.Get());
    // The gauge has no property of this name, which InsertBinding would not accept, so the binding
    // goes in through the collection descriptor.
    BindableObject::GetBindingsPD().Insert(gauge.Get(), 2, MakeBinding<ValueCompareBinding>(u"Gone").Get());
    return gauge;
}

TEST_F(BindingFileTest, BindingsSurviveAFileRoundTrip)
{
    // The temporary gauge lives until the end of the full statement, so the raw pointer stays
    // valid for the whole write.
    const std::string written = TestSupport::WriteObjectDocument(MakeBoundGauge().Get());
    std::vector<LoadMessage> messages;
    RefCountedPtr<Object> read = TestSupport::ReadObjectDocument(written, &messages);
    // A target property that does not exist is no load error: the Gone binding is read without a
    // message.
    EXPECT_TRUE(messages.empty());
    // The raw pointers from here on borrow from the object that the read pointer keeps alive.
    auto* gauge = dynamic_cast<TestGauge*>(read.Get());
    ASSERT_NE(gauge, nullptr);
    ASSERT_EQ(gauge->GetBindingCount(), 3u);

    auto* range = dynamic_cast<RangeFormulaBinding*>(gauge->GetBinding(0));
    ASSERT_NE(range, nullptr);
    EXPECT_EQ(range->GetTargetObject(), gauge);
    EXPECT_EQ(range->GetOutRangeEnd(), 5.0f);
    ASSERT_EQ(range->GetBindingCount(), 1u);
    auto* unit = dynamic_cast<UnitConversionBinding*>(range->GetBinding(0));
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->GetA(), 3.0f);
    EXPECT_EQ(unit->GetTargetObject(), range);
    auto* converter = dynamic_cast<TestFloatToColorConvertParams*>(range->GetConvertParams());
    ASSERT_NE(converter, nullptr);
    EXPECT_EQ(converter->threshold, 2.0f);
    EXPECT_EQ(converter->GetOwningBinding(), range);

    auto* select = dynamic_cast<SelectFirstTextBinding*>(gauge->GetBinding(1));
    ASSERT_NE(select, nullptr);
    EXPECT_TRUE(select->GetConditionValue(1));
    EXPECT_EQ(select->GetSelectedValue(1), u"Hot");
    EXPECT_EQ(select->GetSelectedValue(2), u"(selected)");

    EXPECT_EQ(gauge->GetBinding(2)->GetTargetPropertyName(), u"Gone");
    // Writing the loaded gauge again must give identical text, which also catches losses in fields
    // not compared above.
    EXPECT_EQ(TestSupport::WriteObjectDocument(gauge), written);

    // The binding of the property the gauge lacks stays in the list but is never registered.
    TestSupport::RecordingDataProvider provider;
    gauge->AttachDataProvider(&provider);
    EXPECT_EQ(provider.log, (std::vector<std::string>{"register Value", "register Fill", "register Text"}));
    // The provider is a local that is destroyed before the gauge, so the gauge has to let go of it
    // here.
    gauge->DetachDataProvider(&provider);
}

TEST_F(BindingFileTest, MalformedBindingsAreRefusedWithLoadMessages)
{
    struct Case {
        const char* what;
        const char* bindings; // the content of the gauge's Bindings element
        // Counts only the gauge's own list after loading. A refused duplicate leaves the first
        // binding, giving 1, and a refused converter or nested binding leaves the outer one, also
        // 1.
        uint32_t bindingCount;
        const char16_t* message;
    };
    // Shared by the cases in which the gauge turns down a range formula. The text names the
    // refused object, the property and the object that refused it, so the nested duplicate names
    // RangeFormulaBinding as the last of these.
    const char16_t* refusedRange = u"Can't insert object 'RangeFormulaBinding' into property 'Bindings' on object 'TestGauge'";
    const Case cases[] = {
        {"duplicate target property",
         R"(<RangeFormulaBinding TargetPropertyName="Level"/><UnitConversionBinding TargetPropertyName="Level"/>)", 1,
         u"Can't insert object 'UnitConversionBinding' into property 'Bindings' on object 'TestGauge'"},
        {"no target property", R"(<RangeFormulaBinding/>)", 0, refusedRange},
        {"empty target property", R"(<RangeFormulaBinding TargetPropertyName=""/>)", 0, refusedRange},
        {"target holds objects", R"(<RangeFormulaBinding TargetPropertyName="Bindings"/>)", 0, refusedRange},
        {"duplicate placeholder target",
         R"(<RangeFormulaBinding TargetPropertyName="Gone"/><RangeFormulaBinding TargetPropertyName="Gone"/>)", 1,
         refusedRange},
        {"converter in the binding list", R"(<TestFloatToColorConvertParams/>)", 0,
         u"Can't insert object 'TestFloatToColorConvertParams' into property 'Bindings' on object 'TestGauge'"},
        {"non-converter as converter",
         R"(<RangeFormulaBinding TargetPropertyName="Fill"><ConvertParams><TestLeaf/></ConvertParams></RangeFormulaBinding>)",
         1, u"Can't set object 'TestLeaf' to property 'ConvertParams' on object 'RangeFormulaBinding'"},
        {"binding as converter",
         R"(<RangeFormulaBinding TargetPropertyName="Fill"><ConvertParams><UnitConversionBinding TargetPropertyName="X"/></ConvertParams></RangeFormulaBinding>)",
         1, u"Can't set object 'UnitConversionBinding' to property 'ConvertParams' on object 'RangeFormulaBinding'"},
        {"duplicate nested target",
         R"(<RangeFormulaBinding TargetPropertyName="Fill"><Bindings><UnitConversionBinding TargetPropertyName="Value"/><UnitConversionBinding TargetPropertyName="Value"/></Bindings></RangeFormulaBinding>)",
         1, u"Can't insert object 'UnitConversionBinding' into property 'Bindings' on object 'RangeFormulaBinding'"},
    };
    for (const Case& c : cases) {
        // Adds the case label to failures in this pass of the loop, as the checks are the same for
        // every case.
        SCOPED_TRACE(c.what);
        const std::string document =
            std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<TestGauge><Bindings>") + c.bindings +
            "</Bindings></TestGauge>";
        std::vector<LoadMessage> messages;
        RefCountedPtr<Object> read = TestSupport::ReadObjectDocument(document, &messages);
        auto* gauge = dynamic_cast<TestGauge*>(read.Get());
        // The gauge itself must load even when one of its bindings is refused.
        ASSERT_NE(gauge, nullptr);
        EXPECT_EQ(gauge->GetBindingCount(), c.bindingCount);
        // Asserted before the first message is read, so a document without messages fails here and
        // not on the index.
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, c.message);
        // Cases that expect 0 have no binding to look at. In the others the converter must be
        // null, either because none was given or because the wrong kind of object was refused.
        if (gauge->GetBindingCount() != 0) {
            EXPECT_EQ(gauge->GetBinding(0)->GetConvertParams(), nullptr);
        }
    }
}

} // namespace
