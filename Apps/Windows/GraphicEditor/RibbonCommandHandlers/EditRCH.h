/*
 * Declares two ribbon handlers for editing, one for the history and one for the clipboard. Both
 * are made through their static Create and then answer the same three calls: which properties they
 * serve, what a property's value is, and what running a command does. The history handler also
 * keeps an event subscription for its whole life.
 */
#pragma once

#include "RibbonCommandHandlers/RibbonCommandHandler.h"

// Undo and Redo of the window's history, enabled as the history allows; disabled while playing.
class UndoRedoCommandHandler final : public RibbonCommandHandlerDisabledWhilePlaying {
public:
    static RibbonCommandHandler* Create(const RibbonCommandHandlerContext& context);

    const CommandPropertyMap& GetCommandIds() const override;
    HRESULT UpdateCommandProperty(uint32_t commandId, const PropertyKey& key, const PropVariant* currentValue,
                                  PropVariant* newValue) override;
    HRESULT ExecuteCommand(uint32_t commandId, Platform::Ribbon::ExecutionVerb verb, const PropertyKey* key,
                           const PropVariant* currentValue,
                           Platform::Ribbon::IUISimplePropertySet* commandExecutionProperties) override;

private:
    // Private, so that handlers come from Create on the heap. The constructor subscribes to the
    // action list and the destructor unsubscribes, so the two must stay matched.
    explicit UndoRedoCommandHandler(const RibbonCommandHandlerContext& context);
    ~UndoRedoCommandHandler() override;
    // Static because it is registered as a plain function; the handler itself arrives as the
    // context pointer.
    static void OnActionListChanged(void* context, void* sender, const int32_t& kind);
};

// Cut, Copy and Paste of elements through the clipboard; Cut and Copy need a selection without the root.
class CutCopyPasteCommandHandler final : public RibbonCommandHandlerDisabledWhilePlaying {
public:
    static RibbonCommandHandler* Create(const RibbonCommandHandlerContext& context);

    const CommandPropertyMap& GetCommandIds() const override;
    // This and the next two answer true for Cut and Copy and false for Paste.
    bool IsDisabledWithoutSelection(uint32_t commandId) const override;
    bool IsDisabledForRootElement(uint32_t commandId) const override;
    bool DependsOnSelection(uint32_t commandId) const override;
    HRESULT UpdateCommandProperty(uint32_t commandId, const PropertyKey& key, const PropVariant* currentValue,
                                  PropVariant* newValue) override;
    HRESULT ExecuteCommand(uint32_t commandId, Platform::Ribbon::ExecutionVerb verb, const PropertyKey* key,
                           const PropVariant* currentValue,
                           Platform::Ribbon::IUISimplePropertySet* commandExecutionProperties) override;

private:
    using RibbonCommandHandlerDisabledWhilePlaying::RibbonCommandHandlerDisabledWhilePlaying;
};
