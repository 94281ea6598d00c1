/*
 * Builds the ribbon's command handlers over the canvas fixture without a window: handlers are
 * registered first, then the markup is loaded, the ribbon made from it and the handler table
 * filled from a context. Commands a test runs on the ribbon reach the handlers through the table,
 * and they act on the project, selection and edit area named in that context.
 */
#pragma once

#include <memory>
#include <string>

#include "../ViewStates/CanvasStateFixture.h"
#include "Ribbon/Ribbon.h"
#include "RibbonCommandHandlers/RegisterRibbonCommandHandlers.h"
#include "RibbonCommandHandlers/RibbonCommandHandlerTable.h"
#include "support/ScriptedDialogs.h"

namespace TestSupport {

// A window's handlers over the canvas, bound to the headless ribbon loaded from the checked-in markup.
class HeadlessRibbonFixture : public CanvasStateFixture {
protected:
    HeadlessRibbonFixture()
    {
        RegisterRibbonCommandHandlers();
        std::string error;
        EXPECT_TRUE(markup.Load(QString::fromUtf8(KOVA_SOURCE_DIR "/Apps/Windows/GraphicEditor/Resources/Ribbon.xml"),
                                error))
            << error;
        headless = std::make_unique<Platform::Ribbon::Ribbon>(markup);
        RibbonCommandHandlerContext context;
        context.application = &host;
        context.project = project.Get();
        context.actionList = history.Get();
        context.framework = headless.get();
        context.selection = selection.Get();
        context.editArea = area;
        table = std::make_unique<RibbonCommandHandlerTable>(context);
        // The context already holds the ribbon's raw pointer and the ribbon now takes the table's,
        // so both objects must stay alive together; the destructor drops the ribbon first.
        headless->Load(table.get());
        headless->Refresh();
    }
    ~HeadlessRibbonFixture() override
    {
        area->CancelViewState();
        headless.reset();
        table.reset();
    }

    bool Enabled(uint32_t id)
    {
        // Refreshing first lets the answer reflect whatever was invalidated since the last
        // refresh.
        headless->Refresh();
        return headless->IsEnabled(id);
    }

    Platform::Ribbon::RibbonMarkup markup;
    std::unique_ptr<RibbonCommandHandlerTable> table;
    std::unique_ptr<Platform::Ribbon::Ribbon> headless;
    ScriptedDialogs dialogs;
};

} // namespace TestSupport
