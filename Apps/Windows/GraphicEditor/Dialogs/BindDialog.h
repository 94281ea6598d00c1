#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include <QDialog>

#include "Dialogs/DialogService.h"
#include "DrawingLib/Bindings/Binding.h"
#include "DrawingLib/RefCountedPtr.h"
#include "PG/IPropertyGrid.h"
#include "PG/PGDialogs.h"

class IActionList;
class IEditorProject;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace Drawing {
struct EventArgs;
}

// The dialog "Bind Property": how one property of one object is fed while the drawing plays, by no
// binding or by one of the binding kinds that can serve the property, configured in an embedded grid.
// While it is open the object's binding list holds the candidate of the selected kind (the binding the
// object had is replaced by a clone of it from the start), so the grid edits an attached binding; OK
// records the change as one undoable action, Cancel puts the old binding back. The user's operations are
// public so that a test can make them without a modal loop. GUI thread only.
class BindDialog : public QDialog, public PG::IBindDialog {
public:
    // No undo history: OK records nothing.
    BindDialog(Drawing::Windows::IEditorKEPClientApplication* application, IEditorProject* project,
               IActionList* undoHistory);
    ~BindDialog() override;

    // The owner is a QWidget*. 1 after OK, 2 after Cancel; the object has its new binding either way.
    int32_t ShowModal(void* owner, Drawing::Object* object, Drawing::PropertyDescriptor* descriptor) override;

    // Everything ShowModal does before its loop: takes the object's binding of the property over and fills
    // the kinds.
    void Open(QWidget* parent, Drawing::Object* object, Drawing::PropertyDescriptor* descriptor);

    // Selects the row of the kinds list; false when the grid refused to commit its edit.
    bool SelectRow(int row);
    // Stay open when a frame property is refused.
    void PressOk();
    void PressCancel();
    // Escape and the close box are Cancel.
    void reject() override;

    QTreeWidget* GetTree() const { return _tree; }
    QLabel* GetNotBoundLabel() const { return _notBoundLabel; }
    QLabel* GetNameLabel() const { return _nameLabel; }
    QLabel* GetDescriptionLabel() const { return _descriptionLabel; }
    QLineEdit* GetTargetObjectEdit() const { return _targetObjectEdit; }
    QLineEdit* GetTargetPropertyEdit() const { return _targetPropertyEdit; }
    PG::IPropertyGrid* GetPropertyGrid() const { return _propertyGrid.Get(); }
    // The binding a row stands for; null for "No Binding".
    Drawing::Binding* GetCandidate(int row) const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Initialize();
    void FillTree();
    QTreeWidgetItem* AppendItem(const QString& text, Drawing::Binding* candidate);
    void OnCurrentItemChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    void OnSelectionChanging(QTreeWidgetItem* previous);
    void OnSelectionChanged(QTreeWidgetItem* current);
    void SetCandidateLabels(Drawing::Binding* candidate);
    bool CheckFrameBinding(Drawing::Binding* candidate);
    void RecordChange(Drawing::Binding* candidate);
    void ListenTo(Drawing::Binding* candidate);
    void ShowMessage(const char16_t* mainInstruction, const std::u16string& content, int32_t button,
                     Platform::TaskDialogIcon icon);
    void RestoreSize();

    static void OnCandidatePropertyChanged(void* context, Drawing::Object* sender, const Drawing::EventArgs& args);
    static void OnNameColumnResized(void* context, PG::IPropertyGrid* grid, const float& width);

    Drawing::Windows::IEditorKEPClientApplication* _application;
    IEditorProject* _project;
    IActionList* _undoHistory;
    Drawing::BindableObject* _object = nullptr;
    Drawing::PropertyDescriptor* _descriptor = nullptr;
    Drawing::RefCountedPtr<Drawing::Binding> _existingBinding;
    QLineEdit* _targetObjectEdit = nullptr;
    QLineEdit* _targetPropertyEdit = nullptr;
    QTreeWidget* _tree = nullptr;
    QWidget* _gridHost = nullptr;
    QLabel* _notBoundLabel = nullptr;
    QLabel* _nameLabel = nullptr;
    QLabel* _descriptionLabel = nullptr;
    Drawing::RefCountedPtr<PG::IPropertyGrid> _propertyGrid;
    std::unordered_map<QTreeWidgetItem*, Drawing::RefCountedPtr<Drawing::Binding>> _itemMap;
    // The candidate whose converter changes retitle the labels; null when none is listened to.
    Drawing::Binding* _listenedCandidate = nullptr;
    bool _listensToGrid = false;
    bool _initialized = false;
};

// The bind dialog the property grid opens; the application may be null.
std::unique_ptr<PG::IBindDialog> CreateBindDialog(Drawing::Windows::IEditorKEPClientApplication* application,
                                                  IEditorProject* project, IActionList* undoHistory);
