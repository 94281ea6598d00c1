#include "ViewStates/CreatePointsVS.h"

#include "DrawingD2D/ZoomableWindow.h"
#include "DrawingLib/Elements/Element.h"
#include "DrawingLib/Elements/IContainer.h"
#include "IEditArea.h"
#include "ISelection.h"
#include "UndoRedo.h"
#include "ViewStates/CreationSupport.h"

using namespace Drawing;

namespace {

constexpr uint32_t minimumPointCount = 2;
const PointF tooltipOffset{10, 10};

} // namespace

CreatePointsState::CreatePointsState(const ViewStateContext& context, const Type& elementType,
                                     const char16_t* actionName)
    : StateSnapMouseToGrid(context), _elementType(elementType), _actionName(actionName)
{
}

CreatePointsState::~CreatePointsState() = default;

void CreatePointsState::Complete(bool cancelled)
{
    CreationSupport::RemoveHint(_hintManager.Get(), *_area->GetZoomableWindow(), CreationSupport::LineHintId);
    if (!cancelled && _element) {
        CreationSupport::RecordCreation(*_actionList, _actionName, _element.Get());
        if (ISelection* selection = _area->GetSelection())
            selection->SetElement(_element.Get());
    } else if (_element) {
        _element->GetContainer()->RemoveChildElement(_element.Get());
        _element.Reset();
    }
    StateSnapMouseToGrid::Complete(cancelled);
}

Qt::CursorShape CreatePointsState::GetCursor(int32_t, int32_t, float, float)
{
    // The crosshair stands in for the pointer.
    return Qt::BlankCursor;
}

void CreatePointsState::DblClick(uint32_t, int32_t, int32_t)
{
    // A double click arrives after the release of its first click, which has added a point at the double-click
    // position already: that point stays and the moving point goes. An element of two points has no point to
    // spare, whether or not they coincide, so its creation is cancelled.
    if (!_element || GetPointCount() <= minimumPointCount) {
        Complete(true);
        return;
    }
    RemoveLastPoint();
    Complete(false);
}

IContainer* CreatePointsState::GetActiveContainer()
{
    return CreationSupport::TargetContainer(_area, _element.Get(), _elementType, _mousePoint);
}

void CreatePointsState::AppendElement(Element* element)
{
    _snappedContainer->AppendChild(element);
}

void CreatePointsState::GiveUpPoint(bool& handled)
{
    handled = true;
    if (_element && GetPointCount() > minimumPointCount)
        RemoveLastPoint();
    else
        Complete(true);
}

void CreatePointsState::EnsureSnappedPoint(float x, float y)
{
    if (_snappedContainer != nullptr)
        return;
    _mousePoint = {x, y};
    UpdateSnappedPoint();
}

void CreatePointsState::DrawWithTooltip(const StringBuffer& text)
{
    StateSnapMouseToGrid::Draw();
    if (GetActiveContainer() == nullptr || _snappedContainer == nullptr)
        return;
    const PointF at = CreationSupport::ChildToWindow(_area, _snappedContainer, _snappedPoint);
    _area->GetZoomableWindow()->DrawToolTip(text.GetText(), at.x + tooltipOffset.x, at.y + tooltipOffset.y, 1.0f);
}
