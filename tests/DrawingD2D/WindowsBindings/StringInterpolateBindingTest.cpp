/*
 * Covers a binding that joins a list of sub-strings into one text property, here the gauge's Note.
 * The sub-strings are properties of a list object that belongs to the binding, and they can carry
 * bindings of their own. Once started, the outer binding rewrites the text whenever the list or
 * one of its values changes. The tests also pin down how sub-strings are named in memory and in
 * files, what happens to their bindings on removal, and that a clone shares nothing with its
 * source.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DrawingD2D/WindowsBindings/StringInterpolateBinding.h"
#include "DrawingLib/Bindings/BindingTestObjects.h"
#include "DrawingLib/Bindings/UnitConversionBinding.h"
#include "support/FatalErrors.h"
#include "support/ObjectXml.h"
#include "support/RecordingDataProvider.h"
#include "support/RecordingHost.h"

namespace Drawing::Windows {
namespace {

using TestSupport::TestValueBinding;

// Names come in list order, which need not be the order of their numbers.
std::vector<std::u16string> Names(const IPropertyCollectionObject& list)
{
    std::vector<std::u16string> names;
    for (PropertyDescriptor* descriptor : list.GetPropertyDescriptors())
        names.emplace_back(descriptor->GetName().View());
    return names;
}

std::vector<std::u16string> Values(const IPropertyCollectionObject& list)
{
    std::vector<std::u16string> values;
    for (uint32_t i = 0; i < list.GetCount(); ++i)
        values.emplace_back(list.GetValueAt(i).View());
    return values;
}

// A string-interpolate binding on the gauge's "Note".
class StringInterpolateBindingTest : public TestSupport::GaugeTest {
protected:
    void SetUp() override
    {
        GaugeTest::SetUp();
        binding = Bind<StringInterpolateBinding>(u"Note");
        // The list is owned by the binding, so this pointer is good only as long as the binding
        // lives.
        list = binding->GetSubStringList();
    }

    // Appends each text. Inserting at the count makes the list one longer, so the new entry is
    // then at count - 1: with two entries it goes in at index 2, and the count becomes 3.
    void Fill(std::initializer_list<const char16_t*> texts)
    {
        for (const char16_t* text : texts) {
            list->InsertAt(list->GetCount());
            list->SetValueAt(list->GetCount() - 1, StringBuffer(text));
        }
    }

    std::u16string Note() const { return std::u16string(gauge->note.View()); }

    TestSupport::RecordingHost host;
    StringInterpolateBinding* binding = nullptr;
    IPropertyCollectionObject* list = nullptr;
};

TEST_F(StringInterpolateBindingTest, JoinsTheSubStringsWithoutInterpretingThem)
{
    gauge->note = StringBuffer(u"old");
    binding->Start();
    // Start writes at once, without waiting for a change, so "old" is already gone.
    EXPECT_EQ(Note(), u"") << "an empty list writes the empty text";
    Fill({u"A", u"B", u"C"});
    EXPECT_EQ(Note(), u"ABC");
    // Percent signs and braces would be altered if the parts were passed through a formatting
    // function; they have to arrive unchanged.
    list->SetValueAt(1, StringBuffer(u"%s{0}%%"));
    EXPECT_EQ(Note(), u"A%s{0}%%C");
    binding->Stop();
    list->SetValueAt(0, StringBuffer(u"Z"));
    EXPECT_EQ(Note(), u"A%s{0}%%C") << "stopped, it writes nothing";
}

TEST_F(StringInterpolateBindingTest, ALiveBindingOnASubStringRewritesTheText)
{
    Fill({u"Level ", u"?"});
    // The inner binding targets the second entry of the list rather than the gauge. Its value
    // replaces "?", and that change makes the outer binding write Note again.
    auto* live = TestSupport::Bind<TestValueBinding<StringPDTraits>>(list, u"SubString1");
    binding->Start();
    live->SetValue(StringBuffer(u"42"));
    EXPECT_EQ(Note(), u"Level 42");
    binding->Stop();
}

TEST_F(StringInterpolateBindingTest, NamesAreNeverReused)
{
    Fill({u"a", u"b", u"c"});
    // Fill has used the numbers 0 to 2. Removing the first entry frees SubString0, yet the
    // appended one becomes SubString3, and the one inserted in front becomes SubString4. The
    // number tells the order of creation, not the position.
    list->RemoveAt(0);
    list->InsertAt(list->GetCount());
    EXPECT_EQ(Names(*list), (std::vector<std::u16string>{u"SubString1", u"SubString2", u"SubString3"}));
    list->InsertAt(0);
    EXPECT_EQ(Names(*list).front(), u"SubString4");
    // The count itself is a valid index for inserting, where it means append, but not for
    // removing.
    EXPECT_BROKEN_INVARIANT(list->InsertAt(list->GetCount() + 1), u"index <= _pdCollection.size()");
    EXPECT_BROKEN_INVARIANT(list->RemoveAt(list->GetCount()), u"index < _pdCollection.size()");
}

TEST_F(StringInterpolateBindingTest, RemovingASubStringRemovesItsBinding)
{
    Fill({u"a", u"b"});
    // The bindings are added in the reverse order of their targets, so the removal must find the
    // right one by target name and not by index.
    TestSupport::Bind<TestValueBinding<StringPDTraits>>(list, u"SubString1");
    TestSupport::Bind<TestValueBinding<StringPDTraits>>(list, u"SubString0");
    list->RemoveAt(1);
    ASSERT_EQ(list->GetBindingCount(), 1u);
    EXPECT_EQ(list->GetBinding(0)->GetTargetPropertyName(), u"SubString0");
}

TEST_F(StringInterpolateBindingTest, SubStringCountResizesTheList)
{
    // The count property belongs to the concrete list class, not to the interface that the fixture
    // holds.
    auto* collection = static_cast<StringPropertyCollectionObject*>(list);
    collection->SetSubStringCount(2);
    EXPECT_EQ(Names(*list), (std::vector<std::u16string>{u"SubString0", u"SubString1"}));
    Fill({u"x"});
    TestSupport::Bind<TestValueBinding<StringPDTraits>>(list, u"SubString2");
    struct Case {
        uint32_t count;
        std::vector<std::u16string> names;
        uint32_t bindings;
    };
    // The cases build on each other. Asking for 3 changes nothing, 5 appends SubString3 and
    // SubString4, and 1 cuts from the end, which also takes SubString2 and the binding on it.
    const Case cases[] = {
        {3, {u"SubString0", u"SubString1", u"SubString2"}, 1},
        {5, {u"SubString0", u"SubString1", u"SubString2", u"SubString3", u"SubString4"}, 1},
        {1, {u"SubString0"}, 0},
    };
    for (const Case& c : cases) {
        collection->SetSubStringCount(c.count);
        EXPECT_EQ(collection->GetSubStringCount(), c.count);
        EXPECT_EQ(Names(*list), c.names) << c.count;
        EXPECT_EQ(list->GetBindingCount(), c.bindings) << c.count << ": a removed sub-string takes its binding";
    }
}

TEST_F(StringInterpolateBindingTest, AFileNamesTheSubStringsByPositionAndReadsThemBack)
{
    // After these steps the names in memory run SubString3, SubString1, SubString2, so names and
    // positions disagree before writing.
    Fill({u"a", u"b", u"c"});
    list->RemoveAt(0);
    list->InsertAt(0);
    list->SetValueAt(0, StringBuffer(u"z"));
    // Any kind written to files will do: only its target name is looked at.
    TestSupport::Bind<UnitConversionBinding>(list, u"SubString3");
    // Writing renames the entries by position, and the binding on SubString3 has to follow its
    // entry to SubString0, or it would lose its target.
    const std::string written = TestSupport::WriteObjectDocument(binding);
    EXPECT_NE(written.find("<StringPropertyCollectionObject SubStringCount=\"3\" SubString0=\"z\" "
                           "SubString1=\"b\" SubString2=\"c\">"),
              std::string::npos)
        << written;
    EXPECT_EQ(Names(*list), (std::vector<std::u16string>{u"SubString0", u"SubString1", u"SubString2"}))
        << "the list in memory matches its file";
    EXPECT_EQ(list->GetBinding(0)->GetTargetPropertyName(), u"SubString0");
    // Renaming does not set the counter back: 0 to 3 have been given out, so the next number is 4.
    list->InsertAt(0);
    EXPECT_EQ(Names(*list).front(), u"SubString4") << "and still never reuses a name";
}

TEST(StringInterpolateFileTest, ReadingGivesTheSubStringsOfTheFile)
{
    const std::string file = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
                             "<StringInterpolateBinding TargetPropertyName=\"Note\">\r\n"
                             "\t<SubStringList>\r\n"
                             "\t\t<StringPropertyCollectionObject SubStringCount=\"2\" SubString0=\"p\" SubString1=\"q\"/>\r\n"
                             "\t</SubStringList>\r\n"
                             "</StringInterpolateBinding>\r\n";
    // The binding is read on its own and never put into a gauge, so the sub-strings can come only
    // from the file.
    RefCountedPtr<Object> read = TestSupport::ReadObjectDocument(file);
    auto* binding = dynamic_cast<StringInterpolateBinding*>(read.Get());
    ASSERT_NE(binding, nullptr);
    EXPECT_EQ(Names(*binding->GetSubStringList()), (std::vector<std::u16string>{u"SubString0", u"SubString1"}));
    EXPECT_EQ(Values(*binding->GetSubStringList()), (std::vector<std::u16string>{u"p", u"q"}));
    EXPECT_NE(TestSupport::WriteObjectDocument(binding).find("SubStringCount=\"2\" SubString0=\"p\" SubString1=\"q\""),
              std::string::npos);
}

TEST_F(StringInterpolateBindingTest, ACloneOwnsACopyOfTheSubStringsWithTheirBindings)
{
    Fill({u"a", u"b"});
    TestSupport::Bind<TestValueBinding<StringPDTraits>>(list, u"SubString1");
    RefCountedPtr<Binding> copy(binding->Clone(), adoptRef);
    auto* clone = static_cast<StringInterpolateBinding*>(copy.Get());
    IPropertyCollectionObject* cloneList = clone->GetSubStringList();
    ASSERT_NE(cloneList, list);
    EXPECT_EQ(Names(*cloneList), Names(*list));
    EXPECT_EQ(Values(*cloneList), Values(*list));
    ASSERT_EQ(cloneList->GetBindingCount(), 1u);
    EXPECT_NE(cloneList->GetBinding(0), list->GetBinding(0));
    // A copied sub-string binding that still pointed at the old list would write into the
    // original.
    EXPECT_EQ(cloneList->GetBinding(0)->GetTargetObject(), cloneList);

    // Both can be attached at once, and edits of the copy stay in the copy.
    TestSupport::RecordingDataProvider provider;
    gauge->AttachDataProvider(&provider);
    copy->AttachDataProvider(&provider);
    // Attaching the gauge registers its binding and the one on its list, which makes two.
    // Attaching the copy directly adds the one on the copied list.
    EXPECT_EQ(provider.registered.size(), 3u) << "the binding and each list's sub-string binding";
    // The provider is declared after the copy and so is destroyed before it; both have to be
    // detached first.
    copy->DetachDataProvider(&provider);
    gauge->DetachDataProvider(&provider);
    cloneList->SetValueAt(0, StringBuffer(u"changed"));
    cloneList->RemoveAt(1);
    EXPECT_EQ(Values(*list), (std::vector<std::u16string>{u"a", u"b"}));
    EXPECT_EQ(list->GetBindingCount(), 1u);
}

} // namespace
} // namespace Drawing::Windows
