#pragma once

#include <functional>
#include <memory>

#include "RibbonCommandHandlers/RibbonCommandHandler.h"

class IColorDialog;

// The "Themes && Colors" group: the Theme combo box (132), which selects the theme every drawing is shown in
// and follows theme changes made anywhere, and Color Table (133), which opens the colour-table editor. Only
// Color Table is disabled while playing. Neither enters the undo history.
class ThemeCommandHandler final : public RibbonCommandHandler {
public:
    // Makes the colour-table editor; tests replace it so that nothing waits on a modal dialog.
    using ColorTableDialogFactory = std::function<std::unique_ptr<IColorDialog>(IEditorApplication&, IEditorProject*)>;

    static RibbonCommandHandler* Create(const RibbonCommandHandlerContext& context);
    // An empty factory restores the application's dialog.
    static void SetColorTableDialogFactory(ColorTableDialogFactory factory);

    const CommandPropertyMap& GetCommandIds() const override;
    bool IsDisabledWhilePlaying(uint32_t commandId) const override;
    HRESULT UpdateCommandProperty(uint32_t commandId, const PropertyKey& key, const PropVariant* currentValue,
                                  PropVariant* newValue) override;
    HRESULT ExecuteCommand(uint32_t commandId, Platform::Ribbon::ExecutionVerb verb, const PropertyKey* key,
                           const PropVariant* currentValue,
                           Platform::Ribbon::IUISimplePropertySet* commandExecutionProperties) override;

private:
    explicit ThemeCommandHandler(const RibbonCommandHandlerContext& context);
    ~ThemeCommandHandler() override;

    HRESULT SelectTheme(const PropertyKey* key, const PropVariant* currentValue,
                        Platform::Ribbon::IUISimplePropertySet* commandExecutionProperties);
    static void OnSelectedThemeChanged(void* context, void* sender, const uint32_t& theme);

    // The application's event source, as the handler subscribed to it.
    const void* _themeSource = nullptr;
};
