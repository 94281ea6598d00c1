#pragma once

#include <functional>

#include "DrawingLib/Bindings/BindableObject.h"
#include "DrawingLib/Bindings/Binding.h" // complete for the inline constructors
#include "DrawingLib/IClonable.h"

namespace Drawing {

class Element;
class IDrawingApplication;
class IPlayWindow;
class IProject;
class Type;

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
    // True while a timed action still runs.
    virtual bool IsRunning(IPlayWindow* playWindow, IProject* project) const;
    // The owner's visibility in its layout changed while the drawing plays: undo what the last run left open.
    virtual void Cancel();
    // False when the last run refused the text it was given (a text box then flashes).
    virtual bool LastRunSucceeded() const { return true; }

    Element* GetOwner() const noexcept { return _owner; }
    void SetOwner(Element* owner) noexcept { _owner = owner; }

    // The element nearest to the owner (centre to centre) among the owner's siblings that passes the test;
    // on equal distances the earlier child. Null without owner, container or match.
    Element* FindNearestSibling(bool (*accepts)(const Element* element)) const;
    // The first element of exactly the type whose key test passes: in the project's drawing (frames
    // entered), then, while the project plays, in the drawings of the floating frames the window shows.
    static Element* FindByKey(IPlayWindow* playWindow, IProject* project, const Type& type,
                              const std::function<bool(Element* element)>& hasKey);
    // Every element of the project's drawing, frames entered, a container's children last to first, until
    // the visitor sets its stop flag.
    static void ForEachElement(IProject* project, const std::function<void(Element* element, bool* stop)>& visit);

protected:
    UserAction() = default;
    // A copy has the values and bindings, and no owner: only the list it enters sets one.
    UserAction(const UserAction& other) : BindableObject(other), IClonable(other) {}

private:
    Element* _owner = nullptr; // not counted: the owner's list holds the action
};

} // namespace Drawing
