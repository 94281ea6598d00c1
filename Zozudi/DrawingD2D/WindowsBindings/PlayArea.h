#pragma once

#include <cstdint>
#include <ctime>
#include <memory>
#include <utility>
#include <vector>

#include <QImage>
#include <QRegion>

#include "DrawingD2D/IEditorKEPClientPlayWindow.h"
#include "DrawingD2D/IEditorKEPClientProject.h"
#include "DrawingD2D/WindowsBindings/DragPictures.h"
#include "DrawingD2D/WindowsBindings/ElementAreaIndex.h"
#include "DrawingD2D/ZoomableWindow.h"
#include "DrawingLib/DrawContext.h"
#include "DrawingLib/Elements/RootElement.h"
#include "DrawingLib/RefCountedPtr.h"

namespace Drawing {
class Element;
struct GestureArgs;
} // namespace Drawing

namespace Drawing::Windows {

class FloatingFrameList;
class IEditorKEPClientApplication;
class KeyboardInput;

// The window that shows one drawing and, while its project plays, runs it: it draws the element tree, the
// floating frames and the keyboard input over it, answers the play-window operations, and routes the left
// button, the wheel, pan gestures and keys to the elements. While the project does not play only the zoomable
// window's zoom and pan work. The editor's canvas derives from it and supplies the pages and permissions.
//
// Lifetime: reference counted, 1 after construction; the window that creates it holds that reference.
// While it handles an event it holds one more, so a handler may release the last outside reference. The
// project is referenced for the window's lifetime. GUI thread only.
class PlayArea : public ZoomableWindow,
                 public IEditorKEPClientPlayWindow,
                 private RootElement::IAreaListener,
                 private DragPictures::IHost {
public:
    PlayArea(const AppGraphicObjects& graphics, IEditorKEPClientApplication* application,
             IEditorKEPClientProject* project, QWidget* parent = nullptr);
    ~PlayArea() override;
    PlayArea(const PlayArea&) = delete;
    PlayArea& operator=(const PlayArea&) = delete;

    void AddRef() override;
    void Release() override;
    int32_t GetRefCount() const noexcept { return _refCount; }

    // The play-window operations. Those that need the playing state assert it.
    void SetKeyboardInputElement(Element* element, IKeyboardInputElement::TextEnteredCallback callback,
                                 void* context, bool showKeyboard) override;
    Element* GetKeyboardInputElement() const override;
    // The editor an element edits with: KeyboardInput's input type and decimals.
    struct InputKind {
        uint32_t inputType = 0;
        uint32_t decimals = 0;
    };
    static InputKind ChooseInputKind(const Element* element);
    IProject* GetProject() override { return _project; }
    // A message box through the dialog service, titled with the product name; the focus comes back here.
    void ShowMessageBox(const StringBuffer& text) override;
    void OnLinkedKeyDown(uint32_t) override {}
    // Posts a press and a release of the key to the window that has the keyboard focus.
    void SimulateKeyPress(uint32_t virtualKey) override;
    void ShowFloatingFrame(FloatingFrame* frame, RectangularElement* opener, float xOffset, float yOffset,
                           uint32_t animationMs, uint32_t autoCloseSeconds) override;
    void CloseFloatingFrame(FloatingFrame* frame) override;
    void RemoveFloatingFrame(FloatingFrame* frame) override;
    std::vector<FloatingFrame*> GetFloatingFrames() const override;
    // Its floating frames and the on-screen keypad, while playing.
    std::vector<Rect> GetPopUpWindowRects() const override { return _popUpRects; }
    bool IsFloatingFrameShown(FloatingFrame* frame) const override;
    void InvalidateArea(const PointF* points, uint32_t count, float margin) override;
    Rect GetVisibleDrawingRect() override { return ZoomableWindow::GetVisibleDrawingRect(); }
    void SaveScreenshot(const StringBuffer& folder) override;

    // What the editor's canvas changes of the drawing pass.
    bool ShowsHiddenElements() const override { return false; }
    virtual DrawContext GetDrawContext(Element* element);
    bool ClipsContainerChildren() const override { return true; }
    virtual void BeforeDrawElement(Element*) {}
    virtual void AfterDrawElement(Element*) {}

    // The play state; null while the project does not play.
    KeyboardInput* GetKeyboardInput() const noexcept { return _keyboardInput.get(); }
    FloatingFrameList* GetFloatingFrameList() const noexcept { return _floatingFrames.get(); }
    Element* GetCapturedElement() const noexcept { return _capturedElement.Get(); }

    // The text of the box that lists the named channels left unresolved: at most five, then a count.
    static StringBuffer FormatUnresolvedChannels(const std::vector<UnresolvedNamedChannel>& entries);
    // For tests: whether the last repaint of part of the window went through the index, and the children it
    // visited.
    bool LastPaintUsedAreaIndex() const override { return _paintedByIndex; }
    const std::vector<uint32_t>& GetLastPaintedChildren() const override { return _paintedChildren; }
    // For tests: how many elements drew themselves since the window was made, in its paints and its pictures'.
    uint64_t GetElementsDrawn() const { return _elementsDrawn; }
    // For tests: how many children's areas the window measured since it was made, and whether every child of
    // the root it follows is measured.
    uint64_t GetAreasMeasured() const { return _areasMeasuredCount; }
    bool AreAllAreasMeasured() const { return !_areaIndex.IsEmpty() && _areaIndex.GetStaleCount() == 0; }
    // Strokes of a device pixel or less smooth pixels up to a device pixel past their geometry: every area an
    // element repaints and tests is grown by the DIPs of a device pixel.
    float GetSmoothingDips() const;
    // Children measured by one turn of the event loop while the window is left alone.
    static constexpr uint32_t areasMeasuredPerTurn = 2000;
    // The pictures a drag of some of the root's children paints over.
    DragPictures& GetDragPictures() noexcept { return _dragPictures; }
    // The snapshot's path: folder (trailing separators dropped), the mimic file's stem, the UTC time.
    static StringBuffer MakeScreenshotPath(const StringBuffer& folder, const StringBuffer& mimicFile,
                                           std::time_t utcTime);

protected:
    bool event(QEvent* event) override;
    void OnBeforePaint() override;
    void Render() override;
    void OnAfterPaint() override;
    // The window rectangles of what the window paints over the drawing as pop-ups, bottom to top, appended
    // after each paint: the floating frames and the keypad while playing.
    virtual void AddPopUpWindowRects(std::vector<Rect>& rects) const;
    bool OnKeyDown(uint32_t virtualKey, uint32_t flags) override;
    bool OnKeyUp(uint32_t virtualKey, uint32_t flags) override;
    bool OnChar(char16_t unit) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    // Tab belongs to the playing drawing's keyboard focus, not to the widgets' focus chain.
    bool focusNextPrevChild(bool next) override;

    // Input in window DIPs; the gesture at a point of the screen. Each answers whether it was handled.
    virtual bool OnButtonPress(uint32_t button, uint32_t flags, PointF dip);
    virtual bool OnButtonRelease(uint32_t button, PointF dip);
    virtual void OnPointerMove(uint32_t flags, PointF dip);
    virtual bool OnWheel(int32_t delta, PointF dip);
    virtual bool OnGesture(const GestureArgs& gesture, PointF screenPoint);

    // What RenderElement paints of a root's children: all, those the index found in the part repainted, those
    // not set aside (the picture of the rest, without what lies over the children), or what a paint over that
    // picture adds (without the root's own drawing and what lies under the children).
    enum class RootPass { All, Found, Picture, OverPicture };
    void RenderElement(Element* element, RootPass pass = RootPass::All);
    bool IsPlaying() const override { return _project != nullptr && _project->IsPlaying(); }

    // How far, in drawing units and in DIPs, the window draws beyond the areas the children repaint of
    // themselves (the editor's outlines and handles); a repaint finds the children that far from it.
    struct PaintReach {
        float units = 0;
        float dips = 1;
    };
    virtual PaintReach GetPaintReach() const { return {}; }
    // The area a child of the root paints, in drawing coordinates: what it repaints of itself when it changes.
    RectF MeasurePaintedArea(RootElement* root, Element* child) override;
    // Forgets every child's area: after a change the areas of the children do not tell (a theme, a colour
    // table, playing).
    void DropAreaIndex();
    // A child of the root repainted its area (null: the root itself); its area is measured again before the
    // next repaint of part of the window.
    virtual void OnChildAreaInvalidated(Element* child);

    // What a Render sets up before the elements are drawn and clears after; the picture's paint does the same.
    void BeginElementPass() override {}
    void EndElementPass() override {}

private:
    static constexpr ColorId windowBackgroundColor = 1;

    // What the drag's pictures look up and paint through.
    ZoomableWindow& GetWindow() override { return *this; }
    RootElement* GetRootElement() const override { return _project->GetRootElement(); }
    uint32_t GetBackgroundArgb() const override;
    DrawContext GetWindowDrawContext() override { return PlayArea::GetDrawContext(nullptr); }
    ElementAreaIndex& GetAreaIndex() override { return _areaIndex; }
    bool IsAreaStale(uint32_t position) const override
    {
        return position >= _areaIndex.GetCount() || _areaIndex.IsStale(position);
    }
    float GetPaintReachInDrawing(const Matrix3x2& toDrawing) const override;
    void RenderChild(Element* child) override { RenderElement(child); }
    void RenderPictureOf(RootElement* root) override { RenderElement(root, RootPass::Picture); }

    static void OnPlayStarted(void* context, IProject* sender, const NoEventArgument& argument);
    static void OnPlayStopping(void* context, IProject* sender, const NoEventArgument& argument);
    static void OnSelectedThemeChanged(void* context, void* sender, const uint32_t& theme);

    void StartPlayState();
    void StopPlayState();
    void AssertPlaying() const;
    // Presses the floating frames, then the drawing, at a drawing point; keeps what captured the pointer.
    void DispatchPress(PointF dip);
    // Whether the captured element still belongs to a shown drawing.
    bool IsCapturedElementShown() const;
    PointF ToCapturedElement(PointF dip) const;
    bool MoveKeyboardFocus();
    void DrawUnresolvedChannels();
    void OnAreaInvalidated(RootElement& root, const RootElement::AreaInvalidation& area) override;
    void OnAreaRootDestroyed(RootElement& root) override;
    // The index follows the root's children as they enter, leave and move; a child whose list changed further
    // down is measured again.
    void OnChildListChanged(RootElement& root, const RootElement::ChildListChange& change) override;
    // The children of the root to paint in this part of the repaint, by position, ascending; false to paint all.
    bool FindPaintedChildren(RootElement* root);
    // The index holds the root's children in their order; false when it was laid out anew, nothing measured.
    bool KeepAreaIndexOf(RootElement* root);
    // Measures up to most of the stale children's areas; false where the children no longer lie where the index
    // holds them (the index is then laid out anew).
    bool MeasureStaleAreas(RootElement* root, size_t most);
    // The children not yet measured are measured a few at a time while the window is left alone, so that the
    // first repaint of part of a large drawing does not measure them all.
    void MeasureAreasLater();
    void MeasureSomeAreas();
    void FollowRoot(RootElement* root) override;
    float MeasureSmoothingDips() const;

    int32_t _refCount = 1;
    int32_t _eventDepth = 0;
    IEditorKEPClientApplication* _application;
    IEditorKEPClientProject* _project;
    RefCountedPtr<Element> _capturedElement;
    std::unique_ptr<KeyboardInput> _keyboardInput;
    // The pop-ups' window rectangles as of the last paint.
    std::vector<Rect> _popUpRects;
    std::unique_ptr<FloatingFrameList> _floatingFrames;

    ElementAreaIndex _areaIndex;
    // The root whose areas are followed, and whether they were measured while playing.
    RootElement* _followedRoot = nullptr;
    bool _indexedWhilePlaying = false;
    // Whether a turn of the event loop is to measure more.
    bool _areasMeasuredLater = false;
    uint64_t _areasMeasuredCount = 0;
    // While a child's area is measured: what it invalidated.
    bool _measuring = false;
    RectF _measured{};
    bool _measuredFixedPixels = false;
    // The drawing's scale in DIPs per unit when the areas were measured: those that reach device pixels hold
    // at it only.
    float _indexedScale = 0;
    // The DIPs of a device pixel as of the last paint; 0 before the first.
    float _smoothingDips = 0;
    std::vector<uint32_t> _paintedChildren;
    bool _paintedByIndex = false;
    uint64_t _elementsDrawn = 0;

    DragPictures _dragPictures{*this};
};

} // namespace Drawing::Windows
