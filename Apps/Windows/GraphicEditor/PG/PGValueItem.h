#pragma once

#include <string_view>
#include <vector>

#include "DrawingLib/Object.h"
#include "DrawingLib/RefCountedPtr.h"
#include "PG/PGItem.h"

class QColor;

namespace Drawing {
class Object;
class ValuePropertyDescriptor;
} // namespace Drawing

namespace PG {

class ObjectItem;

// The row of one value property of its owner's objects: the value as text, a "Bind" button and the binding
// on a second line, reset on the Delete key, and the commit of a typed text as one undoable action.
class ValueItem : public Item {
public:
    ValueItem(ExpandableItem* parent, Drawing::ValuePropertyDescriptor* descriptor);

    int32_t HitTest(int32_t x, int32_t y, const Rect& rowRect, int32_t nameLeft, int32_t valueLeft, Rect* zoneRect,
                    CursorKind* cursor) override;
    int32_t GetHeight() override;
    void DrawValue(QPainter& painter, const Rect& cell, const Rect& insets, const QFont& normalFont,
                   const QFont& boldFont) override;
    Drawing::StringBuffer GetTitle() override;
    Drawing::StringBuffer GetDescription() override;
    Drawing::StringBuffer GetName() override;
    bool CanDelete() override;
    // Resets every object to the default, as one undoable action.
    void Delete() override;
    bool IsReadOnly() override;

    virtual bool CanBind();
    // Sets the text on every object; false with the message in errorText when one refuses it, every object
    // then left as it was and nothing recorded.
    virtual bool CommitText(const Drawing::StringBuffer& text, Drawing::StringBuffer& errorText);
    virtual void DrawValueText(QPainter& painter, const Rect& cell, const Rect& textRect, bool selected, bool hot,
                               const QFont& normalFont, const QFont& boldFont);
    virtual Rect GetBindButtonRect(const Rect& cell);

    ObjectItem* GetOwner();
    // The owner's objects and, in the same order, the descriptor through which each is read and written.
    const std::vector<Drawing::RefCountedPtr<Drawing::Object>>& GetObjects();
    Drawing::ValuePropertyDescriptor* GetDescriptor(size_t index) const { return _descriptors[index]; }
    bool IsBound();
    bool IsMissingProperty() const;
    // The text the value cell shows ("..." where the objects differ; masked for a secret) and whether it is
    // drawn bold (some object without a default or off it).
    Drawing::StringBuffer GetShownText(bool& bold);
    // Whether every object's value text is exactly this text.
    bool AllValuesAre(std::u16string_view text);

    Drawing::ValuePropertyDescriptor* _pd;

protected:
    bool AnyNonDefault();
    // A walk over the objects reads one value of each, and tens of thousands of selected elements lie far apart
    // in memory: at each index the walk asks for the object some places ahead to be fetched meanwhile.
    static void FetchAhead(const std::vector<Drawing::RefCountedPtr<Drawing::Object>>& objects, size_t index);
    // The value row's hit test with the hand over the value of a row that opens a dialog.
    int32_t HitTestDialogValue(int32_t x, int32_t y, const Rect& rowRect, int32_t nameLeft, int32_t valueLeft,
                               Rect* zoneRect, CursorKind* cursor);

    // One per owner object: objects of one class may carry different descriptors of a property (a frame's
    // exported ones), so each is mapped per object.
    std::vector<Drawing::ValuePropertyDescriptor*> _descriptors;
};

// The text shown for a secret value.
inline constexpr char16_t SecretMask[] = u"********";

} // namespace PG
