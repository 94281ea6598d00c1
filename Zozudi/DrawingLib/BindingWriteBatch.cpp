/*
 * Brackets a delivery of values by scope: the constructor raises the provider's before-write event
 * and the destructor its after-write event.
 */
#include "DrawingLib/BindingWriteBatch.h"

#include "DrawingLib/IDataProvider.h"

namespace Drawing {

// The provider must not be null and must outlive the batch, since the destructor uses it again.
BindingWriteBatch::BindingWriteBatch(IDataProvider* provider) : _provider(provider)
{
    RaiseEvent<IDataProvider::BeforeWriteToBindingsEvent>(_provider->GetBeforeWriteEventSource(), _provider,
                                                          NoEventArgument{});
}

BindingWriteBatch::~BindingWriteBatch()
{
    RaiseEvent<IDataProvider::AfterWriteToBindingsEvent>(_provider->GetAfterWriteEventSource(), _provider,
                                                         NoEventArgument{});
}

} // namespace Drawing
