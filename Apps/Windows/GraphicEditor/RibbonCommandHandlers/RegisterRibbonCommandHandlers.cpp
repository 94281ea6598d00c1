#include "RibbonCommandHandlers/RegisterRibbonCommandHandlers.h"

#include "RibbonCommandHandlers/CreateElementRCH.h"
#include "RibbonCommandHandlers/EditRCH.h"
#include "RibbonCommandHandlers/ElementColorsRCH.h"
#include "RibbonCommandHandlers/FillPatternRCH.h"
#include "RibbonCommandHandlers/HorzVertAlignRCH.h"
#include "RibbonCommandHandlers/LightingRCH.h"
#include "RibbonCommandHandlers/LineCapsRCH.h"
#include "RibbonCommandHandlers/LineDropDownRCH.h"
#include "RibbonCommandHandlers/LineStyleRCH.h"
#include "RibbonCommandHandlers/LineWidthRCH.h"
#include "RibbonCommandHandlers/MainMenuRCH.h"
#include "RibbonCommandHandlers/RibbonCommandHandler.h"
#include "RibbonCommandHandlers/RoundingRadiusRCH.h"
#include "RibbonCommandHandlers/TextOrientationRCH.h"
#include "RibbonCommandHandlers/ViewRCH.h"

namespace {

constexpr RibbonCommandHandlerFactory factories[] = {
    &ContainerTabCommandHandler::Create,
    &CreateElementFrameCommandHandler::Create,
    &CreateElementCommandHandler::Create,
    &CreateTabPanelCommandHandler::Create,
    &CutCopyPasteCommandHandler::Create,
    &DebugCommandHandler::Create,
    &MainMenuRCH::Create,
    &PreviewCommandHandler::Create,
    &ShowHideCommandHandler::Create,
    &UndoRedoCommandHandler::Create,
    &ColorsCommandHandler::Create,
    &FillPatternCommandHandler::Create,
    &LightingStyleCommandHandler::Create,
    &LineDropDownCommandHandler::Create,
    &LineWidthCommandHandler::Create,
    &LineStyleCommandHandler::Create,
    &LineCapsCommandHandler::Create,
    &RoundingRadiusCommandHandler::Create,
    &TextOrientationCommandHandler::Create,
    &HorzAlignCommandHandler::Create,
    &VertAlignCommandHandler::Create,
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
