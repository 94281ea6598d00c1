#pragma once

#include <cstdint>

#include <QDialog>
#include <QString>

#include "DrawingLib/RefCountedPtr.h"

class IActionList;
class IEditorProject;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace Drawing {
class Object;
}
namespace Drawing::Windows {
class IEditorKEPClientApplication;
}
namespace PG {
class PropertyGrid;
}

// The frame of the symbol and variable selection dialogs: a tree of groups and choices on the left, the chosen
// object read-only in a property grid on the right, OK and Cancel below; it grows with the window. The user's
// operations are public so that a test can make them without a modal loop. GUI thread only.
class ObjectChoiceDialog : public QDialog {
public:
    ObjectChoiceDialog(Drawing::Windows::IEditorKEPClientApplication* application, IEditorProject* project,
                       IActionList* actions, const QString& title, const QString& emptyText);
    ~ObjectChoiceDialog() override;

    QTreeWidget* GetTree() const { return _tree; }
    PG::PropertyGrid* GetGrid() const { return _grid.Get(); }
    // Whether the grid shows an object.
    bool IsGridShown() const;

    void SelectItem(QTreeWidgetItem* item);
    // Stays open, with a message, while nothing is selected; otherwise stores the choice and ends with 1.
    void PressOk();
    void PressCancel();

protected:
    // Runs the dialog modally over the owner (a QWidget*): 1 after OK, 2 after Cancel or closing.
    int32_t RunModal(void* owner);
    // A new current item; the subclass shows its object or hides the grid.
    virtual void OnItemSelected(QTreeWidgetItem* item) = 0;
    // OK with an item selected: the choice goes to the caller.
    virtual void StoreChoice() = 0;
    virtual QString GetNoSelectionText() const = 0;

    void ShowObject(Drawing::Object* object);
    void HideGrid();
    QPushButton* AddTopButton(const QString& text);
    // A message box with OK over the dialog, captioned with the product name.
    void ShowMessage(const QString& text);

    Drawing::Windows::IEditorKEPClientApplication* _application;

private:
    bool eventFilter(QObject* watched, QEvent* event) override;

    QTreeWidget* _tree;
    QLabel* _gridParent;
    Drawing::RefCountedPtr<PG::PropertyGrid> _grid;
    QWidget* _topBar;
};
