/*
 * Checks symbols from creation through to their use with bindings and in files. A DoubleSymbol is
 * made through its registered type, takes its value as text or number, and announces value changes
 * to listeners. WriteToBinding then passes the number to a gauge property, and the text read back
 * from the gauge shows what arrived. Separate checks tell beforehand which targets and converters
 * suit a symbol, and the last test reads and writes a symbol definition as XML.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "DrawingLib/Bindings/BindingTestObjects.h"
#include "DrawingLib/PropertyDescriptors/ValuePropertyDescriptor.h"
#include "DrawingLib/Symbols/SymbolAlias.h"
#include "DrawingLib/Symbols/SymbolDefinition.h"
#include "DrawingLib/Symbols/TypedSymbol.h"
#include "DrawingLib/Xml/XmlObjectReader.h"
#include "DrawingLib/Xml/XmlReadError.h"
#include "support/FatalErrors.h"
#include "support/ObjectXml.h"
#include "support/PropertyChecks.h"

using namespace Drawing;
using TestSupport::GaugeTest;
using TestSupport::PropertyNotificationLog;
using TestSupport::TestFloatToColorConvertParams;
using TestSupport::TestValueBinding;

namespace {

std::string ValueText(const ISymbol& symbol)
{
    StringBuffer text;
    symbol.GetValueText(text);
    return text.ToUtf8();
}

// Goes through the type record's factory, as code that knows only the name would. adoptRef takes
// over the reference the new object already holds; adding another would keep the object alive for
// good.
RefCountedPtr<DoubleSymbol> CreateDoubleSymbol()
{
    const Type* type = Type::FindByName(u"DoubleSymbol");
    EXPECT_NE(type, nullptr);
    return RefCountedPtr<DoubleSymbol>(static_cast<DoubleSymbol*>(type->factory()), adoptRef);
}

using Log = std::vector<std::string>;

} // namespace

TEST(Symbol, ANewDoubleSymbolHasNoValueAndValueKindFour)
{
    RefCountedPtr<DoubleSymbol> symbol = CreateDoubleSymbol();
    EXPECT_EQ(ValueText(*symbol), "----");
    EXPECT_EQ(symbol->GetValueType(), 4);
    EXPECT_EQ(symbol->GetName(), u"");
    EXPECT_EQ(symbol->GetFullName(), u"");
    EXPECT_STREQ(StringBuffer(symbol->GetValueTypeName()).ToUtf8().c_str(), "Double");
    // The Value descriptor only names notifications: it is neither listed nor found by name.
    EXPECT_EQ(symbol->GetPropertyDescriptor(u"Value"), nullptr);
}

TEST(Symbol, ValueTextsNotifyWithTheValueDescriptorAndNaNAlwaysChanges)
{
    RefCountedPtr<DoubleSymbol> symbol = CreateDoubleSymbol();
    PropertyNotificationLog log(symbol.Get());

    EXPECT_TRUE(symbol->SetValueFromText(u"12.5"));
    EXPECT_EQ(ValueText(*symbol), "12.5");
    EXPECT_EQ(log.Take(), (Log{"changing Value -1 -1", "changed Value -1 -1"}));
    // Compares the descriptor object itself, since a different descriptor could carry the same
    // name.
    EXPECT_EQ(log.Descriptors()[0], &DoubleSymbol::GetValuePD());

    EXPECT_FALSE(symbol->SetValueFromText(u""));
    // The whole text must be a number, so a trailing space is enough to refuse it. Refused text
    // changes nothing and sends no notification.
    EXPECT_FALSE(symbol->SetValueFromText(u"12.5 "));
    EXPECT_FALSE(symbol->IsValidValueText(u"abc"));
    EXPECT_TRUE(symbol->IsValidValueText(u"-3e2"));
    EXPECT_EQ(ValueText(*symbol), "12.5");
    EXPECT_TRUE(log.Take().empty());

    EXPECT_TRUE(symbol->SetValueFromText(u"----"));
    // "----" stands for NaN, which is unequal even to itself, so the second call counts as a
    // change too. Two calls with a changing and a changed notification each make 4 entries.
    EXPECT_TRUE(symbol->SetValueFromText(u"----"));
    EXPECT_TRUE(std::isnan(symbol->GetValue()));
    EXPECT_EQ(log.Take().size(), 4u);
}

TEST(Symbol, ValueKindOfProcessorDataTypes)
{
    struct Case {
        int32_t dataType;
        int32_t kind;
    };
    // The rows sit on the edges where the answer flips: 14, 15 and 16 give 4, 5 and 4, and 20 and
    // 21 give 4 and 5. Numbers outside the range, such as -1 and 1000, get 5.
    const Case cases[] = {{0, 5}, {1, 4}, {14, 4}, {15, 5}, {16, 4}, {20, 4}, {21, 5}, {-1, 5}, {1000, 5}};
    for (const Case& c : cases)
        EXPECT_EQ(GetSymbolValueKind(c.dataType), c.kind) << "data type " << c.dataType;
}

TEST(Symbol, DescriptorsStoreWithoutNotifyingAndOnlyNameIsSaved)
{
    RefCountedPtr<DoubleSymbol> symbol = CreateDoubleSymbol();
    PropertyNotificationLog log(symbol.Get());
    ASSERT_TRUE(symbol->GetPropertyDescriptor(u"Name")->AsValuePD()->SetValueFromText(symbol.Get(), u"P1.Level"));
    ASSERT_TRUE(symbol->GetPropertyDescriptor(u"FullName")->AsValuePD()->SetValueFromText(symbol.Get(), u"01:Level"));
    EXPECT_TRUE(log.Take().empty());
    EXPECT_EQ(symbol->GetName(), u"P1.Level");
    EXPECT_EQ(symbol->GetFullName(), u"01:Level");

    std::vector<PropertyDescriptor*> descriptors;
    symbol->GetPropertyDescriptors(descriptors);
    std::vector<std::string> saved;
    // Only descriptors that are both serializable and hold a value count here. FullName can be set
    // through its descriptor but is missing from the result, so it is not saved.
    for (PropertyDescriptor* descriptor : descriptors)
        if (descriptor->IsSerializable() && descriptor->AsValuePD())
            saved.push_back(descriptor->GetName().ToUtf8());
    EXPECT_EQ(saved, (std::vector<std::string>{"Name", "ValueType"}));
    // ValueType is saved with the symbol yet stays hidden when properties are browsed.
    EXPECT_FALSE(symbol->GetPropertyDescriptor(u"ValueType")->IsBrowsable(symbol.Get()));
}

namespace {

class SymbolBindingTest : public GaugeTest {
protected:
    std::string GaugeText(const char16_t* property) { return TestSupport::PropertyText(gauge.Get(), property); }
};

} // namespace

TEST_F(SymbolBindingTest, WriteToBindingPutsTheNumberIntoNumericProperties)
{
    RefCountedPtr<DoubleSymbol> symbol = CreateDoubleSymbol();
    symbol->SetValue(2.5);
    // Count ends up as 3 because the 2.5 is rounded to a whole number, not cut off; Level keeps
    // the fraction.
    symbol->WriteToBinding(*Bind<TestValueBinding<FloatPDTraits>>(u"Count"));
    symbol->WriteToBinding(*Bind<TestValueBinding<FloatPDTraits>>(u"Level"));
    EXPECT_EQ(GaugeText(u"Count"), "3");
    EXPECT_EQ(GaugeText(u"Level"), "2.5");

    // The binding decides whether it is active; an inactive one drops the value.
    auto* inactive = Bind<TestValueBinding<FloatPDTraits>>(u"Note");
    symbol->WriteToBinding(*inactive);
    EXPECT_EQ(GaugeText(u"Note"), "");
}

TEST_F(SymbolBindingTest, AConverterWithoutTheDoubleFaceIsABrokenInvariant)
{
    // The Float binding is active through its Float-to-Color converter, which a symbol cannot feed.
    auto* binding = Bind<TestValueBinding<FloatPDTraits>>(u"Fill");
    binding->SetConvertParams(MakeRefCounted<TestFloatToColorConvertParams>().Get());
    // The binding has to be active for this test: an inactive one drops the value, as Note does
    // above, and the converter would not be reached.
    ASSERT_TRUE(binding->IsActive());
    EXPECT_BROKEN_INVARIANT(CreateDoubleSymbol()->WriteToBinding(*binding), u"tscp != nullptr");
}

TEST_F(SymbolBindingTest, SymbolTypesTellWhichTargetsAndConvertersASymbolCanFeed)
{
    struct Case {
        const char16_t* property;
        bool accepted;
    };
    const Case cases[] = {{u"Level", true}, {u"Width", true}, {u"Count", true}, {u"Limit", true},
                          {u"Alarm", true}, {u"Note", false}, {u"Fill", false}, {u"Channel", false}};
    for (const Case& c : cases)
        EXPECT_EQ(SymbolTypesAcceptTargetPD(gauge->GetPropertyDescriptor(c.property)), c.accepted)
            << StringBuffer(c.property).ToUtf8();
    // This is the converter that breaks the invariant in the test above, so asking first lets a
    // caller avoid it.
    EXPECT_FALSE(SymbolTypesAcceptConvertParams(MakeRefCounted<TestFloatToColorConvertParams>().Get()));
}

TEST(SymbolDefinition, AliasesAreReadInOrderAndWrittenBack)
{
    // The text must come back byte for byte, including tabs and line ends. The second alias has no
    // attributes, so reading it leaves the defaults, and writing leaves default values out again.
    const std::string document = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
                                 "<SymbolDefinition>\r\n\t<AliasDefinition>\r\n"
                                 "\t\t<SymbolAlias Symbol=\"Level\" Alias=\"TankLevel\" ProcessorNumber=\"3\"/>\r\n"
                                 "\t\t<SymbolAlias/>\r\n"
                                 "\t</AliasDefinition>\r\n</SymbolDefinition>\r\n";
    auto definition = MakeRefCounted<SymbolDefinition>();
    XmlObjectReader reader(document, StringBuffer(u"test"));
    reader.ReadXmlDeclaration(nullptr);
    // Reads into an object that already exists, because SymbolDefinition has no factory the reader
    // could use. The declaration comes first in the document and so must be read before it.
    reader.ReadNextObject(definition.Get());
    ASSERT_EQ(definition->GetAliasCount(), 2u);
    EXPECT_EQ(definition->GetAlias(0)->GetAlias(), u"TankLevel");
    EXPECT_EQ(definition->GetAlias(0)->GetProcessorNumber(), 3u);
    // "Name" is the default symbol of an alias, since the element in the document gives none.
    EXPECT_EQ(definition->GetAlias(1)->GetSymbol(), u"Name");
    EXPECT_EQ(TestSupport::WriteObjectDocument(definition.Get()), document);

    // Without a factory, "Symbol" and "SymbolDefinition" cannot be created from a file.
    for (const char* element : {"<Symbol/>", "<SymbolDefinition/>"}) {
        EXPECT_THROW(TestSupport::ReadObjectDocument(std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n") +
                                                     element + "\r\n"),
                     XmlReadError)
            << element;
    }
}
