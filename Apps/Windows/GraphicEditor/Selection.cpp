/*
 * Keeps an ordered list of distinct elements, each held by a reference, and tells listeners when
 * the list or a member's property changes. _elements, _entries and _members describe the same
 * elements and must change together: an element enters _members, Attach appends it to the lists,
 * and detaching undoes both. Except in destruction, a change copies the old list, edits, then ends
 * in RaiseChanged, so listeners get one event with the list before and after. The selection also
 * listens to the drawing: members that are hidden or removed leave it, and moved ones have their
 * ancestor chains and tab panel counts renewed.
 */
#include "Selection.h"

#include <algorithm>
#include <unordered_set>

#include "DrawingLib/Assert.h"
#include "DrawingLib/Elements/IContainer.h"
#include "DrawingLib/Elements/TabPanel.h"

DRAWING_ASSERT_SOURCE(u"Selection");

using Drawing::Element;
using Drawing::RefCountedPtr;

namespace {

// One counter per thread, outside the class, so const look-ups can add to it and work on another
// thread does not disturb a measurement.
thread_local uint64_t lookUpWork = 0;

// Null ends an upward walk: either the element is in no container, or its container has no owner
// element.
Element* ParentOf(const Element* element)
{
    Drawing::IContainer* container = element->GetContainer();
    return container != nullptr ? container->GetOwnerElement() : nullptr;
}

// Nearest parent first, without the element itself. The list holds references, so a recorded chain
// stays usable after the drawing has let go of part of it.
ElementList AncestorsOf(const Element* element)
{
    ElementList ancestors;
    for (Element* e = ParentOf(element); e != nullptr; e = ParentOf(e))
        ancestors.emplace_back(e, Drawing::addRef);
    return ancestors;
}

} // namespace

// Detaches last to first, so no later element needs a new position. No change event is raised, but
// the final FollowMembers is still needed: with _members empty it ends the subscriptions that
// carry this object as their context.
Selection::~Selection()
{
    for (size_t i = _elements.size(); i > 0; --i)
        DetachAt(i - 1);
    FollowMembers();
}

// The pointers carry no references, so they are good only while the selection or someone else
// holds the elements.
std::vector<Element*> Selection::GetElementPointers() const
{
    std::vector<Element*> pointers;
    pointers.reserve(_elements.size());
    for (const RefCountedPtr<Element>& element : _elements)
        pointers.push_back(element.Get());
    return pointers;
}

uint64_t Selection::GetLookUpWorkOnThisThread() noexcept
{
    return lookUpWork;
}

// Not found is reported as _elements.size(), one past the last valid position, so callers must
// compare before indexing.
size_t Selection::IndexOf(const Element* element) const
{
    ++lookUpWork;
    const size_t* at = _members.find(element);
    return at != nullptr ? *at : _elements.size();
}

bool Selection::Contains(const Element* element) const
{
    return _members.contains(element);
}

// Order counts: {A, B} does not equal {B, A}, so setting the same elements in another order is a
// change. Lists of different lengths are unequal.
bool Selection::Equals(const std::vector<Element*>& elements) const
{
    return std::equal(_elements.begin(), _elements.end(), elements.begin(), elements.end(),
                      [](const RefCountedPtr<Element>& a, const Element* b) { return a.Get() == b; });
}

// False for an empty selection, whereas AllOf is true for one.
bool Selection::AnyOf(const Predicate& predicate) const
{
    return std::any_of(_elements.begin(), _elements.end(),
                       [&](const RefCountedPtr<Element>& e) { return predicate(e.Get()); });
}

bool Selection::AllOf(const Predicate& predicate) const
{
    return std::all_of(_elements.begin(), _elements.end(),
                       [&](const RefCountedPtr<Element>& e) { return predicate(e.Get()); });
}

// Setting what is already selected does nothing, so no event is raised and no tab panel is
// touched.
void Selection::SetElements(const std::vector<Element*>& elements)
{
    if (Equals(elements))
        return;
    ReplaceWith(elements);
}

void Selection::SetElements(const ElementList& elements)
{
    std::vector<Element*> pointers;
    pointers.reserve(elements.size());
    for (const RefCountedPtr<Element>& element : elements)
        pointers.push_back(element.Get());
    SetElements(pointers);
}

void Selection::SetElement(Element* element)
{
    DRAWING_ASSERT(element != nullptr, u"element != nullptr");
    if (element == nullptr)
        return;
    SetElements(std::vector<Element*>{element});
}

