#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <QDialog>

#include "DrawingLib/Object.h"
#include "DrawingLib/RefCountedPtr.h"
#include "PG/IPropertyGrid.h"
#include "PG/PGDialogs.h"

class IActionList;
class IEditorProject;
class QTreeWidget;
class QTreeWidgetItem;

// The dialog "Click Action": the user picks the kind of a new object out of the kinds a collection takes
// (above all the user actions of buttons, check boxes, sliders and text boxes) and sets it up in an
// embedded grid. It knows nothing of the kinds beyond their records. Candidates are never attached to a
// drawing; the one chosen is handed to the caller. The user's operations are public so that a test can
// make them without a modal loop. GUI thread only.
class ClickActionDialog : public QDialog, public PG::IObjectSelectDialog {
public:
    ClickActionDialog(Drawing::Windows::IEditorKEPClientApplication* application, IEditorProject* project);
    ~ClickActionDialog() override;

    // The owner is a QWidget*. 1 when the user pressed OK on an object other than the initial value (chosen
    // then holds it, or null for "(none)"), 0 otherwise.
    int32_t ShowModal(void* owner, Drawing::Object* initial, const std::vector<const Drawing::Type*>& types,
                      Drawing::RefCountedPtr<Drawing::Object>& chosen) override;

    // Everything ShowModal does before its loop. The initial value must be cloneable and of an allowed kind.
    void Open(QWidget* parent, Drawing::Object* initial, const std::vector<const Drawing::Type*>& types);
    // What ShowModal answers once the dialog has ended with the result.
    bool TakeResult(int result, Drawing::RefCountedPtr<Drawing::Object>& chosen) const;

    // Selects the row of the kinds list; false when the grid refused to commit its edit.
    bool SelectRow(int row);
    void PressOk();
    void PressCancel();
    // Escape and the close box are Cancel.
    void reject() override;

    QTreeWidget* GetTree() const { return _tree; }
    PG::IPropertyGrid* GetPropertyGrid() const { return _propertyGrid.Get(); }
    // The object a row stands for; null for "(none)".
    Drawing::Object* GetCandidate(int row) const;

private:
    void FillTree();
    void OnCurrentItemChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);

    Drawing::Windows::IEditorKEPClientApplication* _application;
    IEditorProject* _project;
    Drawing::RefCountedPtr<Drawing::Object> _initialValue;
    std::vector<const Drawing::Type*> _allowedTypes;
    std::unordered_map<QTreeWidgetItem*, Drawing::RefCountedPtr<Drawing::Object>> _itemMap;
    QTreeWidget* _tree = nullptr;
    QWidget* _gridParent = nullptr;
    Drawing::RefCountedPtr<Drawing::Object> _result;
    Drawing::RefCountedPtr<PG::IPropertyGrid> _propertyGrid;
};

// The click-action dialog the property grid opens for object collections. The undo history is not used:
// the candidates belong to no drawing until the caller adds the chosen one as one step of its own.
std::unique_ptr<PG::IObjectSelectDialog> CreateClickActionDialog(
    Drawing::Windows::IEditorKEPClientApplication* application, IEditorProject* project, IActionList* undoHistory);
