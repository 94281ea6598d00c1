/*
 * Checks the exact bytes the object writer produces for texts, colour names and numbers. A small
 * sample object carries properties of several value kinds, and its descriptors give the writer
 * their names, defaults and accessors. Each test fills a sample, writes it through the test
 * support and compares the result with a whole expected document, so a stray or missing attribute
 * fails just as a wrong escape does. One table of text cases feeds both the attribute test and the
 * collection test, which holds the two paths to the same escaping.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "DrawingLib/Colors/ColorNames.h"
#include "DrawingLib/PointF.h"
#include "DrawingLib/PropertyDescriptors/ColorPDTraits.h"
#include "DrawingLib/PropertyDescriptors/FloatPDTraits.h"
#include "DrawingLib/PropertyDescriptors/Int32PDTraits.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/StringPDTraits.h"
#include "DrawingLib/PropertyDescriptors/TypedValueCollectionPropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/VectorPDTraits.h"
#include "support/ObjectXml.h"

using namespace Drawing;

namespace {

// Numbers, names and texts that the object writer puts into a file's bytes, in values and in entries.
class WriterTextSample : public Object {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    StringBuffer text;
    // Must equal the default given to the Fill descriptor. The expected documents rely on a value
    // equal to its default being left out, so a different start value here would add a Fill
    // attribute to tests that never set one.
    ColorId fill = 2;
    float level = 0;
    int32_t count = 0;
    std::vector<PointF> points;
    std::vector<StringBuffer> labels;
};

// Ties each field to its name in the file and its default. The scalar properties become attributes
// of the object's own tag, while the two collections become child elements holding one entry per
// item, such as Label with its Text.
struct WriterTextSampleDescriptors {
    static inline StaticValuePropertyDescriptor<StringPDTraits> textPD{
        u"Text", nullptr, nullptr, true, true, StringBuffer(), {&WriterTextSample::text}};
    static inline StaticValuePropertyDescriptor<ColorPDTraits> fillPD{
        u"Fill", nullptr, nullptr, true, true, ColorId(2), {&WriterTextSample::fill}};
    static inline StaticValuePropertyDescriptor<FloatPDTraits> levelPD{
        u"Level", nullptr, nullptr, true, true, 0.0f, {&WriterTextSample::level}};
    static inline StaticValuePropertyDescriptor<Int32PDTraits> countPD{
        u"Count", nullptr, nullptr, true, true, 0, {&WriterTextSample::count}};
    static inline TypedValueCollectionPropertyDescriptor<VectorPDTraits> pointsPD{
        u"Points", nullptr, nullptr, true, true, false,
        [](const Object* o) { return static_cast<uint32_t>(static_cast<const WriterTextSample*>(o)->points.size()); },
        nullptr, u"Point", u"Coord",
        [](Object* o, uint32_t i, const PointF& v) {
            auto& list = static_cast<WriterTextSample*>(o)->points;
            // Inserts before position i, so i may equal the size, which appends, but must not
            // exceed it.
            list.insert(list.begin() + i, v);
        },
        [](const Object* o, uint32_t i) { return static_cast<const WriterTextSample*>(o)->points[i]; }};
    static inline TypedValueCollectionPropertyDescriptor<StringPDTraits> labelsPD{
        u"Labels", nullptr, nullptr, true, true, false,
        [](const Object* o) { return static_cast<uint32_t>(static_cast<const WriterTextSample*>(o)->labels.size()); },
        nullptr, u"Label", u"Text",
        [](Object* o, uint32_t i, const StringBuffer& v) {
            auto& list = static_cast<WriterTextSample*>(o)->labels;
            list.insert(list.begin() + i, v);
        },
        [](const Object* o, uint32_t i) { return static_cast<const WriterTextSample*>(o)->labels[i]; }};
    // The expected documents follow this order: Level is written before Count, and the collections
    // come after the start tag.
    static inline PropertyDescriptor* const table[] = {&textPD, &fillPD, &levelPD, &countPD, &pointsPD, &labelsPD};
};

const Type WriterTextSample::StaticType(u"WriterTextSample", nullptr, &Object::StaticType,
                                        [] { return static_cast<Object*>(new WriterTextSample()); },
                                        WriterTextSampleDescriptors::table,
                                        std::size(WriterTextSampleDescriptors::table));

// A text as a file holds it: the bytes between the quotes.
struct WriterTextCase {
    const char* label;
    std::u16string text;
    std::string bytes;
};

// Pairs each text with its escaped bytes. A greater-than sign stays as it is while the other four
// markup characters become references, tabs and line breaks are written raw, and a text is cut at
// its first null unit, so the five units of ab, null, &d come out as ab.
const std::vector<WriterTextCase>& WriterTextCases()
{
    static const std::vector<WriterTextCase> cases = {
        {"plain", u"Pump 7", "Pump 7"},
        {"markup", u"a&b <c> \"d\" 'e'", "a&amp;b &lt;c> &quot;d&quot; &apos;e&apos;"},
        {"markup at the ends", u"&x<", "&amp;x&lt;"},
        {"non-ASCII", u"Gr\u00FC\u00DFe \u20AC", "Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC"},
        // Each unit of a pair is written on its own, as the reader reads them back.
        {"surrogate pair", u"a\xD83D\xDE00z", "a\xED\xA0\xBD\xED\xB8\x80z"},
        {"control characters", u"a\tb\r\nc\x01", "a\tb\r\nc\x01"},
        {"ends at a null unit", std::u16string(u"ab\0&d", 5), "ab"},
        {"longer than any number", std::u16string(300, u'x'), std::string(300, 'x')},
        {"long with markup at the end", std::u16string(120, u'y') + u"&", std::string(120, 'y') + "&amp;"},
    };
    return cases;
}

} // namespace

TEST(XmlObjectWriter, ValueTextsAreEscapedOnlyWhereAFileNeedsIt)
{
    for (const WriterTextCase& c : WriterTextCases()) {
        SCOPED_TRACE(c.label);
        auto sample = MakeRefCounted<WriterTextSample>();
        sample->text = StringBuffer(c.text);
        // Only Text differs from its default, so the whole object must collapse to one empty
        // element with one attribute.
        EXPECT_EQ(TestSupport::WriteObjectDocument(sample.Get()),
                  TestSupport::Document("<WriterTextSample Text=\"" + c.bytes + "\"/>\r\n"));
    }
}

TEST(XmlObjectWriter, EntryTextsAreEscapedOnlyWhereAFileNeedsIt)
{
    auto sample = MakeRefCounted<WriterTextSample>();
    std::string lines;
    for (const WriterTextCase& c : WriterTextCases()) {
        sample->labels.push_back(StringBuffer(c.text));
        // The expected entries grow in step with the labels, which also checks that entries are
        // written in the order of the list. A failure names no single case here, because the
        // document is compared as a whole.
        lines += "\t\t<Label Text=\"" + c.bytes + "\"/>\r\n";
    }
    EXPECT_EQ(TestSupport::WriteObjectDocument(sample.Get()),
              TestSupport::Document("<WriterTextSample>\r\n\t<Labels>\r\n" + lines +
                                    "\t</Labels>\r\n</WriterTextSample>\r\n"));
}

TEST(XmlObjectWriter, ColourNamesFromFilesAreEscapedLikeAnyText)
{
    const struct {
        const char16_t* name;
        const char* bytes;
    } cases[] = {{u"Yellow", "Yellow"}, {u"Sea & Sky", "Sea &amp; Sky"}, {u"Bl\u00E5", "Bl\xC3\xA5"},
                 {u"\"Quoted\"", "&quot;Quoted&quot;"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        auto sample = MakeRefCounted<WriterTextSample>();
        // The names reach the sample as a colour id, so the writer has to turn the id back into
        // its name before escaping. Sea & Sky thus goes in with a bare ampersand and must come out
        // with a reference.
        sample->fill = ColorNames::GetColorIdByName(c.name);
        EXPECT_EQ(TestSupport::WriteObjectDocument(sample.Get()),
                  TestSupport::Document(std::string("<WriterTextSample Fill=\"") + c.bytes + "\"/>\r\n"));
    }
}

TEST(XmlObjectWriter, NumbersAreWrittenAsTheirTextForms)
{
    auto sample = MakeRefCounted<WriterTextSample>();
    // Not-a-number has a text of its own, four hyphens. The smallest int32 follows, since its
    // magnitude does not fit the positive range of the type and a writer that simply negated it
    // would overflow.
    sample->level = std::numeric_limits<float>::quiet_NaN();
    sample->count = std::numeric_limits<int32_t>::min();
    // The pairs cover both zero signs, a short decimal, the switch to exponent form for very large
    // and very small values, an infinity, and whole numbers that keep plain digits: 16777216 is
    // written in full while 1e21 becomes 1e+21.
    sample->points = {{1.5f, -0.0f},
                      {0.1f, 1e21f},
                      {-std::numeric_limits<float>::infinity(), 16777216.0f},
                      {999999.0f, -1e-7f}};
    EXPECT_EQ(TestSupport::WriteObjectDocument(sample.Get()),
              TestSupport::Document("<WriterTextSample Level=\"----\" Count=\"-2147483648\">\r\n"
                                    "\t<Points>\r\n"
                                    "\t\t<Point Coord=\"1.5;0\"/>\r\n" // zero of either sign is written "0"
                                    "\t\t<Point Coord=\"0.1;1e+21\"/>\r\n"
                                    "\t\t<Point Coord=\"-inf;16777216\"/>\r\n"
                                    "\t\t<Point Coord=\"999999;-1e-07\"/>\r\n"
                                    "\t</Points>\r\n</WriterTextSample>\r\n"));
}
