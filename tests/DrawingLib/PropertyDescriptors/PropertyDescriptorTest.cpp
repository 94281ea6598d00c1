/*
 * Tests property descriptors against a sample object, `Gauge`, whose properties are backed by
 * member functions, free functions, plain fields or lambdas. `Gauge::StaticType` publishes the
 * descriptor table, and the fixture looks properties up there by name or uses the static
 * descriptors directly. Writing Flash or Level through its descriptor calls the setter, which
 * hands the field back to the same descriptor's `SetIfChanged` to compare, notify and store.
 * `NotificationLog` listens to the changing and changed events and records the property's text at
 * each. The descriptors are static and shared between tests, whereas the gauge is new for each
 * one, so state that a test alters belongs on the gauge.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "DrawingLib/Event.h"
#include "DrawingLib/Object.h"
#include "DrawingLib/PropertyDescriptors/BoolPDTraits.h"
#include "DrawingLib/PropertyDescriptors/ChannelNumberPDTraits.h"
#include "DrawingLib/PropertyDescriptors/CoordPDTraits.h"
#include "DrawingLib/PropertyDescriptors/DoublePDTraits.h"
#include "DrawingLib/PropertyDescriptors/EnumPDTraits.h"
#include "DrawingLib/PropertyDescriptors/FloatPDTraits.h"
#include "DrawingLib/PropertyDescriptors/Int32PDTraits.h"
#include "DrawingLib/PropertyDescriptors/MissingValuePropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/NumericPDConversions.h"
#include "DrawingLib/PropertyDescriptors/ObjectCollectionPropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/TypedObjectPropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/TypedValueCollectionPropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/UInt32PDTraits.h"
#include "DrawingLib/PropertyDescriptors/VectorPDTraits.h"
#include "DrawingLib/RefCountedPtr.h"
#include "support/FatalErrors.h"
#include "support/TestFlashState.h"

using namespace Drawing;

namespace {

using TestSupport::TestFlashState;
using TestSupport::TestFlashStatePDTraits;

// Serves as both the initial level and the declared default of Level, which makes that property
// count as non-default from the start, since NaN compares unequal even to itself.
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

// Needle is the class that `needlePD` accepts. Label is its sibling and not derived from it, so a
// Label has to fail the cast to Needle.
class Needle : public Object {};
class Label : public Object {};

// A small element-like class with one property of each accessor kind and of the numeric types.
class Gauge : public Object {
public:
    // Only declared here, because its definition needs the descriptor table, which in turn needs
    // the complete Gauge class.
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    // The setters of Flash and Level are defined below the descriptors because they call into
    // them.
    bool GetFlash() const { return _flash; }
    void SetFlash(bool value);
    float GetLevel() const { return _level; }
    void SetLevel(float value);
    const StringBuffer& GetFile() const { return _file; }
    // Stores directly and raises no event itself, unlike SetFlash and SetLevel.
    void SetFile(const StringBuffer& value) { _file = value; }

    // The fields are public so that descriptors can point straight at them and tests can plant a
    // value without passing through a setter or an event.
    bool _flash = false;
    float _level = NaN;
    bool _flashFast = false;
    bool _hidden = false;
    float _width = 10;
    uint32_t _count = 0;
    int32_t _offset = 0;
    double _ratio = 0;
    uint32_t _channel = 0;
    TestFlashState _state = TestFlashState::Off;
    StringBuffer _file;
    std::vector<PointF> _points;
    RefCountedPtr<Needle> _needle;
};

// This pair gives Width its accessors as free functions taking the object as first argument, which
// is the form `widthPD` is built from.
float GetWidth(const Gauge* gauge)
{
    return gauge->_width;
}
void SetWidth(Gauge* gauge, float value)
{
    gauge->_width = value;
}

// Holds the descriptors as static members, so they can refer to one another by address and outlive
// every gauge. In each constructor call the name comes first, and the first bool is the browsable
// flag that the visibility test relies on.
struct GaugeDescriptors {
    static inline StaticValuePropertyDescriptor<BoolPDTraits> flashPD{
        u"Flash", u"Flashes the element.", u"FLASHING", true, true, false,
        Members<&Gauge::GetFlash, &Gauge::SetFlash>{}};
    static inline StaticValuePropertyDescriptor<FloatPDTraits> levelPD{
        u"Level", nullptr, u"MISC", true, true, NaN, Members<&Gauge::GetLevel, &Gauge::SetLevel>{}};
    // Holds while the text of Flash is "True". It refers to `flashPD` by address, so it follows
    // that descriptor and precedes the two that share it.
    static inline const VisibilityCondition whileFlashing[] = {{&flashPD, u"True"}};
    static inline StaticValuePropertyDescriptor<BoolPDTraits> flashFastPD{
        u"FlashFast", nullptr, u"FLASHING", true, true, false, {&Gauge::_flashFast}, whileFlashing};
    // Has the same condition as FlashFast but a cleared browsable flag, so that the test can tell
    // which of the two decides.
    static inline StaticValuePropertyDescriptor<BoolPDTraits> hiddenPD{
        u"Hidden", nullptr, nullptr, false, true, false, {&Gauge::_hidden}, whileFlashing};
    // `std::nullopt` means that there is no default at all, which differs from a default of 0.
    // Asking whether Width is non-default, or resetting it, therefore breaks an invariant.
    static inline StaticValuePropertyDescriptor<CoordPDTraits> widthPD{
        u"Width", nullptr, u"LAYOUT", true, true, std::nullopt, {&GetWidth, &SetWidth}};
    static inline StaticValuePropertyDescriptor<UInt32PDTraits> countPD{
        u"Count", nullptr, nullptr, true, true, 0u, {&Gauge::_count}};
    static inline StaticValuePropertyDescriptor<Int32PDTraits> offsetPD{
        u"Offset", nullptr, nullptr, true, true, 0, {&Gauge::_offset}};
    static inline StaticValuePropertyDescriptor<DoublePDTraits> ratioPD{
        u"Ratio", nullptr, nullptr, true, true, 0.0, {&Gauge::_ratio}};
    static inline StaticValuePropertyDescriptor<ChannelNumberPDTraits> channelPD{
        u"Channel", nullptr, nullptr, true, true, 0u, {&Gauge::_channel}};
    static inline StaticValuePropertyDescriptor<TestFlashStatePDTraits> statePD{
        u"State", nullptr, nullptr, true, true, TestFlashState::Off, {&Gauge::_state}};
    // The last argument supplies the file filter that GetFileFilter answers. Passing null there
    // gives an empty filter.
    static inline StaticValuePropertyDescriptor<PathPDTraits> filePD{
        u"File", nullptr, nullptr, true, true, u"", Members<&Gauge::GetFile, &Gauge::SetFile>{}, &GetDrawingFileFilter};

    // The lambdas are, in order: count, remove, insert and read. They cast the object to Gauge
    // unchecked, so this descriptor must be used with a Gauge only.
    static inline TypedValueCollectionPropertyDescriptor<VectorPDTraits> pointsPD{
        u"Points", nullptr, nullptr, false, true, false,
        [](const Object* o) { return static_cast<uint32_t>(static_cast<const Gauge*>(o)->_points.size()); },
        [](Object* o, uint32_t i) {
            // The index must be below the size, because erasing at `end()` is undefined.
            static_cast<Gauge*>(o)->_points.erase(static_cast<Gauge*>(o)->_points.begin() + i);
        },
        u"Point", u"Coord",
        [](Object* o, uint32_t i, const PointF& p) {
            // Inserts before entry `i`, so `i` equal to the size appends, while 0 shifts the
            // existing entries up by one. A larger index is outside the vector and undefined.
            static_cast<Gauge*>(o)->_points.insert(static_cast<Gauge*>(o)->_points.begin() + i, p);
        },
        [](const Object* o, uint32_t i) { return static_cast<const Gauge*>(o)->_points[i]; }};

    // The getter lends a raw pointer. The setter wraps the given one with `addRef`, so the gauge
    // holds a reference of its own beside the caller's, and a null pointer clears the property.
    static inline TypedObjectPropertyDescriptor<Needle> needlePD{
        u"Needle", nullptr, nullptr, true, true, nullptr,
        [](const Object* o) { return static_cast<const Gauge*>(o)->_needle.Get(); },
        [](Object* o, Needle* n) { static_cast<Gauge*>(o)->_needle = RefCountedPtr<Needle>(n, addRef); }};

    // Its count is fixed at 0 and the remaining functions are null. It takes part only in the test
    // that tells descriptor kinds apart.
    static inline ObjectCollectionPropertyDescriptor childrenPD{
        u"Children", nullptr, nullptr, false, true, nullptr, nullptr,
        [](const Object*) { return 0u; }, nullptr, nullptr};

    // Lookup by name goes through this table, so a new descriptor has to be added here before the
    // fixture's `Value` and `Text` can find it.
    static inline PropertyDescriptor* const table[] = {
        &flashPD, &levelPD, &flashFastPD, &hiddenPD, &widthPD, &countPD, &offsetPD, &ratioPD, &channelPD, &statePD,
        &filePD, &pointsPD, &needlePD, &childrenPD};
};

using D = GaugeDescriptors;
// Placed after GaugeDescriptors because it takes the address and the length of the table. Object's
// type is passed as the base type.
const Type Gauge::StaticType(u"Gauge", nullptr, &Object::StaticType, nullptr, D::table,
                             std::size(D::table));

// The field goes in by reference: `SetIfChanged` compares it with the new value, raises the
// changing event, stores, then raises the changed event. With Flash false, setting true gives two
// events, and setting true again gives none.
void Gauge::SetFlash(bool value)
{
    D::flashPD.SetIfChanged(this, _flash, value);
}

void Gauge::SetLevel(float value)
{
    D::levelPD.SetIfChanged(this, _level, value);
}

// GoogleTest builds a new fixture for each test, so each starts with a gauge holding the initial
// field values.
class PropertyDescriptorTest : public testing::Test {
protected:
    // The name must be that of a value property, because neither the lookup nor the conversion is
    // checked before the result is used. It also finds descriptors added to this one gauge, such
    // as the missing one below.
    ValuePropertyDescriptor* Value(std::u16string_view name) { return gauge->GetPropertyDescriptor(name)->AsValuePD(); }

    // Reads through the descriptor's getter and writer, so a check on this text covers both the
    // stored value and its text form.
    std::string Text(std::u16string_view name)
    {
        StringBuffer text;
        Value(name)->GetValueText(gauge.Get(), text);
        return text.ToUtf8();
    }

    RefCountedPtr<Gauge> gauge = MakeRefCounted<Gauge>();
};

// Logs each notification with the property's text at that moment.
class NotificationLog {
public:
    // Registers `this` as the context of both subscriptions, so the log must stay at one address
    // for as long as it is subscribed.
    explicit NotificationLog(Object* source) : _source(source)
    {
        SubscribeEvent<PropertyChangingEvent>(_source, &OnChanging, this);
        SubscribeEvent<PropertyChangedEvent>(_source, &OnChanged, this);
    }
    // Passes the same source, function and context as when subscribing, so that no event reaches a
    // log that has been destroyed.
    ~NotificationLog()
    {
        UnsubscribeEvent<PropertyChangingEvent>(_source, &OnChanging, this);
        UnsubscribeEvent<PropertyChangedEvent>(_source, &OnChanged, this);
    }

    // Empties the log while returning it, so each expectation sees only the events raised since
    // the previous call.
    std::vector<std::string> Take() { return std::exchange(_entries, {}); }

private:
    // Reads the property while the event is being raised, which is what proves the order: a
    // changing entry shows the old text and a changed entry the new one. The descriptor in the
    // event must be a value property. The last two numbers of an entry are the event's `a` and
    // `b`, both -1 throughout these tests.
    static void Log(void* context, Object* sender, const EventArgs& args, const char* what)
    {
        StringBuffer text;
        args.descriptor->AsValuePD()->GetValueText(sender, text);
        static_cast<NotificationLog*>(context)->_entries.push_back(
            std::string(what) + " " + args.descriptor->GetName().ToUtf8() + " " + text.ToUtf8() + " " +
            std::to_string(args.a) + " " + std::to_string(args.b));
    }
    static void OnChanging(void* context, Object* sender, const EventArgs& args) { Log(context, sender, args, "changing"); }
    static void OnChanged(void* context, Object* sender, const EventArgs& args) { Log(context, sender, args, "changed"); }

    // Held without a reference, so the source must outlive the log. In these tests the gauge is a
    // fixture member and the log a local, which ensures it.
    Object* _source;
    std::vector<std::string> _entries;
};

using Log = std::vector<std::string>;

} // namespace

// Contrasts the two routes. Flash and Level go through setters that skip equal values, whereas
// FlashFast is a bare field, so storing false over false still raises both events.
TEST_F(PropertyDescriptorTest, SettersNotifyAroundTheStoreAndSkipUnchangedValuesButFieldsAlwaysNotify)
{
    NotificationLog log(gauge.Get());

    D::flashPD.SetValue(gauge.Get(), true);
    EXPECT_EQ(log.Take(), (Log{"changing Flash False -1 -1", "changed Flash True -1 -1"}));
    D::flashPD.SetValue(gauge.Get(), true);
    EXPECT_EQ(log.Take(), Log{});

    // A NaN is never equal, so setting NaN again is a change.
    D::levelPD.SetValue(gauge.Get(), NaN);
    EXPECT_EQ(log.Take(), (Log{"changing Level ---- -1 -1", "changed Level ---- -1 -1"}));

    D::flashFastPD.SetValue(gauge.Get(), false);
    EXPECT_EQ(log.Take(), (Log{"changing FlashFast False -1 -1", "changed FlashFast False -1 -1"}));
    EXPECT_TRUE(D::flashFastPD.SetValueFromText(gauge.Get(), u"true"));
    EXPECT_EQ(log.Take(), (Log{"changing FlashFast False -1 -1", "changed FlashFast True -1 -1"}));

    // The text is refused before anything is stored, so not even a changing event is raised.
    EXPECT_FALSE(D::flashFastPD.SetValueFromText(gauge.Get(), u"yes"));
    EXPECT_EQ(log.Take(), Log{});
}

TEST_F(PropertyDescriptorTest, EveryAccessorKindReadsAndWritesThroughText)
{
    struct Case {
        const char16_t* property;
        const char16_t* text;
        bool accepted;
        const char* valueText;
    };
    // The rows share one gauge and their order matters: a refused row expects the value left by
    // the row before it. Count, for example, is capped at 4294967295 by "4294967296", and the
    // trailing space in "42 " then leaves it there.
    const Case cases[] = {
        {u"Flash", u"TRUE", true, "True"},             // member functions
        {u"Width", u"12.5", true, "12.5"},             // free functions
        {u"Width", u"----", false, "12.5"},            // a Coord has no NaN text
        {u"Count", u"4294967296", true, "4294967295"}, // a field
        {u"Count", u"42 ", false, "4294967295"},
        {u"Offset", u"-7", true, "-7"},
        {u"Ratio", u"----", true, "----"},
        {u"State", u"steadyon", true, "SteadyOn"},
        {u"State", u"Steady", false, "SteadyOn"},
        {u"File", u"..\\Pumps.dorv", true, "..\\Pumps.dorv"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(StringBuffer(c.property).ToUtf8() + " '" + StringBuffer(c.text).ToUtf8() + "'");
        // Looks the property up by name, so the type's table is exercised along with the
        // accessors.
        EXPECT_EQ(Value(c.property)->SetValueFromText(gauge.Get(), c.text), c.accepted);
        EXPECT_EQ(Text(c.property), c.valueText);
    }
    EXPECT_EQ(gauge->_state, TestFlashState::SteadyOn);
    EXPECT_EQ(D::widthPD.GetValue(gauge.Get()), 12.5f);
}

// A class whose getter and setter another class overrides: named as constants, they still reach the override
// in reading, writing and the writers' test of the default.
class Scale : public Object {
public:
    // Answers Object's type because `spanPD` is used directly and never looked up by name.
    const Type& GetType() const override { return Object::StaticType; }
    virtual float GetSpan() const { return _span; }
    virtual void SetSpan(float value) { _span = value; }
    float _span = 100;
};
class ReversedScale : public Scale {
public:
    // Negates in both directions, so a value survives a round trip while the field holds the
    // opposite sign. That sign reveals whether the base functions or the overrides ran.
    float GetSpan() const override { return -_span; }
    void SetSpan(float value) override { _span = -value; }
};

TEST_F(PropertyDescriptorTest, MemberFunctionsNamedAsConstantsReachOverridesAndAnswerTheDefaultTest)
{
    static StaticValuePropertyDescriptor<FloatPDTraits> spanPD{
        u"Span", nullptr, nullptr, true, true, 100.0f, Members<&Scale::GetSpan, &Scale::SetSpan>{}};
    const auto plain = MakeRefCounted<Scale>();
    const auto reversed = MakeRefCounted<ReversedScale>();
    // A callable that answers whether an object is at the default without going through
    // `IsNonDefault`. It can be null, so the assertion below ends the test before it is called.
    const ValuePropertyDescriptor::AtDefaultTest atDefault = spanPD.GetAtDefaultTest();
    ASSERT_TRUE(atDefault);
    EXPECT_TRUE(atDefault(plain.Get()));
    EXPECT_FALSE(atDefault(reversed.Get())) << "the override's -100 is not the default";

    // The override stores 100 for the given -100, and its getter turns that back into -100.
    // Reading the field or calling the base getter would give 100 and wrongly report the default.
    EXPECT_TRUE(spanPD.SetValueFromText(reversed.Get(), u"-100"));
    EXPECT_EQ(reversed->_span, 100.0f) << "the override's setter stored it";
    EXPECT_FALSE(atDefault(reversed.Get()));
    EXPECT_TRUE(spanPD.IsNonDefault(reversed.Get()));
    // Now the field holds -100 and the overriding getter answers 100, so the object is at its
    // default although the field is not 100.
    EXPECT_TRUE(spanPD.SetValueFromText(reversed.Get(), u"100"));
    EXPECT_TRUE(atDefault(reversed.Get()));
    EXPECT_FALSE(spanPD.IsNonDefault(reversed.Get()));
    StringBuffer text;
    spanPD.GetValueText(reversed.Get(), text);
    EXPECT_EQ(text.ToUtf8(), "100");
    EXPECT_EQ(reversed->_span, -100.0f);
}

TEST_F(PropertyDescriptorTest, ConditionalPropertyIsBrowsableOnlyWhileItsConditionHolds)
{
    // Flash starts as false, so the condition shared by both properties does not hold yet.
    EXPECT_FALSE(D::flashFastPD.IsBrowsable(gauge.Get()));
    EXPECT_FALSE(D::hiddenPD.IsBrowsable(gauge.Get()));
    gauge->SetFlash(true);
    EXPECT_TRUE(D::flashFastPD.IsBrowsable(gauge.Get()));
    EXPECT_FALSE(D::hiddenPD.IsBrowsable(gauge.Get())) << "a cleared flag wins over its conditions";
    // Width has its flag set and no condition, so Flash has no influence on it. Points has a
    // cleared flag and no condition, so it stays hidden.
    EXPECT_TRUE(D::widthPD.IsBrowsable(gauge.Get()));
    EXPECT_FALSE(D::pointsPD.IsBrowsable(gauge.Get()));
}

TEST_F(PropertyDescriptorTest, DefaultsCompareWithTheTypesEqualityAndResetThroughTheSetter)
{
    EXPECT_TRUE(D::levelPD.IsNonDefault(gauge.Get())) << "a NaN never equals its NaN default";
    EXPECT_FALSE(D::countPD.IsNonDefault(gauge.Get()));
    // Written straight to the field, so no event is involved in making the value non-default.
    gauge->_count = 5;
    EXPECT_TRUE(D::countPD.IsNonDefault(gauge.Get()));

    NotificationLog log(gauge.Get());
    // The reset runs through the ordinary write path, hence the same pair of events: 5 is still
    // readable in the first and 0 in the second.
    D::countPD.ResetToDefault(gauge.Get());
    EXPECT_EQ(gauge->_count, 0u);
    EXPECT_EQ(log.Take(), (Log{"changing Count 5 -1 -1", "changed Count 0 -1 -1"}));

    EXPECT_FALSE(D::widthPD.HasDefaultValue());
    // Callers must check `HasDefaultValue` first. Both calls fail the check on that flag instead
    // of returning some answer.
    EXPECT_BROKEN_INVARIANT(D::widthPD.IsNonDefault(gauge.Get()), u"_hasDefaultValue");
    EXPECT_BROKEN_INVARIANT(D::widthPD.ResetToDefault(gauge.Get()), u"_hasDefaultValue");
}

TEST_F(PropertyDescriptorTest, KindQueriesAndDataTypeNamesTellTheDescriptorsApart)
{
    struct Case {
        PropertyDescriptor* descriptor;
        bool value, object, objectCollection, valueCollection;
    };
    // Each row has exactly one true flag, because a descriptor answers to one kind only.
    const Case cases[] = {
        {&D::flashPD, true, false, false, false},
        {&D::needlePD, false, true, false, false},
        {&D::childrenPD, false, false, true, false},
        {&D::pointsPD, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.descriptor->GetName().ToUtf8());
        // Compares with the descriptor itself, so a conversion has to return the same object for
        // its own kind and something else for the others.
        EXPECT_EQ(c.descriptor->AsValuePD() == c.descriptor, c.value);
        EXPECT_EQ(c.descriptor->AsObjectPD() == c.descriptor, c.object);
        EXPECT_EQ(c.descriptor->AsObjectCollectionPD() == c.descriptor, c.objectCollection);
        EXPECT_EQ(c.descriptor->AsValueCollectionPD() == c.descriptor, c.valueCollection);
    }

    EXPECT_EQ(std::u16string(D::statePD.GetDataTypeName()), u"FlashState");
    // Compares addresses: the enum descriptor hands out the table its traits were built from, and
    // a type without names answers null.
    EXPECT_EQ(D::statePD.GetEnumNameValuePairs(), TestSupport::testFlashStateNVPs);
    EXPECT_EQ(D::countPD.GetEnumNameValuePairs(), nullptr);
    EXPECT_EQ(std::u16string(D::channelPD.GetDataTypeName()), u"ChannelNumber");
    // The entry type is "Vector" even though the constructor of `pointsPD` was given "Coord" as a
    // separate name.
    EXPECT_EQ(std::u16string(D::pointsPD.GetEntryDataTypeName()), u"Vector");
    // Object and collection descriptors have no data type name of their own, and the message names
    // the property so that the failing one can be identified.
    EXPECT_BROKEN_INVARIANT(D::needlePD.GetDataTypeName(), u"GetDataTypeName() is not implemented for PD Needle.");
    EXPECT_BROKEN_INVARIANT(D::pointsPD.GetDataTypeName(), u"GetDataTypeName() is not implemented for PD Points.");
}

TEST_F(PropertyDescriptorTest, ObjectPropertyAcceptsNullOrAChildOfItsClassOnly)
{
    auto needle = MakeRefCounted<Needle>();
    D::needlePD.SetObject(gauge.Get(), needle.Get());
    EXPECT_EQ(D::needlePD.GetObject(gauge.Get()), needle.Get());

    auto label = MakeRefCounted<Label>();
    // A label cannot be cast to Needle, which leaves `typedValue` null. The check fails before the
    // setter runs, so the previous needle is still in place.
    EXPECT_BROKEN_INVARIANT(D::needlePD.SetObject(gauge.Get(), label.Get()), u"typedValue != nullptr");
    EXPECT_EQ(D::needlePD.GetObject(gauge.Get()), needle.Get());

    // Null given on purpose is valid and clears the property, so it has to be distinguished from a
    // null that results from a failed cast.
    D::needlePD.SetObject(gauge.Get(), nullptr);
    EXPECT_EQ(D::needlePD.GetObject(gauge.Get()), nullptr);
}

TEST_F(PropertyDescriptorTest, ValueCollectionInsertsAndWritesEntriesInTheEntryTextForm)
{
    // Both insertions go to index 0, so "1.5;-2" ends up at index 1, where it is read back below.
    EXPECT_TRUE(D::pointsPD.InsertFromText(gauge.Get(), 0, u"1.5;-2"));
    EXPECT_TRUE(D::pointsPD.InsertFromText(gauge.Get(), 0, u"0;0"));
    // Index 2 would be a valid place to append, so the refusal comes from the missing second
    // number. The count then shows that nothing was inserted.
    EXPECT_FALSE(D::pointsPD.InsertFromText(gauge.Get(), 2, u"1.5;"));
    ASSERT_EQ(D::pointsPD.GetCount(gauge.Get()), 2u);
    StringBuffer text;
    D::pointsPD.GetEntryText(gauge.Get(), 1, text);
    EXPECT_EQ(text.ToUtf8(), "1.5;-2");
    EXPECT_TRUE(D::pointsPD.CanModify());

    // A list without functions (its entries can be neither read nor written).
    TypedValueCollectionPropertyDescriptor<VectorPDTraits> noAccess(u"Themes", nullptr, nullptr, true, false, false,
                                                                    nullptr, nullptr, u"Theme", u"String", nullptr,
                                                                    nullptr);
    // Without a count function the list counts as empty. The insertion is refused although "1;2"
    // is a valid vector text, because there is no function to store it with.
    EXPECT_EQ(noAccess.GetCount(gauge.Get()), 0u);
    EXPECT_FALSE(noAccess.InsertFromText(gauge.Get(), 0, u"1;2"));
    EXPECT_FALSE(noAccess.CanModify());
}

TEST_F(PropertyDescriptorTest, PathPropertyAnswersItsFileFilter)
{
    FileFilter filter;
    D::filePD.GetFileFilter(filter);
    ASSERT_EQ(filter.count, 2u);
    EXPECT_EQ(std::u16string(filter.entries[0].description), u"Drawing Files");
    EXPECT_EQ(std::u16string(filter.entries[0].pattern), u"*.dorv");
    EXPECT_EQ(std::u16string(filter.entries[1].pattern), u"*.*");
    EXPECT_EQ(std::u16string(filter.defaultExtension), u"dorv");

    StaticValuePropertyDescriptor<PathPDTraits> unfiltered(u"Other", nullptr, nullptr, true, true, std::nullopt,
                                                           {&Gauge::_file}, nullptr);
    // Reuses the filter that still holds two entries, so a count of 0 shows that the call resets
    // it and does not merely leave it alone.
    unfiltered.GetFileFilter(filter);
    EXPECT_EQ(filter.count, 0u);
}

TEST_F(PropertyDescriptorTest, MissingDescriptorKeepsItsTextExactlyAndHasNoDefault)
{
    auto* missing = new MissingValuePropertyDescriptor(u"Legacy", u"x");
    gauge->AddMissingPropertyDescriptor(missing);
    ValuePropertyDescriptor* found = Value(u"Legacy");
    // The ordinary lookup by name returns the very object that was added, although Gauge's own
    // table has no such entry.
    ASSERT_EQ(found, missing);
    EXPECT_EQ(std::u16string(found->GetDataTypeName()), u"Missing");
    EXPECT_TRUE(found->IsBrowsable(gauge.Get()));
    EXPECT_TRUE(found->IsSerializable());
    EXPECT_FALSE(found->HasDefaultValue());

    // The length is given because the text contains a null character. Without it the string would
    // end after 13 characters and lose the last two.
    const std::u16string odd(u" 12,5 ;; ----\0!", 15);
    EXPECT_TRUE(found->SetValueFromText(gauge.Get(), odd));
    StringBuffer text;
    found->GetValueText(gauge.Get(), text);
    // Compares the whole view, not a null-terminated pointer, so the characters from the null
    // onwards count too.
    EXPECT_EQ(std::u16string(text.View()), odd);

    // These operations have no meaning for a missing property and fail unconditionally, so callers
    // must rule it out beforehand, for the first two by means of `HasDefaultValue`.
    EXPECT_BROKEN_INVARIANT(found->IsNonDefault(gauge.Get()), u"false");
    EXPECT_BROKEN_INVARIANT(found->ResetToDefault(gauge.Get()), u"false");
    EXPECT_BROKEN_INVARIANT(found->CreateExportedDescriptor(u"Exported", gauge.Get()), u"false");
}

TEST_F(PropertyDescriptorTest, NumericValuesCrossIntoPropertiesOfOtherTypes)
{
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        // The value travels as a double so that a single table can serve all writers. Each lambda
        // below narrows it to its writer's own type before the call.
        void (*write)(const PropertyDescriptor*, Object*, double);
        const char* writer;
        PropertyDescriptor* target;
        double given;
        const char* stored;
    };
    const auto fromFloat = [](const PropertyDescriptor* pd, Object* o, double v) {
        WriteFloatToNumericPD(pd, o, static_cast<float>(v));
    };
    const auto fromDouble = [](const PropertyDescriptor* pd, Object* o, double v) { WriteDoubleToNumericPD(pd, o, v); };
    // The cast needs a value within the range of uint32_t, since converting any other double is
    // undefined. The rows keep to that, up to 4294967295.
    const auto fromUInt32 = [](const PropertyDescriptor* pd, Object* o, double v) {
        WriteUInt32ToNumericPD(pd, o, static_cast<uint32_t>(v));
    };
    const auto fromBool = [](const PropertyDescriptor* pd, Object* o, double v) { WriteBoolToNumericPD(pd, o, v != 0); };
    // Halves round upwards: 2.5 gives 3 and -2.5 gives -2. The double just below 0.5 must give 0,
    // although adding 0.5 to it in double precision yields exactly 1. NaN becomes 0, and values
    // out of range stop at the target's limits. UInt32 into Int32 is different: the bits are kept,
    // so 4294967295 becomes -1. 16777217 is 2^24 + 1, which a float cannot hold, so Level receives
    // 16777216.
    const Case cases[] = {
        {fromFloat, "Float", &D::offsetPD, 2.5, "3"},
        {fromFloat, "Float", &D::offsetPD, -2.5, "-2"},
        {fromFloat, "Float", &D::countPD, 2.9, "3"},
        {fromFloat, "Float", &D::countPD, 2.4, "2"},
        {fromFloat, "Float", &D::flashPD, 0.5, "True"},
        {fromFloat, "Float", &D::flashPD, 0.49, "False"},
        {fromFloat, "Float", &D::countPD, NaN, "0"},
        {fromFloat, "Float", &D::offsetPD, inf, "2147483647"},
        {fromFloat, "Float", &D::offsetPD, -inf, "-2147483648"},
        {fromFloat, "Float", &D::countPD, 1e10, "4294967295"},
        {fromFloat, "Float", &D::countPD, -1, "0"},
        {fromFloat, "Float", &D::widthPD, 0.25, "0.25"},
        {fromDouble, "Double", &D::offsetPD, 1e10, "2147483647"},
        {fromDouble, "Double", &D::offsetPD, 0.49999999999999994, "0"},
        {fromDouble, "Double", &D::levelPD, 0.1, "0.1"},
        {fromDouble, "Double", &D::ratioPD, 0.1, "0.1"},
        {fromDouble, "Double", &D::flashPD, NaN, "False"},
        {fromUInt32, "UInt32", &D::offsetPD, 4294967295.0, "-1"},
        {fromUInt32, "UInt32", &D::levelPD, 16777217, "16777216"},
        {fromBool, "Bool", &D::countPD, 1, "1"},
        {fromBool, "Bool", &D::offsetPD, 0, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.writer) + " " + std::to_string(c.given) + " into " + c.target->GetName().ToUtf8());
        c.write(c.target, gauge.Get(), c.given);
        EXPECT_EQ(Text(c.target->GetName().View()), c.stored);
    }

    gauge->_count = 16777217;
    EXPECT_EQ(ReadDoubleFromNumericPD(&D::countPD, gauge.Get()), 16777216.0)
        << "UInt32 passes through single precision";
    gauge->_offset = 16777217;
    EXPECT_EQ(ReadDoubleFromNumericPD(&D::offsetPD, gauge.Get()), 16777217.0) << "Int32 is exact";
    // One stored -1 is read as three types: it wraps to 4294967295 as UInt32, is true as Bool
    // because it is not zero, and stays -1 as Float.
    gauge->_offset = -1;
    EXPECT_EQ(ReadUInt32FromNumericPD(&D::offsetPD, gauge.Get()), 4294967295u);
    EXPECT_TRUE(ReadBoolFromNumericPD(&D::offsetPD, gauge.Get()));
    EXPECT_EQ(ReadFloatFromNumericPD(&D::offsetPD, gauge.Get()), -1.0f);
    // Reading converts by the same rules as writing: NaN gives 0 and, below, 2.5 gives 3.
    gauge->_level = NaN;
    EXPECT_EQ(ReadUInt32FromNumericPD(&D::levelPD, gauge.Get()), 0u);
    gauge->_width = 2.5f;
    EXPECT_EQ(ReadUInt32FromNumericPD(&D::widthPD, gauge.Get()), 3u);
    gauge->_flash = true;
    EXPECT_EQ(ReadDoubleFromNumericPD(&D::flashPD, gauge.Get()), 1.0);
}

TEST_F(PropertyDescriptorTest, NumericTransfersAcceptOnlyTheirTargetTypes)
{
    struct Case {
        PropertyDescriptor* target;
        bool boolCompatible, uint32Compatible, floatCompatible, doubleCompatible;
    };
    // The property's type decides, not the C++ type of its field: Channel is stored as a uint32_t
    // like Count but takes part in no transfer. Ratio accepts only doubles, and Flash refuses
    // UInt32 although Count and Offset accept Bool.
    const Case cases[] = {
        {&D::flashPD, true, false, true, true},    {&D::countPD, true, true, true, true},
        {&D::offsetPD, true, true, true, true},    {&D::levelPD, false, true, true, true},
        {&D::widthPD, false, true, true, true},    {&D::ratioPD, false, false, false, true},
        {&D::channelPD, false, false, false, false}, {&D::statePD, false, false, false, false},
        {&D::pointsPD, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target->GetName().ToUtf8());
        EXPECT_EQ(IsBoolCompatiblePD(c.target), c.boolCompatible);
        EXPECT_EQ(IsUInt32CompatiblePD(c.target), c.uint32Compatible);
        EXPECT_EQ(IsFloatCompatiblePD(c.target), c.floatCompatible);
        EXPECT_EQ(IsDoubleCompatiblePD(c.target), c.doubleCompatible);
    }
    // Each of these calls uses a pair that the table above marks as incompatible. The transfer
    // functions then break an invariant and do not convert, so callers have to ask the matching
    // compatibility function first.
    EXPECT_BROKEN_INVARIANT(WriteFloatToNumericPD(&D::ratioPD, gauge.Get(), 1), u"false");
    EXPECT_BROKEN_INVARIANT(WriteUInt32ToNumericPD(&D::flashPD, gauge.Get(), 1), u"Not implemented.");
    EXPECT_BROKEN_INVARIANT(ReadUInt32FromNumericPD(&D::channelPD, gauge.Get()), u"Not implemented.");
    EXPECT_BROKEN_INVARIANT(ReadBoolFromNumericPD(&D::levelPD, gauge.Get()), u"false");
}
