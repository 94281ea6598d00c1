#pragma once

#include <string>
#include <vector>

#include "RibbonCommandHandlers/RibbonCommandHandler.h"

// The labels of the recent-files list: a file's name, or its full path when another entry of another path has
// the same name (letter case aside).
std::vector<std::u16string> MakeRecentFileLabels(const std::vector<std::u16string>& paths);

// The application menu (New, New Window, Open, Save, Save As, Export, Close, the recent files) and Start and
// Stop of live data. Never disabled by the central rule; Start and Stop follow the play state.
class MainMenuRCH final : public RibbonCommandHandler {
public:
    static RibbonCommandHandler* Create(const RibbonCommandHandlerContext& context);

    void OnPlayStateChanged() override;
    const CommandPropertyMap& GetCommandIds() const override;
    HRESULT UpdateCommandProperty(uint32_t commandId, const PropertyKey& key, const PropVariant* currentValue,
                                  PropVariant* newValue) override;
    HRESULT ExecuteCommand(uint32_t commandId, Platform::Ribbon::ExecutionVerb verb, const PropertyKey* key,
                           const PropVariant* currentValue,
                           Platform::Ribbon::IUISimplePropertySet* commandExecutionProperties) override;

private:
    using RibbonCommandHandler::RibbonCommandHandler;
};
