#pragma once

#include <cstdint>
#include <ctime>
#include <memory>
#include <unordered_set>
#include <utility>
#include <vector>

#include <QImage>
#include <QRegion>

#include "DrawingD2D/IEditorKEPClientPlayWindow.h"
#include "DrawingD2D/IEditorKEPClientProject.h"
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
class PlayArea : public ZoomableWindow, public IEditorKEPClientPlayWindow, private RootElement::IAreaListener {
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
    bool IsFloatingFrameShown(FloatingFrame* frame) const override;
    void InvalidateArea(const PointF* points, uint32_t count, float margin) override;
    Rect GetVisibleDrawingRect() override { return ZoomableWindow::GetVisibleDrawingRect(); }
    void SaveScreenshot(const StringBuffer& folder) override;

    // What the editor's canvas changes of the drawing pass.
    virtual bool ShowsHiddenElements() const { return false; }
    virtual DrawContext GetDrawContext(Element* element);
    virtual bool ClipsContainerChildren() const { return true; }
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
    bool LastPaintUsedAreaIndex() const { return _paintedByIndex; }
    const std::vector<uint32_t>& GetLastPaintedChildren() const { return _paintedChildren; }
    // For tests: whether a picture of the children not set aside is kept, how many paints copied one, and how
    // many were painted.
    bool HasSetAsidePicture() const { return _pictureKept; }
    uint32_t GetPaintsOverPicture() const { return _paintsOverPicture; }
    uint32_t GetPicturesPainted() const { return _picturesPainted; }
    // For tests: whether a picture of the dragged children themselves is kept, and how many paints showed it;
    // off, a drag's steps paint the dragged children in their order at every step.
    bool HasSetAsideSprite() const { return _spriteKept; }
    uint32_t GetPaintsFromSprite() const { return _paintsFromSprite; }
    void SetDragPreview(bool on);
    // Not painting over the pictures for a while: a part painted again as a whole, or a test's paint to compare
    // with; the pictures stay.
    void SuspendSetAsidePicture(bool suspended) { _pictureSuspended = suspended; }
    // The snapshot's path: folder (trailing separators dropped), the mimic file's stem, the UTC time.
    static StringBuffer MakeScreenshotPath(const StringBuffer& folder, const StringBuffer& mimicFile,
                                           std::time_t utcTime);

protected:
    bool event(QEvent* event) override;
    void OnBeforePaint() override;
    void Render() override;
    void OnAfterPaint() override;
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

    void RenderElement(Element* element);
    bool IsPlaying() const { return _project != nullptr && _project->IsPlaying(); }

    // A repaint of part of a drawing with at least so many children at its root visits only the children whose
    // areas meet the part, found through an index of their areas.
    static constexpr uint32_t indexedChildrenMinimum = 256;
    // How far, in drawing units and in DIPs, the window draws beyond the areas the children repaint of
    // themselves (the editor's outlines and handles); a repaint finds the children that far from it.
    struct PaintReach {
        float units = 0;
        float dips = 1;
    };
    virtual PaintReach GetPaintReach() const { return {}; }
    // The area a child of the root paints, in drawing coordinates: what it repaints of itself when it changes.
    virtual RectF MeasurePaintedArea(RootElement* root, Element* child);
    // Forgets every child's area: after a change the areas of the children do not tell (a theme, a colour
    // table, playing).
    void DropAreaIndex();
    // A child of the root repainted its area (null: the root itself); its area is measured again before the
    // next repaint of part of the window.
    virtual void OnChildAreaInvalidated(Element* child);

