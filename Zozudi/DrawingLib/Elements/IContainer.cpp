#include "DrawingLib/Elements/IContainer.h"

#include <algorithm>
#include <vector>

#include "DrawingLib/Assert.h"
#include "DrawingLib/Elements/ContainerElement.h"
#include "DrawingLib/Elements/Element.h"
#include "DrawingLib/Elements/RootElement.h"
#include "DrawingLib/IProjectOrFrame.h"

namespace Drawing {

DRAWING_ASSERT_SOURCE(u"Zozudi/DrawingLib/ContainerElement");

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

void IContainer::AppendChild(Element* child)
{
    ContainerElement& container = GetContainerElement();
    container.InsertChild(container.GetChildCount(), child, false);
}

void IContainer::RemoveChildElement(Element* child)
{
    GetContainerElement().RemoveChild(IndexOfChild(child), false);
}

void IContainer::MoveChildHere(uint32_t index, Element* child)
{
    DRAWING_ASSERT(child->GetContainer() != this, u"child->_container != this");
    IContainer* oldContainer = child->GetContainer();
    DRAWING_ASSERT(oldContainer != nullptr, u"child->_container != nullptr");
    if (oldContainer == this || oldContainer == nullptr)
        return;
    const uint32_t oldIndex = oldContainer->IndexOfChild(child);
    const RefCountedPtr<Element> held(child, addRef);
    oldContainer->GetContainerElement().RemoveChild(oldIndex, true);
    GetContainerElement().InsertChild(index, child, true);
}

uint32_t IContainer::IndexOfChild(const Element* child) const
{
    const std::vector<RefCountedPtr<Element>>& children = GetContainerElement().GetChildren();
    for (size_t i = 0; i < children.size(); ++i) {
        if (children[i].Get() == child)
            return static_cast<uint32_t>(i);
    }
    DRAWING_ASSERT(false, u"false");
    return static_cast<uint32_t>(children.size());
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

// Moves the child to the given end of the list; the others keep their order.
void Reorder(IContainer* self, std::vector<RefCountedPtr<Element>>& children, Element* element, bool toFront)
{
    DRAWING_ASSERT(element->GetContainer() == self, u"element->GetContainer() == this");
    const auto it = std::find_if(children.begin(), children.end(),
                                 [element](const RefCountedPtr<Element>& child) { return child.Get() == element; });
    DRAWING_ASSERT(it != children.end(), u"it != children.end()");
    if (it == children.end())
        return;
    if (toFront) {
        if (it + 1 == children.end())
            return;
        std::rotate(it, it + 1, children.end());
    } else {
        if (it == children.begin())
            return;
        std::rotate(children.begin(), it, it + 1);
    }
    element->Invalidate();
}

} // namespace

void IContainer::BringToFront(Element* child)
{
    Reorder(this, GetContainerElement()._children, child, true);
}

void IContainer::SendToBack(Element* child)
{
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

} // namespace Drawing
