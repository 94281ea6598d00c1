#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_set>
#include <utility>
#include <vector>

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRegion>

#include "DrawingLib/DrawContext.h"
#include "DrawingLib/Matrix3x2.h"
#include "DrawingLib/PointF.h"
#include "DrawingLib/RefCountedPtr.h"
#include "DrawingLib/WindowCoordinates.h"

namespace Drawing {
class Element;
class IContainer;
class RootElement;
} // namespace Drawing

namespace Drawing::Windows {

class ElementAreaIndex;
class ZoomableWindow;

// The pictures a drag of some of the root's children (a few of many) paints over, owned by the play window.
//
// The picture of the rest saves painting the drawing that stays at each step: the background, the root's own
// drawing and every other child in their order. A paint then copies the picture and paints over it only the
// children set aside and what lies over the children; where a child not set aside lies above one set aside that
// it overlaps, that part is painted anew as a whole (TakeMisses). The picture is painted at the start of a paint
// (Paint) and dropped by any change that it might not show: a repaint asked by another child or the root, the
// index of areas dropped (theme, colours, playing, order), another zoom, scroll or size. Only for drawings large
// enough to keep the index; an empty list ends it.
//
// While a drag lasts, a second picture, the sprite, holds the children set aside themselves, painted once in
// their order over transparency at the back buffer's pixel ratio: before the second paint over the picture, or
// with the picture where most children are set aside. While they all have moved by the same distance since, a
// paint copies the picture of the rest, then the sprite at their offset in whole window pixels (where those are
// whole device pixels), instead of painting them and what lies over them:
// during the drag they show above every other child, and the end of the drag repaints the window as it is.
// Children that reached beyond the window when the sprite was painted are painted over it. A repaint of a child
// set aside that is not the drag's move paints the sprite again.
//
// The window calls it at a few points: before the paint (OnBeforePaint, then Paint when due), before the
// element pass (BeginRender), where the root's children are painted (PaintRootChildren) and after a child
// repaints (OnChildRepainted). GUI thread only.
class DragPictures {
public:
    // What the pictures look up of the window they paint for, and the element pass they paint through. The
    // window owns the pictures and outlives them.
    class IHost {
    public:
        // The window painted for: its renderer, back buffer, size, drawing transform and dirty region.
        virtual ZoomableWindow& GetWindow() = 0;
        // Null while the project shows no drawing.
        virtual RootElement* GetRootElement() const = 0;
        virtual uint32_t GetBackgroundArgb() const = 0;
        virtual bool IsPlaying() const = 0;
        // The window's own draw context (the flash phases), without what the editor changes of it.
        virtual DrawContext GetWindowDrawContext() = 0;
        virtual bool ShowsHiddenElements() const = 0;
        virtual bool ClipsContainerChildren() const = 0;

        // The index of the root's children's areas: following the root's repaints, the index, whether a child's
        // area is to be measured again before the next repaint of part of the window, and what the last paint
        // visited through it (false: all). How far the window draws beyond those areas, in drawing units, under
        // the inverse of the drawing transform.
        virtual void FollowRoot(RootElement* root) = 0;
        virtual ElementAreaIndex& GetAreaIndex() = 0;
        virtual bool IsAreaStale(uint32_t position) const = 0;
        virtual bool LastPaintUsedAreaIndex() const = 0;
        virtual const std::vector<uint32_t>& GetLastPaintedChildren() const = 0;
        virtual float GetPaintReachInDrawing(const Matrix3x2& toDrawing) const = 0;
        // The area a child of the root paints, in drawing coordinates.
        virtual RectF MeasurePaintedArea(RootElement* root, Element* child) = 0;

        // The element pass, between BeginDraw and EndDrawPart of the window's renderer: a child with all it
        // holds, and the root without its children set aside and what lies over its children.
        virtual void BeginElementPass() = 0;
        virtual void EndElementPass() = 0;
        virtual void RenderChild(Element* child) = 0;
        virtual void RenderPictureOf(RootElement* root) = 0;

    protected:
        ~IHost() = default;
    };

    explicit DragPictures(IHost& host) : _host(host) {}
    DragPictures(const DragPictures&) = delete;
    DragPictures& operator=(const DragPictures&) = delete;

    // The children of the root the pictures set aside; an empty list ends the drag.
    void SetAside(const std::vector<Element*>& children);
    void Drop();
    // Off, a drag's steps paint the children set aside in their order at every step.
    void SetPreview(bool on);
    // While on, the children set aside repaint because they move, all by the same distance (a drag step).
    void SetMoving(bool moving) { _moving = moving; }
    // Not painting over the pictures for a while: a part painted again as a whole, or a test's paint to compare
    // with; the pictures stay.
    void SetSuspended(bool suspended) { _suspended = suspended; }

    // Before the paint: a sprite painted in other flash phases is dropped, to be painted again before it, where a
    // child set aside flashes.
    void OnBeforePaint();
    // Whether a picture is to be painted before this paint, and painting it.
    bool IsDue() const;
    void Paint();
    // Before the element pass of a Render: whether it paints over the picture (which the window copies first).
    bool BeginRender(RootElement* root);
    const QImage& GetPicture() const { return _picture; }
    // The root's children in a pass over the picture (the sprite, those set aside that it paints, and what lies
    // over the children) or into it (the children not set aside).
    void PaintRootChildren(IContainer* container, bool overPicture);
    // A child of the root repainted (null: the root itself).
    void OnChildRepainted(Element* child);

