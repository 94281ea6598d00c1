#include "DrawingLib/Elements/IContainer.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "DrawingLib/Assert.h"
#include "DrawingLib/NetChangeWatch.h"
#include "DrawingLib/Elements/ContainerElement.h"
#include "DrawingLib/Elements/Element.h"
#include "DrawingLib/Elements/RootElement.h"
#include "DrawingLib/IProjectOrFrame.h"

namespace Drawing {

DRAWING_ASSERT_SOURCE(u"Elements\\IContainer");

void IContainer::ForEachChild(bool enterFrames, const ChildCallback& callback, bool* stop)
{
    // A copy: the callback may change the list.
    const std::vector<RefCountedPtr<Element>> children = GetContainerElement().GetChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        Element* child = it->Get();
        callback(child, stop);
        if (*stop)
            return;
        // A frame is the project-or-frame of the drawing it shows.
        auto* frame = enterFrames ? dynamic_cast<IProjectOrFrame*>(child) : nullptr;
        if (frame != nullptr) {
            if (RootElement* root = frame->GetRootElement())
                root->ForEachChild(enterFrames, callback, stop);
        } else if (IContainer* container = child->AsContainer()) {
            container->ForEachChild(enterFrames, callback, stop);
        }
        if (*stop)
            return;
    }
}

void IContainer::RetranslateChildren()
{
    const std::vector<RefCountedPtr<Element>> children = GetContainerElement().GetChildren();
    for (const RefCountedPtr<Element>& child : children) {
        child->Retranslate();
        if (IContainer* container = child->AsContainer())
            container->RetranslateChildren();
    }
}

bool IContainer::CanInsert(const Type&)
{
    return true;
}

void IContainer::DrawUnderChildren(IRenderer*, const DrawContext&) {}

void IContainer::DrawOverChildren(IRenderer*, const DrawContext&) {}

void IContainer::SetBackgroundProcessing(bool value)
{
    GetContainerElement().SetBackgroundProcessing(value);
}

bool IContainer::GetClipToBounds() const
{
    return false;
}

Rect IContainer::GetClientRect() const
{
    DRAWING_ASSERT(false, u"Not implemented.");
    return Rect();
}

void IContainer::OnChildTrailChanged(Element*) {}

void IContainer::OnChildInserted(uint32_t, Element*) {}

void IContainer::OnChildRemoved(uint32_t, Element*) {}

bool IContainer::FollowsChildIndices() const
{
    return false;
}

void IContainer::OnChildBatchStarting() {}

void IContainer::OnChildBatchFinished() {}

void IContainer::AppendChild(Element* child)
{
    ContainerElement& container = GetContainerElement();
    container.InsertChild(container.GetChildCount(), child, false);
}

void IContainer::RemoveChildElement(Element* child)
{
    GetContainerElement().RemoveChild(IndexOfChild(child), false);
}

