/*
 * Runs a single view state on an empty drawing and lets a test check both what the state does to
 * the drawing and what it paints. Install subscribes to the state's completion event and hands the
 * state to the canvas. The pointer and key helpers then call the state directly, so one must be
 * running, and end in Settle, which unsubscribes from a completed state and has the canvas cancel
 * it. Drawn switches the canvas to a recorder for the length of one Draw call; Tooltip and
 * Captions read what that pass collected.
 */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <QTemporaryDir>

#include "DrawingD2D/AppGraphicObjects.h"
#include "DrawingD2D/VirtualKeys.h"
#include "DrawingLib/Elements/ContainerElement.h"
#include "DrawingLib/Elements/Line.h"
#include "DrawingLib/Elements/RootElement.h"
#include "DrawingLib/RefCountedImpl.h"
#include "EditArea.h"
#include "GraphicEditor/EditorProjectTestSupport.h"
#include "GraphicEditor/RecordingHintBar.h"
#include "HintManager.h"
#include "Ribbon/UIFramework.h"
#include "Selection.h"
#include "ViewStates/MouseButtons.h"
#include "ViewStates/ViewState.h"
#include "support/ObjectXml.h"
#include "support/RecordingRenderer.h"
#include "support/AddElement.h"

namespace TestSupport {

// A canvas whose overlays go to a recording renderer while a test draws a state, so the test reads the
// tooltips, captions and guide lines the state drew.
class RecordingEditArea : public EditArea {
public:
    using EditArea::EditArea;

    // The overrides in this class share one rule: while recording is set a call goes to the
    // recorder, otherwise to the real canvas, never to both. Drawing calls that are not overridden
    // here still reach EditArea during a recorded pass.
    void DrawLine(uint32_t color, float x0, float y0, float x1, float y1, float width) override
    {
        recording ? recorder.DrawLine(color, x0, y0, x1, y1, width) : EditArea::DrawLine(color, x0, y0, x1, y1, width);
    }
    void DrawPolyline(uint32_t color, Drawing::LineStyle style, float width, const Drawing::PointF* points,
                      uint32_t count, bool closed, Drawing::CapStyle startCap, float startSize,
                      Drawing::CapStyle endCap, float endSize) override
    {
        if (recording)
            recorder.DrawPolyline(color, style, width, points, count, closed, startCap, startSize, endCap, endSize);
        else
            EditArea::DrawPolyline(color, style, width, points, count, closed, startCap, startSize, endCap, endSize);
    }
    void FillRectangle(uint32_t color, Drawing::LightingStyle lighting, uint8_t intensity, Drawing::FillPattern pattern,
                       uint32_t patternColor, const Drawing::Rect* rect, float cornerRadius) override
    {
        if (recording)
            recorder.FillRectangle(color, lighting, intensity, pattern, patternColor, rect, cornerRadius);
        else
            EditArea::FillRectangle(color, lighting, intensity, pattern, patternColor, rect, cornerRadius);
    }
    void DrawTextLayout(Drawing::ITextLayout* layout, float x, float y, uint32_t color, Drawing::Matrix3x2 transform,
                        const Drawing::Rect* clip, Drawing::HorzAlignment alignment) override
    {
        if (recording) {
            recorder.DrawTextLayout(layout, x, y, color, transform, clip, alignment);
            // Every text layout drawn while recording lands here in drawing order, whatever it is
            // used for.
            captions.push_back(layout->GetText().ToUtf8());
        } else
            EditArea::DrawTextLayout(layout, x, y, color, transform, clip, alignment);
    }
    void StrokeGeometry(const Drawing::PathGeometry& geometry, const Drawing::BrushDescription& brush, float width,
                        Drawing::LineStyle style) override
    {
        recording ? recorder.StrokeGeometry(geometry, brush, width, style)
                  : EditArea::StrokeGeometry(geometry, brush, width, style);
    }
    void DrawToolTip(const char16_t* text, float x, float y, float alpha) override
    {
        if (!recording) {
            EditArea::DrawToolTip(text, x, y, alpha);
            return;
        }
        recorder.DrawToolTip(text, x, y, alpha);
        // Text and point are pushed together, so an index into tooltips fits tooltipPoints as
        // well.
        tooltips.push_back(Drawing::StringBuffer(text).ToUtf8());
        tooltipPoints.push_back({x, y});
    }
    void GetTransform(Drawing::Matrix3x2* transform) override
    {
        // Reading and setting the transform switch target together, so a state that saves, changes
        // and restores it does all three on the same renderer.
        recording ? recorder.GetTransform(transform) : EditArea::GetTransform(transform);
    }
    void SetTransform(const Drawing::Matrix3x2* transform) override
    {
        recording ? recorder.SetTransform(transform) : EditArea::SetTransform(transform);
    }

