#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <unordered_map>
#include <vector>

#include "AddressTable.h"
#include "DrawingLib/Event.h"
#include "DrawingLib/Object.h"
#include "DrawingLib/RefCountedPtr.h"
#include "PG/PGExpandableItem.h"

namespace Drawing {
class Binding;
class BindableObject;
class ObjectPropertyDescriptor;
class Type;
} // namespace Drawing

namespace PG {

class ObjectItemFromPD;

// The rows of one object or of several selected objects: category headings and, for one object, the
// properties without a category. It listens to its objects and keeps its rows up to date. Several objects
// show only the properties they all have (same category, same name), each read through its own descriptor.
class ObjectItem : public GroupOrObjectItem {
public:
    // An entry may be null: a nested-object property that holds nothing.
    ObjectItem(Item* parent, std::vector<Drawing::RefCountedPtr<Drawing::Object>> objects);
    ~ObjectItem() override;
    // How many look-ups of watched bindings this thread's rows have made: a meter for cost tests.
    static uint64_t GetBindingWatchWorkOnThisThread() noexcept;

    void BuildChildren(std::vector<std::unique_ptr<Item>>& children) override;
    bool CanExpand() override;
    ObjectItem* GetObjectItem() override { return this; }

    // Collapses the row and drops the object at the index.
    void DetachObject(size_t index);
    // The entry must be empty; the row stays collapsed.
    void AttachObject(size_t index, Drawing::Object* object);
    // The nested-object row of the descriptor among the children and the groups' children, or null.
    ObjectItemFromPD* FindObjectRow(const Drawing::PropertyDescriptor* descriptor);

    const std::vector<Drawing::RefCountedPtr<Drawing::Object>>& GetObjects() const noexcept { return _selectedObjects; }
    // For two or more objects: one descriptor per object for the property that the first object's descriptor
    // names. Empty for one object.
    const std::vector<Drawing::PropertyDescriptor*>* FindCommonDescriptors(const Drawing::PropertyDescriptor* pd) const;
    // Whether the descriptor gets a row: shown for the first object, or a bound value property.
    bool PassesDisplayTest(Drawing::PropertyDescriptor* descriptor) const;
    // Whether every object takes bindings, and whether one of them has a binding on the named property:
    // learnt once per layout or paint of the grid, not once per row.
    bool AllBindable() const;
    bool AnyBoundTo(std::u16string_view name) const;

    std::vector<Drawing::RefCountedPtr<Drawing::Object>> _selectedObjects;
    std::unordered_map<const Drawing::PropertyDescriptor*, std::vector<Drawing::PropertyDescriptor*>> _commonDescriptors;

private:
    void LearnBindingFacts() const;
    void ForgetBindingFacts();

    mutable uint64_t _bindingFactsGeneration = 0;
    mutable bool _allBindable = false;
    mutable std::unordered_set<std::u16string> _boundNames;

    void Subscribe(Drawing::Object* object);
    void Unsubscribe(Drawing::Object* object);
    // Whether the notice comes from one of the objects; they are told apart by address, as a notice names its
    // sender.
    bool IsShownObject(const Drawing::Object* sender) const { return _shownObjects.contains(sender); }
    void WatchBinding(Drawing::Binding* binding);
    void UnwatchBinding(Drawing::Binding* binding);
    void RefreshGrid();
    // Within the grid's refresh batch a change of a plain value is noted for the batch's end, which forgets the
    // binding facts and restarts the repaint once; only a nested object's row needs every notice. Once both are
    // noted a notice no longer asks whether its sender is shown: for thousands of moved elements that look-up
    // was most of what the grid cost. Whether the notice was taken so.
    bool HoldsValueChange(const Drawing::Object* sender, const Drawing::EventArgs& args, bool changed);

    static void OnPropertyChanging(void* context, Drawing::Object* sender, const Drawing::EventArgs& args);
    static void OnPropertyChanged(void* context, Drawing::Object* sender, const Drawing::EventArgs& args);
    static void OnPDInserting(void* context, Drawing::Object* sender, Drawing::PropertyDescriptor* const& pd);
    static void OnPDInserted(void* context, Drawing::Object* sender, Drawing::PropertyDescriptor* const& pd);
    static void OnBindingPropertyChanged(void* context, Drawing::Object* sender, const Drawing::EventArgs& args);
    static void OnBindingInserted(void* context, Drawing::BindableObject* sender, Drawing::Binding* const& binding);
    static void OnBindingRemoving(void* context, Drawing::BindableObject* sender, Drawing::Binding* const& binding);

    // The bindings whose changes refresh the grid: those whose target property has a row. A binding of a hidden
    // property (a flash state bound to a channel) has none, so the row ends exactly the subscriptions it made.
    AddressTable<bool> _watchedBindings;
    // How often each object is among _selectedObjects. The row hears every object's notices through one
    // subscription per notice and keeps those of its own: a large selection subscribed per object cost ten
    // subscriptions an element whenever the grid was built or taken apart.
    AddressTable<uint32_t> _shownObjects;
};

// The row of a property whose value is another object (a binding's converter ...): the nested object's own
// properties appear below it. Painting never changes the drawing: an empty property that has a default type
// shows that type's name, and the object is made, as one recorded step, when the user opens the row.
class ObjectItemFromPD : public ObjectItem {
public:
    ObjectItemFromPD(ExpandableItem* parent, Drawing::ObjectPropertyDescriptor* descriptor);

    void DrawValue(QPainter& painter, const Rect& cell, const Rect& insets, const QFont& normalFont,
                   const QFont& boldFont) override;
    Drawing::StringBuffer GetTitle() override;
    Drawing::StringBuffer GetDescription() override;
    Drawing::StringBuffer GetName() override;
    void BuildChildren(std::vector<std::unique_ptr<Item>>& children) override;
    bool CanExpand() override;
    bool ExpandsByMaking() override;

    // The types offered for the property; the first is the default and may be null (no object). Empty for
    // several owners.
    std::vector<const Drawing::Type*> GetAcceptedTypes();
    // The value cell's text and whether it differs from the default.
    Drawing::StringBuffer GetValueText(bool& nonDefault);
    // Stores a new object of the type (null: none) in the owner's property, recorded as one step; nothing when
    // the property holds an object of that type already.
    void ChangeType(const Drawing::Type* type);

    // The owner's object when the owner row holds exactly one, else null.
    Drawing::Object* GetOwnerObject();

    Drawing::ObjectPropertyDescriptor* _pd;
};

} // namespace PG
