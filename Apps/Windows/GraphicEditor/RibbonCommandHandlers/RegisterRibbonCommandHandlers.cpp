#include "RibbonCommandHandlers/RegisterRibbonCommandHandlers.h"

#include "RibbonCommandHandlers/ArrangeRCH.h"
#include "RibbonCommandHandlers/ContainerLayoutRCH.h"
#include "RibbonCommandHandlers/ContextMenuRCH.h"
#include "RibbonCommandHandlers/CreateElementRCH.h"
#include "RibbonCommandHandlers/EditRCH.h"
#include "RibbonCommandHandlers/LanguageRCH.h"
#include "RibbonCommandHandlers/MainMenuRCH.h"
#include "RibbonCommandHandlers/RibbonCommandHandler.h"
#include "RibbonCommandHandlers/SetFontRCH.h"
#include "RibbonCommandHandlers/ThemeRCH.h"
#include "RibbonCommandHandlers/TransformRCH.h"
#include "RibbonCommandHandlers/ViewRCH.h"

namespace {

constexpr RibbonCommandHandlerFactory factories[] = {
    &ContainerLayoutCommandHandler::Create,
    &ContainerTabCommandHandler::Create,
    &CreateElementFrameCommandHandler::Create,
    &CreateElementCommandHandler::Create,
    &CreateTabPanelCommandHandler::Create,
    &CutCopyPasteCommandHandler::Create,
    &DebugCommandHandler::Create,
    &LanguageCommandHandler::Create,
    &LayoutAlignCommandHandler::Create,
    &MainMenuRCH::Create,
    &PreviewCommandHandler::Create,
    &SelectCommandHandler::Create,
    &SetFontCommandHandler::Create,
    &ShowHideCommandHandler::Create,
    &ThemeCommandHandler::Create,
    &TransformOperationCommandHandler::Create,
    &UndoRedoCommandHandler::Create,
};

} // namespace

void RegisterRibbonCommandHandlers()
{
    for (RibbonCommandHandlerFactory factory : factories)
        RegisterRibbonCommandHandlerFactory(factory);
}

void UnregisterRibbonCommandHandlers()
{
    for (RibbonCommandHandlerFactory factory : factories)
        UnregisterRibbonCommandHandlerFactory(factory);
}
