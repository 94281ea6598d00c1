#pragma once

#include <functional>
#include <vector>

#include "DrawingLib/Elements/Element.h"
#include "DrawingLib/IRefCounted.h"
#include "DrawingLib/RefCountedPtr.h"

class ISelection;

using ElementList = std::vector<Drawing::RefCountedPtr<Drawing::Element>>;

// The set before and after a change. The list before holds its own references, so that elements that
// left stay alive while the handlers run.
struct SelectionChange {
    const ElementList& before;
    const ElementList& after;
};

// Raised on the selection (GetChangedEventSource) once after every change of the set.
struct SelectionChangedEvent {
    using Sender = ISelection;
    using Argument = SelectionChange;
};

// Raised on the selection (GetPropertyChangedEventSource) when a property of a selected element changed,
// unless the forwarding is suspended; the argument is the property's descriptor.
struct SelectedElementPropertyChangedEvent {
    using Sender = Drawing::Element;
    using Argument = Drawing::PropertyDescriptor*;
};

// The ordered set of selected elements of one project window, kept consistent with the drawing: an element
// that leaves the drawing (itself or with an ancestor) or stops being visible in the layout drops out by
// itself. Every tab panel round a selected element shows its hidden header while it is selected. Adding an
// element that is already selected, or removing one that is not, is a broken invariant: callers check
// Contains first. GUI thread only; handlers run inside the change that raised them.
class ISelection : public Drawing::IRefCounted {
public:
    using Predicate = std::function<bool(Drawing::Element*)>;

    virtual const void* GetChangedEventSource() const noexcept = 0;
    virtual const void* GetPropertyChangedEventSource() const noexcept = 0;
    virtual const ElementList& GetElements() const noexcept = 0;
    // Plain pointers in selection order; the caller gets no references.
    virtual std::vector<Drawing::Element*> GetElementPointers() const = 0;
    virtual bool Contains(const Drawing::Element* element) const = 0;
    // Replace the set; nothing happens when the list equals it, order included.
    virtual void SetElements(const std::vector<Drawing::Element*>& elements) = 0;
    virtual void SetElements(const ElementList& elements) = 0;
    virtual void SetElement(Drawing::Element* element) = 0;
    virtual void Add(Drawing::Element* element) = 0;
    virtual void Remove(Drawing::Element* element) = 0;
    virtual void Clear() = 0;
    virtual bool Equals(const std::vector<Drawing::Element*>& elements) const = 0;
    virtual bool AnyOf(const Predicate& predicate) const = 0;
    virtual bool AllOf(const Predicate& predicate) const = 0;

protected:
    ~ISelection() = default;

private:
    // Reached through PropertyForwardingSuspension only, so every suspension ends. Suspensions nest; they hold
    // back only SelectedElementPropertyChangedEvent.
    friend class PropertyForwardingSuspension;
    virtual void SuspendPropertyChangedEvents() = 0;
    virtual void ResumePropertyChangedEvents() = 0;
};

// Holds back SelectedElementPropertyChangedEvent of the selection while it lives, however the scope ends.
// Holds a reference, so the forwarding is resumed even when everyone else let go of the selection first.
class PropertyForwardingSuspension {
public:
    explicit PropertyForwardingSuspension(ISelection* selection) : _selection(selection, Drawing::addRef)
    {
        _selection->SuspendPropertyChangedEvents();
    }
    ~PropertyForwardingSuspension() { _selection->ResumePropertyChangedEvents(); }
    PropertyForwardingSuspension(const PropertyForwardingSuspension&) = delete;
    PropertyForwardingSuspension& operator=(const PropertyForwardingSuspension&) = delete;

private:
    Drawing::RefCountedPtr<ISelection> _selection;
};
