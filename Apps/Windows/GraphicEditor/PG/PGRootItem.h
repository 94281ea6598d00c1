#pragma once

#include "PG/PGObjectItem.h"

class IActionList;
class IEditorProject;

namespace Drawing::Windows {
class IEditorKEPClientApplication;
}

namespace PG {

class IPropertyGridServices;

// The row of the objects the grid shows; never drawn itself. It carries what every row needs for its edits.
class RootItem : public ObjectItem {
public:
    RootItem(std::vector<Drawing::RefCountedPtr<Drawing::Object>> objects,
             Drawing::Windows::IEditorKEPClientApplication* application, IEditorProject* project,
             IActionList* actionList, void* ownerWindow, IPropertyGridServices* propertyGrid);

    void DrawValue(QPainter&, const Rect&, const Rect&, const QFont&, const QFont&) override {}
    Drawing::StringBuffer GetTitle() override { return {}; }
    Drawing::StringBuffer GetDescription() override { return {}; }
    Drawing::StringBuffer GetName() override { return {}; }
    RootItem* AsRootItem() override { return this; }

    Drawing::Windows::IEditorKEPClientApplication* _application;
    IEditorProject* _project;
    // Null: edits are applied without being recorded.
    IActionList* _actionList;
    void* _ownerWindow;
    // The grid as its rows use it.
    IPropertyGridServices* _propertyGrid;
};

} // namespace PG
