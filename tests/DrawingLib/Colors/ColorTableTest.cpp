/*
 * Checks colour names and the tables that give them values. ColorNames maps names to ids for the
 * whole process, and a ColorTable holds values per theme for such ids and answers according to the
 * theme selected in the application, which is why many tests set up a FakeApplication first.
 * Tables without an owner refuse edits, tables with one accept them and raise events. Because
 * names outlive a test, ids of user colours depend on what ran before and are compared with each
 * other rather than with fixed numbers.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "DrawingLib/Colors/ColorTable.h"
#include "DrawingLib/Colors/Themes.h"
#include "DrawingLib/RefCountedPtr.h"
#include "support/FakeApplication.h"
#include "support/ObjectXml.h"

using Drawing::ColorId;
using Drawing::ColorNames;
using Drawing::ColorTable;
using Drawing::SerializedColorInfo;
using Drawing::StringBuffer;

namespace {

// A table owned by a colour-table file is writable; the owner is only compared with null here.
Drawing::SharedColorTableFile* const kSomeOwner = reinterpret_cast<Drawing::SharedColorTableFile*>(0x10);

// Gives the colour as its name followed by one Theme=#AARRGGBB part for each theme that has a
// value.
std::string Text(const ColorTable& table, ColorId id)
{
    StringBuffer text;
    table.GetColorText(id, text);
    return text.ToUtf8();
}

// Turns events into text lines so that their order and indexes can be compared at once. The
// handlers are static and find their log through the context pointer given on subscribing, so the
// log must stay alive as long as it is subscribed.
struct EventLog {
    std::vector<std::string> lines;
    static void Inserted(void* c, ColorTable*, const Drawing::ColorTableEventArgs& a)
    {
        static_cast<EventLog*>(c)->lines.push_back("inserted " + std::to_string(a.index));
    }
    static void Changed(void* c, ColorTable*, const Drawing::ColorTableEventArgs& a)
    {
        static_cast<EventLog*>(c)->lines.push_back("changed " + std::to_string(a.index));
    }
    static void Removing(void* c, ColorTable*, const Drawing::ColorTableEventArgs& a)
    {
        static_cast<EventLog*>(c)->lines.push_back("removing " + std::to_string(a.index));
    }
};

} // namespace

TEST(ColorNames, PredefinedIdsAndUserIdsInOrderOfFirstUse)
{
    EXPECT_EQ(ColorNames::GetColorIdByName(u"Background"), 1);
    EXPECT_EQ(ColorNames::GetColorIdByName(u"NoAlarmGreen"), 16);
    EXPECT_EQ(ColorNames::GetColorIdByName(u"ShadowColor"), 50);
    const ColorId first = ColorNames::GetColorIdByName(u"TestOnlyColorA");
    const ColorId second = ColorNames::GetColorIdByName(u"TestOnlyColorB");
    // Earlier tests may have registered names already, so only the lower bound and the distance
    // between two new ids are certain.
    EXPECT_GE(first, ColorNames::FirstUserId);
    EXPECT_EQ(second, first + 1);
    EXPECT_EQ(ColorNames::GetColorIdByName(u"TestOnlyColorA"), first);
    EXPECT_NE(ColorNames::GetColorIdByName(u"background"), 1); // names match exactly
    EXPECT_EQ(ColorNames::GetColorName(4), u"AlarmRed");
    // An older name leads to the current one; a name that is itself current leads to nothing.
    EXPECT_EQ(*ColorNames::LegacyColorName(u"FillBarHigh"), u"AlarmRed");
    EXPECT_FALSE(ColorNames::LegacyColorName(u"AlarmRed").has_value());
}

TEST(ColorNames, TheEmptyNameIsAnOrdinaryNameWithOneIdThatADrawingSavesBack)
{
    TestSupport::FakeApplication app;
    const ColorId empty = ColorNames::GetColorIdByName(u"");
    // The first call may register the name, the second has to find it again instead of making
    // another id.
    EXPECT_EQ(ColorNames::GetColorIdByName(u""), empty);
    EXPECT_EQ(ColorNames::GetColorName(empty), u"");

    const StringBuffer path(u"C:\\Ship\\Empty.dorv");
    const std::string drawing = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<RootElement>\r\n<Children>\r\n"
                                "<RadarChart LineColor=\"\"/>\r\n</Children>\r\n</RootElement>\r\n";
    const std::string saved = TestSupport::WriteProjectDocument(TestSupport::ReadProjectDocument(drawing, path).Get(), path);
    EXPECT_NE(saved.find("LineColor=\"\""), std::string::npos) << saved;
    // The first save gives the writer's own form of the drawing. Reading and saving that form
    // again must not change a byte.
    EXPECT_EQ(TestSupport::WriteProjectDocument(TestSupport::ReadProjectDocument(saved, path).Get(), path), saved);
}

TEST(ColorTable, NewTableHoldsPredefinedColoursInTableOrder)
{
    TestSupport::FakeApplication app;
    // The new table already carries one reference; adoptRef takes that one over instead of adding
    // a second, so the table goes away with the pointer.
    Drawing::RefCountedPtr<ColorTable> table(new ColorTable(), Drawing::adoptRef);
    const std::vector<ColorId>& colors = table->GetColors();
    ASSERT_EQ(colors.size(), 50u);
    // Table order is not id order: id 16 stands between 4 and 5, and id 50 is at index 18. An
    // index must not be used as an id or the other way round.
    EXPECT_EQ((std::vector<ColorId>(colors.begin(), colors.begin() + 6)), (std::vector<ColorId>{1, 2, 3, 4, 16, 5}));
    EXPECT_EQ(colors[18], 50);
    EXPECT_EQ(Text(*table, 1), "Background;Day=#FFFFFFFF;Dawn=#FF606060;Dusk=#FF202020;Night=#FF000000");
}

TEST(ColorTable, ArgbFollowsTheSelectedThemeWithFallbacks)
{
    TestSupport::FakeApplication app;
    // Needs an owner because InsertColor is refused on a read-only table.
    ColorTable* table = new ColorTable(kSomeOwner);
    Drawing::RefCountedPtr<ColorTable> hold(table, Drawing::adoptRef);
    const ColorId fresh = ColorNames::GetColorIdByName(u"TestOnlyFresh");
    // Inserting gives the colour no value for any theme, which the MissingThemeArgb case below
    // relies on.
    table->InsertColor(fresh);

    struct Case {
        uint32_t theme;
        ColorId id;
        uint32_t argb;
    };
    const Case cases[] = {
        {Drawing::Themes::Day, 1, 0xFFFFFFFF},
        {Drawing::Themes::Night, 1, 0xFF000000},
        {Drawing::Themes::Day, 999, ColorTable::MissingColorArgb}, // not in the table
        {Drawing::Themes::Day, fresh, ColorTable::MissingThemeArgb}, // no value for the theme
    };
    for (const Case& c : cases) {
        // GetArgb looks at the selected theme on each call, so the same table answers white for id
        // 1 under Day and black under Night.
        app.selectedTheme = c.theme;
        EXPECT_EQ(table->GetArgb(c.id), c.argb) << c.id;
    }
    app.selectedTheme = Drawing::Themes::Day;
    // The red stays FF0000 and only the alpha drops, from FF to 3F, which is 63 or about a quarter
    // of 255.
    EXPECT_EQ(table->GetDisplayArgb(4, true), 0x3FFF0000u);
    // Background is white under Day, which gives the top of the luminance range.
    EXPECT_EQ(table->GetLuminance(1), 255u);
    EXPECT_EQ(Text(*table, fresh), "TestOnlyFresh");
}

TEST(ColorTable, ReadOnlyAndMissingColoursAreRefused)
{
    // Without an owner the table is read-only, so changing an existing colour and adding a new one
    // both throw.
    Drawing::RefCountedPtr<ColorTable> readOnly(new ColorTable(), Drawing::adoptRef);
    EXPECT_THROW(readOnly->SetArgb(1, 1, 0), std::runtime_error);
    EXPECT_THROW(readOnly->InsertColor(ColorNames::GetColorIdByName(u"TestOnlyX")), std::runtime_error);

    Drawing::RefCountedPtr<ColorTable> table(new ColorTable(kSomeOwner), Drawing::adoptRef);
    // Written as try and catch because the message is checked too; FAIL is reached only when
    // nothing was thrown.
    try {
        table->RemoveColor(999);
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Table does not contain the specified color.");
    }
    try {
        table->InsertColor(1);
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "The table already contains the specified color.");
    }
    // Both refused calls must leave the table as it was, with its 50 predefined colours.
    EXPECT_EQ(table->GetColors().size(), 50u);
}

TEST(ColorTable, ChangesRaiseTheirEvents)
{
    TestSupport::FakeApplication app;
    Drawing::RefCountedPtr<ColorTable> table(new ColorTable(kSomeOwner), Drawing::adoptRef);
    EventLog log;
    Drawing::SubscribeEvent<ColorTable::ColorInsertedEvent>(table.Get(), &EventLog::Inserted, &log);
    Drawing::SubscribeEvent<ColorTable::ColorArgbChangedEvent>(table.Get(), &EventLog::Changed, &log);
    Drawing::SubscribeEvent<ColorTable::ColorRemovingEvent>(table.Get(), &EventLog::Removing, &log);

    const ColorId id = ColorNames::GetColorIdByName(u"TestOnlyEvents");
    // New colours go to the end. The predefined ones take indexes 0 to 49, so this one gets 50,
    // the index in all three events.
    table->InsertColor(id);
    // Sets the value for all the themes but is expected to raise a single change event, not one
    // per theme.
    table->SetArgbAllThemes(id, 0xFF123456);
    table->RemoveColor(id);
    SerializedColorInfo legacy;
    legacy.name = StringBuffer(u"FillBarLow");
    table->SetColorFromInfo(0, legacy); // an older name changes nothing
    EXPECT_EQ(log.lines, (std::vector<std::string>{"inserted 50", "changed 50", "removing 50"}));
    EXPECT_FALSE(table->Contains(id));

    // Unsubscribing takes the same function and context as subscribing. The log is declared after
    // the table and so is destroyed before it; the handlers must be gone by then, or the table
    // would keep pointers to a dead log.
    Drawing::UnsubscribeEvent<ColorTable::ColorInsertedEvent>(table.Get(), &EventLog::Inserted, &log);
    Drawing::UnsubscribeEvent<ColorTable::ColorArgbChangedEvent>(table.Get(), &EventLog::Changed, &log);
    Drawing::UnsubscribeEvent<ColorTable::ColorRemovingEvent>(table.Get(), &EventLog::Removing, &log);
}

TEST(ColorTable, ColourTextParsing)
{
    struct Case {
        std::u16string text;
        bool ok;
        std::string roundTrip; // what the parsed colour writes back
    };
    // A name alone is valid. Text after a blank behind a value is ignored, and when a theme is
    // given twice the last value wins, so Day=#1;Day=#2 gives 00000002. Too many digits keep the
    // low 32 bits: 1FFFFFFFF loses its leading 1 and becomes FFFFFFFF. An unknown theme name, a
    // value without # and a theme without a value make the whole text invalid.
    const Case cases[] = {
        {u"Pump;Day=#FF00FF00;Night=#FF001100", true, "Pump;Day=#FF00FF00;Night=#FF001100"},
        {u"Pump", true, "Pump"},
        {u"Pump;Day=#FF00FF00 trailing", true, "Pump;Day=#FF00FF00"},
        {u"Pump;Day=#1;Day=#2", true, "Pump;Day=#00000002"},
        {u"Pump;Day=#1FFFFFFFF", true, "Pump;Day=#FFFFFFFF"},
        {u"Pump;Noon=#FF000000", false, ""},
        {u"Pump;Day=FF000000", false, ""},
        {u"Pump;Day", false, ""},
    };
    for (const Case& c : cases) {
        SerializedColorInfo info;
        EXPECT_EQ(SerializedColorInfo::Parse(c.text, info), c.ok) << StringBuffer(c.text).ToUtf8();
        // The parsed colour is looked at only after success; nothing is expected of it when Parse
        // returns false.
        if (c.ok) {
            StringBuffer out;
            ASSERT_TRUE(info.ToText(out));
            EXPECT_EQ(out.ToUtf8(), c.roundTrip);
        }
    }
}

TEST(ColorTable, BindingColoursAreAddedOncePerValue)
{
    TestSupport::FakeApplication app;
    Drawing::RefCountedPtr<ColorTable> table(new ColorTable(), Drawing::adoptRef);
    // The table has no owner, yet it takes binding colours, since these are not edits of its
    // content.
    const ColorId a = table->EnsureBindingColor(0xFF010203);
    EXPECT_EQ(table->EnsureBindingColor(0xFF010203), a);
    EXPECT_EQ(ColorNames::GetColorName(a), u"BindingColor1");
    const ColorId b = table->EnsureBindingColor(0xFF040506);
    EXPECT_EQ(ColorNames::GetColorName(b), u"BindingColor2");
    // Background is white under Day, so id 1 is returned and no third binding colour is made.
    EXPECT_EQ(table->EnsureBindingColor(0xFFFFFFFF), 1); // an existing colour with that value
}

// Colours of colour bindings live beside the table's content: never listed, written or announced, taken by a
// read-only table too, and bounded in number.
TEST(ColorTable, BindingColoursAreTransient)
{
    TestSupport::FakeApplication app;
    struct Case {
        const char* label;
        Drawing::SharedColorTableFile* owner;
    };
    for (const Case& c : {Case{"read-only", nullptr}, Case{"writable", kSomeOwner}}) {
        Drawing::RefCountedPtr<ColorTable> table(new ColorTable(c.owner), Drawing::adoptRef);
        EventLog log;
        Drawing::SubscribeEvent<ColorTable::ColorInsertedEvent>(table.Get(), &EventLog::Inserted, &log);
        const size_t listed = table->GetColors().size();
        // The written form is taken beforehand, so the later comparison would show any trace of
        // the binding colour in the document.
        const std::string before = TestSupport::WriteObjectDocument(table.Get());

        ColorId id = 0;
        EXPECT_NO_THROW(id = table->EnsureBindingColor(0xFF123456)) << c.label;
        EXPECT_EQ(table->GetArgb(id), 0xFF123456u) << c.label;
        // A predefined colour could change with the theme, but a binding colour has just the one
        // value it was asked for.
        app.SetSelectedTheme(4);
        EXPECT_EQ(table->GetArgb(id), 0xFF123456u) << c.label << ": the same value in every theme";
        // Goes back to theme 1 so that the next case does not begin under theme 4.
        app.SetSelectedTheme(1);
        EXPECT_EQ(table->GetColors().size(), listed) << c.label;
        EXPECT_FALSE(table->Contains(id)) << c.label;
        EXPECT_TRUE(log.lines.empty()) << c.label;
        EXPECT_EQ(TestSupport::WriteObjectDocument(table.Get()), before) << c.label;
        Drawing::UnsubscribeEvent<ColorTable::ColorInsertedEvent>(table.Get(), &EventLog::Inserted, &log);
    }
}

TEST(ColorTable, BindingColoursRecycleTheLeastRecentlyUsedId)
{
    TestSupport::FakeApplication app;
    Drawing::RefCountedPtr<ColorTable> table(new ColorTable(), Drawing::adoptRef);
    // Values no predefined colour has.
    const auto value = [](uint32_t i) { return 0x12340000u | i; };
    std::vector<ColorId> ids;
    // Fills the table up to its bound, so the next new value has to take over an existing id. At
    // this point ids[0] is the least recently used.
    for (uint32_t i = 0; i < ColorTable::MaxBindingColors; ++i)
        ids.push_back(table->EnsureBindingColor(value(i)));
    table->EnsureBindingColor(value(0)); // used again: the second colour is now the oldest

    const ColorId recycled = table->EnsureBindingColor(0x12ABCDEFu);
    // Asking for value(0) again moved it to the recent end, which leaves ids[1] as the oldest. Its
    // id now stands for the new value, so an id kept from an earlier call can change its colour
    // once enough other values were asked for.
    EXPECT_EQ(recycled, ids[1]);
    EXPECT_EQ(table->GetArgb(recycled), 0x12ABCDEFu);
    EXPECT_EQ(table->GetArgb(ids[0]), value(0));
    // value(1) lost its id in the step before and counts as new again. The oldest id is now
    // ids[2], which is taken over in turn.
    EXPECT_EQ(table->EnsureBindingColor(value(1)), ids[2]) << "no id beyond the bound is ever made";
}

TEST(ColorTable, PastedColourKeepsExistingValues)
{
    TestSupport::FakeApplication app;
    Drawing::RefCountedPtr<ColorTable> table(new ColorTable(kSomeOwner), Drawing::adoptRef);
    ColorId id = 0;
    bool added = false;
    // Success means that the text was understood and id is set; whether a colour was inserted is
    // told by added alone. Background exists, so its white stays and the pasted 111111 is ignored.
    ASSERT_TRUE(table->AddColorFromText(u"Background;Day=#FF111111", id, added));
    EXPECT_EQ(id, 1);
    EXPECT_FALSE(added);
    EXPECT_EQ(table->GetArgb(1), 0xFFFFFFFFu);
    ASSERT_TRUE(table->AddColorFromText(u"TestOnlyPasted;Day=#FF222222", id, added));
    EXPECT_TRUE(added);
    EXPECT_EQ(table->GetArgb(id), 0xFF222222u);
    // A theme without a value does not parse, and this is the one case here where the call itself
    // returns false.
    EXPECT_FALSE(table->AddColorFromText(u"Broken;Day", id, added));
}

// Colour names are process-wide: each of these tests uses names of its own.

TEST(ColorNamesCache, ARenameIsSeenByLookupsThatCameBefore)
{
    const ColorId teal = ColorNames::GetColorIdByName(u"NamesTestTeal");
    // Asked twice so that the name is among the recently looked up ones before the rename; a stale
    // answer kept there would show up below.
    EXPECT_EQ(ColorNames::GetColorIdByName(u"NamesTestTeal"), teal);

    ColorNames::RenameColor(teal, StringBuffer(u"NamesTestOcean"));
    EXPECT_EQ(ColorNames::GetColorIdByName(u"NamesTestOcean"), teal);
    // The old name belongs to no id any more: it is registered afresh.
    const ColorId again = ColorNames::GetColorIdByName(u"NamesTestTeal");
    // The lookup registered the old name as a new colour, so it must not lead back to the renamed
    // one.
    EXPECT_NE(again, teal);
    EXPECT_EQ(ColorNames::GetColorName(again), StringBuffer(u"NamesTestTeal"));
}

TEST(ColorNamesCache, ARenameOnOneThreadIsSeenOnAnother)
{
    const ColorId rose = ColorNames::GetColorIdByName(u"NamesTestRose");
    ColorId seen[2] = {};
    // Joined at once, so the write to seen is complete before the main thread goes on. The
    // reference to the local array is valid for the same reason.
    std::thread([&] { seen[0] = ColorNames::GetColorIdByName(u"NamesTestRose"); }).join();
    // Taken by another id: that id now answers for the name, as the lowest id carrying it.
    const ColorId other = ColorNames::GetColorIdByName(u"NamesTestPeony");
    // For a moment two ids carry the name Rose. Only after the next rename is this id the sole
    // holder, and so the one every thread must be given.
    ColorNames::RenameColor(other, StringBuffer(u"NamesTestRose"));
    ColorNames::RenameColor(rose, StringBuffer(u"NamesTestCoral"));
    std::thread([&] { seen[1] = ColorNames::GetColorIdByName(u"NamesTestRose"); }).join();
    EXPECT_EQ(seen[0], rose);
    EXPECT_EQ(seen[1], other);
    // This thread had looked the name up before the renames, so its own remembered answer has to
    // be dropped as well.
    EXPECT_EQ(ColorNames::GetColorIdByName(u"NamesTestRose"), other);
}

TEST(ColorNamesCache, LongNamesAndTheEmptyNameKeepTheirIds)
{
    const std::u16string longName(40, u'q');
    const ColorId id = ColorNames::GetColorIdByName(longName);
    EXPECT_EQ(ColorNames::GetColorIdByName(longName), id);
    // The 39-unit name is a prefix of the 40-unit one, so comparing only the beginning of long
    // names would mix the two up.
    EXPECT_NE(ColorNames::GetColorIdByName(longName.substr(0, 39)), id);
    const ColorId empty = ColorNames::GetColorIdByName(u"");
    EXPECT_EQ(ColorNames::GetColorIdByName(u""), empty);
    EXPECT_NE(empty, id);
}

// Names that differ in one unit only, away from the units that choose a name's place among the recent
// ones, share that place: each must still be answered with its own id, including a difference of case.
TEST(ColorNamesCache, NamesSharingARecentPlaceAreToldApartByEveryUnit)
{
    const std::u16string base = u"NamesTestSameSlotA";
    std::vector<std::u16string> names{base};
    // Changes one unit at a time but leaves the first, the middle and the last alone. The base has
    // 18 units, so indexes 1 to 16 without 9 are used, which gives 15 variants.
    for (size_t i = 1; i + 1 < base.size(); ++i) {
        if (i == base.size() / 2)
            continue;
        std::u16string changed = base;
        // The replacement must differ from the unit it replaces, hence the second choice for a
        // unit that already is x.
        changed[i] = changed[i] == u'x' ? u'y' : u'x';
        names.push_back(changed);
    }
    std::u16string otherCase = base;
    // Replaces the a at index 1 by A, so this name differs from the base in case only.
    otherCase[1] = u'A';
    names.push_back(otherCase);
    // All names are registered before any is checked, so names sharing a place have pushed each
    // other out by the time the loop below asks again.
    std::vector<ColorId> ids;
    for (const std::u16string& name : names)
        ids.push_back(ColorNames::GetColorIdByName(name));
    for (size_t i = 0; i < names.size(); ++i) {
        // The names are plain ASCII, so copying them unit by unit into a narrow string loses
        // nothing.
        SCOPED_TRACE(std::string(names[i].begin(), names[i].end()));
        for (size_t j = 0; j < i; ++j)
            EXPECT_NE(ids[i], ids[j]);
        // Asked twice in a row: the second answer comes from the recent names.
        EXPECT_EQ(ColorNames::GetColorIdByName(names[i]), ids[i]);
        EXPECT_EQ(ColorNames::GetColorIdByName(names[i]), ids[i]);
        EXPECT_EQ(ColorNames::GetColorName(ids[i]), StringBuffer(names[i]));
    }
}