namespace {

thread_local uint64_t batchWork = 0;

// Whether the child may move into the container: it lies in another one.
bool CanMoveHere(IContainer* self, Element* child)
{
    DRAWING_ASSERT(child->GetContainer() != self, u"child->_container != this");
    DRAWING_ASSERT(child->GetContainer() != nullptr, u"child->_container != nullptr");
    return child->GetContainer() != self && child->GetContainer() != nullptr;
}

// MoveChildHere once the child's place in its container is known.
void MoveChildFrom(IContainer* self, uint32_t oldIndex, uint32_t index, Element* child)
{
    IContainer* oldContainer = child->GetContainer();
    const RefCountedPtr<Element> held(child, addRef);
    // Kept attached, the child is not repainted by leaving and entering: where it was and where it goes are.
    child->Invalidate();
    oldContainer->GetContainerElement().RemoveChild(oldIndex, true);
    self->GetContainerElement().InsertChild(index, child, true);
    child->Invalidate();
}

// The index of a child expected on the top of its container's list, looked up where a handler moved it.
uint32_t IndexOfTopmost(IContainer* container, Element* child)
{
    const uint32_t count = container->GetChildCount();
    if (count != 0 && container->GetChild(count - 1) == child)
        return count - 1;
    return container->IndexOfChild(child);
}

// The other children keep their order and those given follow them on top, in the order given, in one reorder;
// a list already so is left alone.
void PutOnTop(IContainer* container, const std::vector<Element*>& top)
{
    const std::unordered_set<const Element*> rising(top.begin(), top.end());
    const std::vector<RefCountedPtr<Element>>& children = container->GetContainerElement().GetChildren();
    std::vector<Element*> order;
    order.reserve(children.size());
    for (const RefCountedPtr<Element>& child : children)
        if (!rising.contains(child.Get()))
            order.push_back(child.Get());
    order.insert(order.end(), top.begin(), top.end());
    bool unchanged = order.size() == children.size();
    for (size_t i = 0; unchanged && i < order.size(); ++i)
        unchanged = children[i].Get() == order[i];
    if (unchanged)
        return;
    const bool reordered = container->ReorderChildren(order);
    DRAWING_ASSERT(reordered, u"reordered");
}

// The placed children (ascending by index) that are now in the container take their indexes among the others,
// which keep their order, in one reorder: each at its index, or the next place up where that is past the end or
// no higher than the one before.
void SettlePlaced(IContainer* container, const std::vector<PlacedChild>& placed)
{
    std::unordered_set<const Element*> placing;
    std::vector<const PlacedChild*> here;
    for (const PlacedChild& p : placed)
        if (p.child->GetContainer() == container && placing.insert(p.child).second)
            here.push_back(&p);
    const std::vector<RefCountedPtr<Element>>& children = container->GetContainerElement().GetChildren();
    const size_t count = children.size();
    std::vector<Element*> order;
    order.reserve(count);
    size_t next = 0;
    auto other = children.begin();
    const auto skipPlaced = [&] {
        while (other != children.end() && placing.contains(other->Get()))
            ++other;
    };
    skipPlaced();
    bool unchanged = true;
    for (size_t i = 0; i < count; ++i) {
        Element* child = nullptr;
        if (next < here.size() && (here[next]->index <= i || other == children.end())) {
            child = here[next++]->child;
        } else {
            child = other->Get();
            ++other;
            skipPlaced();
        }
        order.push_back(child);
        unchanged = unchanged && children[i].Get() == child;
    }
    if (unchanged)
        return;
    const bool reordered = container->ReorderChildren(order);
    DRAWING_ASSERT(reordered, u"reordered");
}

// The containers that follow each child's index hear of the children that come or go as one operation while it
// lives; those added last finish first.
class FollowingContainersBatch {
public:
    FollowingContainersBatch() = default;
    FollowingContainersBatch(const FollowingContainersBatch&) = delete;
    FollowingContainersBatch& operator=(const FollowingContainersBatch&) = delete;
    ~FollowingContainersBatch()
    {
        for (auto it = _containers.rbegin(); it != _containers.rend(); ++it)
            (*it)->OnChildBatchFinished();
    }

    void Add(IContainer* container)
    {
        if (!container->FollowsChildIndices() ||
            std::find(_containers.begin(), _containers.end(), container) != _containers.end())
            return;
        _containers.push_back(container);
        container->OnChildBatchStarting();
    }

private:
    std::vector<IContainer*> _containers;
};

void SortByIndex(std::vector<PlacedChild>& placed)
{
    std::stable_sort(placed.begin(), placed.end(),
                     [](const PlacedChild& a, const PlacedChild& b) { return a.index < b.index; });
}

} // namespace

uint64_t IContainer::GetBatchWorkOnThisThread() noexcept
{
    return batchWork;
}

void IContainer::MoveChildHere(uint32_t index, Element* child)
{
    if (!CanMoveHere(this, child))
        return;
    MoveChildFrom(this, child->GetContainer()->IndexOfChild(child), index, child);
}

void IContainer::InsertChildren(std::vector<PlacedChild> placed)
{
    SortByIndex(placed);
    ContainerElement& list = GetContainerElement();
    if (FollowsChildIndices()) {
        FollowingContainersBatch batch;
        batch.Add(this);
        for (const PlacedChild& p : placed)
            list.InsertChild(std::min(p.index, list.GetChildCount()), p.child, false);
        return;
    }
    // Held: a handler of an insertion may release the caller's references.
    std::vector<RefCountedPtr<Element>> held;
    held.reserve(placed.size());
    for (const PlacedChild& p : placed)
        held.emplace_back(p.child, addRef);
    // On top, each shifts no other child.
    for (const PlacedChild& p : placed)
        list.InsertChild(list.GetChildCount(), p.child, false);
    SettlePlaced(this, placed);
}