// A null or already selected element leaves the selection as it was. Otherwise the order is fixed:
// the old list is copied before anything changes, and the element enters _members before Attach,
// which writes its position into that slot.
void Selection::Add(Element* element)
{
    DRAWING_ASSERT(element != nullptr, u"element != nullptr");
    if (element == nullptr)
        return;
    DRAWING_ASSERT(element->GetVisibleInLayout(), u"element->GetVisibleInLayout()");
    const bool selected = Contains(element);
    DRAWING_ASSERT(!selected, u"it == _elements.cend()");
    if (selected)
        return;
    const ElementList before = _elements;
    _members.insert(element);
    Attach(element);
    RaiseChanged(before);
}

void Selection::Remove(Element* element)
{
    DRAWING_ASSERT(element != nullptr, u"element != nullptr");
    if (element == nullptr)
        return;
    const size_t index = IndexOf(element);
    DRAWING_ASSERT(index < _elements.size(), u"it != _elements.end()");
    if (index >= _elements.size())
        return;
    // This copy also keeps the element alive until the event has been raised, even if the
    // selection held the last reference.
    const ElementList before = _elements;
    DetachAt(index);
    RaiseChanged(before);
}

void Selection::Clear()
{
    if (_elements.empty())
        return;
    ReplaceWith({});
}

// Suspensions nest: after two suspends, one resume still leaves forwarding off. A resume too many
// stops at zero, so it cannot cancel a later suspend.
void Selection::ResumePropertyChangedEvents()
{
    DRAWING_ASSERT(_suspendCount > 0, u"_suspendCount > 0");
    if (_suspendCount > 0)
        --_suspendCount;
}

// Swaps the whole list with a single event. Nulls and repeats are dropped and the first occurrence
// sets the order: {A, null, A, B} gives A at 0 and B at 1.
void Selection::ReplaceWith(const std::vector<Element*>& elements)
{
    // Holds references across the gap between detaching and attaching, so an element in both the
    // old and the new list cannot die in between.
    const ElementList before = _elements;
    for (size_t i = _elements.size(); i > 0; --i)
        DetachAt(i - 1);
    _elements.reserve(elements.size());
    _entries.reserve(elements.size());
    _members.reserve(elements.size());
    // Taken into _members first: a repeated element is found there, without a second look-up per element.
    // The elements and their slots a few places ahead are fetched meanwhile, since tens of thousands of them
    // lie far apart in memory.
    constexpr size_t fetchAhead = 8;
    for (size_t i = 0; i < elements.size(); ++i) {
        // The bound keeps the last eight rounds from reading past the end of the list, and nulls
        // have nothing to fetch.
        if (i + fetchAhead < elements.size() && elements[i + fetchAhead] != nullptr) {
            __builtin_prefetch(elements[i + fetchAhead]);
            _members.prefetch(elements[i + fetchAhead]);
        }
        Element* element = elements[i];
        // The insertion fails for a repeat, which is then skipped; Attach would otherwise list it
        // twice under one slot.
        if (element != nullptr && _members.insert(element).second)
            Attach(element);
    }
    RaiseChanged(before);
}

// Call this last, when lists and positions agree again, since listeners may read the selection
// from within the event.
void Selection::RaiseChanged(const ElementList& before)
{
    // Let go of the notices only once the change is whole: a selection replaced is not let go and taken again.
    FollowMembers();
    Drawing::RaiseEvent<SelectionChangedEvent>(GetChangedEventSource(), this, SelectionChange{before, _elements});
}

// The new position is the list size before the append: with three selected, the fourth gets 3. The
// list and its entry grow together before RewatchAncestors, which indexes both. The entry is
// marked counted only after the panels have been told, so that LetGoAt later undoes exactly one
// count.
void Selection::Attach(Element* element)
{
    *_members.find(element) = _elements.size();
    _elements.emplace_back(element, Drawing::addRef);
    _entries.emplace_back();
    FollowMembers();
    RewatchAncestors(_elements.size() - 1);
    Drawing::TabPanel::ShowInvisibleHeader(element);
    _entries.back().counted = true;
}

// Each later element moves down one place and its stored position is rewritten: removing index 1
// of 4 renumbers two elements. Removing the last one renumbers none, which is why full clears run
// backwards.
void Selection::DetachAt(size_t index)
{
    LetGoAt(index);
    _entries.erase(_entries.begin() + static_cast<std::ptrdiff_t>(index));
    _elements.erase(_elements.begin() + static_cast<std::ptrdiff_t>(index));
    lookUpWork += _elements.size() - index;
    for (size_t i = index; i < _elements.size(); ++i)
        *_members.find(_elements[i].Get()) = i;
}