    // In a Render that shows the sprite, given the children set aside in their order: whether each may show
    // anything in the window, its marks included; null otherwise.
    const std::vector<bool>* GetSetAsideShown(const std::vector<RefCountedPtr<Element>>& children);
    // The part of the last Render that the picture could not serve, in window DIPs; emptied.
    QRegion TakeMisses() { return std::exchange(_misses, QRegion()); }

    // For tests: whether a picture of the children not set aside is kept, how many paints copied one, and how
    // many were painted; whether a sprite is kept, how many paints showed it and how many were painted.
    bool HasPicture() const { return _state != State::None; }
    uint32_t GetPaintsOverPicture() const { return _paintsOverPicture; }
    uint32_t GetPicturesPainted() const { return _picturesPainted; }
    bool HasSprite() const { return _state == State::Sprite; }
    uint32_t GetPaintsFromSprite() const { return _paintsFromSprite; }
    uint32_t GetSpritesPainted() const { return _spritesPainted; }

private:
    // What is kept, from the drag's first paint on.
    enum class State {
        None,
        // The picture of the rest; no paint went over it yet.
        Picture,
        // A paint went over the picture: the sprite is painted before the next paint.
        SpriteDue,
        // Tried, the sprite cannot serve this view (a root that clips or hides, a turned view).
        SpriteRefused,
        Sprite,
    };
    struct FlashPhases {
        bool slow = false;
        bool fast = false;
        friend bool operator==(const FlashPhases&, const FlashPhases&) = default;
    };
    // The window pixels a child set aside reached when the sprite was painted (none where it paints nothing).
    struct SpriteReach {
        QRect pixels;
        bool unbounded = false;
    };

    bool IsSetAside(const Element* child);
    // A child not set aside repainted only how it looks: where it lies is painted into the picture again before
    // the next paint. False where its area does not tell.
    bool MarkPictureStale(Element* child);
    void RepaintStalePicture();
    // Paints the background and the root without the children set aside into the picture, within the part.
    void PaintPicture(QImage& picture, RootElement* root, const QRegion& part, uint32_t background);
    // Whether this Render paints over the picture; finds the parts it could not serve.
    bool ServesFromPicture(RootElement* root);
    void PaintSprite(RootElement* root);
    void DropSprite();
    // Whether this Render shows the children set aside from the sprite; which of them it paints over it.
    bool ShowsSprite(IContainer* container, const Matrix3x2& drawing);
    FlashPhases CurrentPhases() const;
    // Whether the phases turned since the sprite was painted and a child set aside shows them; otherwise the
    // sprite takes the phases of now.
    bool SpriteShowsOtherPhase();

    IHost& _host;
    State _state = State::None;
    bool _preview = true;
    bool _moving = false;
    bool _suspended = false;
    uint32_t _paintsOverPicture = 0;
    uint32_t _picturesPainted = 0;
    uint32_t _paintsFromSprite = 0;
    uint32_t _spritesPainted = 0;

    std::unordered_set<const Element*> _setAside;
    // The same in the order given, and where the last one repainted lies in it: a drag step repaints the children
    // it moves in that order, each a few times running, and a look-up in a set of tens of thousands misses the
    // cache.
    std::vector<const Element*> _setAsideOrder;
    size_t _setAsideRepainted = 0;

    QImage _picture;
    // What the picture was painted with.
    Matrix3x2 _pictureTransform;
    RootElement* _pictureRoot = nullptr;
    std::vector<Element*> _pictureChildren;
    // The positions of the children to paint into it again, and while that is done, those that reach there.
    std::vector<uint32_t> _pictureStale;
    const std::vector<uint32_t>* _picturePart = nullptr;
    uint32_t _pictureBackground = 0;
    // The positions of the children set aside, ascending, and whether they all lie above every other child.
    std::vector<uint32_t> _setAsidePositions;
    bool _setAsideOnTop = false;
    // The children set aside that this Render paints, and where it could not serve.
    std::vector<uint32_t> _paintedOverPicture;
    QRegion _misses;

    QImage _sprite;
    // Where each child set aside was when the sprite was painted, in the order of _setAsidePositions; the flash
    // phases it shows.
    std::vector<PointF> _spriteLocations;
    FlashPhases _spritePhases;
    // In the order of _setAsidePositions; those it leaves out, by that order.
    std::vector<SpriteReach> _spriteReaches;
    std::vector<uint32_t> _spriteLeftOut;
    // A paint showed the sprite since the children were set aside: the end of the drag repaints the window.
    bool _spriteShownSinceSetAside = false;
    // In this Render: whether it shows the sprite, from how far, and whether each child set aside may show
    // anything in the window.
    bool _spriteShownNow = false;
    QPoint _spriteOffset;
    std::vector<bool> _setAsideShown;
};

} // namespace Drawing::Windows
