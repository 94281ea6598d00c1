#pragma once

#include <cstdint>
#include <memory>

#include <QRect>
#include <QString>

#include "DrawingD2D/MouseButtons.h"
#include "DrawingLib/StringBuffer.h"

class QFont;
class QFontMetrics;
class QPainter;

namespace Drawing {
class PropertyDescriptor;
}

namespace PG {

class ExpandableItem;
class IPropertyGridServices;
class RootItem;

// A value on one row, ended in an ellipsis where it runs past the width: of a long value only what a row can
// show is measured, so that a text of any length costs a row's width.
QString ElideToRow(const QFontMetrics& metrics, const Drawing::StringBuffer& text, int width);

// A rectangle in device pixels with the right and bottom edges outside it, as the grid's layout counts.
struct Rect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    bool Contains(int32_t x, int32_t y) const noexcept { return x >= left && x < right && y >= top && y < bottom; }
    int32_t Width() const noexcept { return right - left; }
    int32_t Height() const noexcept { return bottom - top; }
    // The rectangle with the edges of the insets added to its own.
    Rect Inset(const Rect& insets) const noexcept
    {
        return {left + insets.left, top + insets.top, right + insets.right, bottom + insets.bottom};
    }
    QRect ToQRect() const noexcept { return QRect(left, top, right - left, bottom - top); }
};

// The parts of a row that a point can be on.
enum HitZone : int32_t {
    ZoneNone = 0,
    ZoneExpander = 1,
    ZoneName = 2,
    ZoneValue = 3,
    ZoneBinding = 4,
    ZoneButton1 = 5,
    ZoneButton2 = 6,
};

enum class CursorKind { Arrow, Hand, SizeWE };

inline QString ToQString(const Drawing::StringBuffer& text)
{
    return QString::fromUtf16(text.GetText(), text.GetLength());
}
inline Drawing::StringBuffer FromQString(const QString& text)
{
    return Drawing::StringBuffer(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<uint32_t>(text.size()));
}
// The file-name part of a stored path: what follows the last separator.
inline Drawing::StringBuffer FileNamePart(const Drawing::StringBuffer& path)
{
    const std::u16string_view view = path.View();
    const size_t slash = view.find_last_of(u"\\/");
    return Drawing::StringBuffer(slash == std::u16string_view::npos ? view : view.substr(slash + 1));
}

// One row of the property grid. A row is owned by its parent; the root is owned by the grid. Every row reaches
// the grid and the context of its edits (application, project, undo history, owner window) through its root.
class Item {
public:
    explicit Item(Item* parent) : _parentItem(parent) {}
    virtual ~Item() = default;
    Item(const Item&) = delete;
    Item& operator=(const Item&) = delete;

    // The zone under (x, y) in a row laid out in rowRect; zoneRect and cursor are written when given.
    virtual int32_t HitTest(int32_t x, int32_t y, const Rect& rowRect, int32_t nameLeft, int32_t valueLeft,
                            Rect* zoneRect, CursorKind* cursor);
    virtual int32_t GetHeight();
    // The text rectangle is the value cell with the insets added to its edges.
    virtual void DrawValue(QPainter& painter, const Rect& cell, const Rect& insets, const QFont& normalFont,
                           const QFont& boldFont) = 0;
    // A press on ZoneValue, ZoneButton1 or ZoneButton2 while the grid is not read-only; button the window
    // layer's LeftMouseButton or RightMouseButton.
    virtual void OnValueClick(int32_t button, const Rect& rowRect, const Rect& zoneRect, int32_t x, int32_t y);
    virtual Drawing::StringBuffer GetTitle() = 0;
    virtual Drawing::StringBuffer GetDescription() = 0;
    virtual Drawing::StringBuffer GetName() = 0;
    virtual bool CanDelete() { return false; }
    // Called only when CanDelete answered true.
    virtual void Delete();
    virtual bool IsReadOnly();

    // The root itself, or null: every notice a row takes climbs to the root, and a cast per row costs.
    virtual RootItem* AsRootItem() { return nullptr; }
    RootItem* GetRoot();
    IPropertyGridServices* GetGrid();
    Item* GetParentItem() const noexcept { return _parentItem; }

    Item* _parentItem;
};

// The row the grid makes for a property of the objects of its parent; null (after reporting) for a kind of
// descriptor the grid cannot show.
std::unique_ptr<Item> CreateItem(ExpandableItem* parent, Drawing::PropertyDescriptor* descriptor);

} // namespace PG
