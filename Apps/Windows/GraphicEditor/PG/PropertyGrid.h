#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QSize>
#include <QStringList>
#include <QTimer>

#include "DrawingLib/RefCountedImpl.h"
#include "DrawingLib/RefCountedPtr.h"
#include "PG/IPropertyGrid.h"
#include "PG/IPropertyGridServices.h"
#include "PG/PGDialogs.h"
#include "PG/PGItem.h"

class IActionList;
class IEditorApplication;
class UndoRedoActionList;
class IEditorProject;
class QComboBox;
class QLineEdit;
class QPainter;
class QRect;
class QWidget;

namespace Drawing {
struct EventArgs;
}
namespace Drawing::Windows {
class IEditorKEPClientApplication;
}

namespace PG {

class ExpandableItem;
class GridArea;
class GridWindow;
class InplaceEdit;
class RootItem;

// The editor's owner-drawn two-column control for the properties of one or more objects: a read-only box
// naming the object type, the rows (names left, values right) grouped under category headings, and a pane
// describing the selected row. Sizes are device pixels from the horizontal DPI and the application font.
// Every change it makes is recorded in the undo history when it was given one. GUI thread only.
// The lines of a description in a pane of the given size: wrapped at words, and the last line that fits ends
// in an ellipsis when more text follows.
QStringList WrapWithEndEllipsis(const QString& text, const QFont& font, const QSize& size);

class PropertyGrid : public Drawing::RefCountedImpl<IPropertyGrid>, public IPropertyGridServices {
public:
    PropertyGrid(Drawing::Windows::IEditorKEPClientApplication* application, IEditorProject* project,
                 IActionList* actionList, const QRect& rect, QWidget* parent, QWidget* ownerWindow,
                 DialogFactories dialogs);

    QWidget* GetHWnd() override;
    bool Commit() override { return CommitEdit(); }
    void SetReadOnly(bool readOnly) override;
    void SetObjects(std::vector<Drawing::RefCountedPtr<Drawing::Object>> objects) override;
    void SetObject(Drawing::Object* object) override;
    bool IsReadOnly() override { return _readOnly; }
    std::vector<Drawing::RefCountedPtr<Drawing::Object>> GetObjects() override;
    void ExpandAll() override;
    void SetNameColumnWidth(float width) override;
    void CancelEdit() override;
    const void* GetEventSource() override { return static_cast<IPropertyGrid*>(this); }

    // True when nothing was to be committed or the commit succeeded.
    bool CommitEdit();
    // Opens the in-place editor for the selected row laid out in rowRect.
    void BeginEdit(const Rect& rowRect);
    void LoadEditorValue();
    // Tells, until the user hides it, that channel-number rows take channel names too.
    void ShowChannelNamesNotice();

    // Services of the rows (IPropertyGridServices).
    int32_t GetRowHeight() const override { return _rowHeight; }
    int32_t GetGlyphMargin() const override { return _glyphMargin; }
    int32_t GetBindTextWidth() const override { return _bindTextWidth; }
    int32_t GetBindPadding() const override { return _bindPadding; }
    int32_t GetAreaWidth() const override { return _gridAreaClientRect.right; }
    Item* GetSelectedItem() const override { return _selectedItem; }
    void SetSelectedItem(Item* item) override;
    Item* GetHotItem() const override { return _hotItem; }
    void SetHotItem(Item* item) override { _hotItem = item; }
    uint64_t GetBindingFactsGeneration() const override { return _bindingFactsGeneration; }
    void AdvanceBindingFactsGeneration() override { ++_bindingFactsGeneration; }
    void RefreshLayout() override;
    void ScheduleRefresh() override;
    HeldChanges* GetHeldChanges() override { return _refreshBatches > 0 ? &_heldChanges : nullptr; }
    void DrawGlyphButton(QPainter& painter, const Rect& cell, bool centered, char16_t glyph,
                         const QColor& color) override;
    QColor GetSysColor(SysColor color) const override;
    const DialogFactories& GetDialogs() const noexcept override { return _dialogs; }
    void ShowMessage(const Drawing::StringBuffer& text) override;

    // Layout, for the rows and for tests.
    int32_t GetNameCellLeft(int32_t level) const;
    int32_t GetValueColumnLeft() const { return _margin + _nameColumnWidth; }
    RootItem* GetRootItem() const noexcept { return _rootItem.get(); }
    QWidget* GetArea() const;
    QWidget* GetInplace() const;
    // The top of a shown row in area coordinates and its level; false when the row is not shown.
    bool FindRowTop(const Item* item, int32_t& top, int32_t& level) const;
    // The row under the point and its rectangle, or null.
    Item* HitTestRow(int32_t x, int32_t y, Rect& rowRect, int32_t& level) const;

    // Input of the grid area, in its client coordinates; button 1 left, 2 right.
    void OnAreaPress(int32_t button, int32_t x, int32_t y);
    void OnAreaRelease();
    void OnAreaMove(int32_t x, int32_t y);
    void OnAreaLeave();
    void OnAreaWheel(int32_t delta);
    void OnAreaKey(int key);
    void OnAreaScroll(int32_t position);
    CursorKind GetCursorAt(int32_t x, int32_t y) const;
    void OnComboActivated();