void IContainer::MoveChildrenHere(std::vector<PlacedChild> placed)
{
    SortByIndex(placed);
    std::erase_if(placed, [this](const PlacedChild& p) { return !CanMoveHere(this, p.child); });
    if (FollowsChildIndices()) {
        // Held: a handler of a move may release the caller's references.
        std::vector<RefCountedPtr<Element>> held;
        held.reserve(placed.size());
        FollowingContainersBatch batch;
        batch.Add(this);
        for (const PlacedChild& p : placed) {
            held.emplace_back(p.child, addRef);
            batch.Add(p.child->GetContainer());
        }
        for (const PlacedChild& p : placed)
            if (p.child->GetContainer() != this && p.child->GetContainer() != nullptr)
                MoveChildHere(std::min(p.index, GetChildCount()), p.child);
        return;
    }
    std::vector<RefCountedPtr<Element>> held;
    held.reserve(placed.size());
    // The containers they leave, in the order they first appear, each with its children: children of thousands
    // of containers are each looked at once, not once per container.
    std::vector<IContainer*> sources;
    std::unordered_map<const IContainer*, size_t> sourcePlaces;
    std::vector<std::vector<Element*>> leaving;
    std::unordered_set<const Element*> seen;
    for (const PlacedChild& p : placed) {
        held.emplace_back(p.child, addRef);
        if (!seen.insert(p.child).second)
            continue;
        ++batchWork;
        IContainer* source = p.child->GetContainer();
        const auto [at, added] = sourcePlaces.try_emplace(source, sources.size());
        if (added) {
            sources.push_back(source);
            leaving.emplace_back();
        }
        leaving[at->second].push_back(p.child);
    }
    for (size_t i = 0; i < sources.size(); ++i)
        if (!sources[i]->FollowsChildIndices())
            PutOnTop(sources[i], std::vector<Element*>(leaving[i].rbegin(), leaving[i].rend()));
    // Each leaves from the end of its list and enters on top of this one: neither list shifts.
    for (const PlacedChild& p : placed) {
        IContainer* source = p.child->GetContainer();
        if (source == this || source == nullptr)
            continue;
        MoveChildFrom(this, IndexOfTopmost(source, p.child), GetChildCount(), p.child);
    }
    SettlePlaced(this, placed);
}

uint32_t IContainer::IndexOfChild(const Element* child) const
{
    const std::vector<RefCountedPtr<Element>>& children = GetContainerElement().GetChildren();
    for (size_t i = 0; i < children.size(); ++i) {
        if (children[i].Get() == child) {
            ContainerElement::_listWork += i + 1;
            return static_cast<uint32_t>(i);
        }
    }
    ContainerElement::_listWork += children.size();
    DRAWING_ASSERT(false, u"false");
    return static_cast<uint32_t>(children.size());
}

std::unordered_map<const Element*, uint32_t> IContainer::MapChildIndices() const
{
    const std::vector<RefCountedPtr<Element>>& children = GetContainerElement().GetChildren();
    std::unordered_map<const Element*, uint32_t> indices;
    indices.reserve(children.size());
    for (size_t i = 0; i < children.size(); ++i)
        indices.emplace(children[i].Get(), static_cast<uint32_t>(i));
    return indices;
}

bool IContainer::ContainsDirectOrIndirectChild(const Element* element) const
{
    for (const RefCountedPtr<Element>& child : GetContainerElement().GetChildren()) {
        if (child.Get() == element)
            return true;
        if (const IContainer* container = child->AsContainer()) {
            if (container->ContainsDirectOrIndirectChild(element))
                return true;
        }
    }
    return false;
}

void IContainer::CollectContainers(std::set<IContainer*>& containers)
{
    containers.insert(this);
    for (const RefCountedPtr<Element>& child : GetContainerElement().GetChildren()) {
        if (IContainer* container = child->AsContainer())
            container->CollectContainers(containers);
    }
}

