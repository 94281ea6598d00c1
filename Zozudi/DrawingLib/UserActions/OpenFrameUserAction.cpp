/*
 * Opens a floating frame beside the element that owns the action, or closes it when it is already
 * showing. The action holds the frame object itself from construction on, and several of its
 * properties are really the frame's: FileName is read from and written to the frame's Path, while
 * the two flags are kept here and copied over by CopyFlagsToFrame. Data providers are passed on to
 * the frame, and saved properties from a file are applied to it one by one as they are read.
 */
#include "DrawingLib/UserActions/OpenFrameUserAction.h"

#include "DrawingLib/Assert.h"
#include "DrawingLib/Elements/Element.h"
#include "DrawingLib/Elements/FloatingFrame.h"
#include "DrawingLib/Elements/RectangularElement.h"
#include "DrawingLib/IPlayWindow.h"
#include "DrawingLib/IProjectOrFrame.h"
#include "DrawingLib/PropertyDescriptors/BoolPDTraits.h"
#include "DrawingLib/PropertyDescriptors/CoordPDTraits.h"
#include "DrawingLib/PropertyDescriptors/MissingValuePropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/ObjectCollectionPropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/TypedObjectPropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/UInt32PDTraits.h"
#include "DrawingLib/PropertyDescriptors/ValuePropertyDescriptor.h"
#include "DrawingLib/UserActions/SavedProperty.h"
#include "DrawingLib/Xml/XmlObjectCopy.h"

namespace Drawing {

DRAWING_ASSERT_SOURCE(u"UserActions\\OpenFrameUserAction");

namespace {

using A = OpenFrameUserAction;
using BoolPD = StaticValuePropertyDescriptor<BoolPDTraits>;
using CoordPD = StaticValuePropertyDescriptor<CoordPDTraits>;
using PathPD = StaticValuePropertyDescriptor<PathPDTraits>;
using UInt32PD = StaticValuePropertyDescriptor<UInt32PDTraits>;
// The floating frame, known here only by its registered name.
using FramePD = TypedObjectPropertyDescriptor<Object>;

// The cast is unchecked; the descriptors here are listed only in this action's table.
A* AsAction(Object* object)
{
    return static_cast<A*>(object);
}

// Limits the collection to SavedProperty types, which the cast in its insert function relies on.
void SavedPropertyTypes(const Object*, std::vector<const Type*>& types)
{
    SavedProperty::StaticType.GetCreatableTypes(types);
}

Object* GetFrameOf(const Object* object)
{
    return static_cast<const A*>(object)->GetFrame();
}

// Gives null when there is no frame, no Path property, or a Path that is not a plain value; the
// callers need only one test.
ValuePropertyDescriptor* FramePathPD(const Object* frame)
{
    PropertyDescriptor* descriptor = frame != nullptr ? frame->GetPropertyDescriptor(u"Path") : nullptr;
    return descriptor != nullptr ? descriptor->AsValuePD() : nullptr;
}

} // namespace

// Lies outside the unnamed namespace so that it can be the class's friend and reach fields such as
// _xOffset.
struct OpenFrameUserActionDescriptors {
    // FileName has no field in the action; both accessors work on the frame's Path.
    static inline PathPD fileNamePD = PathPD(u"FileName", nullptr, nullptr, true, false, StringBuffer(),
                                             Members<&A::GetFileName, &A::SetFileName>{}, &GetDrawingFileFilter);
    // Uses the setter instead of the field, as CloseOnDeselect does, because a new value must also
    // be copied to the frame. The timeout, offsets and duration are only read in Execute, so their
    // fields are enough.
    static inline BoolPD movableByUserPD =
        BoolPD(u"MovableByUser", nullptr, nullptr, true, true, true,
               Members<&A::GetMovableByUser, &A::SetMovableByUser>{});
    static inline UInt32PD autoCloseTimeoutPD = UInt32PD(
        u"AutoCloseTimeout", u"The number of seconds until the frame closes itself. Zero disables auto-closing.",
        nullptr, true, true, 0u, {&A::_autoCloseTimeout});
    static inline CoordPD xOffsetPD = CoordPD(u"XOffset", nullptr, nullptr, false, true, 0.0f, {&A::_xOffset});
    static inline CoordPD yOffsetPD = CoordPD(u"YOffset", nullptr, nullptr, false, true, 0.0f, {&A::_yOffset});
    static inline UInt32PD openAnimationDurationPD = UInt32PD(u"OpenAnimationDuration", u"In milliseconds.", nullptr,
                                                              true, true, 120u, {&A::_openAnimationDuration});
    // Reports no entries, so it is read from files and never written.
    static inline ObjectCollectionPropertyDescriptor savedPropertiesPD{
        u"SavedProperties", nullptr, nullptr, false, true,
        // The list shows itself empty, so every index it is given is its end: appending keeps file order.
        [](Object* object, uint32_t, Object* child) {
            AsAction(object)->ApplySavedProperty(static_cast<SavedProperty*>(child));
        },
        [](Object*, uint32_t) { return false; }, [](const Object*) { return 0u; },
        [](const Object*, uint32_t) -> Object* { return nullptr; }, &SavedPropertyTypes};
    // No setter: a file's "Frame" child is read into the action's own frame.
    static inline FramePD framePD = FramePD(u"Frame", nullptr, nullptr, false, true, nullptr, &GetFrameOf, nullptr);
    static inline BoolPD closeOnDeselectPD =
        BoolPD(u"CloseOnDeselect", u"When true, clicking outside FloatingFrame will close it.", nullptr, true, true,
               false, Members<&A::GetCloseOnDeselect, &A::SetCloseOnDeselect>{});