    RecordingRenderer recorder;
    // Set only for the length of the Draw call in Drawn; at other times the canvas paints as
    // usual.
    bool recording = false;
    // What the last recorded drawing showed: tooltip texts with their positions, caption texts.
    std::vector<std::string> tooltips;
    std::vector<Drawing::PointF> tooltipPoints;
    std::vector<std::string> captions;
};

// A line that accepts free rotation and notes each turn.
class TurnableLine : public Drawing::Line {
public:
    bool CanRotate() const override { return true; }
    void Rotate(float centerX, float centerY, float degrees) override
    {
        // Notes the turn and then really applies it, so a test can check the request and the
        // resulting line. Rotate(100, 50, 45) is noted as "100,50 by 45".
        turns.push_back(Drawing::StringBuffer::Formatted(u"%g,%g by %g", centerX, centerY, degrees).ToUtf8());
        Line::Rotate(centerX, centerY, degrees);
    }
    std::vector<std::string> turns;
};

// A drawing of 800 x 600 in a canvas of the same size at zoom 1, with its history, selection and hint bar.
// The pointer helpers take drawing coordinates and hand the state window DIPs and pixels, as the canvas
// does; after each call a state that completed is destroyed, as the canvas destroys it.
class CanvasStateFixture : public EditorProjectFixture {
protected:
    CanvasStateFixture()
    {
        const Drawing::StringBuffer path = Drawing::StringBuffer::FromUtf8((dir.path() + "/drawing.dorv").toStdString());
        host.library.files[std::u16string(path.View())] =
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<RootElement Width=\"800\" Height=\"600\">\r\n"
            "</RootElement>\r\n";
        // ASSERT macros return from the function and cannot be used in a constructor, so a failed
        // load is recorded as a failure while the set-up goes on.
        EXPECT_TRUE(project->Load(path, nullptr, 0));
        area = new RecordingEditArea(Graphics(), nullptr, QRect(0, 0, 800, 600), host, nullptr, project.Get(), nullptr,
                                     history.Get(), selection.Get(), hints.Get(), &ribbon, nullptr, nullptr);
        // Read whenever the canvas asks, so a test can set modifiers before or after it installs a
        // state.
        area->SetModifierKeySource([this] { return modifiers; });
        // With zoom 1 and the origin at 0, 0 a drawing point keeps its numbers on the canvas, so
        // tests can expect overlay positions in drawing coordinates.
        area->SetZoomAndOrigin(false, 1, 0, 0);
        // The canvas's own start-up hints.
        hints->log.clear();
        hints->texts.clear();
    }
    ~CanvasStateFixture() override
    {
        // The canvas goes first, while the selection, hints and ribbon it points to still exist.
        // Unsubscribing afterwards makes sure that no subscription keeps a pointer to this fixture
        // once it is gone.
        area->Release();
        Unsubscribe();
    }

    static const Drawing::Windows::AppGraphicObjects& Graphics()
    {
        static const Drawing::Windows::AppGraphicObjects graphics;
        return graphics;
    }

    ViewStateContext Context() { return {&host, area, history.Get()}; }
    Drawing::IContainer* Root() { return project->GetRootElement()->AsContainer(); }
    ViewState* State() { return area->GetViewState(); }
    bool Running() { return State() != nullptr; }

    // Installs the state as a creation command does, with the modifiers held now.
    void Install(std::unique_ptr<ViewState> state)
    {
        // Cleared first, so the list tells only about the state being installed.
        completions.clear();
        // The former state's source stays subscribed until the new state is in place. If the
        // former state completes while it is being replaced, OnCompleted leaves that out, because
        // _subscribed already names the new source.
        const void* before = _subscribed;
        // Taken before the move below, which leaves state empty. Subscribing before SetViewState
        // also catches a completion that happens during the installation itself.
        _subscribed = state->GetEventSource();
        Drawing::SubscribeEvent<ViewStateCompletedEvent>(_subscribed, &OnCompleted, this);
        area->SetViewState(std::move(state));
        if (before != nullptr)
            Drawing::UnsubscribeEvent<ViewStateCompletedEvent>(before, &OnCompleted, this);
        // A state can be gone again by the time SetViewState returns; its completion is then
        // already noted and the subscription has no further use.
        if (State() == nullptr)
            Unsubscribe();
    }

    template <typename T>
    Drawing::RefCountedPtr<T> Add(Drawing::IContainer* container, Drawing::Rect bounds)
    {
        return TestSupport::AddElement<T>(container, bounds);
    }