// Undoes what Attach did outside the lists. Until the caller closes the lists up, the element is
// still in _elements but no longer in _members, so IndexOf does not find it. An element between
// the halves of a move is not counted and must not be hidden a second time.
void Selection::LetGoAt(size_t index)
{
    Element* element = _elements[index].Get();
    Entry& entry = _entries[index];
    if (entry.counted) {
        Drawing::TabPanel::HideInvisibleHeader(element);
        entry.counted = false;
    }
    for (const RefCountedPtr<Element>& ancestor : entry.ancestors)
        Unwatch(ancestor.Get());
    entry.ancestors.clear();
    _members.erase(element);
}

// Acts only when the selection turns empty or stops being empty, so it may be called after any
// step. It goes by _members, which Attach's callers fill first. Replacing one selection by another
// does not call it while _members is empty, so the subscriptions survive.
void Selection::FollowMembers()
{
    const bool follow = !_members.empty();
    if (follow == _following)
        return;
    _following = follow;
    if (follow) {
        Drawing::SubscribeEventFromAnySource<Drawing::PropertyChangedEvent>(&OnElementPropertyChanged, this);
        Drawing::SubscribeEventFromAnySource<Element::VisibleInLayoutChangedEvent>(&OnElementVisibleInLayoutChanged, this);
        Drawing::SubscribeEventFromAnySource<Element::InsertedIntoContainerEvent>(&OnElementInsertedIntoContainer, this);
        Drawing::SubscribeEventFromAnySource<Element::RemovingFromContainerEvent>(&OnElementRemovingFromContainer, this);
    } else {
        Drawing::UnsubscribeEventFromAnySource<Element::RemovingFromContainerEvent>(&OnElementRemovingFromContainer, this);
        Drawing::UnsubscribeEventFromAnySource<Element::InsertedIntoContainerEvent>(&OnElementInsertedIntoContainer, this);
        Drawing::UnsubscribeEventFromAnySource<Element::VisibleInLayoutChangedEvent>(&OnElementVisibleInLayoutChanged,
                                                                                     this);
        Drawing::UnsubscribeEventFromAnySource<Drawing::PropertyChangedEvent>(&OnElementPropertyChanged, this);
    }
}

// The marks refer to positions before the call, one per element. With B marked in {A, B, C}, A
// stays at 0, C moves to 1 and its slot in _members is updated, then both lists are cut to two.
void Selection::DetachMarked(const std::vector<bool>& marked)
{
    // Last to first as one by one would, then the list closes up in one pass instead of once per element.
    for (size_t i = _elements.size(); i > 0; --i)
        if (marked[i - 1])
            LetGoAt(i - 1);
    size_t kept = 0;
    lookUpWork += _elements.size();
    for (size_t i = 0; i < _elements.size(); ++i) {
        if (marked[i])
            continue;
        // An element already in place needs no new position, and moving it onto itself could empty
        // it.
        if (kept != i) {
            _elements[kept] = std::move(_elements[i]);
            _entries[kept] = std::move(_entries[i]);
            *_members.find(_elements[kept].Get()) = kept;
        }
        ++kept;
    }
    _elements.resize(kept);
    _entries.resize(kept);
}

// Brings the stored chain in line with the element's present parents. For a newly attached element
// the old chain is empty, so this only adds watches.
void Selection::RewatchAncestors(size_t index)
{
    ElementList ancestors = AncestorsOf(_elements[index].Get());
    for (const RefCountedPtr<Element>& ancestor : ancestors)
        Watch(ancestor.Get());
    // The new chain is watched before the old one is let go, so a shared ancestor keeps its subscription.
    for (const RefCountedPtr<Element>& ancestor : _entries[index].ancestors)
        Unwatch(ancestor.Get());
    _entries[index].ancestors = std::move(ancestors);
}

