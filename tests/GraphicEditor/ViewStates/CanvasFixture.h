/*
 * Loads a drawing from XML text into a project, puts a canvas over it and drives the running view
 * state with scripted pointer and key input. Open has to run first, because it makes the canvas
 * that the state, pointer and key helpers use. Pointer helpers share one path: it converts drawing
 * coordinates to DIPs and pixels, calls the state directly, then cancels a state that is no longer
 * pending. Keys go through the canvas instead. The canvas works on the same history, selection and
 * hint bar that the test can read.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <QTemporaryDir>

#include "DrawingD2D/AppGraphicObjects.h"
#include "DrawingD2D/D2DTextLayout.h"
#include "DrawingLib/Elements/RootElement.h"
#include "DrawingLib/RefCountedImpl.h"
#include "EditArea.h"
#include "GraphicEditor/EditorProjectTestSupport.h"
#include "GraphicEditor/RecordingHintBar.h"
#include "HintManager.h"
#include "Selection.h"
#include "support/ObjectXml.h"
#include "ViewStates/MouseButtons.h"
#include "ViewStates/ViewState.h"
#include "support/AddElement.h"

namespace TestSupport {

// A loaded drawing on a canvas of its own, with a selection, a hint log and scripted dialogs. Pointer input
// goes straight to the running state, in drawing coordinates; keys go through the canvas's key entry points.
class CanvasFixture : public EditorProjectFixture {
protected:
    // Both arguments are pasted in as they are, without escaping, so the caller passes well-formed
    // attributes and elements.
    static std::string DrawingOf(const std::string& rootAttributes, const std::string& children = "")
    {
        return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<RootElement " + rootAttributes + ">\r\n" + children +
               "</RootElement>\r\n";
    }

    // "x,y" of the element's location.
    static std::string Place(const Drawing::Element* element)
    {
        const Drawing::PointF p = element->GetLocation();
        // %g drops trailing zeros, so a location of 20 and 12.5 gives "20,12.5".
        return Drawing::StringBuffer::Formatted(u"%g,%g", p.x, p.y).ToUtf8();
    }

    // Texts measured with the real font code, for states whose areas follow the text's extent.
    void UseRealTextLayouts()
    {
        host.textLayouts = [](const char16_t* text, int32_t length, const Drawing::Font& font, float maxWidth,
                              bool multiLine) {
            return Drawing::RefCountedPtr<Drawing::ITextLayout>(
                Drawing::Windows::CreateD2DTextLayout(text, length, font, maxWidth, multiLine));
        };
    }

    void Open(const std::string& drawing, int width = 800, int height = 600)
    {
        // The path lies in the temporary directory, but the text goes into the host's file map
        // under that path and is not written to disk here.
        path = Drawing::StringBuffer::FromUtf8((dir.path() + "/drawing.dorv").toStdString());
        host.library.files[std::u16string(path.View())] = drawing;
        // ASSERT_TRUE returns from Open only: after a failed load no new canvas is made and the
        // test body goes on.
        ASSERT_TRUE(project->Load(path, nullptr, 0));
        // The holder takes over the reference that new gives. A second Open replaces the holder,
        // which releases the former canvas.
        area = std::make_unique<AreaHolder>(new EditArea(Graphics(), nullptr, QRect(0, 0, width, height), host,
                                                         nullptr, project.Get(), nullptr, history.Get(),
                                                         selection.Get(), hints.Get(), nullptr, nullptr, nullptr));
        // The canvas reads modifiers through this callback at the time it asks, so a test can
        // change the held keys after Open.
        Area().SetModifierKeySource([this] { return modifiers; });
    }

    EditArea& Area() { return *area->area; }
    Drawing::RootElement* Root() { return project->GetRootElement(); }
    Drawing::IContainer* RootContainer() { return Root()->AsContainer(); }
    ViewStateContext Context() { return {&host, &Area(), history.Get()}; }
    ViewState* State() { return Area().GetViewState(); }
    // The whole drawing as the object writer writes it.
    std::string Snapshot() { return WriteObjectDocument(Root()); }
    // Reads the entry that Open filled, so it gives the loaded text until something is written
    // under the same path.
    const std::string& SavedFile() { return host.library.files[std::u16string(path.View())]; }

    template <typename T>
    Drawing::RefCountedPtr<T> Add(Drawing::IContainer* container, Drawing::Rect bounds)
    {
        return TestSupport::AddElement<T>(container, bounds);
    }

    // The pointer at a drawing point, as the canvas hands it to its state; a state that completed is gone
    // afterwards, as the canvas's completion check leaves it.
    void Press(float x, float y, uint32_t flags = 0) { Pointer(x, y, [&](ViewState* s, int px, int py, Drawing::PointF d) { s->MouseDown(LeftMouseButton, px, py, d.x, d.y, flags); }); }
    void Release(float x, float y, uint32_t flags = 0) { Pointer(x, y, [&](ViewState* s, int px, int py, Drawing::PointF d) { s->MouseUp(LeftMouseButton, px, py, d.x, d.y, flags); }); }
    void MoveTo(float x, float y, uint32_t keyFlags = 0) { Pointer(x, y, [&](ViewState* s, int px, int py, Drawing::PointF d) { s->MouseMove(px, py, d.x, d.y, keyFlags); }); }
    // Release asserts that a state is running, so a state that already ends on the press, with
    // none following it, fails the test here.
    void Click(float x, float y)
    {
        Press(x, y);
        Release(x, y);
    }

    // No completion check follows the key helpers; they return the canvas's answer and leave it to
    // the canvas what happens to the state.
    bool KeyDown(uint32_t virtualKey, uint32_t flags = 0) { return Area().OnKeyDownCommand(virtualKey, flags); }
    bool KeyUp(uint32_t virtualKey, uint32_t flags = 0) { return Area().OnKeyUpCommand(virtualKey, flags); }
    void Type(const std::u16string& text)
    {
        // Sends one UTF-16 unit per call, so a character outside the basic plane arrives as two
        // surrogate halves.
        for (char16_t unit : text)
            Area().OnCharCommand(unit, 0);
    }

    // The names of the applied actions, oldest first.
    std::vector<std::string> AppliedActions()
    {
        std::vector<std::string> names;
        // The names are read by really undoing: with A and then B applied, B is read first, A goes
        // in front of it, and the result is {A, B}. The count lets the loop below redo just as
        // many actions, so the drawing ends as it was and actions already undone before the call
        // stay undone.
        uint32_t undone = 0;
        while (history->CanUndo()) {
            names.insert(names.begin(), history->Last()->GetDisplayName().ToUtf8());
            history->Undo();
            ++undone;
        }
        while (undone-- > 0)
            history->Redo();
        return names;
    }

    QTemporaryDir dir;
    Drawing::StringBuffer path;
    Drawing::RefCountedPtr<ISelection> selection = CreateSelection();
    Drawing::RefCountedPtr<RecordingHintBar> hints = Drawing::MakeRefCounted<RecordingHintBar>();
    uint32_t modifiers = 0;

private:
    // One graphics object serves every test in the process; it is made on first use.
    static const Drawing::Windows::AppGraphicObjects& Graphics()
    {
        static const Drawing::Windows::AppGraphicObjects graphics;
        return graphics;
    }

    template <typename F>
    void Pointer(float x, float y, F call)
    {
        ViewState* state = State();
        ASSERT_NE(state, nullptr);
        // The state takes the position twice, in DIPs and in pixels, so the pixels are derived
        // from the DIPs and both name the same point.
        const Drawing::PointF d = Area().DrawingToScreen(x, y);
        const Drawing::PixelPoint p = Area().DipsToPixels(d.x, d.y);
        call(state, p.x, p.y, d);
        // The state is fetched again because the call may have replaced or removed the one held in
        // the local pointer.
        if (State() != nullptr && !State()->IsPending())
            Area().CancelViewState();
    }

    // Owns one reference to the canvas. The canvas is reference counted, so the unique_ptr deletes
    // this holder, whose destructor calls Release, and not the canvas itself.
    struct AreaHolder {
        explicit AreaHolder(EditArea* made) : area(made) {}
        ~AreaHolder() { area->Release(); }
        EditArea* area;
    };
    // Declared after the selection and the hints, so it is destroyed before them and before the
    // base class's members; the canvas was given raw pointers to these.
    std::unique_ptr<AreaHolder> area;
};

} // namespace TestSupport
