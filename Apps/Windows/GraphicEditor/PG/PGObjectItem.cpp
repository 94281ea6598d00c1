/*
 * Shows the properties of one or several selected objects as rows and keeps the rows in step as
 * the objects change. BuildChildren sorts the descriptors under category headings; for several
 * objects it first works out which properties they share, and the headings read that table when
 * they open. The constructor subscribes to events from any source, so those handlers drop senders
 * that this row does not show. Facts about bindings are gathered over the whole selection and
 * reused until a generation number changes. A nested object has a row of its own, which can
 * create, replace or clear the object and records that for undo.
 */
#include "PG/PGObjectItem.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <typeinfo>
#include <unordered_map>

#include <QPainter>

#include "DrawingLib/Assert.h"
#include "DrawingLib/Bindings/BindableObject.h"
#include "DrawingLib/Bindings/Binding.h"
#include "DrawingLib/PropertyDescriptors/ObjectPropertyDescriptor.h"
#include "DrawingLib/Type.h"
#include "PG/IPropertyGridServices.h"
#include "PG/PGGroupItem.h"
#include "PG/PGRootItem.h"
#include "UndoRedo.h"

DRAWING_ASSERT_SOURCE(u"PG\\PGObjectItem");

using namespace Drawing;

namespace PG {

namespace {

// How many objects ahead a walk over a large selection fetches: tens of thousands of selected elements lie far
// apart in memory, and a walk that waits on each one costs more than its work.
constexpr size_t FetchDistance = 8;

constexpr char16_t ExportedCategory[] = u"EXPORTED";
constexpr char16_t CommonCategory[] = u"COMMON";

// The headings in their order: "EXPORTED", "COMMON", then the others by ordinal comparison of the code units.
void AppendGroups(ObjectItem* owner, std::set<std::u16string_view>& categories,
                  std::vector<std::unique_ptr<Item>>& children, const std::vector<const char16_t*>& texts)
{
    // Finds the descriptor's own text for a category. GroupItem keeps a plain pointer, so it needs
    // this text and not the view's data; the comparison is by content, so equal texts at different
    // addresses match.
    auto textOf = [&](std::u16string_view category) {
        for (const char16_t* text : texts)
            if (category == text)
                return text;
        return static_cast<const char16_t*>(nullptr);
    };
    // Erasing a special category keeps the loop below from adding it again. The categories ALPHA,
    // COMMON and EXPORTED come out as EXPORTED, COMMON, ALPHA.
    for (std::u16string_view special : {std::u16string_view(ExportedCategory), std::u16string_view(CommonCategory)})
        if (categories.erase(special) != 0)
            children.push_back(std::make_unique<GroupItem>(owner, textOf(special)));
    for (std::u16string_view category : categories)
        children.push_back(std::make_unique<GroupItem>(owner, textOf(category)));
}

// The grid of a row under a root row, or null (also while the tree is taken apart).
IPropertyGridServices* GridOf(Item* item)
{
    // Unlike GetRoot, this accepts a chain that ends without a root and asserts nothing, which
    // event handlers rely on while rows are being destroyed.
    while (item != nullptr && item->AsRootItem() == nullptr)
        item = item->GetParentItem();
    return item != nullptr ? item->AsRootItem()->_propertyGrid : nullptr;
}

// What the grid learns once per class, by a key that names the class. A large selection mixes a few classes in
// any order, so the last few keys are looked at before the table of all of them.
template <typename Key, typename Value>
class ClassMemo {
public:
    // The value learnt for the key, or null.
    const Value* Find(Key key)
    {
        // A slot not yet filled holds a default key, which a caller's key could equal; its null
        // value tells it apart.
        for (const Recent& recent : _recent)
            if (recent.key == key && recent.value != nullptr)
                return recent.value;
        const auto found = _all.find(key);
        if (found == _all.end())
            return nullptr;
        // A key found in the table moves into the recent slots, so a run of the same class reaches
        // the table once.
        Remember(key, &found->second);
        return &found->second;
    }
    const Value& Learn(Key key, Value value)
    {
        // try_emplace keeps the value already stored when the key is known, so the first answer
        // learnt stands.
        Value* learnt = &_all.try_emplace(key, value).first->second;
        Remember(key, learnt);
        return *learnt;
    }

private:
    struct Recent {
        Key key{};
        const Value* value = nullptr;
    };
    void Remember(Key key, const Value* value)
    {
        _recent[_next] = {key, value};
        // The slots form a ring: after slot 7 comes slot 0, and a ninth key overwrites the oldest
        // one.
        _next = (_next + 1) % _recent.size();
    }

