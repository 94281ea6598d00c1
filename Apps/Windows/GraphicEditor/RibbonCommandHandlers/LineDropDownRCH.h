#pragma once

#include "RibbonCommandHandlers/RibbonCommandHandler.h"

// Enables the three Format drop-downs, "Format Outline", "Format Fill" and "Format Text", when a selected
// element has any property their entries set. They stay enabled while playing, as the colours inside do.
class LineDropDownCommandHandler final : public RibbonCommandHandler {
public:
    static RibbonCommandHandler* Create(const RibbonCommandHandlerContext& context);

    const CommandPropertyMap& GetCommandIds() const override;
    bool IsDisabledWithoutSelection(uint32_t) const override { return true; }
    bool DependsOnSelection(uint32_t) const override { return true; }
    HRESULT UpdateCommandProperty(uint32_t commandId, const PropertyKey& key, const PropVariant* currentValue,
                                  PropVariant* newValue) override;

private:
    using RibbonCommandHandler::RibbonCommandHandler;
};
