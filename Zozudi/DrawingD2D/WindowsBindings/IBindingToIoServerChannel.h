#pragma once

#include "DrawingLib/PropertyDescriptors/ChannelNumberPDTraits.h"
#include "DrawingLib/PropertyDescriptors/TypedValuePropertyDescriptor.h"

namespace Drawing::Windows {

class ICollectedChannelCollection;

// A binding fed by the channel collector. GUI thread only; OnCollected runs inside a delivery, with the
// collector's lock held, and may change the binding's own channel number (the collector follows it).
class IBindingToIoServerChannel {
public:
    // The class's descriptor of its ChannelNumber property.
    virtual const TypedValuePropertyDescriptor<ChannelNumberPDTraits>* GetChannelNumberDescriptor() const = 0;
    // Reads the channel's records and writes the target.
    virtual void OnCollected(ICollectedChannelCollection& collection) = 0;

protected:
    ~IBindingToIoServerChannel() = default;
};

} // namespace Drawing::Windows
