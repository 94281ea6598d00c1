#include "DrawingLib/UserActions/OpenFrameUserAction.h"

#include "DrawingLib/PropertyDescriptors/BoolPDTraits.h"
#include "DrawingLib/PropertyDescriptors/CoordPDTraits.h"
#include "DrawingLib/PropertyDescriptors/ObjectCollectionPropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/TypedObjectPropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/UInt32PDTraits.h"
#include "DrawingLib/PropertyDescriptors/ValuePropertyDescriptor.h"
#include "DrawingLib/UserActions/SavedProperty.h"

namespace Drawing {

namespace {

using A = OpenFrameUserAction;
using BoolPD = StaticValuePropertyDescriptor<BoolPDTraits>;
using CoordPD = StaticValuePropertyDescriptor<CoordPDTraits>;
using PathPD = StaticValuePropertyDescriptor<PathPDTraits>;
using UInt32PD = StaticValuePropertyDescriptor<UInt32PDTraits>;
// The floating frame, known here only by its registered name.
using FramePD = TypedObjectPropertyDescriptor<Object>;

A* AsAction(Object* object)
{
    return static_cast<A*>(object);
}

void SavedPropertyTypes(const Object*, std::vector<const Type*>& types)
{
    SavedProperty::StaticType.GetCreatableTypes(types);
}

Object* GetFrameOf(const Object* object)
{
    return static_cast<const A*>(object)->GetFrame();
}

ValuePropertyDescriptor* FramePathPD(const Object* frame)
{
    PropertyDescriptor* descriptor = frame != nullptr ? frame->GetPropertyDescriptor(u"Path") : nullptr;
    return descriptor != nullptr ? descriptor->AsValuePD() : nullptr;
}

} // namespace

struct OpenFrameUserActionDescriptors {
    static inline PathPD fileNamePD = PathPD(u"FileName", nullptr, nullptr, true, false, StringBuffer(),
                                             {&A::GetFileName, &A::SetFileName}, &GetDrawingFileFilter);
    static inline BoolPD movableByUserPD =
        BoolPD(u"MovableByUser", nullptr, nullptr, true, true, true, {&A::GetMovableByUser, &A::SetMovableByUser});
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
            AsAction(object)->AppendSavedProperty(static_cast<SavedProperty*>(child));
        },
        [](Object*, uint32_t) { return false; }, [](const Object*) { return 0u; },
        [](const Object*, uint32_t) -> Object* { return nullptr; }, &SavedPropertyTypes};
    // No setter: a file's "Frame" child is read into the action's own frame.
    static inline FramePD framePD = FramePD(u"Frame", nullptr, nullptr, false, true, nullptr, &GetFrameOf, nullptr);
    static inline BoolPD closeOnDeselectPD =
        BoolPD(u"CloseOnDeselect", u"When true, clicking outside FloatingFrame will close it.", nullptr, true, true,
               false, {&A::GetCloseOnDeselect, &A::SetCloseOnDeselect});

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
    const Type* frameType = Type::FindByName(u"FloatingFrame");
    if (frameType != nullptr && frameType->factory != nullptr)
        _frame = RefCountedPtr<Object>(frameType->factory(), adoptRef);
}

void OpenFrameUserAction::Execute(IDrawingApplication*, IPlayWindow*, IProject*)
{
    ThrowNotImplemented();
}

void OpenFrameUserAction::AttachDataProvider(IDataProvider* newDP)
{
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

StringBuffer OpenFrameUserAction::GetFileName() const
{
    StringBuffer fileName;
    if (ValuePropertyDescriptor* path = FramePathPD(_frame.Get()))
        path->GetValueText(_frame.Get(), fileName);
    return fileName;
}

void OpenFrameUserAction::SetFileName(const StringBuffer& fileName)
{
    ValuePropertyDescriptor* path = FramePathPD(_frame.Get());
    if (path == nullptr || GetFileName() == fileName)
        return;
    const EventArgs args{&D::fileNamePD, -1, -1};
    OnPropertyChanging(args);
    path->SetValueFromText(_frame.Get(), fileName.View());
    OnPropertyChanged(args);
}

void OpenFrameUserAction::SetMovableByUser(bool movableByUser)
{
    D::movableByUserPD.SetIfChanged(this, _movableByUser, movableByUser);
}

void OpenFrameUserAction::SetCloseOnDeselect(bool closeOnDeselect)
{
    D::closeOnDeselectPD.SetIfChanged(this, _closeOnDeselect, closeOnDeselect);
}

void OpenFrameUserAction::AppendSavedProperty(SavedProperty* savedProperty)
{
    _savedProperties.emplace_back(savedProperty, addRef);
}

} // namespace Drawing
