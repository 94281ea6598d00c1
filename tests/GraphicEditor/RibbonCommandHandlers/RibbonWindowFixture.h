#pragma once

#include <QComboBox>
#include <QFile>

#include "DrawingLib/Elements/RootElement.h"
#include "DrawingLib/Elements/TextBox.h"
#include "GraphicEditor/EditorAppTestSupport.h"
#include "IEditArea.h"
#include "ISelection.h"
#include "ProjectWindow.h"
#include "Ribbon/QtRibbon.h"
#include "RibbonCommandHandlers/RegisterRibbonCommandHandlers.h"

namespace TestSupport {

// The editor with real project windows, each with its Qt ribbon, over drawings that hold one text box.
class RibbonWindowFixture : public EditorAppFixture {
protected:
    RibbonWindowFixture() { RegisterRibbonCommandHandlers(); }

    // A drawing with the text box "Pump" in the temporary folder.
    Drawing::StringBuffer WriteTextDrawing(const char* relative)
    {
        QFile file(Path(relative));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<RootElement Width=\"400\" Height=\"300\">\r\n"
                   "\t<Children>\r\n\t\t<TextBox Width=\"150\" Height=\"40\" X=\"10\" Y=\"10\" Text=\"Pump\"/>\r\n"
                   "\t</Children>\r\n</RootElement>\r\n");
        return StoredPath(relative);
    }

    ProjectWindow* Open(EditorApp& app, const char* relative)
    {
        const OpenedProjectWindow opened = app.OpenProjectWindowAtPath(WriteTextDrawing(relative), nullptr, 0, false);
        EXPECT_TRUE(opened.window);
        auto* window = dynamic_cast<ProjectWindow*>(opened.window.Get());
        if (window != nullptr)
            window->GetRibbon()->Refresh();
        return window;
    }

    static Drawing::TextBox* TextBoxOf(IEditorProjectWindow* window)
    {
        Drawing::RootElement* root = window->GetProject()->GetRootElement();
        return root->GetChildCount() > 0 ? dynamic_cast<Drawing::TextBox*>(root->GetChild(0)) : nullptr;
    }

    // The combo box that shows the command, found by its tooltip.
    static QComboBox* ComboOf(ProjectWindow* window, const QString& label)
    {
        for (QComboBox* combo : window->GetRibbon()->findChildren<QComboBox*>())
            if (combo->toolTip() == label)
                return combo;
        return nullptr;
    }
};

} // namespace TestSupport
