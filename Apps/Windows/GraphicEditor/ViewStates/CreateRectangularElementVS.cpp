/*
 * Creates an element of a given type at the press and resizes it while the pointer is dragged. The
 * press fixes an anchor and inserts the element at its default size; each later change of the
 * snapped point replaces that size with the rectangle between anchor and pointer. The release
 * looks at the element's own extent to decide between recording and cancelling. The element
 * therefore sits in its container throughout, and cancelling has to remove it.
 */
#include "ViewStates/CreateRectangularElementVS.h"

#include <cmath>

#include "DrawingD2D/ZoomableWindow.h"
#include "DrawingLib/Assert.h"
#include "DrawingLib/Elements/ContainerElement.h"
#include "DrawingLib/Elements/IContainer.h"
#include "DrawingLib/Elements/MovableSizableRectangularElement.h"
#include "DrawingLib/Elements/Panel.h"
#include "DrawingLib/Type.h"
#include "IEditArea.h"
#include "ISelection.h"
#include "UndoRedo.h"
#include "ViewStates/CreationSupport.h"

using namespace Drawing;

DRAWING_ASSERT_SOURCE(u"ViewStates\\CreateRectangularElementVS");

namespace {

const PointF tooltipOffset{6, 6};

} // namespace

// The type is kept by reference, so it must outlive the state.
CreateRectangularElement::CreateRectangularElement(const ViewStateContext& context, const Type& elementType,
                                                   float defaultWidth, float defaultHeight)
    : StateSnapMouseToGrid(context), _elementType(elementType), _defaultSize{defaultWidth, defaultHeight}
{
}

CreateRectangularElement::~CreateRectangularElement() = default;

void CreateRectangularElement::Start(uint32_t modifierFlags)
{
    StateSnapMouseToGrid::Start(modifierFlags);
    CreationSupport::ShowHint(_hintManager.Get(), *_area->GetZoomableWindow(), CreationSupport::RectangularHintId,
                              u"Click to place the element, push+drag+release to size it. Press Alt for fine "
                              u"placement, Escape to cancel.");
}

void CreateRectangularElement::Complete(bool cancelled)
{
    CreationSupport::RemoveHint(_hintManager.Get(), *_area->GetZoomableWindow(), CreationSupport::RectangularHintId);
    // Clearing the element after its removal also makes the active container follow the pointer
    // again.
    if (cancelled && _element) {
        _element->GetContainer()->RemoveChildElement(_element.Get());
        _element.Reset();
    }
    StateSnapMouseToGrid::Complete(cancelled);
}

Qt::CursorShape CreateRectangularElement::GetCursor(int32_t, int32_t, float, float)
{
    // The crosshair stands in for the pointer.
    return Qt::BlankCursor;
}

IContainer* CreateRectangularElement::GetActiveContainer()
{
    return CreationSupport::TargetContainer(_area, _element.Get(), _elementType, _mousePoint);
}

void CreateRectangularElement::MouseDown(uint32_t button, int32_t pixelX, int32_t pixelY, float x, float y,
                                         uint32_t modifiers)
{
    StateSnapMouseToGrid::MouseDown(button, pixelX, pixelY, x, y, modifiers);
    // A further press during a drag must not create a second element, and without a container
    // there is nowhere to put one.
    if (_element || _snappedContainer == nullptr)
        return;
    // Taken once per element: the drag measures from here, while the snapped point moves on.
    _anchor = _snappedPoint;
    RefCountedPtr<Object> made;
    // The factory's reference is adopted, not counted again. A type without a factory leaves the
    // pointer empty and ends at the assertion below, as does a type that is not a movable, sizable
    // rectangle.
    if (_elementType.factory != nullptr)
        made = RefCountedPtr<Object>(_elementType.factory(), adoptRef);
    auto* re = dynamic_cast<MovableSizableRectangularElement*>(made.Get());
    DRAWING_ASSERT(re != nullptr, u"re != nullptr");
    // Takes a reference of its own, because the one held by the local pointer goes at the end of
    // this method.
    _element = RefCountedPtr<MovableSizableRectangularElement>(re, addRef);
    _element->SetLocation(true, _anchor.x, _anchor.y);
    // This size survives only if the snapped point never changes before the release, which is how
    // a plain click places a default-sized element.
    _element->SetSize(true, _defaultSize.width, _defaultSize.height);
    // Elements that can hold others clip their content to their bounds, and a panel among them
    // starts unlocked.
    if (IContainer* container = _element->AsContainer()) {
        container->GetContainerElement().SetClipToBounds(true);
        if (auto* panel = dynamic_cast<Panel*>(re))
            panel->SetLocked(false);
    }
    // Inserted last, so the container receives an element that already has its place and size.
    _snappedContainer->AppendChild(_element.Get());
    _showCoordinates = false;
}

