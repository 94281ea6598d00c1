/*
 * Checks exported descriptors: properties of a frame that stand for properties of the objects
 * inside it. Export asks a gauge's own descriptor to create one for the frame, and frame bindings
 * on the gauges are then attached to it as inner bindings. Values flow both ways: the first
 * binding attached supplies the value, and from then on setting the exported property writes to
 * the attached bindings. A binding points back to its exported descriptor, so tests detach their
 * bindings before that descriptor is destroyed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "../Bindings/BindingTestObjects.h"
#include "DrawingLib/Bindings/FrameBinding.h"
#include "DrawingLib/PropertyDescriptors/ExportedValuePropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/PathPDTraits.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"
#include "support/FatalErrors.h"

using namespace Drawing;
using TestSupport::TestGauge;

namespace {

// The smallest frame: its class record is named "FrameBase" and lists its exported descriptors per
// instance, which is all the exported descriptors need of a frame.
class TestFrame : public BindableObject {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    // Holds plain pointers that the frame doesn't own. A descriptor is listed by name for this
    // frame once a test has put it in here.
    std::vector<PropertyDescriptor*> exported;
};

const Type TestFrame::StaticType(u"FrameBase", nullptr, &BindableObject::StaticType, nullptr, nullptr, 0,
                                 [](const Object* object, std::vector<PropertyDescriptor*>& out) {
                                     // The callback sits in TestFrame's record, so the object it
                                     // is given is a TestFrame and the cast holds.
                                     const auto* frame = static_cast<const TestFrame*>(object);
                                     out.insert(out.end(), frame->exported.begin(), frame->exported.end());
                                 });

// Counts the property notifications an object raises for one descriptor.
struct NotificationCounter {
    // Passes its own address as the context, so a counter must stay where it was built, and the
    // object must outlive it.
    explicit NotificationCounter(Object* object) : object(object)
    {
        SubscribeEvent<PropertyChangingEvent>(object, &OnChanging, this);
        SubscribeEvent<PropertyChangedEvent>(object, &OnChanged, this);
    }
    ~NotificationCounter()
    {
        UnsubscribeEvent<PropertyChangingEvent>(object, &OnChanging, this);
        UnsubscribeEvent<PropertyChangedEvent>(object, &OnChanged, this);
    }
    // The arguments are ignored, so the count covers the object's notifications whichever
    // descriptor they name.
    static void OnChanging(void* context, Object*, const EventArgs&)
    {
        ++static_cast<NotificationCounter*>(context)->changing;
    }
    static void OnChanged(void* context, Object*, const EventArgs&)
    {
        ++static_cast<NotificationCounter*>(context)->changed;
    }

    Object* object;
    int changing = 0;
    int changed = 0;
};

// The frame and the two gauges are made anew for each test. They are members, so they outlive the
// descriptors and counters that a test body holds as locals.
class ExportedDescriptorTest : public testing::Test {
protected:
    void SetUp() override { TestSupport::RegisterBindingTestTypes(); }

    // A frame binding on the gauge's property, as a drawing shown in a frame holds it.
    FrameBinding* BindToFrame(TestGauge* gauge, const char16_t* target)
    {
        return TestSupport::Bind<FrameBinding>(gauge, target);
    }

    template <typename T>
    std::unique_ptr<ExportedValuePropertyDescriptorBase<T>> Export(const char16_t* inner, const char16_t* name)
    {
        auto* innerPD = dynamic_cast<ValuePropertyDescriptor*>(first->GetPropertyDescriptor(inner));
        // The cast yields null if the created descriptor carries a value type other than T.
        // Creating it doesn't list it in the frame's exported vector.
        auto* created = dynamic_cast<ExportedValuePropertyDescriptorBase<T>*>(
            innerPD->CreateExportedDescriptor(name, frame.Get()));
        return std::unique_ptr<ExportedValuePropertyDescriptorBase<T>>(created);
    }

    RefCountedPtr<TestFrame> frame = MakeRefCounted<TestFrame>();
    RefCountedPtr<TestGauge> first = MakeRefCounted<TestGauge>();
    RefCountedPtr<TestGauge> second = MakeRefCounted<TestGauge>();
};

TEST_F(ExportedDescriptorTest, CreatedDescriptorIsAnExportedPropertyOfTheSameType)
{
    auto exported = Export<FloatPDTraits>(u"Level", u"Tank");
    ASSERT_NE(exported, nullptr);
    EXPECT_EQ(exported->GetName(), u"Tank");
    // Wrapped in a string view so that the characters are compared.
    EXPECT_EQ(std::u16string_view(exported->GetDataTypeName()), u"Float");
    EXPECT_EQ(std::u16string_view(exported->GetCategory()), u"EXPORTED");
    EXPECT_EQ(std::u16string_view(exported->GetHelpText()), u"Property exported by the mimic placed inside the frame.");
    EXPECT_EQ(exported->GetOwner(), frame.Get());
    // Without an inner binding there is nothing to take a value from, so it starts at zero.
    EXPECT_EQ(exported->GetValue(frame.Get()), 0.0f);
}

TEST_F(ExportedDescriptorTest, FirstInnerBindingGivesTheValueAndLaterOnesReceiveIt)
{
    first->level = 42;
    second->level = 7;
    auto exported = Export<FloatPDTraits>(u"Level", u"Tank");
    FrameBinding* a = BindToFrame(first.Get(), u"Level");
    FrameBinding* b = BindToFrame(second.Get(), u"Level");

    // Attaching the first binding pulls the gauge's 42 into the exported property. Attaching the
    // second pushes that 42 out over the other gauge's 7.
    exported->AddInnerBinding(a);
    EXPECT_EQ(a->GetParentExportedPD(), exported.get());
    EXPECT_EQ(exported->GetValue(frame.Get()), 42.0f);
    exported->AddInnerBinding(b);
    EXPECT_EQ(second->level, 42.0f);

    exported->RemoveInnerBinding(a);
    exported->RemoveInnerBinding(b);
    // Detaching clears the link back to the exported descriptor.
    EXPECT_EQ(a->GetParentExportedPD(), nullptr);
    EXPECT_EQ(exported->GetValue(frame.Get()), 42.0f) << "removing the bindings keeps the value";
}

TEST_F(ExportedDescriptorTest, SettingTheValueWritesEveryInnerBindingThroughNumericConversions)
{
    auto exported = Export<FloatPDTraits>(u"Level", u"Tank");
    FrameBinding* level = BindToFrame(first.Get(), u"Level");
    FrameBinding* limit = BindToFrame(second.Get(), u"Limit"); // a UInt32 fed by a Float export
    exported->AddInnerBinding(level);
    exported->AddInnerBinding(limit);
    NotificationCounter counter(frame.Get());

    exported->SetValue(frame.Get(), 2.6f);
    EXPECT_EQ(first->level, 2.6f);
    // 2.6 is rounded to the nearest whole number; cutting it off would give 2.
    EXPECT_EQ(second->limit, 3u);
    // One change of the frame's property is one pair of notifications, however many bindings are
    // written.
    EXPECT_EQ(counter.changing, 1);
    EXPECT_EQ(counter.changed, 1);

    // Set behind the exported property's back, so that a repeated write would show as 3.
    second->limit = 99;
    exported->SetValue(frame.Get(), 2.6f);
    EXPECT_EQ(second->limit, 99u) << "an unchanged value writes nothing";
    EXPECT_EQ(counter.changed, 1);

    exported->RemoveInnerBinding(level);
    exported->RemoveInnerBinding(limit);
}

TEST_F(ExportedDescriptorTest, NaNAlwaysNotifiesAndWrites)
{
    auto exported = Export<FloatPDTraits>(u"Level", u"Tank");
    FrameBinding* level = BindToFrame(first.Get(), u"Level");
    exported->AddInnerBinding(level);
    NotificationCounter counter(frame.Get());
    const float nan = std::numeric_limits<float>::quiet_NaN();
    exported->SetValue(frame.Get(), nan);
    // Overwrites the gauge directly, so that only a second write can make it NaN again. NaN isn't
    // equal even to itself, so the shortcut for unchanged values never applies to it.
    first->level = 1;
    exported->SetValue(frame.Get(), nan);
    EXPECT_TRUE(std::isnan(first->level));
    EXPECT_EQ(counter.changed, 2);
    exported->RemoveInnerBinding(level);
}

TEST_F(ExportedDescriptorTest, IncompatibleTargetReceivesNothingAndGivesNothing)
{
    first->note = StringBuffer(u"kept");
    auto exported = Export<FloatPDTraits>(u"Level", u"Tank");
    FrameBinding* note = BindToFrame(first.Get(), u"Note");
    // A text property can't take a Float, yet attaching the binding is allowed: it merely stays
    // inactive and must still be removed.
    exported->AddInnerBinding(note);
    EXPECT_FALSE(note->IsActive());
    exported->SetValue(frame.Get(), 5.0f);
    EXPECT_EQ(first->note, u"kept");
    exported->RemoveInnerBinding(note);
}

TEST_F(ExportedDescriptorTest, AnotherFramesDescriptorResolvesToTheAskedFramesOwn)
{
    auto mine = Export<FloatPDTraits>(u"Level", u"Tank");
    RefCountedPtr<TestFrame> other = MakeRefCounted<TestFrame>();
    auto* innerPD = dynamic_cast<ValuePropertyDescriptor*>(first->GetPropertyDescriptor(u"Level"));
    std::unique_ptr<ValuePropertyDescriptor> theirs(innerPD->CreateExportedDescriptor(u"Tank", other.Get()));
    // Listing it makes "Tank" resolvable by name on the other frame, which is how a descriptor
    // made for one frame finds its counterpart on another.
    other->exported.push_back(theirs.get());
    NotificationCounter counter(other.Get());

    // The call goes through this frame's descriptor but names the other frame, so the other
    // frame's own "Tank" receives the 8 and raises the event. The descriptor used for the call
    // keeps its 0 for its own frame.
    mine->SetValue(other.Get(), 8.0f);
    EXPECT_EQ(dynamic_cast<ExportedValuePropertyDescriptorBase<FloatPDTraits>*>(theirs.get())->GetValue(other.Get()),
              8.0f);
    EXPECT_EQ(mine->GetValue(frame.Get()), 0.0f);
    EXPECT_EQ(mine->GetValue(other.Get()), 8.0f);
    EXPECT_EQ(counter.changed, 1);
}

TEST_F(ExportedDescriptorTest, FindFrameExportedDescriptorAnswersTheGivenOneForNonFrames)
{
    auto exported = Export<FloatPDTraits>(u"Level", u"Tank");
    // A gauge is no frame, so there is nothing to search and the given descriptor comes back. The
    // frame in the next check has an empty list and falls back the same way, so the answer isn't
    // null in either case.
    EXPECT_EQ(FindFrameExportedPropertyDescriptor(first.Get(), exported.get()), exported.get());
    EXPECT_EQ(FindFrameExportedPropertyDescriptor(frame.Get(), exported.get()), exported.get())
        << "a frame without that name";
}

TEST_F(ExportedDescriptorTest, AddingTwiceOrRemovingAStrangerIsABrokenInvariant)
{
    auto exported = Export<FloatPDTraits>(u"Level", u"Tank");
    FrameBinding* level = BindToFrame(first.Get(), u"Level");
    FrameBinding* stranger = BindToFrame(second.Get(), u"Level");
    exported->AddInnerBinding(level);
    // Neither refused call may change the list: one removal afterwards has to leave it empty.
    EXPECT_BROKEN_INVARIANT(exported->AddInnerBinding(level), u"existing == _innerBindings.end()");
    EXPECT_BROKEN_INVARIANT(exported->RemoveInnerBinding(stranger), u"existing != _innerBindings.end()");
    exported->RemoveInnerBinding(level);
    EXPECT_TRUE(exported->GetInnerBindings().empty());
}

TEST_F(ExportedDescriptorTest, ExportedPathWithoutBindingsHasAnEmptyFileFilter)
{
    ExportedValuePropertyDescriptor<PathPDTraits> exported(u"Picture", frame.Get());
    FileFilter filter;
    // Filled with a stray count first, to show that the call resets the filter instead of leaving
    // it alone.
    filter.count = 5;
    exported.GetFileFilter(filter);
    EXPECT_EQ(filter.count, 0u);
    EXPECT_EQ(filter.entries, nullptr);
}

TEST(ExportedCompatibility, TargetsEachExportedTypeAccepts)
{
    TestSupport::RegisterBindingTestTypes();
    RefCountedPtr<TestGauge> gauge = MakeRefCounted<TestGauge>();
    const std::vector<std::u16string> targets = {u"Alarm", u"Limit", u"Count", u"Level", u"Width", u"Note"};
    // Joins the accepted names in the order of the list, each followed by a space, which is why
    // the expected texts end in one.
    auto accepted = [&](const IExportedPD& exported) {
        std::u16string names;
        for (const std::u16string& t : targets)
            if (exported.IsCompatibleTarget(gauge->GetPropertyDescriptor(t)))
                names += t + u" ";
        return names;
    };
    // No owner is needed, since the question is about types alone and no value is read.
    ExportedValuePropertyDescriptor<BoolPDTraits> asBool(u"E", nullptr);
    ExportedValuePropertyDescriptor<UInt32PDTraits> asUInt32(u"E", nullptr);
    ExportedValuePropertyDescriptor<FloatPDTraits> asFloat(u"E", nullptr);
    ExportedValuePropertyDescriptor<StringPDTraits> asString(u"E", nullptr);
    // Acceptance isn't symmetric. Limit takes a Bool export, but Alarm refuses a UInt32 one and
    // takes a Float one. Note goes with String and nothing else.
    EXPECT_EQ(accepted(asBool), u"Alarm Limit Count ");
    EXPECT_EQ(accepted(asUInt32), u"Limit Count Level Width ");
    EXPECT_EQ(accepted(asFloat), u"Alarm Limit Count Level Width ");
    EXPECT_EQ(accepted(asString), u"Note ");
}

} // namespace
