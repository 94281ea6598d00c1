#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "AddressTable.h"
#include "DrawingLib/Elements/Element.h"
#include "DrawingLib/IRefCounted.h"
#include "DrawingLib/RefCountedImpl.h"
#include "DrawingLib/RefCountedPtr.h"

#include "ISelection.h"

class Selection : public Drawing::RefCountedImpl<ISelection> {
public:
    const void* GetChangedEventSource() const noexcept override { return this; }
    const void* GetPropertyChangedEventSource() const noexcept override { return this; }
    const ElementList& GetElements() const noexcept override { return _elements; }
    std::vector<Drawing::Element*> GetElementPointers() const override;
    bool Contains(const Drawing::Element* element) const override;
    void SetElements(const std::vector<Drawing::Element*>& elements) override;
    void SetElements(const ElementList& elements) override;
    void SetElement(Drawing::Element* element) override;
    void Add(Drawing::Element* element) override;
    void Remove(Drawing::Element* element) override;
    void Clear() override;
    // Public here for the selection's own tests; everyone else suspends through PropertyForwardingSuspension.
    void SuspendPropertyChangedEvents() override { ++_suspendCount; }
    void ResumePropertyChangedEvents() override;
    bool Equals(const std::vector<Drawing::Element*>& elements) const override;
    bool AnyOf(const Predicate& predicate) const override;
    bool AllOf(const Predicate& predicate) const override;
    // How many selected elements this thread's look-ups and closings-up of the selection have passed: a meter for
    // cost tests.
    static uint64_t GetLookUpWorkOnThisThread() noexcept;

private:
    friend Drawing::RefCountedPtr<ISelection> CreateSelection();
    Selection() = default;
    ~Selection() override;

    // An element whose removal from its container, or its ancestors', the selection follows: the ancestors
    // are watched as long as some selected element lies under them.
    struct Watched {
        Drawing::RefCountedPtr<Drawing::Element> ancestor;
        uint32_t count;
    };

    // The element is in _members already.
    void Attach(Drawing::Element* element);
    // Listens to every element's notices while anything is selected, and tells the selected ones apart by
    // _members: one subscription for the whole selection instead of four per element.
    void FollowMembers();
    void DetachAt(size_t index);
    // DetachAt without taking the element out of the lists.
    void LetGoAt(size_t index);
    // Detaches every element marked at its position, in one pass.
    void DetachMarked(const std::vector<bool>& marked);
    void ReplaceWith(const std::vector<Drawing::Element*>& elements);
    void RaiseChanged(const ElementList& before);
    void RewatchAncestors(size_t index);
    void Watch(Drawing::Element* ancestor);
    void Unwatch(Drawing::Element* ancestor);
    // Every selected element that is, or lies under, the given element.
    ElementList SelectedAtOrUnder(const Drawing::Element* element) const;
    bool IsWatched(const Drawing::Element* ancestor) const;
    // The size of _elements when the element is not selected.
    size_t IndexOf(const Drawing::Element* element) const;
    // Both the element's own handlers and its watched ancestors' come here, so whichever runs first does
    // the work for everything under the element and the other finds nothing left to do.
    void OnRemovingFromContainer(Drawing::Element* element, const Drawing::ContainerEventArgs& args);
    void OnInsertedIntoContainer(Drawing::Element* element);

    static void OnElementPropertyChanged(void* context, Drawing::Object* sender, const Drawing::EventArgs& args);
    static void OnElementVisibleInLayoutChanged(void* context, Drawing::Element* sender, const Drawing::NoEventArgument&);
    static void OnElementInsertedIntoContainer(void* context, Drawing::Element* sender,
                                               const Drawing::ContainerEventArgs& args);
    static void OnElementRemovingFromContainer(void* context, Drawing::Element* sender,
                                               const Drawing::ContainerEventArgs& args);
    static void OnAncestorInsertedIntoContainer(void* context, Drawing::Element* sender,
                                                const Drawing::ContainerEventArgs& args);
    static void OnAncestorRemovingFromContainer(void* context, Drawing::Element* sender,
                                                const Drawing::ContainerEventArgs& args);
    static void OnElementsRemoving(void* context, Drawing::Element* sender, const std::vector<Drawing::Element*>& leaving);

    // Per selected element, in the order of _elements: the ancestors watched for it, and whether the tab
    // panels round it count it (not between the two halves of a move).
    struct Entry {
        ElementList ancestors;
        bool counted = false;
    };

    ElementList _elements;
    // The same elements and their places in _elements, so that asking about one does not walk a large selection
    // (an element moved into a panel is asked about as it leaves and as it enters); by address, as a notice names
    // its sender (an element's address is that of the object it is).
    AddressTable<size_t> _members;
    bool _following = false;
    std::vector<Entry> _entries;
    std::vector<Watched> _watched;
    int32_t _suspendCount = 0;
};

// A new, empty selection holding one reference.
Drawing::RefCountedPtr<ISelection> CreateSelection();
