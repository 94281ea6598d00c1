#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "DrawingLib/Bindings/Binding.h"
#include "DrawingLib/PropertyDescriptors/ObjectPropertyDescriptor.h"
#include "DrawingLib/StringBuffer.h"
#include "EditActions/SetObjectPropertyEA.h"
#include "PG/PGObjectItem.h"
#include "PG/PGRootItem.h"
#include "UndoRedo.h"

namespace PG {

// The value click of a row whose value (a symbol, a variable) is chosen in a dialog: the dialog opens on the
// value all owner objects share (none when they differ); a confirmed other choice is set on every owner, each
// through its own descriptor of the property, as one recorded step; then the row opens or closes. runDialog
// gets the initial value to change and the first owner as a binding (or null), and answers 1 for OK.
template <typename C>
void ChooseReferencedObject(ObjectItemFromPD& row, const char16_t* actionNameFormat,
                            const std::function<int32_t(Drawing::RefCountedPtr<C>&, Drawing::Binding*)>& runDialog)
{
    using Action = UndoRedoSetObjectProperty<C>;
    RootItem* root = row.GetRoot();
    Drawing::ObjectPropertyDescriptor* d = row._pd;
    const std::vector<Drawing::RefCountedPtr<Drawing::Object>> owners =
        static_cast<GroupOrObjectItem*>(row._parentItem)->GetObjectItem()->_selectedObjects;
    std::vector<typename Action::Target> targets;
    for (const auto& owner : owners) {
        std::vector<Drawing::PropertyDescriptor*> descriptors;
        owner->GetPropertyDescriptors(descriptors);
        for (Drawing::PropertyDescriptor* descriptor : descriptors)
            if (descriptor->GetName() == d->GetName() && descriptor->AsObjectPD() != nullptr) {
                targets.push_back({owner.Get(), descriptor->AsObjectPD()});
                break;
            }
    }
    Drawing::RefCountedPtr<C> initial;
    if (!owners.empty() && targets.size() == owners.size()) {
        initial = Drawing::RefCountedPtr<C>(dynamic_cast<C*>(d->GetObject(owners[0].Get())), Drawing::addRef);
        for (const auto& target : targets)
            if (target.descriptor->GetObject(target.object) != initial.Get())
                initial.Reset();
    }
    Drawing::RefCountedPtr<C> chosen = initial;
    auto* binding = owners.empty() ? nullptr : dynamic_cast<Drawing::Binding*>(owners[0].Get());
    const int32_t result = runDialog(chosen, binding);
    if (result == 1 && chosen.Get() != initial.Get() && !targets.empty()) {
        if (IActionList* history = root->_actionList) {
            const Drawing::StringBuffer name = Drawing::StringBuffer::Formatted(actionNameFormat, d->GetName());
            history->DoAndRecord(std::make_unique<Action>(name.GetText(), targets, chosen.Get()));
        } else {
            for (const auto& target : targets) {
                Drawing::RefCountedPtr<Drawing::Object> hold(target.object, Drawing::addRef);
                target.descriptor->SetObject(target.object, chosen.Get());
            }
        }
    }
    row.Toggle();
}

} // namespace PG