// Each ancestor has one entry and one set of subscriptions however many selected elements lie
// under it. Two selected elements in one panel give that panel a count of 2.
void Selection::Watch(Element* ancestor)
{
    for (Watched& watched : _watched) {
        if (watched.ancestor.Get() == ancestor) {
            ++watched.count;
            return;
        }
    }
    _watched.push_back({RefCountedPtr<Element>(ancestor, Drawing::addRef), 1});
    Drawing::SubscribeEvent<Element::InsertedIntoContainerEvent>(ancestor, &OnAncestorInsertedIntoContainer, this);
    Drawing::SubscribeEvent<Element::RemovingFromContainerEvent>(ancestor, &OnAncestorRemovingFromContainer, this);
    Drawing::SubscribeEvent<Element::ElementsRemovingEvent>(ancestor, &OnElementsRemoving, this);
}

// Subscriptions end when the count reaches zero: from 2, the first call leaves 1 and returns, the
// second unsubscribes. The entry goes last because its reference keeps the ancestor alive during
// the unsubscribing.
void Selection::Unwatch(Element* ancestor)
{
    const auto it = std::find_if(_watched.begin(), _watched.end(),
                                 [ancestor](const Watched& w) { return w.ancestor.Get() == ancestor; });
    if (it == _watched.end() || --it->count > 0)
        return;
    Drawing::UnsubscribeEvent<Element::ElementsRemovingEvent>(ancestor, &OnElementsRemoving, this);
    Drawing::UnsubscribeEvent<Element::RemovingFromContainerEvent>(ancestor, &OnAncestorRemovingFromContainer, this);
    Drawing::UnsubscribeEvent<Element::InsertedIntoContainerEvent>(ancestor, &OnAncestorInsertedIntoContainer, this);
    _watched.erase(it);
}

bool Selection::IsWatched(const Element* ancestor) const
{
    lookUpWork += _watched.size();
    return std::any_of(_watched.begin(), _watched.end(),
                       [ancestor](const Watched& w) { return w.ancestor.Get() == ancestor; });
}

// Goes by the chains stored in _entries, not the live parents, so elements are found by the place
// they had when last watched. The result keeps selection order and holds references, so callers
// may detach while walking it.
ElementList Selection::SelectedAtOrUnder(const Element* element) const
{
    ElementList found;
    // Nothing selected lies under an element that is no selected element's ancestor.
    if (!IsWatched(element)) {
        if (const size_t index = IndexOf(element); index < _elements.size())
            found.push_back(_elements[index]);
        return found;
    }
    lookUpWork += _elements.size();
    for (size_t i = 0; i < _elements.size(); ++i) {
        const auto& ancestors = _entries[i].ancestors;
        if (_elements[i].Get() == element ||
            std::any_of(ancestors.begin(), ancestors.end(), [element](const auto& a) { return a.Get() == element; }))
            found.push_back(_elements[i]);
    }
    return found;
}

// Tells a move from a real departure by keepAttached. A moved element stays selected and only its
// panel count is dropped, with no event. In a departure, a second notice for the same removal
// finds nothing affected and raises nothing.
void Selection::OnRemovingFromContainer(Element* element, const Drawing::ContainerEventArgs& args)
{
    const ElementList affected = SelectedAtOrUnder(element);
    if (args.keepAttached) {
        // A move: the panels round the old place let go now, while the chain still reaches them; those
        // round the new place count the elements when the insertion follows.
        for (const RefCountedPtr<Element>& e : affected) {
            Entry& entry = _entries[IndexOf(e.Get())];
            if (entry.counted) {
                Drawing::TabPanel::HideInvisibleHeader(e.Get());
                entry.counted = false;
            }
        }
        return;
    }
    if (affected.empty())
        return;
    // The element leaves the drawing, and everything selected under it with it: one change.
    const ElementList before = _elements;
    for (const RefCountedPtr<Element>& e : affected) {
        // Looked up afresh each time, because every detach shifts the rest: with A and B leaving
        // {A, B, C}, B is at 0 once A is gone.
        const size_t index = IndexOf(e.Get());
        if (index < _elements.size())
            DetachAt(index);
    }
    RaiseChanged(before);
}

// Heard from a watched ancestor about a batch of elements leaving. A selected element goes if it,
// or any ancestor in its stored chain, is in the batch; the set spares a walk through the batch
// for each test.
void Selection::OnElementsRemoving(void* context, Element*, const std::vector<Element*>& leaving)
{
    auto* self = static_cast<Selection*>(context);
    const std::unordered_set<const Element*> gone(leaving.begin(), leaving.end());
    std::vector<bool> marked(self->_elements.size(), false);
    bool any = false;
    for (size_t i = 0; i < self->_elements.size(); ++i) {
        const auto& ancestors = self->_entries[i].ancestors;
        marked[i] = gone.count(self->_elements[i].Get()) != 0 ||
                    std::any_of(ancestors.begin(), ancestors.end(), [&](const auto& a) { return gone.count(a.Get()); });
        any = any || marked[i];
    }
    if (!any)
        return;
    // Everything selected that leaves goes in one change, before the first element leaves its container.
    const ElementList before = self->_elements;
    self->DetachMarked(marked);
    self->RaiseChanged(before);
}

