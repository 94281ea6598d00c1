/*
 * Exercises the event registry, which maps a source address and an event type to a list of handler
 * and context pairs. The fixture subscribes recorders that write their names to one shared log, so
 * a test raises an event and compares the log with the expected order of calls. Recorders can also
 * run an action while being called, which is how changes during a raise are produced.
 * Subscriptions made through the fixture are tracked and removed at teardown; tests that call the
 * registry directly remove their own.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "DrawingLib/Event.h"
#include "support/FatalErrors.h"

namespace {

// The two event types have the same sender and argument, so the type itself is all that tells
// their handlers apart.
struct TestEvent {
    using Sender = void;
    using Argument = int;
};
struct OtherEvent {
    using Sender = void;
    using Argument = int;
};

// A subscriber whose handler logs its name and then runs an optional action (which may subscribe,
// unsubscribe or raise again).
struct Recorder {
    std::string name;
    std::vector<std::string>* log;
    std::function<void()> action;

    // The registry passes back the context pointer given at subscription, which here is the
    // recorder itself. The name is logged before the action runs, so calls from a nested raise
    // appear after it in the log.
    static void Handle(void* context, void*, const int&)
    {
        auto* self = static_cast<Recorder*>(context);
        self->log->push_back(self->name);
        if (self->action)
            self->action();
    }
};

class EventRegistryTest : public testing::Test {
public:
    // Unsubscribes once per entry, so a recorder subscribed twice is removed twice. The list
    // itself isn't emptied: a test that calls this between its cases must clear subscribed
    // afterwards, or the next teardown would unsubscribe the same pairs again.
    void TearDown() override
    {
        // Leave no handlers behind for the other tests.
        for (Recorder* r : subscribed)
            Drawing::UnsubscribeEvent<TestEvent>(&source, &Recorder::Handle, r);
    }

    // Creates a recorder without subscribing it. Each one is allocated separately, so its address,
    // which the registry keeps as context, stays valid when the vector grows.
    Recorder* Add(std::string name)
    {
        recorders.push_back(std::make_unique<Recorder>(Recorder{std::move(name), &log, nullptr}));
        return recorders.back().get();
    }
    void Subscribe(Recorder* r)
    {
        Drawing::SubscribeEvent<TestEvent>(&source, &Recorder::Handle, r);
        subscribed.push_back(r);
    }
    // The recorder must have been subscribed through the fixture, because erasing the end iterator
    // is undefined. For a recorder listed twice, one entry goes and the other is left for
    // teardown.
    void Unsubscribe(Recorder* r)
    {
        Drawing::UnsubscribeEvent<TestEvent>(&source, &Recorder::Handle, r);
        subscribed.erase(std::find(subscribed.begin(), subscribed.end(), r));
    }
    void Raise() { Drawing::RaiseEvent<TestEvent>(&source, nullptr, 0); }

protected:
    // Only the address matters: it identifies the source, and its value is never read.
    int source = 0;
    std::vector<std::string> log;
    std::vector<std::unique_ptr<Recorder>> recorders;
    std::vector<Recorder*> subscribed;
};

} // namespace

TEST_F(EventRegistryTest, HandlersRunInSubscriptionOrderIncludingMoreThanEight)
{
    std::vector<std::string> expected;
    for (int i = 0; i < 11; ++i) {
        Subscribe(Add("h" + std::to_string(i)));
        expected.push_back("h" + std::to_string(i));
    }
    Raise();
    EXPECT_EQ(log, expected);
}

TEST_F(EventRegistryTest, OtherEventTypesAndSourcesAreNotCalled)
{
    Subscribe(Add("a"));
    // A different address is a different source, even with the same event type; the second raise
    // below keeps the source and changes the type instead.
    int otherSource = 0;
    Drawing::RaiseEvent<TestEvent>(&otherSource, nullptr, 0);
    Drawing::RaiseEvent<OtherEvent>(&source, nullptr, 0);
    EXPECT_TRUE(log.empty());
}

TEST_F(EventRegistryTest, ChangesDuringARaise)
{
    struct Case {
        const char* behaviour;
        std::function<void(EventRegistryTest&, Recorder*, Recorder*)> arrange; // gets the first and second handler
        std::vector<std::string> firstRaise;
        std::vector<std::string> secondRaise;
    };
    // Every case starts with a and b subscribed in that order and raises twice: once while the
    // action makes its change, and once more to see what the change left behind.
    const Case cases[] = {
        {"a handler subscribed during a raise is first called by the next raise",
         [](EventRegistryTest& t, Recorder* a, Recorder*) {
             Recorder* late = t.Add("late");
             a->action = [&t, late, a] {
                 t.Subscribe(late);
                 a->action = nullptr;
             };
         },
         {"a", "b"},
         {"a", "b", "late"}},
        {"unsubscribing a later handler of the same raise prevents its call",
         [](EventRegistryTest& t, Recorder* a, Recorder* b) {
             a->action = [&t, a, b] {
                 t.Unsubscribe(b);
                 a->action = nullptr;
             };
         },
         {"a"},
         {"a"}},
        {"a handler that unsubscribes itself is not called again in nested raises",
         [](EventRegistryTest& t, Recorder* a, Recorder*) {
             // The outer raise logs a, the nested one finds only b, and then the outer one goes on
             // to b, which gives a, b, b. Were a still called in the nested raise, it would
             // unsubscribe and raise again.
             a->action = [&t, a] {
                 t.Unsubscribe(a);
                 t.Raise();
             };
         },
         {"a", "b", "b"},
         {"b"}},
        {"a pair unsubscribed and subscribed again during a raise is skipped by that raise",
         [](EventRegistryTest& t, Recorder* a, Recorder* b) {
             // Subscribing b again counts as a new registration, so the running raise treats it
             // like any late handler and logs only a; the next raise logs a, b.
             a->action = [&t, a, b] {
                 t.Unsubscribe(b);
                 t.Subscribe(b);
                 a->action = nullptr;
             };
         },
         {"a"},
         {"a", "b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.behaviour);
        Recorder* a = Add("a");
        Recorder* b = Add("b");
        Subscribe(a);
        Subscribe(b);
        c.arrange(*this, a, b);
        Raise();
        EXPECT_EQ(log, c.firstRaise);
        log.clear();
        Raise();
        EXPECT_EQ(log, c.secondRaise);
        log.clear();
        // The cases share one source, so the handlers of this case have to leave before the next
        // one subscribes its own a and b.
        TearDown();
        subscribed.clear();
    }
}

TEST_F(EventRegistryTest, DoubleSubscriptionIsCalledTwiceAndUnsubscribedOnceAtATime)
{
    Recorder* a = Add("a");
    Subscribe(a);
    Subscribe(a);
    Raise();
    // Equal pairs aren't merged: each registration brings a call of its own.
    EXPECT_EQ(log, (std::vector<std::string>{"a", "a"}));
    Unsubscribe(a);
    log.clear();
    Raise();
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
}

TEST_F(EventRegistryTest, UnsubscribingRemovesTheFirstRegistrationOfAPair)
{
    Recorder* a = Add("a");
    Recorder* b = Add("b");
    Subscribe(a);
    Subscribe(b);
    Subscribe(a);
    // The registrations are a, b, a. Removing the first leaves b, a, whereas removing the last
    // would leave a, b.
    Unsubscribe(a);
    Raise();
    EXPECT_EQ(log, (std::vector<std::string>{"b", "a"}));
}

// A list of thousands (every image of a drawing follows one application's theme) counts its pairs in a table of
// its own; pairs leaving from all over it, some registered twice, must still leave the first registration.
TEST_F(EventRegistryTest, ALongListRemovesTheFirstRegistrationOfEachPairWhateverOrderTheyLeaveIn)
{
    constexpr int count = 3000;
    std::vector<Recorder*> all;
    for (int i = 0; i < count; ++i) {
        all.push_back(Add("h" + std::to_string(i)));
        Subscribe(all.back());
    }
    // Every seventh pair again at the end, after all the others.
    for (int i = 0; i < count; i += 7)
        Subscribe(all[i]);
    std::vector<bool> leaves(count);
    // Half of the handlers leave, once each. An index divisible by seven was registered twice, so
    // its second registration has to survive.
    for (int step = 0; step < count / 2; ++step) {
        // 1543 and 3000 have no common factor, so the products don't repeat within 3000 steps. The
        // first indexes are 0, 1543 and 86.
        const int i = (step * 1543) % count; // scattered, each index at most once
        leaves[i] = true;
        Unsubscribe(all[i]);
    }
    std::vector<std::string> expected;
    for (int i = 0; i < count; ++i) {
        // In the first stretch only the handlers that didn't leave remain, in their original
        // order.
        if (!leaves[i])
            expected.push_back(all[i]->name);
    }
    // The repeats at the end all remain, even for handlers that left, because leaving took their
    // earlier registration.
    for (int i = 0; i < count; i += 7)
        expected.push_back(all[i]->name);
    Raise();
    EXPECT_EQ(log, expected);
}

// A long list counts its adds and removes a batch at a time; a pair registered twice must be seen as such even
// while its second registration, or the removal of one, still waits to be counted.
TEST_F(EventRegistryTest, ALongListSeesRepeatsThatWaitToBeCounted)
{
    const struct {
        const char* what;
        // The extra one lets h0 be removed too, as zero has no negative: -1 removes h0 and -4
        // removes h3.
        std::vector<int> steps; // i: subscribe h(i), -(i + 1): unsubscribe h(i)
    } cases[] = {
        {"a repeat just added", {3, -4}},
        {"a repeat added among many others", {3, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, -4}},
        {"a pair that left and came back, then repeated", {-8, 7, 7, -8}},
        {"a repeat that left again, then another repeat", {3, -4, -4, 3, 5, -6}},
        {"repeats of many pairs leaving in turn",
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29,
          30, 31, 32, 33, -34, -1, -33, -2, -3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Recorder*> all;
        // Ten more recorders than are subscribed at first, so steps 40 to 49 add pairs that are
        // new to the list.
        for (int i = 0; i < 50; ++i)
            all.push_back(Add("h" + std::to_string(i)));
        std::vector<Recorder*> expected;
        for (int i = 0; i < 40; ++i) {
            Subscribe(all[i]);
            expected.push_back(all[i]);
        }
        // The vector expected mirrors the registry: additions go to the end, and a removal takes
        // the first match. For steps 3, -4 the early h3 goes and the late one stays, so the order
        // becomes h0, h1, h2, h4 and so on to h39, then h3.
        for (int step : c.steps) {
            if (step >= 0) {
                Subscribe(all[step]);
                expected.push_back(all[step]);
            } else {
                Unsubscribe(all[-step - 1]);
                expected.erase(std::find(expected.begin(), expected.end(), all[-step - 1]));
            }
        }
        Raise();
        std::vector<std::string> names;
        for (const Recorder* r : expected)
            names.push_back(r->name);
        EXPECT_EQ(log, names);
        log.clear();
        TearDown();
        subscribed.clear();
    }
}

TEST_F(EventRegistryTest, TheOthersKeepTheirOrderWhateverOrderHandlersLeaveIn)
{
    const struct {
        const char* order;
        std::vector<int> leaving;
    } cases[] = {
        {"last first, as a container lets its children go", {9, 8, 7, 6, 5, 4}},
        {"first first", {0, 1, 2, 3, 4, 5}},
        {"from the middle outwards", {5, 4, 6, 3, 7, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.order);
        std::vector<Recorder*> all;
        for (int i = 0; i < 10; ++i) {
            all.push_back(Add("h" + std::to_string(i)));
            Subscribe(all.back());
        }
        // Four of the ten handlers remain in each case, and their order must not depend on the
        // order of leaving. After leaving from the middle outwards these are h0, h1, h8 and h9.
        std::vector<std::string> expected;
        for (int i = 0; i < 10; ++i) {
            if (std::find(c.leaving.begin(), c.leaving.end(), i) == c.leaving.end())
                expected.push_back("h" + std::to_string(i));
        }
        for (int i : c.leaving)
            Unsubscribe(all[i]);
        Raise();
        EXPECT_EQ(log, expected);
        log.clear();
        TearDown();
        subscribed.clear();
    }
}

// The entry for a source must appear with its first handler and go with its last, so that sources
// without handlers take up no room in the registry.
TEST_F(EventRegistryTest, SourceEntryExistsOnlyWhileItHasHandlers)
{
    Recorder* a = Add("a");
    EXPECT_FALSE(Drawing::EventRegistry::HasHandlers(&source));
    Subscribe(a);
    EXPECT_TRUE(Drawing::EventRegistry::HasHandlers(&source));
    Unsubscribe(a);
    EXPECT_FALSE(Drawing::EventRegistry::HasHandlers(&source));
}

// Sources whose addresses lie a multiple of 16 KiB apart share the registry's first check; each keeps its own handlers.
TEST_F(EventRegistryTest, SourcesOnTheSameAddressSlotKeepTheirOwnHandlers)
{
    // The extra 16 bytes keep the third address, at offset 32768, inside the array.
    alignas(16) static char block[16 * 1024 * 2 + 16];
    void* first = &block[0];
    void* second = &block[16 * 1024];
    void* third = &block[2 * 16 * 1024];
    Recorder* a = Add("a");
    Recorder* b = Add("b");
    const auto raise = [](void* source) { Drawing::RaiseEvent<TestEvent>(source, nullptr, 0); };
    // These subscriptions bypass the fixture's list, so teardown doesn't know them and the test
    // has to remove each one itself.
    Drawing::SubscribeEvent<TestEvent>(first, &Recorder::Handle, a);
    Drawing::SubscribeEvent<TestEvent>(second, &Recorder::Handle, b);
    // When first loses its last handler, second must still be found in the shared slot. Only b is
    // logged, and third stays silent although it shares the slot too.
    Drawing::UnsubscribeEvent<TestEvent>(first, &Recorder::Handle, a);
    raise(first);
    raise(second);
    raise(third);
    EXPECT_EQ(log, (std::vector<std::string>{"b"}));
    // The same check with the roles swapped: now second leaves while first keeps its handler,
    // which adds only a to the log.
    Drawing::SubscribeEvent<TestEvent>(first, &Recorder::Handle, a);
    Drawing::UnsubscribeEvent<TestEvent>(second, &Recorder::Handle, b);
    raise(second);
    raise(first);
    EXPECT_EQ(log, (std::vector<std::string>{"b", "a"}));
    Drawing::UnsubscribeEvent<TestEvent>(first, &Recorder::Handle, a);
    raise(first);
    EXPECT_EQ(log, (std::vector<std::string>{"b", "a"}));
}

TEST_F(EventRegistryTest, UnsubscribingWhatWasNeverSubscribedIsABrokenInvariant)
{
    Recorder* a = Add("a");
    // Without any handler the source has no entry at all, so the lookup of the source fails first,
    // with a different condition from the ones below.
    EXPECT_BROKEN_INVARIANT(Drawing::UnsubscribeEvent<TestEvent>(&source, &Recorder::Handle, a),
                            u"it1 != eventHandlers.end()");
    Subscribe(a);
    Recorder* b = Add("b");
    // Now the source has an entry, but the search within it finds no pair with b as context.
    EXPECT_BROKEN_INVARIANT(Drawing::UnsubscribeEvent<TestEvent>(&source, &Recorder::Handle, b), u"it != range.second");
    // The handler and the context match here, but a is subscribed to the other event type, which
    // is part of the search as well.
    EXPECT_BROKEN_INVARIANT(Drawing::UnsubscribeEvent<OtherEvent>(&source, &Recorder::Handle, a),
                            u"it != range.second");
}

TEST_F(EventRegistryTest, AThrowingHandlerRestoresTheRaiseDepth)
{
    Recorder* a = Add("a");
    Recorder* b = Add("b");
    Subscribe(a);
    Subscribe(b);
    a->action = [] { throw std::runtime_error("handler failed"); };
    // The exception reaches the caller of Raise, and b isn't called in this raise.
    EXPECT_THROW(Raise(), std::runtime_error);
    a->action = nullptr;

    // Had the depth stayed raised, the removed list would never be emptied and a re-subscribed b would
    // be skipped for ever.
    Unsubscribe(b);
    Subscribe(b);
    // The raise that threw had already logged a, since a recorder logs before its action runs.
    log.clear();
    Raise();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
}

// A handler of every source hears each raise of its event after the source's own handlers, from sources that
// have none of their own too, and nothing of other events; one unsubscribed during a raise is not called in it.
TEST_F(EventRegistryTest, AHandlerOfAnySourceHearsEverySourceAfterItsOwnHandlers)
{
    Recorder* own = Add("own");
    Recorder* any = Add("any");
    Recorder* late = Add("late");
    Subscribe(own);
    Drawing::SubscribeEventFromAnySource<TestEvent>(&Recorder::Handle, any);
    Drawing::SubscribeEventFromAnySource<TestEvent>(&Recorder::Handle, late);
    // Never gets a handler of its own, so whatever is logged for it comes from the handlers of any
    // source.
    int quiet = 0;
    Raise();
    Drawing::RaiseEvent<TestEvent>(&quiet, nullptr, 0);
    Drawing::RaiseEvent<OtherEvent>(&source, nullptr, 0);
    // The raise from source gives own, any, late; the one from quiet gives any, late; the other
    // event type adds nothing.
    EXPECT_EQ(log, (std::vector<std::string>{"own", "any", "late", "any", "late"}));

    log.clear();
    // Runs while own is being called, before the handlers of any source have had their turn, so
    // late is already skipped in this raise.
    own->action = [&] { Drawing::UnsubscribeEventFromAnySource<TestEvent>(&Recorder::Handle, late); };
    Raise();
    own->action = nullptr;
    Drawing::RaiseEvent<TestEvent>(&quiet, nullptr, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"own", "any", "any"}));

    log.clear();
    Drawing::UnsubscribeEventFromAnySource<TestEvent>(&Recorder::Handle, any);
    Drawing::RaiseEvent<TestEvent>(&quiet, nullptr, 0);
    EXPECT_TRUE(log.empty());
    // Raising from quiet must not have created an entry for it, even though handlers of any source
    // answered.
    EXPECT_FALSE(Drawing::EventRegistry::HasHandlers(&quiet));
    EXPECT_BROKEN_INVARIANT(Drawing::UnsubscribeEventFromAnySource<TestEvent>(&Recorder::Handle, any),
                            u"it != range.second");
}
