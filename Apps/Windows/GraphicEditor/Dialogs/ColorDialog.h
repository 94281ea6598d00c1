#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include <QDialog>

#include "Dialogs/ColorChooser.h"
#include "DrawingLib/Colors/ColorTable.h"
#include "DrawingLib/RefCountedPtr.h"

class IEditorApplication;
class IEditorProject;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// The dialog "Color Selection" over the colour table of the open drawing. Deleted by its caller after one
// ShowModal.
class IColorDialog {
public:
    virtual ~IColorDialog() = default;
    // 1 after OK or a double-click on a colour row (the caller's colour id then holds the chosen colour), 2
    // after Cancel or closing.
    virtual int ShowModal(QWidget* parent) = 0;
};

// How a theme cell shows a colour's value in one theme: the colour, with "Alpha=n" in black or white when
// it is not opaque; a hatch when the colour has no value in that theme.
struct ThemeCellLook {
    bool hatched = false;
    uint32_t argb = 0;
    QString text;
    bool blackText = false;
};
ThemeCellLook GetThemeCellLook(const Drawing::ColorTable& table, Drawing::ColorId id, uint32_t theme);

// Runs the colour chooser with alpha; tests answer it without a dialog.
using ColorChooserFunction = std::function<bool(CHOOSECOLORW& choose)>;

// One row per colour of the table, one column per theme. With the caller's colour id it picks a colour;
// for a shared table it also creates, renames and deletes colours and sets their values per theme; for the
// application's read-only default table it offers to save the table as a shared file. The user's operations
// are public so that a test can make them without a modal loop. GUI thread only.
class ColorDialog : public QDialog, public IColorDialog {
public:
    static constexpr int NameColumn = 0;
    static constexpr int PredefinedColumn = 1;
    static constexpr int FirstThemeColumn = 2;

    ColorDialog(IEditorApplication& application, IEditorProject* project, Drawing::ColorId* selection,
                ColorChooserFunction chooser = ChooseColorWithAlpha);
    ~ColorDialog() override;

    int ShowModal(QWidget* parent) override;

    QTreeWidget* GetList() const { return _list; }
    // The link that saves the default table as a shared file; hidden for a shared table.
    QLabel* GetSysLink() const { return _sysLink; }
    bool IsSharedTable() const { return !_table->IsReadOnly(); }
    // The colour of a row; none for the create row.
    std::optional<Drawing::ColorId> GetRowColor(int row) const;

    // False when the label of the row may not be edited.
    bool BeginRename(int row);
    // The end of a label edit with a new text; false when the text is refused.
    bool EndRename(int row, const QString& text);
    void ClickCell(int row, int column);
    void DoubleClickRow(int row);
    void DeleteSelected();
    void PressOk();
    void SaveDefaultTableAs();

private:
    void FillList();
    QTreeWidgetItem* AppendColorRow(int index, Drawing::ColorId id);
    void AppendCreateRow();
    void InsertPendingColor();
    bool Ask(const char16_t* mainInstruction, const Drawing::StringBuffer& content);
    void Tell(const char16_t* mainInstruction, const Drawing::StringBuffer& content, int icon);
    bool HasColorNamed(const Drawing::StringBuffer& name) const;

    static void OnColorInserted(void* context, Drawing::ColorTable*, const Drawing::ColorTableEventArgs& args);
    static void OnColorRemoving(void* context, Drawing::ColorTable*, const Drawing::ColorTableEventArgs& args);
    static void OnColorArgbChanged(void* context, Drawing::ColorTable*, const Drawing::ColorTableEventArgs& args);

    IEditorApplication& _application;
    IEditorProject* _project;
    Drawing::RefCountedPtr<Drawing::ColorTable> _table;
    Drawing::ColorId* _selection;
    ColorChooserFunction _chooser;
    QTreeWidget* _list = nullptr;
    QLabel* _sysLink = nullptr;
    Drawing::StringBuffer _pendingName;
    bool _subscribed = false;
};

std::unique_ptr<IColorDialog> CreateColorDialog(IEditorApplication& application, IEditorProject* project,
                                                Drawing::ColorId* selection);
