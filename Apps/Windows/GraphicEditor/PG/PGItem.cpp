/*
 * Holds the behaviour that rows share and the factory that picks a row class for a property. The
 * defaults take height and read-only state from the grid, which a row reaches by climbing its
 * parents to the root. CreateItem tests a descriptor from the most specific kind to the most
 * general, and the rows that build children call it for each property they show.
 */
#include "PG/PGItem.h"

#include <QFontMetrics>

#include "DrawingLib/Assert.h"
#include "DrawingLib/PropertyDescriptors/ColorPDTraits.h"
#include "DrawingLib/PropertyDescriptors/ObjectCollectionPropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/ObjectPropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/PathPDTraits.h"
#include "DrawingLib/PropertyDescriptors/TypedValueCollectionPropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/TypedValuePropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/ValueCollectionPropertyDescriptor.h"
#include "DrawingLib/Bindings/IPropertyCollectionObject.h"
#include "DrawingLib/Elements/ShownTextCut.h"
#include "DrawingLib/PropertyDescriptors/ChannelNumberPDTraits.h"
#include "DrawingLib/PropertyDescriptors/TypedObjectPropertyDescriptor.h"
#include "DrawingLib/Symbols/ISymbol.h"
#include "DrawingLib/Variables/IVariable.h"
#include "PG/PGChannelNumberItem.h"
#include "PG/PGCollectionItem.h"
#include "PG/PGColorItem.h"
#include "PG/PGPathItem.h"
#include "PG/PGPropertyCollectionChildItem.h"
#include "PG/PGPropertyCollectionItem.h"
#include "PG/PGRootItem.h"
#include "PG/PGSymbolItem.h"
#include "PG/PGVariableItem.h"
#include "PG/IPropertyGridServices.h"

DRAWING_ASSERT_SOURCE(u"PG\\PGItem");

namespace PG {

QString ElideToRow(const QFontMetrics& metrics, const Drawing::StringBuffer& text, int width)
{
    // The text is cut before Qt sees it, with the font's line height standing in for the font
    // size; elidedText then does the exact fit.
    const Drawing::StringBuffer shown = Drawing::ShownTextCut::Shown(
        text, {.fontSize = static_cast<float>(metrics.height()), .width = static_cast<float>(width)});
    return metrics.elidedText(QString::fromUtf16(shown.GetText(), shown.GetLength()), Qt::ElideRight, width);
}

// The zones are half open and meet without a gap. With nameLeft 20 and valueLeft 100, x = 19 is
// the expander, 20 to 99 the name and 100 the value. A point outside the row returns ZoneNone and
// leaves zoneRect and cursor unwritten.
int32_t Item::HitTest(int32_t x, int32_t y, const Rect& rowRect, int32_t nameLeft, int32_t valueLeft,
                      Rect* zoneRect, CursorKind* cursor)
{
    if (!rowRect.Contains(x, y))
        return ZoneNone;
    int32_t zone;
    Rect zr;
    if (x < nameLeft) {
        zone = ZoneExpander;
        zr = {rowRect.left, rowRect.top, nameLeft, rowRect.bottom};
    } else if (x >= valueLeft) {
        zone = ZoneValue;
        zr = {valueLeft, rowRect.top, rowRect.right, rowRect.bottom};
    } else {
        zone = ZoneName;
        zr = {nameLeft, rowRect.top, valueLeft, rowRect.bottom};
    }
    if (cursor != nullptr)
        *cursor = CursorKind::Arrow;
    if (zoneRect != nullptr)
        *zoneRect = zr;
    return zone;
}

int32_t Item::GetHeight()
{
    return GetGrid()->GetRowHeight();
}

void Item::OnValueClick(int32_t, const Rect&, const Rect&, int32_t, int32_t) {}

void Item::Delete()
{
    // A row that answers true from CanDelete has to override this.
    DRAWING_ASSERT(false, u"false");
}

bool Item::IsReadOnly()
{
    return GetGrid()->IsReadOnly();
}

RootItem* Item::GetRoot()
{
    // The climb starts at the row itself, so a root row returns itself.
    Item* item = this;
    while (item->AsRootItem() == nullptr) {
        DRAWING_ASSERT(item->_parentItem != nullptr, u"item->_parentItem != nullptr");
        if (item->_parentItem == nullptr)
            return nullptr;
        item = item->_parentItem;
    }
    return item->AsRootItem();
}

IPropertyGridServices* Item::GetGrid()
{
    // Needs a chain of parents that ends in a root row; a row cut off from its root must not call
    // this.
    return GetRoot()->_propertyGrid;
}

std::unique_ptr<Item> CreateItem(ExpandableItem* parent, Drawing::PropertyDescriptor* descriptor)
{
    using namespace Drawing;
    // The kind tests come before the parent test: a colour under any nested object is a colour row.
    if (auto* color = dynamic_cast<TypedValuePropertyDescriptor<ColorPDTraits>*>(descriptor))
        return std::make_unique<ColorItem>(parent, color);
    // The typed tests stand before the AsValuePD and AsObjectPD ones, so that a descriptor passing
    // both gets the more specific row.
    if (auto* path = dynamic_cast<TypedValuePropertyDescriptor<PathPDTraits>*>(descriptor))
        return std::make_unique<PathItem>(parent, path);
    if (auto* channel = dynamic_cast<TypedValuePropertyDescriptor<ChannelNumberPDTraits>*>(descriptor))
        return std::make_unique<ChannelNumberItem>(parent, channel);
    if (auto* symbol = dynamic_cast<TypedObjectPropertyDescriptor<ISymbol>*>(descriptor))
        return std::make_unique<SymbolItem>(parent, symbol);
    if (auto* variable = dynamic_cast<TypedObjectPropertyDescriptor<IVariable>*>(descriptor))
        return std::make_unique<VariableItem>(parent, variable);
    if (auto* collection = dynamic_cast<TypedObjectPropertyDescriptor<IPropertyCollectionObject>*>(descriptor))
        return std::make_unique<PropertyCollectionItem>(parent, collection);
    // Every value of a property collection is one of its entries.
    if (ValuePropertyDescriptor* entry = descriptor->AsValuePD();
        entry != nullptr && dynamic_cast<PropertyCollectionItem*>(parent) != nullptr)
        return std::make_unique<PropertyCollectionChildItem>(parent, entry);
    // Reached by a value that has no row class of its own and whose parent is not a property
    // collection.
    if (ValuePropertyDescriptor* value = descriptor->AsValuePD())
        return std::make_unique<ValueItem>(parent, value);
    // ObjectItemFromPD casts its parent to GroupOrObjectItem to find the owner objects, so an
    // object property may only be placed under a group or object row.
    if (ObjectPropertyDescriptor* object = descriptor->AsObjectPD())
        return std::make_unique<ObjectItemFromPD>(parent, object);
    if (ObjectCollectionPropertyDescriptor* objects = descriptor->AsObjectCollectionPD())
        return std::make_unique<ObjectCollectionItem>(parent, objects);
    if (ValueCollectionPropertyDescriptor* values = descriptor->AsValueCollectionPD())
        return std::make_unique<ValueCollectionItem>(parent, values);
    DRAWING_ASSERT(false, u"Not implemented.");
    // The group and object rows test for null and leave the property out.
    return nullptr;
}

} // namespace PG
