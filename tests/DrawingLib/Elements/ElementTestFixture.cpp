/*
 * Turns the property events of a watched object into log lines: each subscription passes its own
 * record as the callback context, and the callbacks take the target log and the object's name from
 * it.
 */
#include "ElementTestFixture.h"

#include "DrawingLib/PropertyDescriptors/PropertyDescriptor.h"

using namespace Drawing;

namespace TestSupport {

namespace {

// The text in what brings its own spaces, giving for example "e changing Flash -1 -1".
std::string Describe(const std::string& name, const char* what, const EventArgs& args)
{
    return name + what + args.descriptor->GetName().ToUtf8() + " " + std::to_string(args.a) + " " +
           std::to_string(args.b);
}

} // namespace

void ElementTest::OnChanging(void* context, Object*, const EventArgs& args)
{
    auto* s = static_cast<Subscription*>(context);
    s->log->push_back(Describe(s->name, " changing ", args));
}

void ElementTest::OnChanged(void* context, Object*, const EventArgs& args)
{
    auto* s = static_cast<Subscription*>(context);
    s->log->push_back(Describe(s->name, " changed ", args));
}

void ElementTest::LogPropertyNotifications(Object* object, const std::string& name)
{
    // The record's address is the callback context, so it is held by pointer; stored by value, it
    // would move when the vector grows.
    _subscriptions.push_back(std::make_unique<Subscription>(Subscription{&log, object, name}));
    SubscribeEvent<PropertyChangingEvent>(object, &OnChanging, _subscriptions.back().get());
    SubscribeEvent<PropertyChangedEvent>(object, &OnChanged, _subscriptions.back().get());
}

ElementTest::~ElementTest()
{
    for (const auto& s : _subscriptions) {
        UnsubscribeEvent<PropertyChangingEvent>(s->object, &OnChanging, s.get());
        UnsubscribeEvent<PropertyChangedEvent>(s->object, &OnChanged, s.get());
    }
}

} // namespace TestSupport