    static inline PropertyDescriptor* const table[] = {&fileNamePD,        &movableByUserPD, &autoCloseTimeoutPD,
                                                       &xOffsetPD,         &yOffsetPD,       &openAnimationDurationPD,
                                                       &savedPropertiesPD, &framePD,         &closeOnDeselectPD};
};

using D = OpenFrameUserActionDescriptors;

const Type OpenFrameUserAction::StaticType(
    u"OpenFrameUserAction", u"Open Frame", &UserAction::StaticType,
    [] { return static_cast<Object*>(new OpenFrameUserAction()); }, D::table,
    std::size(D::table));

// The frame is found by its registered name, so that the action does not depend on the element classes.
OpenFrameUserAction::OpenFrameUserAction()
{
    // When the type is not registered or cannot be created, _frame stays null, and the other
    // methods treat that as having nothing to open.
    const Type* frameType = Type::FindByName(u"FloatingFrame");
    if (frameType != nullptr && frameType->factory != nullptr)
        _frame = RefCountedPtr<Object>(frameType->factory(), adoptRef);
    // Brings the new frame in line with the action's own flags from the start.
    CopyFlagsToFrame();
}

// The copy's frame is a copy of the frame, bindings included; only the frame's owner attaches it.
OpenFrameUserAction::OpenFrameUserAction(const OpenFrameUserAction& other)
    : UserAction(other),
      IButtonUserAction(other),
      _movableByUser(other._movableByUser),
      _xOffset(other._xOffset),
      _yOffset(other._yOffset),
      _openAnimationDuration(other._openAnimationDuration),
      _autoCloseTimeout(other._autoCloseTimeout),
      _closeOnDeselect(other._closeOnDeselect)
{
    // Each action needs its own frame: with a shared one, opening it from one button would make
    // the other button's Execute close it.
    if (other._frame)
        _frame = CopyObject(other._frame.Get());
    CopyFlagsToFrame();
}

void OpenFrameUserAction::Execute(IDrawingApplication*, IPlayWindow* playWindow, IProject*)
{
    // The frame is held as a plain Object, so its kind is tested at each use; a null _frame also
    // gives null here.
    auto* frame = dynamic_cast<FloatingFrame*>(_frame.Get());
    if (frame == nullptr || playWindow == nullptr)
        return;
    // A second run while the frame is open closes it, which makes the button a toggle.
    if (playWindow->IsFloatingFrameShown(frame)) {
        playWindow->CloseFloatingFrame(frame);
        return;
    }
    // Runs at every opening, before the frame is shown and before its root element is asked for.
    frame->Reload();
    // The result is null for a missing owner as well as for one that is not rectangular.
    auto* owner = dynamic_cast<RectangularElement*>(GetOwner());
    DRAWING_ASSERT(owner != nullptr, u"owner != nullptr");
    playWindow->ShowFloatingFrame(frame, owner, _xOffset, _yOffset, _openAnimationDuration, _autoCloseTimeout);
    // Keyboard input goes to the opened frame.
    if (frame->GetRootElement() != nullptr)
        playWindow->SetKeyboardInputElement(frame->GetRootElement(), nullptr, nullptr, false);
}

// Closes the frame if it is open, and otherwise does nothing. No window is passed in, so it is
// found through the owner's project or frame.
void OpenFrameUserAction::Cancel()
{
    auto* frame = dynamic_cast<FloatingFrame*>(_frame.Get());
    IProjectOrFrame* projectOrFrame = GetOwner() != nullptr ? GetOwner()->TryGetProjectOrFrame() : nullptr;
    if (frame == nullptr || projectOrFrame == nullptr)
        return;
    std::vector<IPlayWindow*> windows;
    projectOrFrame->GetPlayWindows(windows);
    // Only the first play window is looked at; the empty test must come before front().
    if (!windows.empty() && windows.front()->IsFloatingFrameShown(frame))
        windows.front()->CloseFloatingFrame(frame);
}

void OpenFrameUserAction::AttachDataProvider(IDataProvider* newDP)
{
    // The action attaches before its frame, and DetachDataProvider goes through the two in the
    // opposite order.
    UserAction::AttachDataProvider(newDP);
    if (auto* frame = dynamic_cast<BindableObject*>(_frame.Get()))
        frame->AttachDataProvider(newDP);
}

void OpenFrameUserAction::DetachDataProvider(IDataProvider* oldDP)
{
    if (auto* frame = dynamic_cast<BindableObject*>(_frame.Get()))
        frame->DetachDataProvider(oldDP);
    UserAction::DetachDataProvider(oldDP);
}

// The result is empty when the frame is missing or has no readable Path.
StringBuffer OpenFrameUserAction::GetFileName() const
{
    StringBuffer fileName;
    if (ValuePropertyDescriptor* path = FramePathPD(_frame.Get()))
        path->GetValueText(_frame.Get(), fileName);
    return fileName;
}

void OpenFrameUserAction::SetFileName(const StringBuffer& fileName)
{
    // Setting the same name again raises no change events, and without a Path there is nowhere to
    // store the name.
    ValuePropertyDescriptor* path = FramePathPD(_frame.Get());
    if (path == nullptr || GetFileName() == fileName)
        return;
    // The events name the action's FileName, although the value that changes lies in the frame, so
    // listeners on the action learn of it.
    const EventArgs args{&D::fileNamePD, -1, -1};
    OnPropertyChanging(args);
    // Has to stand between the two events, so that the first is raised with the old path still in
    // place and the second after the write.
    path->SetValueFromText(_frame.Get(), fileName.View());
    OnPropertyChanged(args);
}

void OpenFrameUserAction::SetMovableByUser(bool movableByUser)
{
    D::movableByUserPD.SetIfChanged(this, _movableByUser, movableByUser);
    // Must follow the assignment, since it copies from the fields. It runs even when the value was
    // unchanged.
    CopyFlagsToFrame();
}

void OpenFrameUserAction::SetCloseOnDeselect(bool closeOnDeselect)
{
    D::closeOnDeselectPD.SetIfChanged(this, _closeOnDeselect, closeOnDeselect);
    CopyFlagsToFrame();
}

// Copies one way only, from the action to the frame; without a FloatingFrame the flags simply wait
// in the action.
void OpenFrameUserAction::CopyFlagsToFrame()
{
    if (auto* frame = dynamic_cast<FloatingFrame*>(_frame.Get())) {
        frame->SetMovableByUser(_movableByUser);
        frame->SetCloseOnDeselect(_closeOnDeselect);
    }
}

// Applies one entry of SavedProperties to the frame: first its value, then its binding. An entry
// named Path, for example, writes the same frame property that FileName shows.
void OpenFrameUserAction::ApplySavedProperty(SavedProperty* savedProperty)
{
    DRAWING_ASSERT(savedProperty != nullptr, u"sp != nullptr");
    auto* frame = dynamic_cast<BindableObject*>(_frame.Get());
    if (frame == nullptr)
        return;
    const StringBuffer& name = savedProperty->GetName();
    if (PropertyDescriptor* descriptor = frame->GetPropertyDescriptor(name.View())) {
        ValuePropertyDescriptor* value = descriptor->AsValuePD();
        // A property that is not a plain value ends the work here, and the entry's binding is not
        // inserted either.
        if (value == nullptr)
            return;
        value->SetValueFromText(frame, savedProperty->GetValue().View());
    } else {
        // A name the frame does not know is kept on it as a missing property, together with its
        // text, instead of being dropped.
        frame->AddMissingPropertyDescriptor(new MissingValuePropertyDescriptor(name.View(), savedProperty->GetValue()));
    }
    // The frame's list refuses a binding it cannot take, as a file's would.
    Binding* binding = savedProperty->GetBinding();
    // The current count as index appends the binding, so bindings keep the order in which the
    // entries arrive.
    if (binding != nullptr && frame->CanInsertBinding(binding))
        frame->InsertBinding(frame->GetBindingCount(), binding);
}

} // namespace Drawing
