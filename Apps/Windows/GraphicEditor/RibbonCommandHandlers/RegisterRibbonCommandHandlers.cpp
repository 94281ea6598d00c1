/*
 * Feeds a fixed table of factory functions into the process-wide factory registry, and takes the
 * same entries out again. Nothing is constructed here: a RibbonCommandHandlerTable calls the
 * registered factories when a project window builds its table, so registration has to come before
 * that. Tables built earlier keep their handlers, as they read the registry just once, in their
 * constructor.
 */
#include "RibbonCommandHandlers/RegisterRibbonCommandHandlers.h"

#include "RibbonCommandHandlers/ArrangeRCH.h"
#include "RibbonCommandHandlers/ContainerLayoutRCH.h"
#include "RibbonCommandHandlers/ContextMenuRCH.h"
#include "RibbonCommandHandlers/CreateElementRCH.h"
#include "RibbonCommandHandlers/EditRCH.h"
#include "RibbonCommandHandlers/ElementColorsRCH.h"
#include "RibbonCommandHandlers/FillPatternRCH.h"
#include "RibbonCommandHandlers/HorzVertAlignRCH.h"
#include "RibbonCommandHandlers/LanguageRCH.h"
#include "RibbonCommandHandlers/LightingRCH.h"
#include "RibbonCommandHandlers/LineCapsRCH.h"
#include "RibbonCommandHandlers/LineDropDownRCH.h"
#include "RibbonCommandHandlers/LineStyleRCH.h"
#include "RibbonCommandHandlers/LineWidthRCH.h"
#include "RibbonCommandHandlers/MainMenuRCH.h"
#include "RibbonCommandHandlers/RibbonCommandHandler.h"
#include "RibbonCommandHandlers/RoundingRadiusRCH.h"
#include "RibbonCommandHandlers/SetFontRCH.h"
#include "RibbonCommandHandlers/TextOrientationRCH.h"
#include "RibbonCommandHandlers/ThemeRCH.h"
#include "RibbonCommandHandlers/TransformRCH.h"
#include "RibbonCommandHandlers/ViewRCH.h"

namespace {

// The order matters where two classes list the same command id: handlers are made in registration
// order, and the one made later takes over the id. A handler class missing here gets no instance
// in a window's table unless its factory is registered elsewhere.
constexpr RibbonCommandHandlerFactory factories[] = {
    &ColorsCommandHandler::Create,
    &ContainerLayoutCommandHandler::Create,
    &ContainerTabCommandHandler::Create,
    &CreateElementCommandHandler::Create,
    &CreateElementFrameCommandHandler::Create,
    &CreateTabPanelCommandHandler::Create,
    &CutCopyPasteCommandHandler::Create,
    &DebugCommandHandler::Create,
    &FillPatternCommandHandler::Create,
    &HorzAlignCommandHandler::Create,
    &LanguageCommandHandler::Create,
    &LayoutAlignCommandHandler::Create,
    &LightingStyleCommandHandler::Create,
    &LineCapsCommandHandler::Create,
    &LineDropDownCommandHandler::Create,
    &LineStyleCommandHandler::Create,
    &LineWidthCommandHandler::Create,
    &MainMenuRCH::Create,
    &PreviewCommandHandler::Create,
    &RoundingRadiusCommandHandler::Create,
    &SelectCommandHandler::Create,
    &SetFontCommandHandler::Create,
    &ShowHideCommandHandler::Create,
    &TextOrientationCommandHandler::Create,
    &ThemeCommandHandler::Create,
    &TransformOperationCommandHandler::Create,
    &UndoRedoCommandHandler::Create,
    &VertAlignCommandHandler::Create,
};

} // namespace

void RegisterRibbonCommandHandlers()
{
    for (RibbonCommandHandlerFactory factory : factories)
        RegisterRibbonCommandHandlerFactory(factory);
}

// Removes just the factories of the table above; one registered separately stays, and then the
// registry itself stays allocated too.
void UnregisterRibbonCommandHandlers()
{
    for (RibbonCommandHandlerFactory factory : factories)
        UnregisterRibbonCommandHandlerFactory(factory);
}
