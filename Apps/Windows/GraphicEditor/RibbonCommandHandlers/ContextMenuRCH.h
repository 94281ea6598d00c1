#pragma once

#include <cstdint>
#include <vector>

#include "DrawingLib/Elements/Element.h"
#include "DrawingLib/PointF.h"
#include "DrawingLib/WindowCoordinates.h"
#include "RibbonCommandHandlers/RibbonCommandHandler.h"

namespace Drawing {
class TabPanel;
}

// The commands of the canvas's context popups for what lies under the pointer: Restore Size to 100%, Edit
// Frame, Edit Panel and Lock Panel, Overlapped Elements, Add Page and Remove Page. Each command decides itself
// whether playing disables it. The elements are collected anew at every call from the point where the canvas
// last opened a popup.
class SelectCommandHandler final : public RibbonCommandHandler {
public:
    static RibbonCommandHandler* Create(const RibbonCommandHandlerContext& context);

    const CommandPropertyMap& GetCommandIds() const override;
    bool DependsOnSelection(uint32_t commandId) const override;
    void OnPlayStateChanged() override;
    HRESULT UpdateCommandProperty(uint32_t commandId, const PropertyKey& key, const PropVariant* currentValue,
                                  PropVariant* newValue) override;
    HRESULT ExecuteCommand(uint32_t commandId, Platform::Ribbon::ExecutionVerb verb, const PropertyKey* key,
                           const PropVariant* currentValue,
                           Platform::Ribbon::IUISimplePropertySet* commandExecutionProperties) override;

    // The elements under the context point, back to front: containers before their children, the root
    // element first; the children of a locked panel are left out.
    std::vector<Drawing::Element*> CollectElementsAtContextPoint() const;
    // The index of the page whose tab lies under the context point; -1 when there is none.
    int32_t FindTabPageAtContextPoint(Drawing::TabPanel* tabPanel) const;
    // The item label of an element of Overlapped Elements.
    static std::u16string GetOverlappedElementLabel(Drawing::Element* element);

private:
    using RibbonCommandHandler::RibbonCommandHandler;

    bool IsPlaying() const;
    bool CanRestoreSize() const;
    // The drawing the single selected frame (or the frame a navigation frame shows) names; empty when the
    // command does not apply.
    Drawing::StringBuffer GetEditableFramePath() const;
    Drawing::TabPanel* GetSingleSelectedTabPanel() const;
    // The context point in window DIPs.
    Drawing::PointF GetContextPointDips() const;

    HRESULT FillOverlappedElements(const PropVariant* currentValue);
    HRESULT ExecuteEditFrame();
    HRESULT ExecuteOverlappedElement(const PropVariant* currentValue);
    HRESULT ExecuteAddPage();
    HRESULT ExecuteRemovePage();
};
