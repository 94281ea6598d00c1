/*
 * Exercises how an editor project hands the bindings of its drawing over to play and takes them
 * back when play stops. The tests build a drawing from panels through the fixture's project,
 * attach bindings that log their start and stop, then play, change values and compare the property
 * text with what was read before play. The fixture's host supplies the connection and the channel
 * names, and its counters and message list show what the project asked of it. Named channels go
 * through a lookup binding nested in a channel binding, and the fixture's collector shows the
 * resulting channel use. Handlers subscribed in a test write into locals, so they are unsubscribed
 * before the test ends.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "DrawingD2D/WindowsBindings/ChannelValueBindings.h"
#include "DrawingD2D/WindowsBindings/NameLookupBinding.h"
#include "DrawingLib/Bindings/FrameBinding.h"
#include "DrawingLib/Bindings/IFormulaBinding.h"
#include "DrawingLib/Bindings/TypedBinding.h"
#include "DrawingLib/Colors/ColorNames.h"
#include "DrawingLib/Elements/IContainer.h"
#include "DrawingLib/Elements/Panel.h"
#include "DrawingLib/Elements/TextBox.h"
#include "DrawingLib/PropertyDescriptors/ColorPDTraits.h"
#include "DrawingLib/PropertyDescriptors/FloatPDTraits.h"
#include "DrawingLib/PropertyDescriptors/ValuePropertyDescriptor.h"
#include "EditorProjectTestSupport.h"
#include "support/AddElement.h"
#include "support/FatalErrors.h"
#include "support/ObjectXml.h"

using namespace Drawing;
using Drawing::Windows::UnresolvedChannelKind;

namespace {

// A formula binding that the test drives: Start and Stop are logged, values are written with SetValue.
template <typename T>
class DrivenBinding : public TypedBinding<T>, public IFormulaBinding {
public:
    // The copy constructor copies the log too, so a clone begins with the entries its source has
    // collected so far.
    DrivenBinding* Clone() const override { return new DrivenBinding(*this); }
    const char16_t* GetDescription() const override { return u"Driven by the test."; }
    // The property name is part of the entry, so a binding on X logs "start X" and a comparison
    // also shows which target it had at that moment.
    void Start() override { log.push_back("start " + this->GetTargetPropertyName().ToUtf8()); }
    void Stop() override { log.push_back("stop " + this->GetTargetPropertyName().ToUtf8()); }

    // Entries in call order; one complete play leaves exactly two, such as "start X" and "stop X".
    std::vector<std::string> log;
};

// Reads a property as text through its descriptor, so floats and colours compare the same way.
// Neither the descriptor nor its value interface is checked for null: the property must exist on
// the object and hold a value.
std::string ValueText(Object* object, const char16_t* property)
{
    StringBuffer text;
    object->GetPropertyDescriptor(property)->AsValuePD()->GetValueText(object, text);
    return text.ToUtf8();
}

// Creates a binding, aims it at the property and appends it behind the object's other bindings.
// The local reference ends with the function, so the returned pointer is borrowed from the object
// and holds only while the binding stays attached or the caller takes a reference of its own.
template <typename B>
B* AddBinding(BindableObject* object, const char16_t* property)
{
    auto binding = MakeRefCounted<B>();
    // The target has to be named before the insertion: on a project that is playing, inserting
    // starts the binding at once, and its start already logs the name.
    binding->SetTargetPropertyName(StringBuffer(property));
    object->InsertBinding(object->GetBindingCount(), binding.Get());
    return binding.Get();
}

class EditorProjectPlayTest : public TestSupport::EditorProjectFixture {
protected:
    // A panel of the drawing; it stays in the drawing until the project goes.
    Panel* AddPanel()
    {
        auto panel = MakeRefCounted<Panel>();
        RootElement* root = project->GetRootElement();
        // The current child count as index appends the panel, so panels keep the order of the
        // calls. The container's reference keeps the returned pointer valid after the local one is
        // gone.
        root->GetContainerElement().InsertChild(root->GetChildCount(), panel.Get(), false);
        return panel.Get();
    }

    // A channel binding on the panel's X whose channel is named instead of numbered (processor 1, module 1).
    Windows::ChannelValueBinding* AddNamedChannel(Panel* panel, const char16_t* name)
    {
        // The outer binding writes the panel's X, while the lookup is a binding on that binding
        // and writes its ChannelNumber. The channel is attached first, so during play it is
        // already part of the drawing when its lookup arrives.
        auto* channel = AddBinding<Windows::ChannelValueBinding>(panel, u"X");
        auto lookup = MakeRefCounted<Windows::NameLookupBinding>();
        lookup->SetTargetPropertyName(StringBuffer(u"ChannelNumber"));
        lookup->SetName(StringBuffer(name));
        channel->InsertBinding(0, lookup.Get());
        return channel;
    }

    static Windows::NameLookupBinding* LookupOf(Windows::ChannelValueBinding* channel)
    {
        // The cast is unchecked and relies on AddNamedChannel having put the lookup at index 0.
        return static_cast<Windows::NameLookupBinding*>(channel->GetBinding(0));
    }
};

TEST_F(EditorProjectPlayTest, PositionRotationAndColourAreRestoredWhenPlayStops)
{
    Panel* panel = AddPanel();
    auto* x = AddBinding<DrivenBinding<FloatPDTraits>>(panel, u"X");
    auto* rotation = AddBinding<DrivenBinding<FloatPDTraits>>(panel, u"Rotation");
    auto* fill = AddBinding<DrivenBinding<ColorPDTraits>>(panel, u"FillColor");
    // X gets a value of its own before play, so that going back to 12 after the binding wrote 300
    // can't be confused with a reset to a default.
    panel->GetPropertyDescriptor(u"X")->AsValuePD()->SetValueFromText(panel, u"12");
    // Read before play starts; these texts are what stopping has to bring back.
    const std::string before[] = {ValueText(panel, u"X"), ValueText(panel, u"Rotation"), ValueText(panel, u"FillColor")};

    project->StartPlaying(nullptr);
    ASSERT_TRUE(project->IsPlaying());
    EXPECT_TRUE(panel->IsPlaying());
    EXPECT_EQ(x->log, std::vector<std::string>{"start X"});
    x->SetValue(300);
    rotation->SetValue(45);
    fill->SetValue(ColorNames::GetColorIdByName(u"Red"));
    EXPECT_EQ(ValueText(panel, u"X"), "300");
    EXPECT_NE(ValueText(panel, u"FillColor"), before[2]);

    project->StopPlaying();
    EXPECT_FALSE(project->IsPlaying());
    EXPECT_FALSE(panel->IsPlaying());
    EXPECT_EQ(x->log, (std::vector<std::string>{"start X", "stop X"}));
    EXPECT_EQ(ValueText(panel, u"X"), before[0]);
    EXPECT_EQ(ValueText(panel, u"Rotation"), before[1]);
    EXPECT_EQ(ValueText(panel, u"FillColor"), before[2]);
    // One start and one stop for each of the other two bindings as well.
    EXPECT_EQ(rotation->log.size(), 2u);
    EXPECT_EQ(fill->log.size(), 2u);
}

TEST_F(EditorProjectPlayTest, StopGivesBackWhatTheDrawingChangedOfItselfWhilePlaying)
{
    Panel* panel = AddPanel();
    auto box = TestSupport::AddElement<TextBox>(panel->AsContainer(), {10, 10, 100, 30});
    box->GetPropertyDescriptor(u"Text")->AsValuePD()->SetValueFromText(box.Get(), u"Designed");
    // The whole drawing is written out as a document, so the later comparison also catches a
    // change in a property the test doesn't name.
    const std::string before = TestSupport::WriteObjectDocument(project->GetRootElement());

    // Several plays, as a user starts and stops again: no binding writes what changes here (the bindings'
    // values go back by themselves, above).
    for (int play = 0; play < 2; ++play) {
        // Names the pass in a failure message. The second pass shows that the first stop left a
        // state from which the drawing can be played and restored again.
        SCOPED_TRACE(play);
        project->StartPlaying(nullptr);
        ASSERT_TRUE(project->IsPlaying());
        // These three writes go straight through the property descriptors with no binding
        // involved, so restoring the values saved for bindings wouldn't undo them.
        box->GetPropertyDescriptor(u"Text")->AsValuePD()->SetValueFromText(box.Get(), u"typed while playing");
        panel->GetPropertyDescriptor(u"FillColor")->AsValuePD()->SetValueFromText(panel, u"Red");
        panel->GetPropertyDescriptor(u"Y")->AsValuePD()->SetValueFromText(panel, u"33");
        project->StopPlaying();
        EXPECT_EQ(TestSupport::WriteObjectDocument(project->GetRootElement()), before);
    }
}

TEST_F(EditorProjectPlayTest, StartAndStopAreAnnouncedAroundTheElementsPlayState)
{
    std::vector<std::string> log;
    // The lambdas capture nothing and so convert to plain function pointers; the log reaches them
    // through the untyped context argument.
    auto started = [](void* l, IProject*, const NoEventArgument&) {
        static_cast<std::vector<std::string>*>(l)->push_back("started");
    };
    auto stopping = [](void* l, IProject* p, const NoEventArgument&) {
        // Asking the project inside the handler fixes the order: the stop is announced while
        // IsPlaying still holds, not after it has been cleared.
        static_cast<std::vector<std::string>*>(l)->push_back(p->IsPlaying() ? "stopping while playing" : "stopping");
    };
    SubscribeEvent<PlayStartedEvent>(project->GetPlayStartedEventSource(), started, &log);
    SubscribeEvent<PlayStoppingEvent>(project->GetPlayStoppingEventSource(), stopping, &log);
    project->StartPlaying(nullptr);
    project->StopPlaying();
    EXPECT_EQ(log, (std::vector<std::string>{"started", "stopping while playing"}));
    // Unsubscribing takes the same handler and context as subscribing. The log is a local that
    // dies before the fixture's project, so no subscription may be left pointing to it.
    UnsubscribeEvent<PlayStartedEvent>(project->GetPlayStartedEventSource(), started, &log);
    UnsubscribeEvent<PlayStoppingEvent>(project->GetPlayStoppingEventSource(), stopping, &log);

    // The connection is asked for once and kept.
    project->StartPlaying(nullptr);
    project->StopPlaying();
    // Two plays have run by now, but the host was asked to connect a single time.
    EXPECT_EQ(host.connects, 1);
}

TEST_F(EditorProjectPlayTest, WithoutAConnectionTheProjectStaysIdle)
{
    // The host now answers the request for a connection with null, which makes StartPlaying return
    // with the project idle.
    host.connectResult = nullptr;
    Panel* panel = AddPanel();
    auto* x = AddBinding<DrivenBinding<FloatPDTraits>>(panel, u"X");
    project->StartPlaying(nullptr);
    EXPECT_FALSE(project->IsPlaying());
    EXPECT_TRUE(x->log.empty());
    // The start gives up before it asks for channel names, and no binding has been started either.
    EXPECT_EQ(host.channelNameQueries, 0);
}

TEST_F(EditorProjectPlayTest, BindingsAddedOrRemovedWhilePlayingAreHandedOverOrRestoredAtOnce)
{
    Panel* panel = AddPanel();
    project->StartPlaying(nullptr);

    auto* y = AddBinding<DrivenBinding<FloatPDTraits>>(panel, u"Y");
    EXPECT_EQ(y->log, std::vector<std::string>{"start Y"});
    // Y is read after the binding started but before it wrote anything, so this is still the
    // designed value.
    const std::string before = ValueText(panel, u"Y");
    y->SetValue(77);

    // The handler of the removal sees the value of before play.
    struct Seen {
        Panel* panel;
        std::string y;
        Binding* binding = nullptr;
    } seen{panel, {}};
    auto unregistering = [](void* s, IEditorProject*, Binding* const& binding) {
        // Runs inside RemoveBinding. Reading Y here, not after the call, proves that the value was
        // restored before the removal was announced.
        auto* seen = static_cast<Seen*>(s);
        seen->y = ValueText(seen->panel, u"Y");
        seen->binding = binding;
    };
    SubscribeEvent<BindingUnregisteringEvent>(project->GetEventSource(), unregistering, &seen);
    // Removal can drop the last reference to the binding, yet its address and log are checked
    // afterwards. The extra reference keeps it alive until the matching Release.
    y->AddRef();
    panel->RemoveBinding(y);
    EXPECT_EQ(seen.y, before);
    EXPECT_EQ(seen.binding, y);
    EXPECT_EQ(y->log, (std::vector<std::string>{"start Y", "stop Y"}));
    y->Release();
    UnsubscribeEvent<BindingUnregisteringEvent>(project->GetEventSource(), unregistering, &seen);
    EXPECT_TRUE(project->GetRegisteredBindings().empty());
    project->StopPlaying();
}

// Thousands of bound elements entering the drawing, playing, stopping and leaving again, every other one: each
// binding is registered, handed over, taken back and let go at a few steps, where each was compared with every
// binding registered or searched for among them. The list keeps the order the bindings came in.
TEST_F(EditorProjectPlayTest, ThousandsOfBindingsAreRegisteredPlayedAndLetGoAtAFewStepsEach)
{
    // Each panel carries two bindings, so 6000 are registered. The bound of 8 * 3000 = 24000 steps
    // allows 4 per binding on entering, whereas comparing every pair would take about 18 million.
    constexpr size_t count = 3000;
    // These references keep the panels, and with them the bindings behind the raw pointers, alive
    // after the panels have left the drawing.
    std::vector<RefCountedPtr<Panel>> panels;
    std::vector<Binding*> bindings;
    RootElement* root = project->GetRootElement();
    for (size_t i = 0; i < count; ++i) {
        panels.push_back(MakeRefCounted<Panel>());
        bindings.push_back(AddBinding<DrivenBinding<FloatPDTraits>>(panels.back().Get(), u"X"));
        AddBinding<DrivenBinding<FloatPDTraits>>(panels.back().Get(), u"Y");
    }
    // Picks the X bindings out of the registered list without sorting, so comparing the result
    // with a vector also checks the order. The Y bindings are registered too but are skipped here.
    const auto registered = [&] {
        std::vector<Binding*> xs;
        for (const auto& [binding, saved] : project->GetRegisteredBindings())
            if (binding->GetTargetPropertyName() == StringBuffer(u"X"))
                xs.push_back(binding);
        return xs;
    };
    // The counter is per thread and keeps running, so a step is measured as the difference before
    // and after it, and the work has to happen on the calling thread.
    const auto within = [](const char* step, const std::function<void()>& act, uint64_t bound) {
        SCOPED_TRACE(step);
        const uint64_t work = EditorProject::GetRegistrationWorkOnThisThread();
        act();
        EXPECT_LE(EditorProject::GetRegistrationWorkOnThisThread() - work, bound);
    };
    within("entering", [&] {
        for (const auto& panel : panels)
            root->GetContainerElement().InsertChild(root->GetChildCount(), panel.Get(), false);
    }, 8 * count);
    EXPECT_EQ(registered(), bindings);
    within("playing", [&] { project->StartPlaying(nullptr); }, 8 * count);
    within("stopping", [&] { project->StopPlaying(); }, 8 * count);
    std::vector<Element*> leaving;
    std::vector<Binding*> staying;
    // Even indexes leave and odd ones stay, 1500 panels each. Taking out alternating entries shows
    // that the gaps close without reordering what remains.
    for (size_t i = 0; i < count; ++i)
        (i % 2 == 0 ? leaving.push_back(panels[i].Get()) : staying.push_back(bindings[i]));
    within("every other leaving", [&] { RemoveElements(leaving); }, 8 * count);
    EXPECT_EQ(registered(), staying);
    within("the rest leaving, the last first", [&] {
        // Testing before decrementing lets an unsigned index count down to 0 without wrapping: the
        // body sees 2999 first and 0 last, and the odd ones among them are removed.
        for (size_t i = count; i-- > 0;)
            if (i % 2 == 1)
                root->RemoveChildElement(panels[i].Get());
    }, 8 * count);
    EXPECT_FALSE(project->AnyBindingRegistered());
    EXPECT_TRUE(project->GetRegisteredBindings().empty());
}

TEST_F(EditorProjectPlayTest, FrameBindingsStayOutOfPlayAndThePausedMarkDropsNoRegistration)
{
    Panel* panel = AddPanel();
    project->SetPaused(true);
    // Attached while the project is marked paused, and still registered at once.
    auto* frameBinding = AddBinding<FrameBinding>(panel, u"X");
    EXPECT_EQ(project->GetRegisteredBindings().size(), 1u);
    project->SetPaused(false);
    panel->GetPropertyDescriptor(u"X")->AsValuePD()->SetValueFromText(panel, u"25");

    project->StartPlaying(nullptr);
    EXPECT_EQ(project->GetRegisteredBindings().size(), 1u);
    // The frame binding is registered but doesn't take X over during play, so a direct write of 40
    // stays readable until the stop brings back 25.
    panel->GetPropertyDescriptor(u"X")->AsValuePD()->SetValueFromText(panel, u"40");
    EXPECT_EQ(ValueText(panel, u"X"), "40");
    project->StopPlaying();
    // What changed while playing goes back with the rest of the drawing.
    EXPECT_EQ(ValueText(panel, u"X"), "25");

    project->SetPaused(true);
    // The removal also happens under the paused mark and must still take the binding off the list.
    panel->RemoveBinding(frameBinding);
    EXPECT_TRUE(project->GetRegisteredBindings().empty());
}

TEST_F(EditorProjectPlayTest, NamedChannelsResolveOnceOrAreListedMissingOrDuplicate)
{
    // "Twice" stands for two numbers, 1102 and 1103, and "Missing" isn't in the table, so the
    // three panels cover a unique, an ambiguous and an unknown name.
    host.channelNames = {{StringBuffer(u"Unique"), 1101u}, {StringBuffer(u"Twice"), 1102u}, {StringBuffer(u"Twice"), 1103u}};
    auto* unique = AddNamedChannel(AddPanel(), u"Unique");
    auto* twice = AddNamedChannel(AddPanel(), u"Twice");
    auto* missing = AddNamedChannel(AddPanel(), u"Missing");

    project->StartPlaying(nullptr);
    EXPECT_EQ(unique->GetChannelNumber(), 1101u);
    EXPECT_EQ(collector->GetUseCount(1101), 1u);
    // An ambiguous name isn't settled by taking the first match: the number stays 0, as for a
    // channel that was never resolved.
    EXPECT_EQ(twice->GetChannelNumber(), 0u);
    const auto& unresolved = project->GetUnresolvedNamedChannels();
    // Asserted, not just expected, because the entries are indexed next. They come in the order in
    // which the channels were added.
    ASSERT_EQ(unresolved.size(), 2u);
    EXPECT_EQ(unresolved[0].binding, LookupOf(twice));
    EXPECT_EQ(unresolved[0].kind, UnresolvedChannelKind::Duplicate);
    EXPECT_EQ(unresolved[1].binding, LookupOf(missing));
    EXPECT_EQ(unresolved[1].kind, UnresolvedChannelKind::Missing);

    project->StopPlaying();
    EXPECT_TRUE(project->GetUnresolvedNamedChannels().empty());
    // Stopping takes the resolved number back to 0 and gives up the collector's use of channel
    // 1101, so the next play resolves the name anew.
    EXPECT_EQ(unique->GetChannelNumber(), 0u);
    EXPECT_EQ(collector->GetUseCount(1101), 0u);
}

TEST_F(EditorProjectPlayTest, EachProjectKeepsItsChannelNamesWhenAnotherGoesOrALaterReadFails)
{
    host.channelNames = {{StringBuffer(u"Unique"), 1101u}};
    Panel* panel = AddPanel();
    project->StartPlaying(nullptr);
    {
        // The history is declared before the project that is given it, so it is destroyed after
        // that project when the block ends.
        auto otherHistory = CreateUndoRedoActionList();
        auto other = MakeEditorProject(&host, otherHistory.Get());
        other->StartPlaying(nullptr);
        other->StopPlaying();
    }
    // Destroying the other project left this one's names alone.
    auto* late = AddNamedChannel(panel, u"Unique");
    // Added during play, the channel is resolved at once from the names this project read at its
    // start.
    EXPECT_EQ(late->GetChannelNumber(), 1101u);
    EXPECT_TRUE(project->GetUnresolvedNamedChannels().empty());
    project->StopPlaying();

    // A failed read is shown and play goes on with the names read before.
    host.channelNamesError = StringBuffer(u"Error returned by SQLDriverConnect: IM002");
    project->StartPlaying(nullptr);
    EXPECT_EQ(host.hideableMessages,
              std::vector<std::u16string>{u"CantReadChannelNames: Can't read channel names|Error returned by SQLDriverConnect: IM002"});
    // Stopping had cleared the number, so 1101 was looked up again, from the names kept from the
    // earlier play.
    EXPECT_EQ(late->GetChannelNumber(), 1101u);
    project->StopPlaying();

    // A project that never read any names lists the name as missing.
    auto freshHistory = CreateUndoRedoActionList();
    // The host still reports the read error, so this project's first read fails and it has no
    // earlier names to fall back on.
    auto fresh = MakeEditorProject(&host, freshHistory.Get());
    auto panelOfFresh = MakeRefCounted<Panel>();
    fresh->GetRootElement()->GetContainerElement().InsertChild(0, panelOfFresh.Get(), false);
    auto* freshChannel = AddNamedChannel(panelOfFresh.Get(), u"Unique");
    fresh->StartPlaying(nullptr);
    ASSERT_EQ(fresh->GetUnresolvedNamedChannels().size(), 1u);
    EXPECT_EQ(fresh->GetUnresolvedNamedChannels()[0].binding, LookupOf(freshChannel));
    EXPECT_EQ(fresh->GetUnresolvedNamedChannels()[0].kind, UnresolvedChannelKind::Missing);
    fresh->StopPlaying();
}

// Both write events pass the same argument types, so one handler serves them; the context decides
// which log gets the entry.
void LogWrite(void* log, IDataProvider*, const NoEventArgument&)
{
    static_cast<std::vector<std::string>*>(log)->push_back("write");
}

TEST_F(EditorProjectPlayTest, TheCollectorsWriteBatchesAreAnnouncedOnTheProject)
{
    std::vector<std::string> before;
    std::vector<std::string> after;
    SubscribeEvent<IDataProvider::BeforeWriteToBindingsEvent>(project->GetBeforeWriteEventSource(), &LogWrite, &before);
    SubscribeEvent<IDataProvider::AfterWriteToBindingsEvent>(project->GetAfterWriteEventSource(), &LogWrite, &after);
    project->StartPlaying(nullptr);
    // The collector's events are raised by hand, so the forwarding to the project is tested
    // without any channel being written.
    RaiseEvent<Windows::ChannelCollector::BeforeWriteToIoServerBindingsEvent>(collector.get(), collector.get(), {});
    RaiseEvent<Windows::ChannelCollector::AfterWriteToIoServerBindingsEvent>(collector.get(), collector.get(), {});
    project->StopPlaying();
    // Still followed after stop: the collector stays with the project.
    RaiseEvent<Windows::ChannelCollector::BeforeWriteToIoServerBindingsEvent>(collector.get(), collector.get(), {});
    // Two entries for the announcements before a write, one during play and one after the stop,
    // against one for the single announcement after a write.
    EXPECT_EQ(before.size(), 2u);
    EXPECT_EQ(after.size(), 1u);
    UnsubscribeEvent<IDataProvider::BeforeWriteToBindingsEvent>(project->GetBeforeWriteEventSource(), &LogWrite, &before);
    UnsubscribeEvent<IDataProvider::AfterWriteToBindingsEvent>(project->GetAfterWriteEventSource(), &LogWrite, &after);
}

TEST_F(EditorProjectPlayTest, StartingTwiceOrStoppingIdleIsABrokenInvariant)
{
    // The second argument is the condition expected to fail: stopping requires a playing project,
    // starting an idle one.
    EXPECT_BROKEN_INVARIANT(project->StopPlaying(), u"_playing");
    project->StartPlaying(nullptr);
    EXPECT_BROKEN_INVARIANT(project->StartPlaying(nullptr), u"!_playing");
    // The refused second start left the project playing, so this stop is a valid one and ends the
    // test idle.
    project->StopPlaying();
}

} // namespace
