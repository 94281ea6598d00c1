/*
 * Checks how Object and Type behave together: reference counts, descriptor lookup, change events
 * and the class registry. The test classes form a chain Object, TestBase, TestShape, TestPanel,
 * and each one's static Type record points to its base's record, so a lookup can walk from the
 * most derived class upwards. Descriptors are static objects compared by address, which tells two
 * of the same name apart. Tests that search the registry by name or list creatable types call
 * EnsureRegistered first; plain descriptor lookup and derivation questions work from the records
 * alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DrawingLib/Event.h"
#include "DrawingLib/NetChangeWatch.h"
#include "DrawingLib/Object.h"
#include "DrawingLib/PropertyDescriptors/MissingValuePropertyDescriptor.h"
#include "DrawingLib/RefCountedPtr.h"
#include "support/FatalErrors.h"

using Drawing::MissingValuePropertyDescriptor;
using Drawing::Object;
using Drawing::PropertyDescriptor;
using Drawing::Type;

namespace {

// Lookups only need names, so Missing descriptors serve as the test classes' property tables.
struct TestBaseDescriptors {
    // The base and the derived table both hold a "Name", so a lookup can show by address which
    // class answered.
    static inline MissingValuePropertyDescriptor baseName{u"Name", u""};
    static inline MissingValuePropertyDescriptor baseWidth{u"Width", u""};
    static inline PropertyDescriptor* const table[] = {&baseName, &baseWidth};
};

struct TestShapeDescriptors {
    static inline MissingValuePropertyDescriptor derivedName{u"Name", u""};
    static inline MissingValuePropertyDescriptor derivedColor{u"Color", u""};
    static inline PropertyDescriptor* const table[] = {&derivedName, &derivedColor};
};

// Appears in no static table, so a lookup can reach it just through the InstanceDescriptors
// callback.
MissingValuePropertyDescriptor instanceOnly(u"Exported", u"");

// Appends to the list it is given and ignores the object, so two TestShape instances report the
// same descriptor.
void InstanceDescriptors(const Object*, std::vector<PropertyDescriptor*>& out)
{
    out.push_back(&instanceOnly);
}

// The closing nullptr marks the end: the Type constructor gets this array without a count, unlike
// the descriptor table, which comes with its size.
const char16_t* const legacyNames[] = {u"OldShape", nullptr};

// GetType has to be overridden in each class; without it an instance would answer with the record
// of its base and lose its own descriptors.
class TestBase : public Object {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }
};

// Counts its destructions in a static, so the number carries over from one test to the next.
// Destroying a TestPanel counts here too, since its destructor runs this one.
class TestShape : public TestBase {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }
    // The new object already carries one reference, which belongs to the caller. Callers therefore
    // either Release it by hand or wrap it with adoptRef, which takes that reference over without
    // adding another.
    static Object* Create() { return new TestShape(); }
    ~TestShape() override { ++destroyed; }
    static inline int destroyed = 0;
};

// The null factory makes this a class the registry can't create, and the null display name leaves
// it to be shown by its type name.
const Type TestBase::StaticType(u"TestBase", nullptr, &Object::StaticType, nullptr, TestBaseDescriptors::table,
                                std::size(TestBaseDescriptors::table));
// In contrast to TestBase this record fills every slot: a display name, a factory, a static table,
// an instance callback and legacy names.
const Type TestShape::StaticType(u"TestShape", u"Test shape", &TestBase::StaticType, &TestShape::Create,
                                 TestShapeDescriptors::table, std::size(TestShapeDescriptors::table),
                                 &InstanceDescriptors, legacyNames);

// Registered once for the whole test program.
struct RegisterTestTypes {
    RegisterTestTypes()
    {
        Type::Register(TestBase::StaticType);
        Type::Register(TestShape::StaticType);
    }
};

// A function-local static is built on the first call and skipped afterwards. That matters because
// registering a type name a second time breaks an invariant, so tests call this instead of
// Type::Register and may run in any order or alone.
void EnsureRegistered()
{
    static RegisterTestTypes once;
}

std::vector<std::u16string> Names(const std::vector<PropertyDescriptor*>& list)
{
    // Copies the names out as strings so that a whole list can be compared by text and in order;
    // the pointers themselves would compare by identity.
    std::vector<std::u16string> names;
    for (PropertyDescriptor* pd : list)
        names.emplace_back(pd->GetName().View());
    return names;
}

} // namespace

TEST(ObjectLifetime, StartsWithOneReferenceAndDiesWithItsMissingDescriptors)
{
    // Other tests destroy shapes as well, so the count has to start from zero here.
    TestShape::destroyed = 0;
    // Held by a raw pointer so that the counting stays visible: 1 after Create, 2 after AddRef, 1
    // after the first Release with the shape still alive, 0 after the second, which destroys it.
    auto* shape = static_cast<TestShape*>(TestShape::Create());
    EXPECT_EQ(shape->GetRefCount(), 1u);
    // The shape takes ownership of the descriptor, so the test never deletes it.
    shape->AddMissingPropertyDescriptor(new MissingValuePropertyDescriptor(u"Unknown", u"1"));
    shape->AddRef();
    shape->Release();
    EXPECT_EQ(TestShape::destroyed, 0);
    shape->Release(); // under ASan, a leaked descriptor would be reported here
    EXPECT_EQ(TestShape::destroyed, 1);
}

TEST(ObjectLifetime, CopyStartsWithItsOwnReference)
{
    Drawing::RefCountedPtr<TestShape> shape(new TestShape(), Drawing::adoptRef);
    // Raises the source's count to 2 before it is copied. A copy that took the count along would
    // show 2 instead of 1, and its one owner could never bring it down to zero.
    shape->AddRef();
    Drawing::RefCountedPtr<TestShape> copy(new TestShape(*shape), Drawing::adoptRef);
    EXPECT_EQ(copy->GetRefCount(), 1u);
    // Gives back the extra reference; otherwise the smart pointer would leave the count at 1 and
    // the source would leak.
    shape->Release();
}

TEST(ObjectLifetime, DestroyingAReferencedObjectIsABrokenInvariant)
{
    // While this recorder lives, a failed invariant is noted instead of ending the program, so it
    // must be set up before the inner scope closes and runs the destructor.
    TestSupport::RecordFatalErrors record;
    {
        TestShape shape; // still holds its creator's reference when it goes out of scope
    }
    // Compares the source text of the failed check, so renaming the field or rewording the
    // condition in Object means changing this string too. The list also proves that exactly one
    // check failed.
    EXPECT_EQ(record.Expressions(), std::vector<std::u16string>{u"_refCount == 0"});
}

TEST(ObjectReflection, DescriptorLookupByExactName)
{
    EnsureRegistered();
    Drawing::RefCountedPtr<Object> shape(TestShape::Create(), Drawing::adoptRef);
    struct Case {
        std::u16string name;
        PropertyDescriptor* expected;
    };
    const Case cases[] = {
        {u"Name", &TestShapeDescriptors::derivedName}, // the derived class hides the base's descriptor
        {u"Width", &TestBaseDescriptors::baseWidth},
        {u"Color", &TestShapeDescriptors::derivedColor},
        {u"Exported", &instanceOnly},
        {u"name", nullptr},  // case matters
        {u"Nam", nullptr},   // a prefix is no match
        {u"Names", nullptr}, // nor a longer name
    };
    // The trace message narrows each char16_t to a char, which is enough for these ASCII names.
    for (const Case& c : cases)
        EXPECT_EQ(shape->GetPropertyDescriptor(c.name), c.expected) << std::string(c.name.begin(), c.name.end());
}

namespace {

// Reuses the name "Exported", which TestShape's instance callback and TestPanel's own callback
// also supply, to set a static table against instance lists.
struct TestPanelDescriptors {
    static inline MissingValuePropertyDescriptor exportedPD{u"Exported", u""};
    static inline PropertyDescriptor* const table[] = {&exportedPD};
};

MissingValuePropertyDescriptor panelInstanceWidth(u"Width", u"");
MissingValuePropertyDescriptor panelInstanceExported(u"Exported", u"");

// The first entry competes with the "Width" in TestBase's static table and should win; the second
// competes with TestPanel's own static "Exported" and should lose.
void PanelInstanceDescriptors(const Object*, std::vector<PropertyDescriptor*>& out)
{
    out.push_back(&panelInstanceWidth);
    out.push_back(&panelInstanceExported);
}

// Create is inherited and would still build a TestShape, so a panel has to be made with new. The
// class isn't registered either; its record is reached through GetType.
class TestPanel : public TestShape {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }
};

const Type TestPanel::StaticType(u"TestPanel", nullptr, &TestShape::StaticType, nullptr,
                                 TestPanelDescriptors::table, std::size(TestPanelDescriptors::table),
                                 &PanelInstanceDescriptors);

} // namespace

TEST(ObjectReflection, DescriptorLookupKeepsClassOrderBetweenStaticAndInstanceDescriptors)
{
    // Looked up on the base classes first, so each class record answers for its own chain only.
    Drawing::RefCountedPtr<Object> base(new TestBase(), Drawing::adoptRef);
    Drawing::RefCountedPtr<Object> shape(TestShape::Create(), Drawing::adoptRef);
    Drawing::RefCountedPtr<Object> panel(new TestPanel(), Drawing::adoptRef);
    // TestBase sees its own "Name", not the one TestShape hides it with, and it has no instance
    // callback, so "Exported" is unknown to it.
    EXPECT_EQ(base->GetPropertyDescriptor(u"Name"), &TestBaseDescriptors::baseName);
    EXPECT_EQ(base->GetPropertyDescriptor(u"Exported"), nullptr);
    EXPECT_EQ(shape->GetPropertyDescriptor(u"Exported"), &instanceOnly);

    struct Case {
        std::u16string name;
        PropertyDescriptor* expected;
    };
    // For the panel, "Exported" stops at its static table and "Width" at its instance list, before
    // TestBase's table is reached. "Name" and "Color" are in neither, so the search goes on to
    // TestShape's table.
    const Case cases[] = {
        {u"Exported", &TestPanelDescriptors::exportedPD},    // a class's static table before its own and its bases' instance lists
        {u"Width", &panelInstanceWidth}, // an instance list hides a base class's static table
        {u"Name", &TestShapeDescriptors::derivedName},
        {u"Color", &TestShapeDescriptors::derivedColor},
    };
    for (const Case& c : cases)
        EXPECT_EQ(panel->GetPropertyDescriptor(c.name), c.expected) << std::string(c.name.begin(), c.name.end());
    // Asks the base again after the panel has resolved "Width" to a different descriptor: an
    // answer found for a derived class must not leak into the record of its base.
    EXPECT_EQ(base->GetPropertyDescriptor(u"Width"), &TestBaseDescriptors::baseWidth);
}

TEST(ObjectReflection, AllDescriptorsBaseFirstThenMissing)
{
    EnsureRegistered();
    Drawing::RefCountedPtr<Object> shape(TestShape::Create(), Drawing::adoptRef);
    auto* unknown = new MissingValuePropertyDescriptor(u"Unknown", u"x");
    shape->AddMissingPropertyDescriptor(unknown);
    // A missing descriptor is found by name just like a declared one.
    EXPECT_EQ(shape->GetPropertyDescriptor(u"Unknown"), unknown);

    std::vector<PropertyDescriptor*> all;
    shape->GetPropertyDescriptors(all);
    // Unlike a lookup, the full list hides nothing, so "Name" appears twice: first TestBase's Name
    // and Width, then TestShape's Name and Color, then the instance descriptor, then the missing
    // one.
    EXPECT_EQ(Names(all), (std::vector<std::u16string>{u"Name", u"Width", u"Name", u"Color", u"Exported", u"Unknown"}));
}

TEST(ObjectReflection, MissingDescriptorsRaiseEventsAndKeepTheirOrder)
{
    Drawing::RefCountedPtr<Object> shape(TestShape::Create(), Drawing::adoptRef);
    std::vector<std::string> log;
    // Converts to a plain function pointer because it captures nothing; the log travels through
    // the context argument instead.
    auto handler = [](void* context, Object*, PropertyDescriptor* const& pd) {
        static_cast<std::vector<std::string>*>(context)->push_back(pd->GetName().ToUtf8());
    };
    // One handler serves both events and writes to one log, which thus shows the order across
    // insertions and removals.
    Drawing::EventHandler<Drawing::PDInsertedEvent> inserted = handler;
    Drawing::EventHandler<Drawing::PDRemovedEvent> removed = handler;
    Drawing::SubscribeEvent<Drawing::PDInsertedEvent>(shape.Get(), inserted, &log);
    Drawing::SubscribeEvent<Drawing::PDRemovedEvent>(shape.Get(), removed, &log);

    // "B" goes in before "A", so a list sorted by name would fail the order check.
    auto* first = new MissingValuePropertyDescriptor(u"B", u"1");
    auto* second = new MissingValuePropertyDescriptor(u"A", u"2");
    shape->AddMissingPropertyDescriptor(first);
    shape->AddMissingPropertyDescriptor(second);
    ASSERT_NE(shape->GetMissingPropertyDescriptors(), nullptr);
    EXPECT_EQ(*shape->GetMissingPropertyDescriptors(), (std::vector<MissingValuePropertyDescriptor*>{first, second}));

    // Removing raises the removed event but doesn't destroy the descriptor; from here the caller
    // must delete it.
    shape->RemoveMissingPropertyDescriptor(first);
    delete first; // ownership came back
    shape->RemoveMissingPropertyDescriptor(second);
    delete second;
    // With the last one gone the answer is null, not an empty list, so callers have to test the
    // pointer before using it.
    EXPECT_EQ(shape->GetMissingPropertyDescriptors(), nullptr);
    // The first pair comes from the two insertions, the second pair from the two removals.
    EXPECT_EQ(log, (std::vector<std::string>{"B", "A", "B", "A"}));

    // The log is declared after the shape and so is destroyed before it; the subscriptions end
    // while their context still exists.
    Drawing::UnsubscribeEvent<Drawing::PDInsertedEvent>(shape.Get(), inserted, &log);
    Drawing::UnsubscribeEvent<Drawing::PDRemovedEvent>(shape.Get(), removed, &log);
}

// The changing notification is answered where it is raised while nothing can see it: each listener alone still
// sees it, a handler of the object's own, one of every source, and a watch of the work (a collection change).
TEST(ObjectNotifications, ChangingReachesEachListenerAlone)
{
    enum class Listener { OwnHandler, AnySourceHandler, Watch };
    for (const Listener listener : {Listener::OwnHandler, Listener::AnySourceHandler, Listener::Watch}) {
        SCOPED_TRACE(static_cast<int>(listener));
        Drawing::RefCountedPtr<Object> shape(TestShape::Create(), Drawing::adoptRef);
        int heard = 0;
        const Drawing::EventHandler<Drawing::PropertyChangingEvent> count =
            [](void* context, Object*, const Drawing::EventArgs&) { ++*static_cast<int*>(context); };
        if (listener == Listener::OwnHandler)
            Drawing::SubscribeEvent<Drawing::PropertyChangingEvent>(shape.Get(), count, &heard);
        if (listener == Listener::AnySourceHandler)
            Drawing::SubscribeEventFromAnySource<Drawing::PropertyChangingEvent>(count, &heard);
        {
            // The watch is alive for the first notification in each of the three rounds, so that
            // one is seen by the watch plus at most one handler. The second is raised after the
            // watch is gone and has the handler as its sole listener.
            Drawing::NetChangeWatch watch;
            shape->OnPropertyChanging(Drawing::EventArgs{&TestShapeDescriptors::derivedColor, 0, 0});
            EXPECT_TRUE(watch.SawAnything());
            EXPECT_TRUE(watch.ChangedAnything());
        }
        if (listener != Listener::Watch) {
            // Without the watch.
            shape->OnPropertyChanging(Drawing::EventArgs{&TestShapeDescriptors::derivedColor, 0, 0});
            // One call while the watch was alive and one without it make two.
            EXPECT_EQ(heard, 2);
        } else {
            EXPECT_EQ(heard, 0);
        }
        // The handler's context is a counter local to this round. A handler of every source in
        // particular isn't tied to the shape and would otherwise go on writing to a dead variable
        // in the next round.
        if (listener == Listener::OwnHandler)
            Drawing::UnsubscribeEvent<Drawing::PropertyChangingEvent>(shape.Get(), count, &heard);
        if (listener == Listener::AnySourceHandler)
            Drawing::UnsubscribeEventFromAnySource<Drawing::PropertyChangingEvent>(count, &heard);
    }
}

// Two separate checks guard the removal: first that the object has any missing descriptors at all,
// then that the given one is among them. Adding "Y" between the calls is what moves the failure
// from the first check to the second.
TEST(ObjectReflection, RemovingAMissingDescriptorTheObjectLacksIsABrokenInvariant)
{
    Drawing::RefCountedPtr<Object> shape(TestShape::Create(), Drawing::adoptRef);
    MissingValuePropertyDescriptor stranger(u"X", u"");
    EXPECT_BROKEN_INVARIANT(shape->RemoveMissingPropertyDescriptor(&stranger), u"it != _missingPDs.end()");
    shape->AddMissingPropertyDescriptor(new MissingValuePropertyDescriptor(u"Y", u""));
    EXPECT_BROKEN_INVARIANT(shape->RemoveMissingPropertyDescriptor(&stranger), u"it1 != it->second.end()");
}

// A class keeps its last answer: asked in turn about other classes, it must answer each one afresh.
TEST(ClassRegistry, DerivationAnswersDoNotCarryOverFromTheClassAskedBefore)
{
    // The order of the rows is the test. A repeated row asks for a remembered answer, and the
    // following ones change the base asked about: TestBase is not derived from TestShape, is
    // derived from itself, and again not from TestShape. A class counts as derived from itself.
    const struct {
        const Type* type;
        const Type* base;
        bool derived;
    } asks[] = {
        {&TestShape::StaticType, &Object::StaticType, true},
        {&TestShape::StaticType, &Object::StaticType, true},
        {&TestShape::StaticType, &TestShape::StaticType, true},
        {&TestBase::StaticType, &TestShape::StaticType, false},
        {&TestShape::StaticType, &TestBase::StaticType, true},
        {&TestBase::StaticType, &TestShape::StaticType, false},
        {&TestBase::StaticType, &TestBase::StaticType, true},
        {&TestBase::StaticType, &TestShape::StaticType, false},
        {&Object::StaticType, &TestBase::StaticType, false},
        {&Object::StaticType, &Object::StaticType, true},
        {&Object::StaticType, &TestBase::StaticType, false},
    };
    for (size_t i = 0; i < std::size(asks); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(asks[i].type->IsDerivedFrom(*asks[i].base), asks[i].derived);
    }
}

TEST(ClassRegistry, FindsByTypeNameThenLegacyName)
{
    EnsureRegistered();
    EXPECT_EQ(Type::FindByName(u"TestShape"), &TestShape::StaticType);
    // Found through legacyNames, which leads to the same record as the current name.
    EXPECT_EQ(Type::FindByName(u"OldShape"), &TestShape::StaticType);
    EXPECT_EQ(Type::FindByName(u"Object"), &Object::StaticType);
    EXPECT_EQ(Type::FindByName(u"testshape"), nullptr);
    EXPECT_EQ(Type::FindByName(u"NoSuchType"), nullptr);
}

TEST(ClassRegistry, CreatableTypesAndDisplayNames)
{
    EnsureRegistered();
    std::vector<const Type*> creatable;
    TestBase::StaticType.GetCreatableTypes(creatable);
    // The search starts at TestBase, which has no factory and so is left out itself; TestShape has
    // one and is listed.
    EXPECT_EQ(creatable, (std::vector<const Type*>{&TestShape::StaticType}));

    EXPECT_TRUE(TestShape::StaticType.IsDerivedFrom(Object::StaticType));
    EXPECT_FALSE(TestBase::StaticType.IsDerivedFrom(TestShape::StaticType));

    Drawing::RefCountedPtr<Object> shape(TestShape::Create(), Drawing::adoptRef);
    Drawing::StringBuffer name;
    shape->GetDisplayName(name);
    EXPECT_EQ(name, u"Test shape");
    Drawing::RefCountedPtr<Object> plain(new Object(), Drawing::adoptRef);
    // The same buffer is used again: the name replaces the old text and isn't appended to it.
    plain->GetDisplayName(name);
    EXPECT_EQ(name, u"Object"); // no display name: the type name
}

TEST(ClassRegistry, DuplicateTypeNameIsABrokenInvariant)
{
    EnsureRegistered();
    static const Type impostor(u"TestShape", nullptr, &Object::StaticType, nullptr, nullptr, 0);
    EXPECT_BROKEN_INVARIANT(Type::Register(impostor), u"_registry.find(typeName) == _registry.end()");
    // The refused registration must leave the first owner of the name in place.
    EXPECT_EQ(Type::FindByName(u"TestShape"), &TestShape::StaticType);
}