namespace {

thread_local uint64_t reorderWork = 0;

// Moves the child to the given end of the list; the others keep their order.
void Reorder(IContainer* self, std::vector<RefCountedPtr<Element>>& children, Element* element, bool toFront)
{
    DRAWING_ASSERT(element->GetContainer() == self, u"element->GetContainer() == this");
    const auto it = std::find_if(children.begin(), children.end(),
                                 [element](const RefCountedPtr<Element>& child) { return child.Get() == element; });
    DRAWING_ASSERT(it != children.end(), u"it != children.end()");
    if (it == children.end())
        return;
    NetChangeWatch::NoteReordering(self->GetOwnerElement(), children);
    const uint32_t from = uint32_t(it - children.begin());
    uint32_t to = 0;
    if (toFront) {
        if (it + 1 == children.end())
            return;
        std::rotate(it, it + 1, children.end());
        to = uint32_t(children.size() - 1);
        reorderWork += to - from + 1;
    } else {
        if (it == children.begin())
            return;
        std::rotate(children.begin(), it, it + 1);
        reorderWork += from + 1;
    }
    RootElement::ReportChildListChanged(self, {RootElement::ChildListChange::Kind::Moved, nullptr, element, from, to});
    // It lies where it lay: only what it covers and what covers it change.
    const RootElement::AppearanceRepaint reordered;
    element->Invalidate();
}

// Marks the places of the new order on a longest run whose former places ascend. The children on it keep their
// order among themselves, so every pair of children whose order changed holds one off the run: repainting those
// repaints every place where what lies on top changed.
std::vector<bool> KeptInTheirOrder(const std::vector<uint32_t>& from)
{
    const size_t count = from.size();
    // For each length of run, the place ending the run of that length whose last former place is least.
    std::vector<uint32_t> ends;
    std::vector<int64_t> previous(count, -1);
    for (uint32_t i = 0; i < count; ++i) {
        const auto at = std::lower_bound(ends.begin(), ends.end(), from[i],
                                         [&from](uint32_t place, uint32_t value) { return from[place] < value; });
        if (at != ends.begin())
            previous[i] = *(at - 1);
        if (at == ends.end())
            ends.push_back(i);
        else
            *at = i;
    }
    std::vector<bool> kept(count, false);
    for (int64_t i = ends.empty() ? -1 : int64_t(ends.back()); i >= 0; i = previous[size_t(i)])
        kept[size_t(i)] = true;
    return kept;
}

} // namespace

uint64_t IContainer::GetReorderWorkOnThisThread() noexcept
{
    return reorderWork;
}

bool IContainer::ReorderChildren(const std::vector<Element*>& order)
{
    std::vector<RefCountedPtr<Element>>& children = GetContainerElement()._children;
    const size_t count = children.size();
    if (order.size() != count)
        return false;
    // Where each listed child stands now; a child listed twice, or an element this list does not hold, refuses it.
    const std::unordered_map<const Element*, uint32_t> indices = MapChildIndices();
    std::vector<uint32_t> from(count);
    std::vector<bool> listed(count, false);
    bool unchanged = true;
    for (size_t i = 0; i < count; ++i) {
        const auto it = indices.find(order[i]);
        if (it == indices.end() || listed[it->second])
            return false;
        listed[it->second] = true;
        from[i] = it->second;
        unchanged = unchanged && it->second == i;
    }
    // Noted also when nothing moves: the history's watch then sees the step change nothing.
    NetChangeWatch::NoteReordering(GetOwnerElement(), children);
    if (unchanged)
        return true;
    std::vector<RefCountedPtr<Element>> reordered;
    reordered.reserve(count);
    for (size_t i = 0; i < count; ++i)
        reordered.push_back(std::move(children[from[i]]));
    children = std::move(reordered);
    reorderWork += count;
    GetContainerElement().RestampChildList();
    RootElement::ReportChildListChanged(
        this, {RootElement::ChildListChange::Kind::Reordered, nullptr, nullptr, 0, uint32_t(count)});
    const std::vector<bool> kept = KeptInTheirOrder(from);
    // Held: a repaint calls out.
    std::vector<RefCountedPtr<Element>> moved;
    for (size_t i = 0; i < count; ++i)
        if (!kept[i])
            moved.push_back(children[i]);
    // They lie where they lay: only what they cover and what covers them change.
    const RootElement::AppearanceRepaint repaint;
    for (const RefCountedPtr<Element>& child : moved)
        child->Invalidate();
    return true;
}

void IContainer::BringToFront(Element* child)
{
    GetContainerElement().RestampChildList();
    Reorder(this, GetContainerElement()._children, child, true);
}

void IContainer::SendToBack(Element* child)
{
    GetContainerElement().RestampChildList();
    Reorder(this, GetContainerElement()._children, child, false);
}

