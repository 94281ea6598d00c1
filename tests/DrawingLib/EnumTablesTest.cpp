/*
 * Checks the tables that turn enum values into text and back, and the exported property
 * descriptors of the same value types. Different enum types share one list of cases because
 * templates reduce each traits class to plain function pointers working on int32_t. The remaining
 * tests pin down the table length, the storage sizes of the enums and the descriptor type that an
 * export produces.
 */
#include <gtest/gtest.h>

#include <string>

#include "DrawingLib/HorzAlignment.h"
#include "DrawingLib/LightingStyle.h"
#include "DrawingLib/PropertyDescriptors/FontPDTraits.h"
#include "DrawingLib/PropertyDescriptors/TypedValuePropertyDescriptor.h"
#include "DrawingLib/VertAlignment.h"
#include "DrawingLib/VirtualKey.h"

using namespace Drawing;

namespace {

// One row of the conversion test with the enum type erased: read and write point to instantiations
// for one traits class, so rows of different enums fit in one array. When reads is false, value
// and written aren't looked at.
struct EnumCase {
    const char16_t* typeName;
    bool (*read)(std::u16string_view text, int32_t& value);
    void (*write)(int32_t value, StringBuffer& text);
    const char16_t* text;
    bool reads;
    int32_t value;
    const char16_t* written;
};

// Parses with the traits class T and widens the result to int32_t. On failure it returns false and
// leaves value as it was.
template <typename T>
bool Read(std::u16string_view text, int32_t& value)
{
    typename T::ValueType parsed{};
    if (!T::FromString(text, parsed))
        return false;
    value = static_cast<int32_t>(parsed);
    return true;
}

template <typename T>
void Write(int32_t value, StringBuffer& text)
{
    T::ToString(static_cast<typename T::ValueType>(value), text);
}

// Builds a row from the traits class alone, so the reader and the writer can't come from different
// enums. Rows for text that must be refused leave out the last two arguments.
template <typename T>
EnumCase Case(const char16_t* text, bool reads, int32_t value = 0, const char16_t* written = u"")
{
    return {T::GetDataTypeName(), &Read<T>, &Write<T>, text, reads, value, written};
}

TEST(EnumTablesTest, NamesReadWithoutCaseAndWriteAsTheTableHasThem)
{
    // The input differs in case from many of the names, while the written text must have the
    // table's own spelling: both numpad7 and NUMPAD7 give 103, which is written as NumPad7.
    const EnumCase cases[] = {
        Case<VirtualKeyPDTraits>(u"numpad7", true, 103, u"NumPad7"),
        Case<VirtualKeyPDTraits>(u"NUMPAD7", true, 103, u"NumPad7"),
        Case<VirtualKeyPDTraits>(u"None", true, 0, u"None"),
        Case<VirtualKeyPDTraits>(u".", true, 190, u"."),
        Case<VirtualKeyPDTraits>(u"caplock", true, 20, u"CapLock"),
        Case<VirtualKeyPDTraits>(u"F1", false),
        Case<HorzAlignmentPDTraits>(u"center", true, 1, u"Center"),
        Case<HorzAlignmentPDTraits>(u"Middle", false),
        Case<VertAlignmentPDTraits>(u"Baseline", true, 3, u"Baseline"),
        Case<LightingStylePDTraits>(u"lineargradient", true, 4, u"LinearGradient"),
        Case<LightingStylePDTraits>(u"RadialLighting", false),
    };
    for (const EnumCase& c : cases) {
        SCOPED_TRACE(StringBuffer(c.text).ToUtf8());
        int32_t value = -1;
        // Fatal on a mismatch, because value holds no parsed result to compare or write back after
        // a failed read.
        ASSERT_EQ(c.read(c.text, value), c.reads);
        if (!c.reads)
            continue;
        EXPECT_EQ(value, c.value);
        StringBuffer text;
        c.write(value, text);
        EXPECT_EQ(text, c.written);
    }
}

TEST(EnumTablesTest, TablesHaveTheirSizesAndStoredWidths)
{
    size_t keys = 0;
    // The table ends with an entry whose name is null; that entry stops the loop and isn't among
    // the 56.
    while (VirtualKeyNVPs[keys].name != nullptr)
        ++keys;
    EXPECT_EQ(keys, 56u);
    // Checked at compile time, so a changed underlying type stops the build instead of failing a
    // run.
    static_assert(sizeof(LightingStyle) == 1 && sizeof(HorzAlignment) == 1 && sizeof(VertAlignment) == 1);
    static_assert(sizeof(VirtualKey) == 4);
    EXPECT_EQ(std::u16string(VertAlignmentPDTraits::GetDataTypeName()), u"VertAlignment");
}

// Each of the five value types can be exported by a drawing shown in a frame.
template <typename T>
bool CreatesExportedDescriptor()
{
    // A minimal concrete descriptor: the two overrides have no real object behind them, since only
    // the export is tested.
    struct Descriptor : TypedValuePropertyDescriptor<T> {
        Descriptor()
            : TypedValuePropertyDescriptor<T>(StringBuffer(u"P"), nullptr, nullptr, true, true, std::nullopt)
        {
        }
        typename T::ValueType GetValue(const Object*) const override { return {}; }
        void SetValue(Object*, const typename T::ValueType&) const override {}
    } descriptor;
    // The unique_ptr takes ownership of the exported descriptor and deletes it through the base
    // class.
    std::unique_ptr<ValuePropertyDescriptor> exported(descriptor.CreateExportedDescriptor(u"E", nullptr));
    // The cast proves the export kept the value type T. The name is compared as a u16string so
    // that characters count, not pointer values.
    return dynamic_cast<ExportedValuePropertyDescriptor<T>*>(exported.get()) != nullptr &&
           std::u16string(exported->GetDataTypeName()) == T::GetDataTypeName();
}

TEST(EnumTablesTest, EveryElementValueTypeHasAnExportedDescriptor)
{
    EXPECT_TRUE(CreatesExportedDescriptor<LightingStylePDTraits>());
    EXPECT_TRUE(CreatesExportedDescriptor<HorzAlignmentPDTraits>());
    EXPECT_TRUE(CreatesExportedDescriptor<VertAlignmentPDTraits>());
    EXPECT_TRUE(CreatesExportedDescriptor<VirtualKeyPDTraits>());
    EXPECT_TRUE(CreatesExportedDescriptor<FontPDTraits>());
}

} // namespace
