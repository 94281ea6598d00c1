#pragma once

#include <cstdint>

#include "DrawingLib/Event.h"
#include "PG/PGObjectItem.h"

namespace Drawing {
class CollectionPropertyDescriptor;
class ObjectCollectionPropertyDescriptor;
class ValueCollectionPropertyDescriptor;
} // namespace Drawing

namespace PG {

// The row of a list property: the number of entries and an add button; expanded, one row per entry with a
// remove and an insert button. Every change goes through the descriptor and is one undoable step; the row
// rebuilds itself from the list whenever the owner reports a change of it.
class CollectionItem : public ExpandableItem {
public:
    CollectionItem(ExpandableItem* parent, Drawing::CollectionPropertyDescriptor* descriptor);
    ~CollectionItem() override;

    void DrawValue(QPainter& painter, const Rect& cell, const Rect& insets, const QFont& normalFont,
                   const QFont& boldFont) override;
    Drawing::StringBuffer GetTitle() override;
    Drawing::StringBuffer GetDescription() override;
    Drawing::StringBuffer GetName() override;
    void BuildChildren(std::vector<std::unique_ptr<Item>>& children) override;
    bool CanExpand() override;
    virtual std::unique_ptr<Item> CreateChildItem(Drawing::Object* owner, uint32_t index) = 0;

    // "(empty)", "(one entry)", "(%d entries)", or "(multiple selection)" for several owners.
    Drawing::StringBuffer GetCountText();
    // The index of a child row.
    uint32_t IndexOf(const Item* child) const;
    // The button rectangles of a row: 0 the rightmost, 1 the one left of it.
    Rect GetButtonRect(const Rect& rowRect, int32_t button);
    // The remove and insert buttons of an entry row's value cell.
    void DrawEntryButtons(QPainter& painter, const Rect& cell);

    // Null for several owners.
    Drawing::Object* _object;
    Drawing::CollectionPropertyDescriptor* _pd;

private:
    static void OnOwnerPropertyChanged(void* context, Drawing::Object* sender, const Drawing::EventArgs& args);
};

class ObjectCollectionItem : public CollectionItem {
public:
    ObjectCollectionItem(ExpandableItem* parent, Drawing::ObjectCollectionPropertyDescriptor* descriptor);
    void OnValueClick(int32_t button, const Rect& rowRect, const Rect& zoneRect, int32_t x, int32_t y) override;
    std::unique_ptr<Item> CreateChildItem(Drawing::Object* owner, uint32_t index) override;

    Drawing::ObjectCollectionPropertyDescriptor* GetPD() const;
    // A new entry object chosen by the user (a dialog when several types are offered), or null.
    Drawing::RefCountedPtr<Drawing::Object> ChooseNewObject();
    void AddObject();
    void RemoveObject(uint32_t index);
    void InsertObject(uint32_t index);
};

class ValueCollectionItem : public CollectionItem {
public:
    ValueCollectionItem(ExpandableItem* parent, Drawing::ValueCollectionPropertyDescriptor* descriptor);
    void OnValueClick(int32_t button, const Rect& rowRect, const Rect& zoneRect, int32_t x, int32_t y) override;
    std::unique_ptr<Item> CreateChildItem(Drawing::Object* owner, uint32_t index) override;

    Drawing::ValueCollectionPropertyDescriptor* GetPD() const;
    // The file the user picks, starting from path; false when cancelled.
    bool ChoosePath(Drawing::StringBuffer& path);
    void AddPath();
    void SetPath(uint32_t index);
    void RemovePath(uint32_t index);
    void InsertPath(uint32_t index);
};

// The row of one object of an object list: its own properties below it.
class ObjectCollectionChildItem : public ObjectItem {
public:
    ObjectCollectionChildItem(ObjectCollectionItem* parent, Drawing::Object* entry);
    void DrawValue(QPainter& painter, const Rect& cell, const Rect& insets, const QFont& normalFont,
                   const QFont& boldFont) override;
    void OnValueClick(int32_t button, const Rect& rowRect, const Rect& zoneRect, int32_t x, int32_t y) override;
    Drawing::StringBuffer GetTitle() override { return {}; }
    Drawing::StringBuffer GetDescription() override { return {}; }
    Drawing::StringBuffer GetName() override;
};

// The row of one path of a path list: a click on it picks another file.
class PathCollectionChildItem : public Item {
public:
    explicit PathCollectionChildItem(ValueCollectionItem* parent) : Item(parent) {}
    int32_t HitTest(int32_t x, int32_t y, const Rect& rowRect, int32_t nameLeft, int32_t valueLeft, Rect* zoneRect,
                    CursorKind* cursor) override;
    void DrawValue(QPainter& painter, const Rect& cell, const Rect& insets, const QFont& normalFont,
                   const QFont& boldFont) override;
    void OnValueClick(int32_t button, const Rect& rowRect, const Rect& zoneRect, int32_t x, int32_t y) override;
    Drawing::StringBuffer GetTitle() override { return {}; }
    Drawing::StringBuffer GetDescription() override { return {}; }
    Drawing::StringBuffer GetName() override;
    // The path as shown: "(not set)", or relative to the drawing file when it can be.
    Drawing::StringBuffer GetPathText();
};

} // namespace PG