    // Painting, called by the windows.
    void PaintGrid(QPainter& painter);
    void PaintArea(QPainter& painter);
    void Layout();
    void OnAreaResized(int32_t width, int32_t height);
    void OnWindowDestroyed();

    // For tests.
    int32_t GetDpiX() const noexcept { return _dpiX; }
    // In device pixels.
    int32_t GetNameColumnPixels() const noexcept { return _nameColumnWidth; }
    int32_t GetScrollPos() const noexcept { return _scrollPos; }
    const Rect& GetDescriptionRect() const noexcept { return _descriptionRect; }
    const Drawing::StringBuffer& GetEmptyText() const noexcept { return _emptyText; }
    const QFont& GetFont() const noexcept { return _font; }
    const QFont& GetBoldFont() const noexcept { return _boldFont; }
    QTimer& GetRefreshTimer() noexcept { return _refreshTimer; }

private:
    ~PropertyGrid() override;
    void BeginRefreshBatch() override;
    void EndRefreshBatch() override;

    Drawing::Windows::IEditorKEPClientApplication* _application;
    IEditorProject* _project;
    Drawing::RefCountedPtr<IActionList> _actionList;
    DialogFactories _dialogs;
    int32_t _dpiX = 96;
    QFont _font;
    QFont _boldFont;
    QFont _glyphFont;
    QPointer<GridWindow> _hwnd;
    QPointer<QLineEdit> _topEditor;
    QPointer<GridArea> _hwndArea;
    QPointer<QWidget> _inplace;
    std::unique_ptr<RootItem> _rootItem;
    Item* _selectedItem = nullptr;
    Item* _hotItem = nullptr;
    bool _readOnly = false;
    QWidget* _ownerWindow;
    int32_t _descriptionHeight = 150;
    QTimer _refreshTimer;
    // Open refresh batches, and what the rows noted within them.
    int32_t _refreshBatches = 0;
    HeldChanges _heldChanges;
    int32_t _scrollPos = 0;
    bool _dragging = false;
    int32_t _margin = 0;
    int32_t _nameColumnWidth = 0;
    int32_t _editLeftMargin = 0;
    int32_t _editRightMargin = 0;
    Rect _clientRect;
    int32_t _textPadTop = 0;
    int32_t _textPadBottom = 1;
    int32_t _glyphMargin = 0;
    int32_t _rowHeight = 0;
    // Bumped before each layout and paint and on each change of a shown object: what rows have learnt
    // about their objects' bindings holds until it changes, so that a pass over the rows asks each object
    // once instead of once per row.
    uint64_t _bindingFactsGeneration = 1;
    // While SetObjects builds and lays out the tree of objects that do not change meanwhile, its layouts do not
    // bump the generation: each expansion lays the grid out again, and each layout would ask every object anew.
    // A change of a shown object still bumps it.
    bool _bindingFactsHeld = false;
    int32_t _areaBottom = 0;
    int32_t _bindTextWidth = 0;
    int32_t _bindPadding = 0;
    Rect _gridAreaClientRect;
    Rect _bandRect;
    Rect _descriptionRect;
    // The text the area shows without rows.
    Drawing::StringBuffer _emptyText;

    void DeleteTree();
    int32_t TotalHeight(const ExpandableItem* item) const;
    void DrawChildren(QPainter& painter, ExpandableItem* parent, int32_t& y, int32_t level, bool focused);
    void DrawRow(QPainter& painter, ExpandableItem* parent, Item* item, int32_t& y, int32_t level, bool focused);
    void DrawGroup(QPainter& painter, Item* item, int32_t& y, int32_t level);
    void SetScrollPos(int32_t position);
    void RepaintBoth();
    void CommitAndMove(int key);
    void OnMissingPropertyClick(Item* item);
    void OpenBindDialog(Item* item);
    void SubscribeEditedObjects(bool subscribe);
    static void OnEditedPropertyChanged(void* context, Drawing::Object* sender, const Drawing::EventArgs& args);

    friend class InplaceEdit;
    std::vector<Drawing::RefCountedPtr<Drawing::Object>> _editedObjects;
};

// The grid of a properties pane or a dialog: the rectangle is in the parent's client coordinates; the owner
// window owns the dialogs the grid shows (the grid's own window when null); no undo history means edits are
// applied without being recorded.
Drawing::RefCountedPtr<PropertyGrid> CreatePropertyGrid(Drawing::Windows::IEditorKEPClientApplication* application,
                                                        IEditorProject* project, IActionList* actionList,
                                                        const QRect& rect, QWidget* parent, QWidget* ownerWindow,
                                                        DialogFactories dialogs = {});

// The grid of a project window's properties pane, made the way the project window asks for it.
Drawing::RefCountedPtr<IPropertyGrid> CreateProjectPropertyGrid(IEditorApplication& application, IEditorProject* project,
                                                                UndoRedoActionList* actionList, const QRect& rect,
                                                                QWidget* parent, QWidget* owner);

} // namespace PG
