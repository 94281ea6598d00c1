#pragma once

namespace Drawing {

class IDataProvider;

// One delivery of live values into the bindings of a provider: raises the provider's before-write event
// when it begins and its after-write event when it ends, so that the application events of the drawing
// judge each delivery as one batch. The runtime's collectors write through one of these.
class BindingWriteBatch {
public:
    explicit BindingWriteBatch(IDataProvider* provider);
    ~BindingWriteBatch();
    BindingWriteBatch(const BindingWriteBatch&) = delete;
    BindingWriteBatch& operator=(const BindingWriteBatch&) = delete;

private:
    IDataProvider* _provider;
};

} // namespace Drawing