// Finishes a move or follows a newly attached parent. After a move the entry is uncounted, so the
// panels round the new place count the element afresh. An entry still counted with a changed chain
// has gained parents only above the inserted element.
void Selection::OnInsertedIntoContainer(Element* element)
{
    for (const RefCountedPtr<Element>& e : SelectedAtOrUnder(element)) {
        const size_t index = IndexOf(e.Get());
        // The element's own handler and its ancestors' both come here for one insertion: the second finds
        // the chain already followed.
        if (index >= _elements.size() || (_entries[index].counted && _entries[index].ancestors == AncestorsOf(e.Get())))
            continue;
        RewatchAncestors(index);
        if (_entries[index].counted) {
            // Selected while outside any container: its panels so far ended at the inserted element, so
            // only those above it are new.
            if (Element* parent = ParentOf(element))
                Drawing::TabPanel::ShowInvisibleHeader(parent);
        } else {
            Drawing::TabPanel::ShowInvisibleHeader(e.Get());
            _entries[index].counted = true;
        }
    }
}

// Notices arrive from any source, so the sender is cast to Element only after _members has
// recognised its address. Notices during a suspension are dropped, not kept for later.
void Selection::OnElementPropertyChanged(void* context, Drawing::Object* sender, const Drawing::EventArgs& args)
{
    auto* self = static_cast<Selection*>(context);
    if (self->_suspendCount == 0 && self->_members.contains(sender))
        Drawing::RaiseEvent<SelectedElementPropertyChangedEvent>(self->GetPropertyChangedEventSource(),
                                                                 static_cast<Element*>(sender), args.descriptor);
}

// Only hiding matters here; becoming visible selects nothing. Nothing is detached while the marks
// are set, so the positions from IndexOf stay valid until DetachMarked uses them.
void Selection::OnElementVisibleInLayoutChanged(void* context, Element* sender, const Drawing::NoEventArgument&)
{
    auto* self = static_cast<Selection*>(context);
    if (self->_members.empty() || sender->IsVisibleInLayout())
        return;
    // A page hidden hides everything on it, each element hearing so after the page: everything selected there
    // goes in one change, as the page hears it.
    const ElementList hidden = self->SelectedAtOrUnder(sender);
    if (hidden.empty())
        return;
    std::vector<bool> marked(self->_elements.size(), false);
    for (const RefCountedPtr<Element>& e : hidden)
        marked[self->IndexOf(e.Get())] = true;
    const ElementList before = self->_elements;
    self->DetachMarked(marked);
    self->RaiseChanged(before);
}

// Hears of every element's insertion, so unselected senders are filtered out here. The ancestor
// handlers need no such test, being subscribed to watched elements alone.
void Selection::OnElementInsertedIntoContainer(void* context, Element* sender, const Drawing::ContainerEventArgs&)
{
    auto* self = static_cast<Selection*>(context);
    if (self->Contains(sender))
        self->OnInsertedIntoContainer(sender);
}

void Selection::OnElementRemovingFromContainer(void* context, Element* sender, const Drawing::ContainerEventArgs& args)
{
    auto* self = static_cast<Selection*>(context);
    if (self->Contains(sender))
        self->OnRemovingFromContainer(sender, args);
}

void Selection::OnAncestorInsertedIntoContainer(void* context, Element* sender, const Drawing::ContainerEventArgs&)
{
    static_cast<Selection*>(context)->OnInsertedIntoContainer(sender);
}

void Selection::OnAncestorRemovingFromContainer(void* context, Element* sender, const Drawing::ContainerEventArgs& args)
{
    static_cast<Selection*>(context)->OnRemovingFromContainer(sender, args);
}

// The constructor is private, so this friend is the way to make one. adoptRef takes over the new
// object's first reference instead of adding a second, which would keep it from ever being freed.
Drawing::RefCountedPtr<ISelection> CreateSelection()
{
    return Drawing::RefCountedPtr<ISelection>(new Selection(), Drawing::adoptRef);
}
