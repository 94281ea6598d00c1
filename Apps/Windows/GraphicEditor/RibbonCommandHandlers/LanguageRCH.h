#pragma once

#include "RibbonCommandHandlers/RibbonCommandHandler.h"

// The Language group: the language combo box (135), which switches the display language of every open
// drawing and follows changes of this project's language, Generate Translation Table (136), which asks the
// application for the translation-table export, and Add Multilanguage (137), offered while the dictionary
// has fewer than two languages. The languages are the process dictionary's. Nothing enters the undo history.
class LanguageCommandHandler final : public RibbonCommandHandler {
public:
    static RibbonCommandHandler* Create(const RibbonCommandHandlerContext& context);

    const CommandPropertyMap& GetCommandIds() const override;
    bool IsDisabledWhilePlaying(uint32_t commandId) const override;
    HRESULT UpdateCommandProperty(uint32_t commandId, const PropertyKey& key, const PropVariant* currentValue,
                                  PropVariant* newValue) override;
    HRESULT ExecuteCommand(uint32_t commandId, Platform::Ribbon::ExecutionVerb verb, const PropertyKey* key,
                           const PropVariant* currentValue,
                           Platform::Ribbon::IUISimplePropertySet* commandExecutionProperties) override;

private:
    explicit LanguageCommandHandler(const RibbonCommandHandlerContext& context);
    ~LanguageCommandHandler() override;

    void SwitchLanguage(uint32_t language);
    static void OnLanguageChanged(void* context, IEditorProject* sender, const Drawing::NoEventArgument&);
};
