/*
 * Gives the property grid tests a grid to work on and the means to use it as a person would. Show
 * puts objects into the grid, making one first if needed; Row and its relatives find a row by its
 * name; PressValue opens the editor of a row, and Type enters a text there and commits it with
 * Return. Presses go straight to the grid's area handlers in pixel coordinates, which is why the
 * font and the window size are fixed.
 */
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "DrawingD2D/QtTestApplication.h"
#include "PG/PGGroupItem.h"
#include "PG/PGRootItem.h"
#include "PG/PGValueItem.h"
#include "PG/PropertyGrid.h"
#include "PGTestObjects.h"
#include "UndoRedo.h"
#include "support/ScriptedDialogs.h"

namespace PGTest {

using Drawing::addRef;
using Drawing::Object;
using TestSupport::EnsureQtApplication;

inline std::string Utf8(const Drawing::StringBuffer& text)
{
    return text.ToUtf8();
}

// A grid in a window of its own, with the application font pinned so that the text height is 15 pixels.
class PropertyGridTest : public ::testing::Test {
protected:
    PropertyGridTest()
    {
        // Fonts and widgets need a running Qt application, so this comes before all else.
        EnsureQtApplication();
        _savedFont = QApplication::font();
        QFont font(QStringLiteral("DejaVu Sans"));
        for (int size = 8; size < 30; ++size) {
            font.setPixelSize(size);
            // Tries pixel sizes from 8 up and stops at the first whose line height is 15; with no
            // match, 29 stays set.
            if (QFontMetrics(font).height() == 15)
                break;
        }
        QApplication::setFont(font);
        host = std::make_unique<QWidget>();
        host->resize(400, 900);
    }
    ~PropertyGridTest() override
    {
        // The grid goes while its parent widget still exists. The font belongs to the whole
        // application, so it is put back for the tests that follow.
        grid.Reset();
        host.reset();
        QApplication::setFont(_savedFont);
    }

    // Without a history the grid gets null, while the history member still exists and can be
    // checked for staying empty.
    void MakeGrid(bool withHistory = true)
    {
        grid = PG::CreatePropertyGrid(nullptr, nullptr, withHistory ? history.Get() : nullptr, QRect(0, 0, 400, 900),
                                      host.get(), nullptr, dialogs);
    }

    void Show(std::vector<Drawing::RefCountedPtr<Object>> objects)
    {
        // The grid made here has a history; a test that wants none calls MakeGrid(false) first.
        if (grid == nullptr)
            MakeGrid();
        grid->SetObjects(objects);
    }

    // The names of the rows shown, depth first, groups included.
    std::vector<std::string> RowNames(PG::ExpandableItem* parent = nullptr)
    {
        std::vector<std::string> names;
        if (parent == nullptr)
            parent = grid->GetRootItem();
        for (auto& child : parent->_childItems) {
            names.push_back(Utf8(child->GetName()));
            if (auto* expandable = dynamic_cast<PG::ExpandableItem*>(child.get()); expandable != nullptr && expandable->_expanded)
                for (auto& name : RowNames(expandable))
                    names.push_back(name);
        }
        return names;
    }
    std::vector<std::string> TopRowNames()
    {
        std::vector<std::string> names;
        for (auto& child : grid->GetRootItem()->_childItems)
            names.push_back(Utf8(child->GetName()));
        return names;
    }

    // Searches depth first and returns the first match. Rows under a closed parent are not
    // searched, so null can also mean that a group is closed.
    PG::Item* Row(const std::string& name, PG::ExpandableItem* parent = nullptr)
    {
        if (parent == nullptr)
            parent = grid->GetRootItem();
        for (auto& child : parent->_childItems) {
            if (Utf8(child->GetName()) == name)
                return child.get();
            if (auto* expandable = dynamic_cast<PG::ExpandableItem*>(child.get()); expandable != nullptr && expandable->_expanded)
                if (PG::Item* found = Row(name, expandable))
                    return found;
        }
        return nullptr;
    }
    template <typename T>
    T* RowAs(const std::string& name)
    {
        return dynamic_cast<T*>(Row(name));
    }

    int32_t RowTop(PG::Item* item)
    {
        int32_t top = -1;
        int32_t level = 0;
        EXPECT_TRUE(grid->FindRowTop(item, top, level));
        return top;
    }
    // A press on the row's value cell, left of the binding button.
    void PressValue(const std::string& name, int32_t button = Drawing::Windows::LeftMouseButton)
    {
        PG::Item* item = Row(name);
        ASSERT_NE(item, nullptr) << name;
        grid->OnAreaPress(button, grid->GetValueColumnLeft() + 5, RowTop(item) + 2);
    }
    // Null when no editor is open, and also when the open one is of another kind.
    QLineEdit* Edit() { return qobject_cast<QLineEdit*>(grid->GetInplace()); }
    QComboBox* Combo() { return qobject_cast<QComboBox*>(grid->GetInplace()); }
    void Key(QWidget* widget, int key)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        // The event is delivered at once, so its effects can be checked on return.
        QApplication::sendEvent(widget, &press);
    }
    void Type(const QString& text)
    {
        if (Edit() == nullptr) {
            ADD_FAILURE() << "no editor";
            return;
        }
        // Replaces the whole text of the editor; nothing is appended to the old value.
        Edit()->setText(text);
        Key(Edit(), Qt::Key_Return);
    }

    TestSupport::ScriptedDialogs scripted;
    PG::DialogFactories dialogs;
    Drawing::RefCountedPtr<UndoRedoActionList> history = CreateUndoRedoActionList();
    std::unique_ptr<QWidget> host;
    Drawing::RefCountedPtr<PG::PropertyGrid> grid;

private:
    QFont _savedFont;
};

// Takes a reference of its own to each object, so the callers keep theirs.
inline std::vector<Drawing::RefCountedPtr<Drawing::Object>> Objects(std::initializer_list<Drawing::Object*> list)
{
    std::vector<Drawing::RefCountedPtr<Object>> out;
    for (Drawing::Object* object : list)
        out.emplace_back(object, addRef);
    return out;
}


} // namespace PGTest