    void Down(float x, float y) { Pointer(x, y, [&](ViewState* s, Drawing::PixelPoint p, Drawing::PointF w) {
        s->MouseDown(LeftMouseButton, p.x, p.y, w.x, w.y, modifiers); }); }
    void Up(float x, float y) { Pointer(x, y, [&](ViewState* s, Drawing::PixelPoint p, Drawing::PointF w) {
        s->MouseUp(LeftMouseButton, p.x, p.y, w.x, w.y, modifiers); }); }
    // Passes no key flags even when modifiers is set; the canvas's modifier source still reports
    // the held keys.
    void Move(float x, float y) { Pointer(x, y, [&](ViewState* s, Drawing::PixelPoint p, Drawing::PointF w) {
        s->MouseMove(p.x, p.y, w.x, w.y, 0); }); }
    // Down settles before Up runs, and Up calls the state without a null check, so the state must
    // outlive the press.
    void Click(float x, float y)
    {
        Down(x, y);
        Up(x, y);
    }
    void DoubleClick(float x, float y)
    {
        // The state gets a whole click before the double click, so the click's own effect comes
        // first, and the state must still be running after it.
        Click(x, y);
        const Drawing::PointF w = area->DrawingToScreen(x, y);
        const Drawing::PixelPoint p = area->DipsToPixels(w.x, w.y);
        State()->DblClick(modifiers, p.x, p.y);
        Settle();
    }
    bool KeyDown(uint32_t key)
    {
        // Kept in a local because Settle may destroy the state before the answer is returned. The
        // key goes straight to the state, past the canvas's key entry points.
        bool handled = false;
        State()->KeyDown(key, modifiers, handled);
        Settle();
        return handled;
    }
    bool KeyUp(uint32_t key)
    {
        bool handled = false;
        State()->KeyUp(key, modifiers, handled);
        Settle();
        return handled;
    }

    // What the state draws, as the recording renderer logs it.
    std::vector<std::string> Drawn()
    {
        // This result is dropped on purpose: it empties the log, so that the return value holds
        // the calls of this pass alone.
        area->recorder.TakeCalls();
        area->tooltips.clear();
        area->tooltipPoints.clear();
        area->captions.clear();
        area->recording = true;
        // Only the state is asked to draw, not the canvas, so the log holds nothing of the
        // drawing's elements unless the state paints them itself.
        State()->Draw();
        area->recording = false;
        return area->recorder.TakeCalls();
    }
    // The text of the one tooltip the state draws now; empty when it draws none.
    std::string Tooltip()
    {
        // Called for its side effect of filling tooltips afresh. More than one tooltip fails the
        // test, and the first is still returned.
        Drawn();
        EXPECT_LE(area->tooltips.size(), 1u);
        return area->tooltips.empty() ? std::string() : area->tooltips.front();
    }
    // The captions of the target highlight the state draws now.
    std::vector<std::string> Captions()
    {
        Drawn();
        return area->captions;
    }
    // Looks for part anywhere inside a call, so a test can give just the beginning of a call and
    // leave out coordinates that are awkward to write. An empty list gives false.
    static bool Contains(const std::vector<std::string>& calls, const std::string& part)
    {
        return std::any_of(calls.begin(), calls.end(),
                           [&](const std::string& call) { return call.find(part) != std::string::npos; });
    }

    std::string Snapshot() { return WriteObjectDocument(project->GetRootElement()); }
    // Names come newest first, and the actions stay undone: after the call the history has nothing
    // left to undo. Checks on the finished drawing therefore belong before it.
    std::vector<std::string> UndoNames()
    {
        std::vector<std::string> names;
        while (history->CanUndo()) {
            names.push_back(history->Last()->GetDisplayName().ToUtf8());
            history->Undo();
        }
        return names;
    }

    QTemporaryDir dir;
    Drawing::RefCountedPtr<ISelection> selection = CreateSelection();
    Platform::Ribbon::RecordingUIFramework ribbon;
    Drawing::RefCountedPtr<RecordingHintBar> hints = Drawing::MakeRefCounted<RecordingHintBar>();
    uint32_t modifiers = 0;
    // Holds the reference from new, which the destructor releases by hand.
    RecordingEditArea* area = nullptr;
    // The cancelled flag of each completion of the installed state.
    std::vector<bool> completions;

private:
    template <typename Call>
    void Pointer(float x, float y, Call call)
    {
        const Drawing::PointF w = area->DrawingToScreen(x, y);
        // The state is called with pixels and DIPs of the same point.
        call(State(), area->DipsToPixels(w.x, w.y), w);
        Settle();
    }
    // The canvas destroys a state that is no longer pending after every call into it.
    void Settle()
    {
        if (State() == nullptr || State()->IsPending())
            return;
        // Unsubscribing comes before the cancel, so that the clean-up cannot add a second entry to
        // completions.
        Unsubscribe();
        area->CancelViewState();
    }
    void Unsubscribe()
    {
        if (_subscribed != nullptr)
            Drawing::UnsubscribeEvent<ViewStateCompletedEvent>(_subscribed, &OnCompleted, this);
        // Null marks that nothing is subscribed, which makes a repeated call harmless, as when the
        // destructor runs after Settle.
        _subscribed = nullptr;
    }
    // Static because the event takes a plain function and a context pointer; the context is the
    // fixture that subscribed.
    static void OnCompleted(void* context, ViewState* state, const bool& cancelled)
    {
        auto* fixture = static_cast<CanvasStateFixture*>(context);
        // Lets through only the state installed last; Install relies on this while two sources are
        // subscribed.
        if (state->GetEventSource() == fixture->_subscribed)
            fixture->completions.push_back(cancelled);
    }

    // Event source of the installed state, used as the key for subscribing and for comparing, and
    // not dereferenced here.
    const void* _subscribed = nullptr;
};

} // namespace TestSupport
