#pragma once

#include <cstdint>
#include <optional>

#include "RibbonCommandHandlers/RibbonCommandHandler.h"

// Which point of an element an alignment uses: left or top, centre or middle, right or bottom.
enum class AlignmentAnchor : uint8_t { Near = 0, Center = 1, Far = 2 };

// Bring to Front and Send to Back of the selected elements inside their container, and the six alignments of
// the selected elements to the first of them; each execution is one undoable step. Disabled while playing,
// without selection and for the root element.
class LayoutAlignCommandHandler final : public RibbonCommandHandlerDisabledWhilePlaying {
public:
    static RibbonCommandHandler* Create(const RibbonCommandHandlerContext& context);

    const CommandPropertyMap& GetCommandIds() const override;
    bool IsDisabledWithoutSelection(uint32_t) const override { return true; }
    bool IsDisabledForRootElement(uint32_t) const override { return true; }
    bool DependsOnSelection(uint32_t) const override { return true; }
    void ForgetSelectionFacts() override { _alignable.reset(); }
    HRESULT UpdateCommandProperty(uint32_t commandId, const PropertyKey& key, const PropVariant* currentValue,
                                  PropVariant* newValue) override;
    HRESULT ExecuteCommand(uint32_t commandId, Platform::Ribbon::ExecutionVerb verb, const PropertyKey* key,
                           const PropVariant* currentValue,
                           Platform::Ribbon::IUISimplePropertySet* commandExecutionProperties) override;

private:
    using RibbonCommandHandlerDisabledWhilePlaying::RibbonCommandHandlerDisabledWhilePlaying;

    void Align(bool horizontal, AlignmentAnchor anchor);
    bool IsAlignable();

    // Whether the selection can be aligned, learnt once per selection for all the alignment commands.
    std::optional<bool> _alignable;
};
