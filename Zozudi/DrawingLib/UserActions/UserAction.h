#pragma once

#include "DrawingLib/Bindings/BindableObject.h"
#include "DrawingLib/Bindings/Binding.h" // complete for the inline constructors
#include "DrawingLib/IClonable.h"

namespace Drawing {

class Element;
class IDrawingApplication;
class IPlayWindow;
class IProject;

// What a button, check box, slider, text box or channel-list input box runs while its drawing plays. The
// record has no type name; each concrete action registers its own. An action belongs to at most one
// element's list, and only that element sets and clears the owner.
class UserAction : public BindableObject, public IClonable {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    UserAction* Clone() const override = 0;

    // Runs the action for the project shown in the play window; failures are thrown as Drawing::Exception.
    virtual void Execute(IDrawingApplication* application, IPlayWindow* playWindow, IProject* project) = 0;
    // False when the last run refused the text it was given (a text box then flashes).
    virtual bool Succeeded() const { return true; }
    // True while a timed action still runs.
    virtual bool IsRunning(IPlayWindow* playWindow, IProject* project) const;
    // The owner's visibility in its layout changed while the drawing plays.
    virtual void OnOwnerVisibilityChanged();

    Element* GetOwner() const noexcept { return _owner; }
    void SetOwner(Element* owner) noexcept { _owner = owner; }

protected:
    UserAction() = default;
    UserAction(const UserAction&) = default;

    // What every library action does until its behaviour exists here: "<display name> Not implemented in
    // KOVA".
    [[noreturn]] void ThrowNotImplemented() const;

private:
    Element* _owner = nullptr; // not counted: the owner's list holds the action
};

} // namespace Drawing
