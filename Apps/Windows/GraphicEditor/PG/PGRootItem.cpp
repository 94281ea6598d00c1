/*
 * Builds the top row of the tree: it has no parent, takes over the object list, and keeps the
 * other pointers as given, without owning them.
 */
#include "PG/PGRootItem.h"

namespace PG {

RootItem::RootItem(std::vector<Drawing::RefCountedPtr<Drawing::Object>> objects,
                   Drawing::Windows::IEditorKEPClientApplication* application, IEditorProject* project,
                   IActionList* actionList, void* ownerWindow, IPropertyGridServices* propertyGrid)
    : ObjectItem(nullptr, std::move(objects)),
      _application(application),
      _project(project),
      _actionList(actionList),
      _ownerWindow(ownerWindow),
      _propertyGrid(propertyGrid)
{
}

} // namespace PG
