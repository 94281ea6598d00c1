/*
 * Checks what RegisterLibraryTypes leaves behind: the order of the type registry, the records
 * without a name or factory, and the two startup fonts. Each test makes the call itself, so it can
 * run alone or after others in the same process. That relies on a repeated call adding nothing,
 * which has its own test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "DrawingLib/Bindings/Binding.h"
#include "DrawingLib/Bindings/FrameBinding.h"
#include "DrawingLib/Font.h"
#include "DrawingLib/Object.h"
#include "DrawingLib/StringBuffer.h"
#include "DrawingLib/Type.h"

using namespace Drawing;

namespace {

std::vector<std::u16string> RegisteredNames()
{
    std::vector<std::u16string> names;
    for (const Type* type : Type::GetRegisteredTypes())
        names.emplace_back(type->typeName);
    return names;
}

TEST(RegisterLibraryTypesTest, ElementsRegisterInTheirFileOrderBeforeTheOtherGroups)
{
    RegisterLibraryTypes();
    const std::vector<std::u16string> names = RegisteredNames();
    // The element slots that exist, then a type of each later group, in registration order.
    const std::vector<std::u16string> expectedOrder = {
        u"Object",        u"BindableObject",     u"Element",
        u"FrameBinding",  u"RangeFormulaBinding", u"ValueChangedEvent",
        u"ValueCompareEvent", u"ConvertParams",  u"Symbol",
        u"RectangularElement", u"RotatableRectangularElement", u"ProjectRootElement"};
    std::vector<std::u16string> seen;
    // Types outside the expected list are skipped, so new ones may be registered in between. A
    // missing, doubled or misplaced listed name still makes the comparison fail.
    for (const std::u16string& name : names)
        if (std::find(expectedOrder.begin(), expectedOrder.end(), name) != expectedOrder.end())
            seen.push_back(name);
    EXPECT_TRUE(seen == expectedOrder);
}

TEST(RegisterLibraryTypesTest, AbstractAndNamelessRecords)
{
    RegisterLibraryTypes();
    const Type* element = Type::FindByName(u"Element");
    ASSERT_NE(element, nullptr);
    // Element can be looked up by name, but without a factory it cannot be created through its
    // record.
    EXPECT_EQ(element->factory, nullptr);
    EXPECT_EQ(Binding::StaticType.typeName, nullptr) << "the binding base is found under no name";
    const Type* frameBinding = Type::FindByName(u"FrameBinding");
    ASSERT_EQ(frameBinding, &FrameBinding::StaticType);
    EXPECT_EQ(StringBuffer(frameBinding->GetDisplayName()), u"Frame Property");

    std::vector<const Type*> bindings;
    Binding::StaticType.GetCreatableTypes(bindings);
    // The nameless base still serves as the root for collecting the binding types that can be
    // created.
    EXPECT_NE(std::find(bindings.begin(), bindings.end(), &FrameBinding::StaticType), bindings.end());
}

TEST(RegisterLibraryTypesTest, RegisteringTwiceChangesNothing)
{
    RegisterLibraryTypes();
    // Counted after the first call, because an earlier test may already have filled the registry.
    const size_t count = Type::GetRegisteredTypes().size();
    RegisterLibraryTypes();
    EXPECT_EQ(Type::GetRegisteredTypes().size(), count);
}

} // namespace

TEST(RegisterLibraryTypes, SetsTheTwoStartupFonts)
{
    Drawing::RegisterLibraryTypes();
    const Drawing::Font& text = Drawing::DefaultTextFont();
    EXPECT_EQ(text._name, u"Segoe UI");
    EXPECT_EQ(text._size, 18.0f);
    EXPECT_TRUE(text._bold);
    const Drawing::Font& message = Drawing::MessageFont();
    EXPECT_EQ(message._name, u"Microsoft Sans Serif");
    EXPECT_EQ(message._size, 13.0f);
    EXPECT_FALSE(message._bold);
}
