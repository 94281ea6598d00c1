#pragma once

#include "DrawingLib/PropertyDescriptors/Int32PDTraits.h"
#include "DrawingLib/PropertyDescriptors/TypedValuePropertyDescriptor.h"
#include "DrawingLib/StringBuffer.h"

namespace Drawing {

class IPlayWindow;

// An element that takes typed text (the text box and the channel-list input box).
class IKeyboardInputElement {
public:
    // Called with the context, the confirmed text and the play window.
    using TextEnteredCallback = void (*)(void* context, const StringBuffer& text, IPlayWindow* window);

    // False while the element's user actions are locked.
    virtual bool CanTakeKeyboardInput() const = 0;
    virtual bool UsesDefaultOnScreenKeyboard() const = 0;
    virtual TextEnteredCallback GetTextEnteredCallback() const = 0;
    // TabIndex: negative never takes input, 0 takes it automatically, positive gives the Tab order.
    virtual const TypedValuePropertyDescriptor<Int32PDTraits>* GetTabIndexDescriptor() const = 0;

protected:
    ~IKeyboardInputElement() = default;
};

} // namespace Drawing