void CreateRectangularElement::OnSnappedPointChanged(IContainer* container, float x, float y)
{
    if (!_element)
        return;
    // The element cannot change its container during the drag; x, y and the anchor are comparable
    // only within one container.
    DRAWING_ASSERT(container == _element->GetContainer(), u"container == _element->GetContainer()");
    // The drag rectangle, whichever way the pointer went.
    const float dx = x - _anchor.x, dy = y - _anchor.y;
    // The smaller coordinate becomes the corner. With the anchor at 100;50 and the pointer at
    // 60;80, dx is -40 and dy is 30, so the element lies at 60;50 and measures 40 by 30.
    const float left = dx > 0 ? _anchor.x : _anchor.x + dx;
    const float top = dy > 0 ? _anchor.y : _anchor.y + dy;
    _element->SetLocation(true, left, top);
    // A zero extent stays +0, so the read-out never shows "-0".
    _element->SetSize(true, std::fabs(dx), std::fabs(dy));
    _showCoordinates = true;
}

void CreateRectangularElement::MouseUp(uint32_t, int32_t, int32_t, float, float, uint32_t)
{
    if (!_element)
        return;
    // A drag from 100;50 to 100;80 has no width and is cancelled. So is one that returns to its
    // anchor: the default size was lost at the first change and does not come back.
    if (_element->GetWidth() == 0 || _element->GetHeight() == 0) {
        Complete(true);
        return;
    }
    const float x = _element->GetX(), y = _element->GetY();
    // The second corner is computed from the extent: an element at 60;50 measuring 40 by 30 is
    // named from {60;50} to {100;80}.
    const StringBuffer name =
        StringBuffer::Formatted(u"Create new %s from {%g;%g} to {%g;%g}.", _element->GetType().typeName, x, y,
                                x + _element->GetWidth(), y + _element->GetHeight());
    CreationSupport::RecordCreation(*_actionList, name.GetText(), _element.Get());
    // An edit area may have no selection; the element is then created and recorded all the same.
    if (ISelection* selection = _area->GetSelection()) {
        selection->Clear();
        selection->Add(_element.Get());
    }
    Complete(false);
}

void CreateRectangularElement::Draw()
{
    StateSnapMouseToGrid::Draw();
    IContainer* target = GetActiveContainer();
    // No container under the pointer accepts this type, so there is nothing to highlight or label.
    if (target == nullptr)
        return;
    DrawContainerHighlight(target, CreationSupport::HighlightCaption(_area, target));
    if (!_showCoordinates || _snappedContainer == nullptr)
        return;
    // Before the press the label gives the position where the element would start, during the drag
    // its size.
    const StringBuffer text =
        _element ? StringBuffer::Formatted(u"W=%g  H=%g", _element->GetWidth(), _element->GetHeight())
                 : StringBuffer::Formatted(u"%g  %g", _snappedPoint.x, _snappedPoint.y);
    const PointF at = CreationSupport::ChildToWindow(_area, _snappedContainer, _snappedPoint);
    _area->GetZoomableWindow()->DrawToolTip(text.GetText(), at.x + tooltipOffset.x, at.y + tooltipOffset.y, 1.0f);
}