    // While some children of the root move over a drawing that stays (a drag of a few of many), a picture of
    // the rest saves painting it at each step: the background, the root's own drawing and every other child in
    // their order. A paint then copies the picture and paints over it only the children set aside and what
    // lies over the children; where a child not set aside lies above one set aside that it overlaps, that
    // part is painted anew as a whole (TakePictureMisses). The picture is painted at the start of a paint
    // (PaintSetAsidePicture) and dropped by any change that it might not show: a repaint asked by another
    // child or the root, the index of areas dropped (theme, colours, playing, order), another zoom, scroll or
    // size. Only for drawings large enough to keep the index; an empty list ends it.
    void SetAsideChildren(const std::vector<Element*>& children);
    void DropSetAsidePicture();
    bool NeedsSetAsidePicture() const;
    void PaintSetAsidePicture();
    //
    // While a drag lasts, a second picture, the sprite, holds the children set aside themselves, painted once
    // in their order over transparency: before the second paint over the picture, or with the picture where
    // most children are set aside. While they all have moved by the same distance since, a paint copies the
    // picture of the rest, then the sprite at their offset in whole pixels, instead of painting them and what
    // lies over them: during the drag they show above every other child, and the end of the drag repaints the
    // window as it is. Children that reached beyond the window when the sprite was painted are painted over
    // it. A repaint of a child set aside that is not the drag's move paints the sprite again.
    // While on, the children set aside repaint because they move, all by the same distance (a drag step).
    void SetSetAsideMoving(bool moving) { _setAsideMoving = moving; }
    // In a Render that shows the sprite, given the children set aside in their order: whether each may show
    // anything in the window, its marks included; null otherwise.
    const std::vector<bool>* GetSetAsideShown(const std::vector<RefCountedPtr<Element>>& children);
    // The part of the last Render that the picture could not serve, in window DIPs; emptied.
    QRegion TakePictureMisses() { return std::exchange(_pictureMisses, QRegion()); }
    // What a Render sets up before the elements are drawn and clears after; the picture's paint does the same.
    virtual void BeginElementPass() {}
    virtual void EndElementPass() {}

private:
    bool IsSetAside(const Element* child);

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
    // The children of the root to paint in this part of the repaint, by position, ascending; false to paint all.
    bool FindPaintedChildren(RootElement* root);
    void FollowRoot(RootElement* root);
    // Whether this Render paints over the picture; finds the parts it could not serve.
    bool PaintsOverPicture(RootElement* root);
    void PaintSetAsideSprite(RootElement* root);
    void DropSetAsideSprite();
    // Whether this Render shows the children set aside from the sprite; which of them it paints over it.
    bool ShowsSprite(IContainer* container, const Matrix3x2& drawing);
    // Whether the sprite was painted in the flash phases the window shows now.
    bool SpriteShowsCurrentPhases();

    int32_t _refCount = 1;
    int32_t _eventDepth = 0;
    IEditorKEPClientApplication* _application;
    IEditorKEPClientProject* _project;
    RefCountedPtr<Element> _capturedElement;
    std::unique_ptr<KeyboardInput> _keyboardInput;
    std::unique_ptr<FloatingFrameList> _floatingFrames;

    ElementAreaIndex _areaIndex;
    // The root whose areas are followed, and whether they were measured while playing.
    RootElement* _followedRoot = nullptr;
    bool _indexedWhilePlaying = false;
    std::vector<uint32_t> _staleAreas;
    std::vector<bool> _staleFlags;
    // While a child's area is measured: what it invalidated.
    bool _measuring = false;
    RectF _measured{};
    std::vector<uint32_t> _paintedChildren;
    bool _paintedByIndex = false;
    RootElement* _paintedRoot = nullptr;

    // What RenderElement paints of the root: all of it, what lies under the children set aside (the picture),
    // or the children set aside and what lies over the children.
    enum class RootPass { All, Picture, OverPicture };
    RootPass _rootPass = RootPass::All;
    std::unordered_set<const Element*> _setAside;
    // The same in the order given, and where the last one repainted lies in it: a drag step repaints the children
    // it moves in that order, each a few times running, and a look-up in a set of tens of thousands misses the
    // cache.
    std::vector<const Element*> _setAsideOrder;
    size_t _setAsideRepainted = 0;
    QImage _picture;
    bool _pictureKept = false;
    bool _pictureSuspended = false;
    uint32_t _paintsOverPicture = 0;
    uint32_t _picturesPainted = 0;
    // What the picture was painted with.
    Matrix3x2 _pictureTransform;
    RootElement* _pictureRoot = nullptr;
    std::vector<Element*> _pictureChildren;
    uint32_t _pictureBackground = 0;
    // The positions of the children set aside, ascending, and whether they all lie above every other child.
    std::vector<uint32_t> _setAsidePositions;
    bool _setAsideOnTop = false;
    // The children set aside that this Render paints, and where it could not serve.
    std::vector<uint32_t> _paintedOverPictureChildren;
    QRegion _pictureMisses;

    bool _dragPreview = true;
    bool _setAsideMoving = false;
    QImage _sprite;
    bool _spriteKept = false;
    // Painted, or found impossible, since the children set aside last changed otherwise than by moving.
    bool _spriteTried = false;
    // A paint went over the picture since it was painted: the next paint paints the sprite first.
    bool _spriteWanted = false;
    // A paint showed it since the children were set aside: the end of the drag repaints the window.
    bool _spriteShown = false;
    uint32_t _paintsFromSprite = 0;
    // Where each child set aside was when it was painted, in the order of _setAsidePositions; the flash
    // phases it shows.
    std::vector<PointF> _spriteLocations;
    bool _spriteFlashPhase = false;
    bool _spriteFastFlashPhase = false;
    // The window pixels each child set aside reached when it was painted (none where it paints nothing), in
    // the order of _setAsidePositions; those it leaves out, by that order.
    struct SpriteReach {
        QRect pixels;
        bool unbounded = false;
    };
    std::vector<SpriteReach> _spriteReaches;
    std::vector<uint32_t> _spriteLeftOut;
    // In this Render: whether each may show anything in the window.
    std::vector<bool> _setAsideShown;
    // This Render shows it, from how far.
    bool _spriteShownNow = false;
    QPoint _spriteOffset;
};

} // namespace Drawing::Windows
