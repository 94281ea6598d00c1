#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <unordered_map>
#include <vector>

#include "DrawingLib/Matrix3x2.h"
#include "DrawingLib/Rect.h"

namespace Drawing {

class ContainerElement;
class Element;
class IRenderer;
class Type;
struct DrawContext;

// A child and the index it is to end at among its siblings.
struct PlacedChild {
    Element* child = nullptr;
    uint32_t index = 0;
};

// An element that holds child elements. Every container embeds one ContainerElement, which owns the
// children and carries out every change of the list; the operations here are the same for all containers.
class IContainer {
public:
    // Called with each element and the stop flag; setting the flag ends the whole traversal.
    using ChildCallback = std::function<void(Element* child, bool* stop)>;

    virtual ContainerElement& GetContainerElement() = 0;
    const ContainerElement& GetContainerElement() const { return const_cast<IContainer*>(this)->GetContainerElement(); }

    // Topmost child first, each element before its descendants; with enterFrames the drawings that
    // frames show are traversed too.
    virtual void ForEachChild(bool enterFrames, const ChildCallback& callback, bool* stop);
    virtual void RetranslateChildren();
    virtual bool CanInsert(const Type& type);
    virtual void DrawUnderChildren(IRenderer* renderer, const DrawContext& context);
    virtual void DrawOverChildren(IRenderer* renderer, const DrawContext& context);
    virtual Element* GetOwnerElement() const = 0;
    virtual void SetBackgroundProcessing(bool value);
    // From the children's coordinates to the owner's.
    virtual Matrix3x2 GetTransform() const = 0;
    virtual bool GetClipToBounds() const;
    // Only containers that clip answer it.
    virtual Rect GetClientRect() const;
    virtual void OnChildTrailChanged(Element* child);
    virtual void OnChildInserted(uint32_t index, Element* child);
    virtual void OnChildRemoved(uint32_t index, Element* child);
    // Whether the two above follow each child's index with the list as it stands then (a tab panel keeps its
    // selected page so): several children then enter and leave such a container one at a time, each at its index.
    virtual bool FollowsChildIndices() const;
    // Several children enter or leave such a container one after another as one operation (InsertChildren,
    // MoveChildrenHere, RemoveElements): between the two it may hold back what it redoes after each child, its
    // layout and its notifications, and do it once at the end. Always called in pairs, around the children's
    // own notices; pairs may nest.
    virtual void OnChildBatchStarting();
    virtual void OnChildBatchFinished();

    void AppendChild(Element* child);
    void RemoveChildElement(Element* child);
    // Moves a child of another container here, keeping it attached to its drawing and play windows.
    void MoveChildHere(uint32_t index, Element* child);
    // Inserts children of no container so that each ends at its index, as inserting them one at a time from the
    // lowest index up does: an index past the end, or no higher than the one before, is taken as the next place
    // up. Each enters at the top and is announced there as InsertChild announces it; then one reorder gives the
    // children their places. The work follows the number of children, not that times the number inserted.
    void InsertChildren(std::vector<PlacedChild> placed);
    // The same for children of other containers, each moved here as MoveChildHere moves it: one reorder of each
    // container they leave puts them on its top, the first to go topmost, so each leaves from the end.
    void MoveChildrenHere(std::vector<PlacedChild> placed);
    uint32_t IndexOfChild(const Element* child) const;
    // Every child's index, in one pass: for operations that look up many children.
    std::unordered_map<const Element*, uint32_t> MapChildIndices() const;
    bool ContainsDirectOrIndirectChild(const Element* element) const;
    void CollectContainers(std::set<IContainer*>& containers);
    // Reorder without notifications; the moved child repaints.
    void BringToFront(Element* child);
    void SendToBack(Element* child);
    // Gives the children the order listed (back to front) as one change, without notifications: the list must
    // hold every child once and nothing else, or it is refused (false) and the children stay as they were. Only
    // the children that leave their order among the others repaint, as a child brought to the front does.
    bool ReorderChildren(const std::vector<Element*>& order);
    // How many places in lists of children the reorders of this thread have written: a meter for cost tests.
    static uint64_t GetReorderWorkOnThisThread() noexcept;
    // How many elements this thread's operations on several at once (MoveChildrenHere, RemoveElements) have looked
    // at to find each one's container and its own among the elements: a meter for cost tests.
    static uint64_t GetBatchWorkOnThisThread() noexcept;
    void InvalidateChildren();
    uint32_t GetChildCount() const;
    Element* GetChild(uint32_t index) const;
    bool GetBackgroundProcessing() const;

protected:
    ~IContainer() = default;
};

// Takes elements out of their containers (not as a move) as one operation: first announced on the top of
// each tree they leave (Element::ElementsRemovingEvent), then each container lets its elements go from the
// highest index down, every index found in one pass over its children. One reorder first puts them on the
// container's top in their order, so each leaves from the end of the list. The drawing ends as removing them
// one by one would leave it. Elements in no container are passed over.
void RemoveElements(const std::vector<Element*>& elements);

} // namespace Drawing