    // The map's nodes stay where they are as it grows.
    std::unordered_map<Key, Value> _all;
    std::array<Recent, 8> _recent;
    size_t _next = 0;
};

// The object as one that takes bindings, or null. Whether it does follows from its class: a large selection asks
// once per class, not once per object.
BindableObject* AsBindable(Object* object)
{
    if (object == nullptr)
        return nullptr;
    // Shared by all rows and kept for the life of the program, which works because the answer for
    // a class cannot change.
    static ClassMemo<const std::type_info*, bool> bindableClasses;
    // typeid of the dereferenced object gives its dynamic class, not Object.
    const std::type_info* type = &typeid(*object);
    const bool* known = bindableClasses.Find(type);
    const bool bindable =
        known != nullptr ? *known : bindableClasses.Learn(type, dynamic_cast<BindableObject*>(object) != nullptr);
    // The static_cast is valid because a dynamic_cast has succeeded before on an object of exactly
    // this class.
    return bindable ? static_cast<BindableObject*>(object) : nullptr;
}

bool IsShown(PropertyDescriptor* pd, const Object* object)
{
    return pd->IsBrowsable(object);
}

} // namespace

ObjectItem::ObjectItem(Item* parent, std::vector<RefCountedPtr<Object>> objects)
    : GroupOrObjectItem(parent), _selectedObjects(std::move(objects))
{
    // One subscription per kind of event serves the whole selection, so its cost does not grow
    // with the number of objects. The price is that the handlers hear every sender and must look
    // it up in _shownObjects first.
    SubscribeEventFromAnySource<PropertyChangingEvent>(&OnPropertyChanging, this);
    SubscribeEventFromAnySource<PropertyChangedEvent>(&OnPropertyChanged, this);
    SubscribeEventFromAnySource<PDInsertingEvent>(&OnPDInserting, this);
    SubscribeEventFromAnySource<PDInsertedEvent>(&OnPDInserted, this);
    // Removing shares its handlers with inserting: in both cases the row closes before the
    // descriptor list changes and opens again afterwards.
    SubscribeEventFromAnySource<PDRemovingEvent>(&OnPDInserting, this);
    SubscribeEventFromAnySource<PDRemovedEvent>(&OnPDInserted, this);
    SubscribeEventFromAnySource<BindableObject::BindingInsertedEvent>(&OnBindingInserted, this);
    SubscribeEventFromAnySource<BindableObject::BindingRemovingEvent>(&OnBindingRemoving, this);
    _shownObjects.reserve(_selectedObjects.size());
    // The objects and their slots a few places ahead are fetched meanwhile.
    for (size_t i = 0; i < _selectedObjects.size(); ++i) {
        // With 10 objects only the first two passes fetch ahead, for objects 8 and 9; the test
        // keeps the index inside the list. A fetch is a hint and changes no result.
        if (i + FetchDistance < _selectedObjects.size())
            if (Object* ahead = _selectedObjects[i + FetchDistance].Get()) {
                __builtin_prefetch(ahead);
                _shownObjects.prefetch(ahead);
            }
        // Empty slots are allowed: a nested row keeps one for each owner that holds no object, so
        // that its indices match the owner's.
        if (Object* object = _selectedObjects[i].Get())
            Subscribe(object);
    }
}

ObjectItem::~ObjectItem()
{
    for (auto& object : _selectedObjects)
        if (object != nullptr) {
            // The extra reference keeps the object alive until Unsubscribe has finished with its
            // bindings.
            RefCountedPtr<Object> keep = object;
            Unsubscribe(keep.Get());
        }
    // Each subscription of the constructor needs its counterpart here, with the same handler and
    // context; one left behind would call into a destroyed row.
    UnsubscribeEventFromAnySource<BindableObject::BindingRemovingEvent>(&OnBindingRemoving, this);
    UnsubscribeEventFromAnySource<BindableObject::BindingInsertedEvent>(&OnBindingInserted, this);
    UnsubscribeEventFromAnySource<PDRemovedEvent>(&OnPDInserted, this);
    UnsubscribeEventFromAnySource<PDRemovingEvent>(&OnPDInserting, this);
    UnsubscribeEventFromAnySource<PDInsertedEvent>(&OnPDInserted, this);
    UnsubscribeEventFromAnySource<PDInsertingEvent>(&OnPDInserting, this);
    UnsubscribeEventFromAnySource<PropertyChangedEvent>(&OnPropertyChanged, this);
    UnsubscribeEventFromAnySource<PropertyChangingEvent>(&OnPropertyChanging, this);
}

// Asks the first object alone, and before any display test: a row can open and still show nothing
// when all of its properties are hidden.
bool ObjectItem::CanExpand()
{
    if (_selectedObjects.empty() || _selectedObjects[0] == nullptr)
        return false;
    std::vector<PropertyDescriptor*> descriptors;
    _selectedObjects[0]->GetPropertyDescriptors(descriptors);
    return !descriptors.empty();
}

bool ObjectItem::PassesDisplayTest(PropertyDescriptor* descriptor) const
{
    // Judged by the first object alone, so the selection must not be empty.
    if (IsShown(descriptor, _selectedObjects[0].Get()))
        return true;
    // A hidden property still gets a row when it is a value and any of the selected objects has a
    // binding on its name; hidden objects and collections stay out.
    if (descriptor->AsValuePD() == nullptr)
        return false;
    return AnyBoundTo(descriptor->GetName().View());
}

// Null means that the selected objects do not share the property. With one object the table is not
// filled, so callers ask only when several are selected.
const std::vector<PropertyDescriptor*>* ObjectItem::FindCommonDescriptors(const PropertyDescriptor* pd) const
{
    auto it = _commonDescriptors.find(pd);
    return it != _commonDescriptors.end() ? &it->second : nullptr;
}

// Makes the headings but not the rows below them; a GroupItem builds those when it is opened. For
// a single object, properties without a category become direct children after the headings.
void ObjectItem::BuildChildren(std::vector<std::unique_ptr<Item>>& children)
{
    std::set<std::u16string_view> categories;
    std::vector<const char16_t*> texts;
    if (_selectedObjects.size() == 1) {
        std::vector<PropertyDescriptor*> descriptors;
        _selectedObjects[0]->GetPropertyDescriptors(descriptors);
        std::vector<std::unique_ptr<Item>> uncategorised;
        for (PropertyDescriptor* pd : descriptors) {
            // Testing here, before the category is noted, keeps a heading from appearing when
            // everything under it is hidden.
            if (!PassesDisplayTest(pd))
                continue;
            if (pd->GetCategory() == nullptr) {
                if (std::unique_ptr<Item> item = CreateItem(this, pd))
                    uncategorised.push_back(std::move(item));
            } else if (categories.insert(pd->GetCategory()).second) {
                texts.push_back(pd->GetCategory());
            }
        }
        AppendGroups(this, categories, children, texts);
        for (auto& item : uncategorised)
            children.push_back(std::move(item));
        return;
    }

    // Several objects: the properties they all have, matched by category and name; each object keeps its own
    // descriptor.
    _commonDescriptors.clear();
    using Key = std::pair<std::u16string_view, std::u16string_view>;
    // A large selection holds few distinct descriptor lists (one per element class, unless an object has
    // properties of its own): the keys are counted per distinct list, not per object.
    std::map<std::vector<PropertyDescriptor*>, size_t> distinct;
    // The pointers lead to keys of the map above, which stay in place as it grows. lists[j] is a
    // distinct list, objectsWith[j] the number of objects that have it, and listOf[i] the index of
    // object i's list. Objects of classes A, A, B, A give listOf 0, 0, 1, 0 and objectsWith 3, 1.
    std::vector<const std::vector<PropertyDescriptor*>*> lists;
    std::vector<size_t> objectsWith;
    std::vector<size_t> listOf;
    listOf.reserve(_selectedObjects.size());
    // One buffer for every object's list; an object whose list is the one before it (a run of one class) is
    // counted without a look-up. An object whose list is its class's alone (no descriptors of its own, none
    // kept from a file) has the list of the last such object of its class, and is not asked for it.
    std::vector<PropertyDescriptor*> descriptors;
    // SIZE_MAX means that no object has been counted yet, so there is no list to compare with.
    size_t previous = SIZE_MAX;
    ClassMemo<const Type*, size_t> listOfClass;
    const Type* lastClassAlone = nullptr; // the class of the object before, where its list was its class's alone
    for (size_t i = 0; i < _selectedObjects.size(); ++i) {
        if (i + FetchDistance < _selectedObjects.size())
            __builtin_prefetch(_selectedObjects[i + FetchDistance].Get());
        // The objects must not be null here; ObjectItemFromPD returns early when one of its slots
        // is empty.
        const RefCountedPtr<Object>& object = _selectedObjects[i];
        const Type* type = &object->GetType();
        bool classAlone = object->GetMissingPropertyDescriptors() == nullptr;
        // The whole chain of base classes is checked: instanceDescriptors set on any of them means
        // that the class cannot stand for the object's list.
        for (const Type* t = type; t != nullptr && classAlone; t = t->base)
            classAlone = t->instanceDescriptors == nullptr;
        if (classAlone) {
            size_t known = SIZE_MAX;
            if (type == lastClassAlone)
                known = previous;
            else if (const size_t* found = listOfClass.Find(type))
                known = *found;
            if (known != SIZE_MAX) {
                ++objectsWith[known];
                listOf.push_back(known);
                previous = known;
                lastClassAlone = type;
                continue;
            }
        }
        // From here on, previous may name the list of another object. If the class stayed
        // remembered, the next object of that class would be counted under the wrong list.
        lastClassAlone = nullptr;
        descriptors.clear();
        object->GetPropertyDescriptors(descriptors);
        size_t index = previous;
        // Comparing with the list before it spares the map look-up, which compares whole vectors
        // several times over.
        if (index == SIZE_MAX || descriptors != *lists[index]) {
            // The buffer is copied into the map only when the list is new, and the index is
            // lists.size() as it was before the push below.
            const auto [it, added] = distinct.try_emplace(descriptors, lists.size());
            if (added) {
                lists.push_back(&it->first);
                objectsWith.push_back(0);
            }
            index = it->second;
        }
        ++objectsWith[index];
        listOf.push_back(index);
        previous = index;
        if (classAlone) {
            listOfClass.Learn(type, index);
            lastClassAlone = type;
        }
    }
    std::map<Key, size_t> counts;
    std::vector<std::map<Key, std::vector<PropertyDescriptor*>>> byKeyOfList(lists.size());
    for (size_t j = 0; j < lists.size(); ++j) {
        for (PropertyDescriptor* pd : *lists[j]) {
            // Such a property has nothing to be matched by, so it is not shown for several
            // objects.
            if (pd->GetCategory() == nullptr || pd->GetName().IsEmpty())
                continue;
            const Key key(pd->GetCategory(), pd->GetName().View());
            byKeyOfList[j][key].push_back(pd);
            // Whole lists are added up instead of single objects. If A's list serves 3 objects and
            // B's 1, a property named once in both reaches 3 + 1 = 4, the size of the selection,
            // and is shared; one that only A has stops at 3 and is skipped below.
            counts[key] += objectsWith[j];
        }
    }
    for (const auto& [key, count] : counts) {
        if (count != _selectedObjects.size())
            continue;
        // Each object keeps its own descriptor, in selection order.
        std::vector<const std::vector<PropertyDescriptor*>*> ofList(lists.size(), nullptr);
        for (size_t j = 0; j < lists.size(); ++j)
            if (const auto found = byKeyOfList[j].find(key); found != byKeyOfList[j].end())
                ofList[j] = &found->second;
        std::vector<PropertyDescriptor*> list;
        list.reserve(count);
        // Where each list names the property once, each object adds its one descriptor: no range copy for each
        // of tens of thousands of objects.
        std::vector<PropertyDescriptor*> onlyOfList(lists.size(), nullptr);
        bool eachOnce = true;
        for (size_t j = 0; j < lists.size() && eachOnce; ++j)
            if (ofList[j] != nullptr) {
                eachOnce = ofList[j]->size() == 1;
                onlyOfList[j] = ofList[j]->front();
            }
        if (eachOnce) {
            // Turns the descriptor of each list back into one entry per object. With listOf 0, 0,
            // 1, 0 and descriptors p and q the result is p, p, q, p, so entry i belongs to object
            // i.
            for (size_t j : listOf)
                if (PropertyDescriptor* pd = onlyOfList[j])
                    list.push_back(pd);
        } else {
            for (size_t j : listOf)
                if (ofList[j] != nullptr)
                    list.insert(list.end(), ofList[j]->begin(), ofList[j]->end());
        }
        if (categories.insert(key.first).second)
            texts.push_back(list[0]->GetCategory());
        // list[0] is the first object's descriptor, the one GroupItem meets when it walks that
        // object's properties and looks them up here.
        _commonDescriptors.emplace(list[0], std::move(list));
    }
    AppendGroups(this, categories, children, texts);
}

// Walks the selection once and answers later questions from the result. Generation 0 means that
// nothing may be reused: without a grid it stays 0 and every call walks again.
void ObjectItem::LearnBindingFacts() const
{
    // The cast is needed only because GridOf takes a pointer to a changeable row; nothing is
    // changed through it.
    IPropertyGridServices* grid = GridOf(const_cast<ObjectItem*>(this));
    const uint64_t generation = grid != nullptr ? grid->GetBindingFactsGeneration() : 0;
    if (generation != 0 && generation == _bindingFactsGeneration)
        return;
    _bindingFactsGeneration = generation;
    _allBindable = true;
    _boundNames.clear();
    for (size_t index = 0; index < _selectedObjects.size(); ++index) {
        if (index + FetchDistance < _selectedObjects.size())
            __builtin_prefetch(_selectedObjects[index + FetchDistance].Get());
        BindableObject* bindable = AsBindable(_selectedObjects[index].Get());
        if (bindable == nullptr) {
            // An empty slot counts as not bindable too. The walk goes on, since the bound names of
            // the other objects are still wanted.
            _allBindable = false;
            continue;
        }
        for (uint32_t i = 0; i < bindable->GetBindingCount(); ++i)
            _boundNames.emplace(bindable->GetBinding(i)->GetTargetPropertyName().View());
    }
}

void ObjectItem::ForgetBindingFacts()
{
    // Resetting its own number covers this row even without a grid; advancing the grid's number
    // reaches the other rows, which compare theirs with it.
    _bindingFactsGeneration = 0;
    if (IPropertyGridServices* grid = GridOf(this))
        grid->AdvanceBindingFactsGeneration();
}

bool ObjectItem::AllBindable() const
{
    LearnBindingFacts();
    return _allBindable;
}

bool ObjectItem::AnyBoundTo(std::u16string_view name) const
{
    LearnBindingFacts();
    return _boundNames.count(std::u16string(name)) != 0;
}

// Empties one slot without removing it, so the indices still match those of the owner's objects.
// The row collapses first, because its children were built from the object that is leaving.
void ObjectItem::DetachObject(size_t index)
{
    ForgetBindingFacts();
    Collapse();
    if (_selectedObjects[index] != nullptr) {
        // The local reference keeps the object alive through Unsubscribe, even if the row held the
        // last one.
        RefCountedPtr<Object> object = std::move(_selectedObjects[index]);
        Unsubscribe(object.Get());
        _selectedObjects[index] = nullptr;
    }
}

// The counterpart of DetachObject: it fills only a slot that is empty, and a null object leaves
// the slot empty. The row takes a reference of its own and stays collapsed.
void ObjectItem::AttachObject(size_t index, Object* object)
{
    ForgetBindingFacts();
    DRAWING_ASSERT(_selectedObjects[index] == nullptr, u"_selectedObjects[index] == nullptr");
    if (_selectedObjects[index] != nullptr || object == nullptr)
        return;
    _selectedObjects[index] = RefCountedPtr<Object>(object, addRef);
    Subscribe(object);
}

// An object row lies either directly below this row or one level down in a heading, so two levels
// are enough. Only open parts have rows; for a closed heading the answer is null and the callers
// have nothing to update.
ObjectItemFromPD* ObjectItem::FindObjectRow(const PropertyDescriptor* descriptor)
{
    for (auto& child : _childItems) {
        if (auto* row = dynamic_cast<ObjectItemFromPD*>(child.get()); row != nullptr && row->_pd == descriptor)
            return row;
        if (auto* group = dynamic_cast<GroupItem*>(child.get()))
            for (auto& grandChild : group->_childItems)
                if (auto* row = dynamic_cast<ObjectItemFromPD*>(grandChild.get()); row != nullptr && row->_pd == descriptor)
                    return row;
    }
    return nullptr;
}

void ObjectItem::RefreshGrid()
{
    if (RootItem* root = GetRoot(); root != nullptr && root->_propertyGrid != nullptr)
        root->_propertyGrid->ScheduleRefresh();
}

// Counts how many slots hold the object, as two owners may share one nested object. Held twice it
// counts 2, and after one Unsubscribe its events are still taken.
void ObjectItem::Subscribe(Object* object)
{
    DRAWING_ASSERT(object != nullptr, u"so != nullptr");
    ++*_shownObjects.insert(object).first;
    if (BindableObject* bindable = AsBindable(object)) {
        for (uint32_t i = 0; i < bindable->GetBindingCount(); ++i) {
            Binding* binding = bindable->GetBinding(i);
            PropertyDescriptor* target = binding->GetTargetPropertyDescriptor();
            // The target may be missing, and a binding on a hidden property is not watched, since
            // its changes would not show in a row.
            if (target != nullptr && target->IsBrowsable(object))
                WatchBinding(binding);
        }
    }
}

void ObjectItem::Unsubscribe(Object* object)
{
    DRAWING_ASSERT(object != nullptr, u"so != nullptr");
    if (BindableObject* bindable = AsBindable(object)) {
        // The display test is not repeated here, because its answer may have changed since the
        // binding was watched; UnwatchBinding ignores a binding that is not in the table.
        for (uint32_t i = 0; i < bindable->GetBindingCount(); ++i)
            UnwatchBinding(bindable->GetBinding(i));
    }
    if (uint32_t* shown = _shownObjects.find(object); shown != nullptr && --*shown == 0)
        _shownObjects.erase(object);
}

namespace {

// Counts the calls to WatchBinding and UnwatchBinding on this thread, including those that find
// nothing to do.
thread_local uint64_t bindingWatchWork = 0;

} // namespace

uint64_t ObjectItem::GetBindingWatchWorkOnThisThread() noexcept
{
    return bindingWatchWork;
}

// A selection of thousands of bound elements watches thousands of bindings: each is found in a table, not by a
// search of those watched.
void ObjectItem::WatchBinding(Binding* binding)
{
    ++bindingWatchWork;
    // A binding already in the table is not subscribed to again, so the single unsubscription in
    // UnwatchBinding is enough.
    if (!_watchedBindings.insert(binding).second)
        return;
    SubscribeEvent<PropertyChangedEvent>(binding, &OnBindingPropertyChanged, this);
}

void ObjectItem::UnwatchBinding(Binding* binding)
{
    ++bindingWatchWork;
    if (!_watchedBindings.erase(binding))
        return;
    UnsubscribeEvent<PropertyChangedEvent>(binding, &OnBindingPropertyChanged, this);
}

// True tells the handler to stop: either the change has been noted in the grid's held changes or
// it does not concern this row. While many values change, this replaces a refresh for each by two
// flags.
bool ObjectItem::HoldsValueChange(const Object* sender, const EventArgs& args, bool changed)
{
    // Changes of a nested object are never held, because its row must let go of the old object and
    // take the new one at the moment of the change.
    if (args.descriptor == nullptr || args.descriptor->AsObjectPD() != nullptr)
        return false;
    IPropertyGridServices* grid = GridOf(this);
    IPropertyGridServices::HeldChanges* held = grid != nullptr ? grid->GetHeldChanges() : nullptr;
    if (held == nullptr)
        return false;
    // Once the facts are stale, only a finished change can add something, and only while no
    // refresh is due. When 10,000 elements change, the first notices set both flags and the rest
    // return here, before the look-up of the sender.
    if (held->factsStale && (held->refreshDue || !changed))
        return true;
    if (!IsShownObject(sender))
        return true;
    held->factsStale = true;
    // Once set, the flag stays set; a change not yet finished or a hidden property does not raise
    // it.
    held->refreshDue = held->refreshDue || (changed && args.descriptor->IsBrowsable(sender));
    return true;
}

// Runs before the value changes. When a nested object is about to be replaced, its row gives up
// the old one here, and the empty slot left behind tells OnPropertyChanged to attach the new one.
void ObjectItem::OnPropertyChanging(void* context, Object* sender, const EventArgs& args)
{
    auto* self = static_cast<ObjectItem*>(context);
    if (self->HoldsValueChange(sender, args, false) || !self->IsShownObject(sender))
        return;
    self->ForgetBindingFacts();
    if (args.descriptor == nullptr || args.descriptor->AsObjectPD() == nullptr || !args.descriptor->IsBrowsable(sender))
        return;
    // With several objects selected the nested row is left as it is; both handlers apply this same
    // limit.
    if (self->_selectedObjects.size() != 1)
        return;
    ObjectItemFromPD* row = self->FindObjectRow(args.descriptor);
    if (row == nullptr || row->_selectedObjects.size() != 1)
        return;
    IPropertyGridServices* grid = self->GetGrid();
    // The edit has to end while the row still has its object; DetachObject would take it away
    // beneath the editor.
    if (grid->GetSelectedItem() == row)
        grid->CancelEdit();
    row->DetachObject(0);
}

void ObjectItem::OnPropertyChanged(void* context, Object* sender, const EventArgs& args)
{
    auto* self = static_cast<ObjectItem*>(context);
    if (self->HoldsValueChange(sender, args, true) || !self->IsShownObject(sender))
        return;
    self->ForgetBindingFacts();
    if (args.descriptor == nullptr || !args.descriptor->IsBrowsable(sender))
        return;
    self->RefreshGrid();
    ObjectPropertyDescriptor* objectPD = args.descriptor->AsObjectPD();
    if (objectPD == nullptr || self->_selectedObjects.size() != 1)
        return;
    ObjectItemFromPD* row = self->FindObjectRow(args.descriptor);
    // Attaches only where the slot is empty, so an object already in place is not replaced. If the
    // property has become null, AttachObject leaves the slot empty.
    if (row != nullptr && row->_selectedObjects.size() == 1 && row->_selectedObjects[0] == nullptr)
        row->AttachObject(0, objectPD->GetObject(sender));
}

void ObjectItem::OnPDInserting(void* context, Object* sender, PropertyDescriptor* const&)
{
    auto* self = static_cast<ObjectItem*>(context);
    if (!self->IsShownObject(sender))
        return;
    self->ForgetBindingFacts();
    // Child rows point at descriptors of the list that is about to change, so they are destroyed
    // before it does.
    self->Collapse();
}

void ObjectItem::OnPDInserted(void* context, Object* sender, PropertyDescriptor* const&)
{
    auto* self = static_cast<ObjectItem*>(context);
    if (!self->IsShownObject(sender))
        return;
    self->ForgetBindingFacts();
    // Opens the row and its descendants, whatever was open before; rows that would have to make an
    // object stay closed.
    self->Expand(true);
}

void ObjectItem::OnBindingPropertyChanged(void* context, Object*, const EventArgs&)
{
    // No test of the sender is needed: this handler is subscribed only to bindings that the row
    // watches.
    static_cast<ObjectItem*>(context)->ForgetBindingFacts();
    static_cast<ObjectItem*>(context)->RefreshGrid();
}

void ObjectItem::OnBindingInserted(void* context, BindableObject* sender, Binding* const& binding)
{
    auto* self = static_cast<ObjectItem*>(context);
    if (!self->IsShownObject(sender))
        return;
    self->ForgetBindingFacts();
    PropertyDescriptor* target = binding->GetTargetPropertyDescriptor();
    if (target == nullptr || !target->IsBrowsable(sender))
        return;
    // Uses the same condition as Subscribe, so a binding is watched whether it was there at the
    // start or came later.
    self->WatchBinding(binding);
    self->GetGrid()->RefreshLayout();
}

void ObjectItem::OnBindingRemoving(void* context, BindableObject* sender, Binding* const& binding)
{
    auto* self = static_cast<ObjectItem*>(context);
    if (!self->IsShownObject(sender))
        return;
    self->ForgetBindingFacts();
    // Done before the test of the target, since the property may have been hidden after the
    // binding was watched; a watch left behind would outlive the binding.
    self->UnwatchBinding(binding);
    PropertyDescriptor* target = binding->GetTargetPropertyDescriptor();
    if (target != nullptr && target->IsBrowsable(sender))
        self->GetGrid()->RefreshLayout();
}

namespace {

// Gives one entry for each object of the owner row, in the same order, null where the owner slot
// is empty or the property holds nothing. Entry i therefore belongs to the owner's object i. A
// parent that is a heading passes the question on to its object row.
std::vector<RefCountedPtr<Object>> NestedObjects(ExpandableItem* parent, ObjectPropertyDescriptor* descriptor)
{
    std::vector<RefCountedPtr<Object>> objects;
    ObjectItem* owner = static_cast<GroupOrObjectItem*>(parent)->GetObjectItem();
    for (const auto& object : owner->_selectedObjects)
        objects.emplace_back(object != nullptr ? descriptor->GetObject(object.Get()) : nullptr, addRef);
    return objects;
}

} // namespace

// The base class is built before _pd is set, so the nested objects are found through the
// parameter.
ObjectItemFromPD::ObjectItemFromPD(ExpandableItem* parent, ObjectPropertyDescriptor* descriptor)
    : ObjectItem(parent, NestedObjects(parent, descriptor)), _pd(descriptor)
{
}

StringBuffer ObjectItemFromPD::GetTitle()
{
    return _pd->GetName();
}

StringBuffer ObjectItemFromPD::GetDescription()
{
    return StringBuffer(_pd->GetHelpText() != nullptr ? _pd->GetHelpText() : u"");
}

StringBuffer ObjectItemFromPD::GetName()
{
    return _pd->GetName();
}

// Null when several owners are selected. Making and changing the object depend on this answer, so
// they work for a single owner only.
Object* ObjectItemFromPD::GetOwnerObject()
{
    ObjectItem* owner = static_cast<GroupOrObjectItem*>(_parentItem)->GetObjectItem();
    return owner->_selectedObjects.size() == 1 ? owner->_selectedObjects[0].Get() : nullptr;
}

// The callers treat the first entry as the default type, and a null first entry as a property that
// is empty by default. With several owners the list is empty.
std::vector<const Type*> ObjectItemFromPD::GetAcceptedTypes()
{
    std::vector<const Type*> types;
    if (Object* owner = GetOwnerObject())
        _pd->ListChildTypes(owner, types);
    return types;
}

StringBuffer ObjectItemFromPD::GetValueText(bool& nonDefault)
{
    nonDefault = false;
    Object* owner = GetOwnerObject();
    if (owner == nullptr)
        return StringBuffer(u"(multiple selection)");
    std::vector<const Type*> types = GetAcceptedTypes();
    Object* object = _pd->GetObject(owner);
    if (object == nullptr) {
        if (types.empty() || types[0] == nullptr)
            return StringBuffer(u"(none)");
        // The default type's name: the object is made only when the user opens the row.
        return StringBuffer(types[0]->GetDisplayName());
    }
    StringBuffer text;
    object->GetDisplayName(text);
    // Bold text marks a difference from the default: an object where the default is none, or one
    // of another class than the default. Without accepted types there is nothing to compare with,
    // and the flag stays false.
    if (!types.empty())
        nonDefault = types[0] == nullptr || &object->GetType() != types[0];
    return text;
}

void ObjectItemFromPD::DrawValue(QPainter& painter, const Rect& cell, const Rect& insets, const QFont& normalFont,
                                 const QFont& boldFont)
{
    bool nonDefault = false;
    StringBuffer text = GetValueText(nonDefault);
    painter.setFont(nonDefault ? boldFont : normalFont);
    painter.setPen(GetGrid()->GetSysColor(SysColor::WindowText));
    // The insets are added to the edges, so those on the right and bottom are negative to shrink
    // the cell. A cell from 100 to 300 with 4 and -4 gives 104 to 296, a text width of 192.
    QRect r = cell.Inset(insets).ToQRect();
    painter.drawText(r, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                     ElideToRow(painter.fontMetrics(), text, r.width()));
}

bool ObjectItemFromPD::CanExpand()
{
    if (ObjectItem::CanExpand())
        return true;
    // An empty property with a default type opens by making its object.
    if (_selectedObjects.size() != 1 || _selectedObjects[0] != nullptr || GetOwnerObject() == nullptr)
        return false;
    std::vector<const Type*> types = GetAcceptedTypes();
    // Without a factory the default type could not be made, and the row would open on nothing.
    return !types.empty() && types[0] != nullptr && types[0]->factory != nullptr;
}

bool ObjectItemFromPD::ExpandsByMaking()
{
    // True only when there are no properties to show yet but opening would create the object, so a
    // recursive expansion passes the row by.
    return !ObjectItem::CanExpand() && CanExpand();
}

void ObjectItemFromPD::BuildChildren(std::vector<std::unique_ptr<Item>>& children)
{
    if (_selectedObjects.size() == 1 && _selectedObjects[0] == nullptr) {
        std::vector<const Type*> types = GetAcceptedTypes();
        if (types.empty() || types[0] == nullptr)
            return;
        // Changes the drawing and records it for undo. The new object reaches the slot through the
        // owner row's events or directly from ChangeType; if the slot is still empty, there is
        // nothing to build.
        ChangeType(types[0]);
        if (_selectedObjects[0] == nullptr)
            return;
    }
    for (const auto& object : _selectedObjects)
        if (object == nullptr)
            return; // several owners, not all holding an object: nothing to show in common
    ObjectItem::BuildChildren(children);
}

// Replaces the nested object by a new one of the given type, or clears it when the type is null.
// Nothing happens with several owners, when the object already has exactly that type, or when the
// type has no factory. The change is made first and then recorded as done.
void ObjectItemFromPD::ChangeType(const Type* type)
{
    Object* owner = GetOwnerObject();
    if (owner == nullptr)
        return;
    // The undo record copies these references, so the owner and the old object live as long as the
    // record does.
    RefCountedPtr<Object> owned(owner, addRef);
    RefCountedPtr<Object> current(_pd->GetObject(owner), addRef);
    // A local copy lets the lambdas capture the descriptor instead of this row, which may be gone
    // when the user undoes the change.
    ObjectPropertyDescriptor* pd = _pd;
    IActionList* history = GetRoot()->_actionList;
    if (type == nullptr) {
        if (current == nullptr)
            return;
        pd->SetObject(owner, nullptr);
        // The first lambda repeats the change and the second takes it back, by putting the old
        // object itself in place again.
        if (history != nullptr)
            history->RecordDone(MakeUndoRedoAction(
                StringBuffer::Formatted(u"Clear %s", pd->GetName()).GetText(),
                [owned, pd] { pd->SetObject(owned.Get(), nullptr); },
                [owned, pd, current] { pd->SetObject(owned.Get(), current.Get()); }));
        return;
    }
    if (current != nullptr && &current->GetType() == type)
        return;
    if (type->factory == nullptr)
        return;
    // adoptRef takes over the reference that comes with the new object, where addRef would count
    // one too many.
    RefCountedPtr<Object> created(type->factory(), adoptRef);
    pd->SetObject(owner, created.Get());
    // The owner's row attaches the new object when it can see this row; otherwise attach it here.
    if (_selectedObjects.size() == 1 && _selectedObjects[0] == nullptr && pd->GetObject(owner) == created.Get())
        AttachObject(0, created.Get());
    // Redo puts the same created object back instead of making another, so edits made to it
    // afterwards still apply to the object in the drawing.
    if (history != nullptr)
        history->RecordDone(MakeUndoRedoAction(
            StringBuffer::Formatted(u"Change %s to %s", pd->GetName(), StringBuffer(type->GetTypeName())).GetText(),
            [owned, pd, created] { pd->SetObject(owned.Get(), created.Get()); },
            [owned, pd, current] { pd->SetObject(owned.Get(), current.Get()); }));
}

} // namespace PG