void IContainer::InvalidateChildren()
{
    // A button or panel repaints its children on every bounds change, and most have none.
    if (GetContainerElement().GetChildCount() == 0)
        return;
    const std::vector<RefCountedPtr<Element>> children = GetContainerElement().GetChildren();
    for (const RefCountedPtr<Element>& child : children)
        child->Invalidate();
}

uint32_t IContainer::GetChildCount() const
{
    return GetContainerElement().GetChildCount();
}

Element* IContainer::GetChild(uint32_t index) const
{
    return GetContainerElement().GetChild(index);
}

bool IContainer::GetBackgroundProcessing() const
{
    return GetContainerElement().GetBackgroundProcessing();
}

void RemoveElements(const std::vector<Element*>& elements)
{
    // Held until the end: a handler may release the caller's references.
    std::vector<RefCountedPtr<Element>> held;
    // The containers in the order they first appear, and where each stands among them: elements of thousands of
    // containers are each looked at once, not once per container.
    std::vector<IContainer*> containers;
    std::unordered_map<const IContainer*, size_t> containerPlaces;
    std::vector<Element*> tops;
    std::unordered_set<const Element*> topsSeen;
    held.reserve(elements.size());
    for (Element* element : elements) {
        IContainer* container = element != nullptr ? element->GetContainer() : nullptr;
        if (container == nullptr)
            continue;
        held.emplace_back(element, addRef);
        if (containerPlaces.try_emplace(container, containers.size()).second)
            containers.push_back(container);
    }
    for (IContainer* container : containers) {
        Element* top = container->GetOwnerElement();
        while (top != nullptr && top->GetContainer() != nullptr)
            top = top->GetContainer()->GetOwnerElement();
        if (top != nullptr && topsSeen.insert(top).second)
            tops.push_back(top);
    }
    std::vector<Element*> leaving;
    leaving.reserve(held.size());
    for (const RefCountedPtr<Element>& element : held)
        leaving.push_back(element.Get());
    for (Element* top : tops)
        RaiseEvent<Element::ElementsRemovingEvent>(top, top, leaving);

    // Each container's elements as they lie after the announcement, in one pass over them all.
    std::vector<std::vector<const Element*>> leavingEach(containers.size());
    for (const RefCountedPtr<Element>& element : held) {
        ++batchWork;
        const auto at = containerPlaces.find(element->GetContainer());
        if (at != containerPlaces.end())
            leavingEach[at->second].push_back(element.Get());
    }
    for (size_t c = 0; c < containers.size(); ++c) {
        IContainer* container = containers[c];
        const std::unordered_map<const Element*, uint32_t> indices = container->MapChildIndices();
        std::vector<uint32_t> leavingIndices;
        for (const Element* element : leavingEach[c]) {
            ++batchWork;
            const auto it = indices.find(element);
            if (it != indices.end())
                leavingIndices.push_back(it->second);
        }
        // From the top down, the indices below stay valid and each child leaves from the end of the list.
        std::sort(leavingIndices.begin(), leavingIndices.end());
        leavingIndices.erase(std::unique(leavingIndices.begin(), leavingIndices.end()), leavingIndices.end());
        std::vector<RefCountedPtr<Element>> children;
        children.reserve(leavingIndices.size());
        for (uint32_t index : leavingIndices)
            children.emplace_back(container->GetChild(index), addRef);
        // On top, each leaves without shifting the others.
        if (!container->FollowsChildIndices()) {
            std::vector<Element*> top;
            top.reserve(children.size());
            for (const RefCountedPtr<Element>& child : children)
                top.push_back(child.Get());
            PutOnTop(container, top);
            const uint32_t base = container->GetChildCount() - uint32_t(top.size());
            for (size_t i = 0; i < leavingIndices.size(); ++i)
                leavingIndices[i] = base + uint32_t(i);
        }
        FollowingContainersBatch batch;
        batch.Add(container);
        for (size_t i = leavingIndices.size(); i-- > 0;) {
            Element* child = children[i].Get();
            // A handler of an earlier removal may have moved things: look the child up again then.
            if (child->GetContainer() != container)
                continue;
            uint32_t index = leavingIndices[i];
            if (index >= container->GetChildCount() || container->GetChild(index) != child)
                index = container->IndexOfChild(child);
            container->GetContainerElement().RemoveChild(index, false);
        }
    }
}

} // namespace Drawing
