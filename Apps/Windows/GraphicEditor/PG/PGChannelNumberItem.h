#pragma once

#include "DrawingLib/PropertyDescriptors/ChannelNumberPDTraits.h"
#include "DrawingLib/PropertyDescriptors/TypedValuePropertyDescriptor.h"
#include "PG/PGValueItem.h"

namespace PG {

// The row of a channel-number property: a typed number is committed as any value; a typed name is looked up
// in the alarm system's configuration database and the property is bound to the name (its own number becomes
// 0), all selected objects as one undoable step.
class ChannelNumberItem : public ValueItem {
public:
    using ChannelNumberPD = Drawing::TypedValuePropertyDescriptor<Drawing::ChannelNumberPDTraits>;

    ChannelNumberItem(ExpandableItem* parent, ChannelNumberPD* descriptor) : ValueItem(parent, descriptor) {}

    bool CommitText(const Drawing::StringBuffer& text, Drawing::StringBuffer& errorText) override;

private:
    // Whether the user goes on with a name that several channels carry.
    bool ConfirmDuplicateName(const Drawing::StringBuffer& text);
    // Tells the user that the name is bound although the database does not know it yet.
    void ShowNameNotFound(const Drawing::StringBuffer& text);
};

} // namespace PG
