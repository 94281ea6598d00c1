/*
 * Checks how a list of texts is written to XML. Its text properties are declared as Alpha and Beta
 * but are expected in the file as SubString0 and SubString1, and a binding aimed at one of them is
 * expected to carry the written name afterwards. The test registers the type, fills a list, binds
 * Beta, writes the document and then looks at both the text and the binding.
 */
#include <gtest/gtest.h>

#include <string>

#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/StringPDTraits.h"
#include "DrawingLib/PropertyDescriptors/UInt32PDTraits.h"
#include "DrawingLib/Bindings/UnitConversionBinding.h"
#include "BindingTestObjects.h"
#include "support/ObjectXml.h"

using namespace Drawing;

namespace {

// Shaped like the runtime's list of texts: value properties written as SubString0, SubString1 ...
class TextList : public BindableObject {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    StringBuffer alpha;
    StringBuffer beta;
    uint32_t count = 2;
};

// Alpha stands at index 0 of the table and is written as SubString0, Beta at index 1 as
// SubString1; SubStringCount keeps its own name.
struct TextListDescriptors {
    static inline StaticValuePropertyDescriptor<StringPDTraits> alphaPD{
        u"Alpha", nullptr, nullptr, true, true, std::nullopt, {&TextList::alpha}};
    static inline StaticValuePropertyDescriptor<StringPDTraits> betaPD{
        u"Beta", nullptr, nullptr, true, true, std::nullopt, {&TextList::beta}};
    static inline StaticValuePropertyDescriptor<UInt32PDTraits> countPD{
        u"SubStringCount", nullptr, nullptr, true, true, std::nullopt, {&TextList::count}};
    static inline PropertyDescriptor* const table[] = {&alphaPD, &betaPD, &countPD};
};

using D = TextListDescriptors;
// The name given here, not the C++ class name, is the element name the test looks for in the
// document.
const Type TextList::StaticType(u"StringPropertyCollectionObject", nullptr, &BindableObject::StaticType,
                                [] { return static_cast<Object*>(new TextList()); }, D::table,
                                std::size(D::table));

} // namespace

TEST(XmlObjectWriter, TextListsWriteSubStringNamesAndRetargetTheirBindings)
{
    // A function-local static runs its initializer once per process, so repeating the test does
    // not register the type a second time.
    static const bool registered = [] {
        Type::Register(TextList::StaticType);
        return true;
    }();
    (void)registered;
    auto list = MakeRefCounted<TextList>();
    list->alpha = StringBuffer(u"a");
    list->beta = StringBuffer(u"b");
    // Any registered binding kind will do: only its target name matters here.
    auto* binding = TestSupport::Bind<UnitConversionBinding>(list.Get(), u"Beta");

    const std::string written = TestSupport::WriteObjectDocument(list.Get());
    EXPECT_NE(written.find("<StringPropertyCollectionObject SubString0=\"a\" SubString1=\"b\" SubStringCount=\"2\">"),
              std::string::npos)
        << written;
    // Writing also changes the live object: the binding was made for Beta and now names
    // SubString1.
    EXPECT_EQ(binding->GetTargetPropertyName(), u"SubString1");
}
