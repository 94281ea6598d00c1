#include "DrawingD2D/WindowsBindings/DragPictures.h"

#include <algorithm>
#include <cmath>

#include <QPainter>

#include "DrawingD2D/WindowsBindings/ElementAreaIndex.h"
#include "DrawingD2D/ZoomableWindow.h"
#include "DrawingLib/Elements/DrawingHelpers.h"
#include "DrawingLib/Elements/IContainer.h"
#include "DrawingLib/Elements/RootElement.h"

namespace Drawing::Windows {

namespace {

// The whole window pixels a drawing area covers under the drawing's transform, with one more all round for the
// smoothing; left, top, right and bottom, unbounded.
struct PixelBox {
    double left, top, right, bottom;
};
PixelBox PixelsAround(const RectF& area, const Matrix3x2& drawing)
{
    PointF corners[4] = {{area.left, area.top}, {area.right, area.top}, {area.right, area.bottom},
                         {area.left, area.bottom}};
    Matrix3x2::TransformPoints(drawing, corners, 4);
    const Rect b = BoundingBox(corners, 4);
    return {std::floor(double(b.x)) - 1, std::floor(double(b.y)) - 1, std::ceil(double(b.x) + b.width) + 1,
            std::ceil(double(b.y) + b.height) + 1};
}

} // namespace


void DragPictures::SetAside(const std::vector<Element*>& children)
{
    // What the sprite showed above the rest is painted in its order again.
    if (std::exchange(_spriteShownSinceSetAside, false))
        _host.GetWindow().InvalidateRect(nullptr);
    Drop();
    _setAside.clear();
    _setAside.insert(children.begin(), children.end());
    _setAsideOrder.assign(children.begin(), children.end());
    _setAsideRepainted = _setAsideOrder.empty() ? 0 : _setAsideOrder.size() - 1;
}

bool DragPictures::IsSetAside(const Element* child)
{
    if (_setAsideOrder.empty())
        return false;
    if (_setAsideOrder[_setAsideRepainted] == child)
        return true;
    const size_t next = _setAsideRepainted + 1 < _setAsideOrder.size() ? _setAsideRepainted + 1 : 0;
    if (_setAsideOrder[next] == child) {
        _setAsideRepainted = next;
        return true;
    }
    return _setAside.count(child) != 0;
}

void DragPictures::Drop()
{
    DropSprite();
    _pictureStale.clear();
    _picture = QImage();
    _pictureChildren.clear();
    _state = State::None;
}

void DragPictures::DropSprite()
{
    _sprite = QImage();
    _spriteLocations.clear();
    _spriteReaches.clear();
    _spriteLeftOut.clear();
    // Tried once, it is tried again before the next paint.
    if (_state == State::Sprite || _state == State::SpriteRefused)
        _state = State::SpriteDue;
}

void DragPictures::SetPreview(bool on)
{
    _preview = on;
    Drop();
}

void DragPictures::OnChildRepainted(Element* child)
{
    if (_state == State::None)
        return;
    if (child == nullptr)
        Drop();
    else if (!IsSetAside(child)) {
        // A child that only looks otherwise (a flash tick) is painted again into the picture where it lies.
        if (!RootElement::IsRepaintingAppearance() || !MarkPictureStale(child))
            Drop();
    } else if (!_moving && (_state == State::Sprite || _state == State::SpriteRefused))
        DropSprite();
}

bool DragPictures::MarkPictureStale(Element* child)
{
    ElementAreaIndex& areas = _host.GetAreaIndex();
    const int32_t position = areas.FindPosition(child);
    if (position >= 0 && std::find(_pictureStale.begin(), _pictureStale.end(), uint32_t(position)) != _pictureStale.end())
        return true;
    // Its area unknown or about to be measured again, where it lies does not tell.
    if (position < 0 || _host.IsAreaStale(uint32_t(position)) ||
        size_t(position) >= _pictureChildren.size() || _pictureChildren[size_t(position)] != child)
        return false;
    constexpr size_t mostStale = 64;
    if (_pictureStale.size() >= mostStale)
        return false;
    _pictureStale.push_back(uint32_t(position));
    return true;
}

void DragPictures::RepaintStalePicture()
{
    ZoomableWindow& window = _host.GetWindow();
    if (_pictureStale.empty())
        return;
    const std::vector<uint32_t> stale = std::exchange(_pictureStale, {});
    if (_state == State::None)
        return;
    RootElement* root = _host.GetRootElement();
    const Matrix3x2 drawing = window.GetDrawingTransform();
    Matrix3x2 toDrawing = drawing;
    ElementAreaIndex& areas = _host.GetAreaIndex();
    IContainer* container = root != nullptr ? root->AsContainer() : nullptr;
    // What the picture does not show as it was painted is dropped by the paint (ServesFromPicture).
    if (container == nullptr || root != _pictureRoot || !(drawing == _pictureTransform) || !toDrawing.Invert() ||
        container->GetChildCount() != _pictureChildren.size() || areas.GetCount() != _pictureChildren.size())
        return;
    const float grow = _host.GetPaintReachInDrawing(toDrawing);
    QRegion part;
    std::vector<RectF> boxes;
    for (const uint32_t position : stale) {
        const RectF a = areas.GetArea(position);
        if (!(a.left <= a.right && a.top <= a.bottom))
            continue;
        const PixelBox pixels = PixelsAround({a.left - grow, a.top - grow, a.right + grow, a.bottom + grow}, drawing);
        const double left = std::max(pixels.left, -1.0), top = std::max(pixels.top, -1.0);
        const double right = std::min(pixels.right, double(window.width()) + 1);
        const double bottom = std::min(pixels.bottom, double(window.height()) + 1);
        if (!(left < right && top < bottom))
            continue;
        const QRect r(int(left), int(top), int(right - left), int(bottom - top));
        part += r;
        boxes.push_back(ElementAreaIndex::DrawingBoxOf(r, toDrawing, grow));
    }
    if (part.isEmpty())
        return;
    // The children that reach the part, in their order, as the picture painted them.
    std::vector<uint32_t> found;
    areas.Find(boxes, found);
    for (const uint32_t position : found)
        if (container->GetChild(position) != _pictureChildren[position]) {
            Drop();
            return;
        }
    _picturePart = &found;
    PaintPicture(_picture, root, part, _pictureBackground);
    _picturePart = nullptr;
}

void DragPictures::PaintPicture(QImage& picture, RootElement* root, const QRegion& part, uint32_t background)
{
    ZoomableWindow& window = _host.GetWindow();
    const RefCountedPtr<Element> keep(root, addRef);
    QPainter painter(&picture);
    // A part is clipped to; the whole window as a paint of the whole window paints, unclipped.
    if (part != QRegion(0, 0, window.width(), window.height()))
        painter.setClipRegion(part);
    window.BeginDraw(painter, part);
    _host.BeginElementPass();
    const Matrix3x2 identity = Matrix3x2::Identity();
    window.SetTransform(&identity);
    const SizeF client = window.PixelSizeToDips(window.width(), window.height());
    const Rect all{0, 0, client.width, client.height};
    window.FillRectangle(background, LightingStyle::None, 0, FillPattern::Solid, 0, &all, 0);
    const Matrix3x2 drawing = window.GetDrawingTransform();
    window.SetTransform(&drawing);
    _host.RenderPictureOf(root);
    _host.EndElementPass();
    window.EndDrawPart();
}

void DragPictures::OnBeforePaint()
{
    RepaintStalePicture();
    // Found out of date during the paint, the sprite would leave the dragged children in the drawing's order,
    // under the others, until the next step.
    if (_state == State::Sprite && SpriteShowsOtherPhase())
        DropSprite();
}

bool DragPictures::SpriteShowsOtherPhase()
{
    if (CurrentPhases() == _spritePhases)
        return false;
    // Only what flashes shows a phase: the children set aside look the same in every other.
    RootElement* root = _host.GetRootElement();
    if (root == nullptr || root != _pictureRoot)
        return true;
    IContainer* container = root->AsContainer();
    for (const uint32_t position : _setAsidePositions)
        if (position >= container->GetChildCount() || container->GetChild(position)->GetFlashingCount() != 0)
            return true;
    _spritePhases = CurrentPhases();
    return false;
}

DragPictures::FlashPhases DragPictures::CurrentPhases() const
{
    const DrawContext context = _host.GetWindowDrawContext();
    return {context.flashPhase, context.fastFlashPhase};
}

bool DragPictures::IsDue() const
{
    const bool spriteDue = _preview && _state == State::SpriteDue;
    if (_setAside.empty() || (_state != State::None && !spriteDue) || _host.IsPlaying() ||
        _host.GetWindow().IsDrawing())
        return false;
    RootElement* root = _host.GetRootElement();
    return root != nullptr && root->AsContainer()->GetChildCount() >= ElementAreaIndex::indexedChildrenMinimum;
}

void DragPictures::Paint()
{
    ZoomableWindow& window = _host.GetWindow();
    if (!IsDue())
        return;
    RootElement* root = _host.GetRootElement();
    if (_state != State::None) {
        PaintSprite(root);
        return;
    }
    IContainer* container = root->AsContainer();
    const QImage& buffer = window.GetBackBuffer();
    const uint32_t background = _host.GetBackgroundArgb();
    // Painted anew, a background that lets through what lay under it would not give the picture's pixels.
    if (buffer.isNull() || (background >> 24) != 0xFF)
        return;
    // The picture is dropped when a child repaints, which the root tells its listeners; following another root
    // drops what was kept, so before the picture is laid out.
    _host.FollowRoot(root);
    const uint32_t count = container->GetChildCount();
    _setAsidePositions.clear();
    _pictureChildren.resize(count);
    int64_t highestOther = -1;
    for (uint32_t i = 0; i < count; ++i) {
        _pictureChildren[i] = container->GetChild(i);
        if (_setAside.count(_pictureChildren[i]) != 0)
            _setAsidePositions.push_back(i);
        else
            highestOther = i;
    }
    // Moved into a container: nothing of the root is set aside any more.
    if (_setAsidePositions.empty())
        return;
    _setAsideOnTop = highestOther < int64_t(_setAsidePositions.front());
    QImage picture(buffer.size(), QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(buffer.devicePixelRatio());
    PaintPicture(picture, root, QRegion(0, 0, window.width(), window.height()), background);
    _picture = std::move(picture);
    _state = State::Picture;
    ++_picturesPainted;
    _pictureTransform = window.GetDrawingTransform();
    _pictureRoot = root;
    _pictureBackground = background;
    // Where most children are set aside, the picture of the rest cost little: the sprite is painted with it.
    if (_preview && _setAsidePositions.size() * 2 > count) {
        _state = State::SpriteDue;
        PaintSprite(root);
    }
}

void DragPictures::PaintSprite(RootElement* root)
{
    ZoomableWindow& window = _host.GetWindow();
    DropSprite();
    _state = State::SpriteRefused;
    IContainer* container = root->AsContainer();
    const QImage& buffer = window.GetBackBuffer();
    // A root that clips its children or does not show them would not show them as painted alone.
    if ((container->GetClipToBounds() && _host.ClipsContainerChildren()) ||
        !root->GetVisibleInLayout() || (!root->GetVisible() && !_host.ShowsHiddenElements()))
        return;
    const Matrix3x2 drawing = window.GetDrawingTransform();
    if (drawing.m12 != 0 || drawing.m21 != 0)
        return;
    Matrix3x2 toDrawing = drawing;
    if (!toDrawing.Invert())
        return;
    // Each child's area as the window's pixels it reaches, with what the window draws around it and a pixel of
    // smoothing: those reaching beyond the window are not all in the sprite.
    const float grow = _host.GetPaintReachInDrawing(toDrawing);
    const QRect client(0, 0, window.width(), window.height());
    const size_t count = _setAsidePositions.size();
    _spriteLocations.resize(count);
    _spriteReaches.assign(count, SpriteReach{});
    std::vector<bool> inside(count, false);
    for (size_t j = 0; j < count; ++j) {
        Element* child = container->GetChild(_setAsidePositions[j]);
        _spriteLocations[j] = child->GetLocation();
        const RectF area = _host.MeasurePaintedArea(root, child);
        SpriteReach& reached = _spriteReaches[j];
        if (!(area.left <= area.right && area.top <= area.bottom)) {
            inside[j] = true;
            continue;
        }
        reached.unbounded = true;
        if (std::isfinite(area.left) && std::isfinite(area.top) && std::isfinite(area.right) &&
            std::isfinite(area.bottom)) {
            const auto [left, top, right, bottom] = PixelsAround(
                {area.left - grow, area.top - grow, area.right + grow, area.bottom + grow}, drawing);
            if (left > -1e9 && top > -1e9 && right < 1e9 && bottom < 1e9) {
                reached = {QRect(int(left), int(top), int(right - left), int(bottom - top)), false};
                if (left >= client.left() && top >= client.top() && right <= client.right() + 1 &&
                    bottom <= client.bottom() + 1) {
                    inside[j] = true;
                    continue;
                }
            }
        }
        _spriteLeftOut.push_back(uint32_t(j));
    }
    // At the buffer's pixel ratio, so that it is drawn over it pixel for pixel.
    QImage sprite(buffer.size(), QImage::Format_ARGB32_Premultiplied);
    sprite.setDevicePixelRatio(buffer.devicePixelRatio());
    sprite.fill(Qt::transparent);
    {
        const RefCountedPtr<Element> keep(root, addRef);
        QPainter painter(&sprite);
        window.BeginDraw(painter, QRegion(client));
        _host.BeginElementPass();
        window.SetTransform(&drawing);
        const Matrix3x2 local = root->GetLocalTransform();
        window.PushTransform(&local);
        const Matrix3x2 inner = container->GetTransform();
        window.PushTransform(&inner);
        Matrix3x2 children;
        window.GetTransform(&children);
        for (size_t j = 0; j < count; ++j) {
            if (!inside[j])
                continue;
            _host.RenderChild(container->GetChild(_setAsidePositions[j]));
            window.SetTransform(&children);
        }
        _host.EndElementPass();
        window.EndDrawPart();
    }
    _spritePhases = CurrentPhases();
    _sprite = std::move(sprite);
    _state = State::Sprite;
    ++_spritesPainted;
}

bool DragPictures::ShowsSprite(IContainer* container, const Matrix3x2& drawing)
{
    ZoomableWindow& window = _host.GetWindow();
    if (_state != State::Sprite || _spriteLocations.size() != _setAsidePositions.size())
        return false;
    // Blinking children show another phase now: painted again for the next paint.
    if (SpriteShowsOtherPhase()) {
        DropSprite();
        return false;
    }
    // All moved by the same distance, give or take what their coordinates rounded on the way; shown at the
    // nearest whole pixels, which the drag's end puts right. Of tens of thousands, a few thousand spread over
    // them tell: the sample is safe because any repaint of a child set aside while the move is off drops the
    // sprite (OnChildRepainted), and while it is on the only repaints are the drag's step, which moves them all
    // by one distance.
    constexpr float slack = 1.0f / 16;
    constexpr size_t mostChecked = 4096;
    const size_t count = _setAsidePositions.size();
    if (count == 0)
        return false;
    const size_t stride = (count + mostChecked - 1) / mostChecked;
    const auto moved = [&](size_t j) {
        const PointF now = container->GetChild(_setAsidePositions[j])->GetLocation();
        return PointF{float((double(now.x) - double(_spriteLocations[j].x)) * double(drawing.m11)),
                      float((double(now.y) - double(_spriteLocations[j].y)) * double(drawing.m22))};
    };
    const PointF first = moved(0);
    if (!(std::fabs(first.x) <= 1e6f && std::fabs(first.y) <= 1e6f))
        return false;
    const auto alike = [&](size_t j) {
        const PointF p = moved(j);
        return std::fabs(p.x - first.x) <= slack && std::fabs(p.y - first.y) <= slack;
    };
    for (size_t j = stride; j < count; j += stride)
        if (!alike(j))
            return false;
    if (!alike(count - 1))
        return false;
    _spriteOffset = QPoint(int(std::lround(first.x)), int(std::lround(first.y)));
    // The offset is in window pixels: at a ratio that is not whole, one that is not whole device pixels would
    // smear the sprite over its neighbours.
    const double ratio = window.GetBackBuffer().devicePixelRatio();
    const auto wholeDevicePixels = [ratio](int offset) {
        const double device = double(offset) * ratio;
        return std::fabs(device - std::round(device)) < 1e-6;
    };
    if (!wholeDevicePixels(_spriteOffset.x()) || !wholeDevicePixels(_spriteOffset.y()))
        return false;
    // Whether each may show anything in the window now; those left out that reach what this Render paints are
    // painted, in their order.
    const QRect client(0, 0, window.width(), window.height());
    _setAsideShown.resize(count);
    for (size_t j = 0; j < count; ++j) {
        const SpriteReach& reached = _spriteReaches[j];
        _setAsideShown[j] = reached.unbounded || reached.pixels.translated(_spriteOffset).intersects(client);
    }
    const QRect dirty = window.GetDirtyRegion().boundingRect();
    _paintedOverPicture.clear();
    for (const uint32_t j : _spriteLeftOut) {
        const SpriteReach& reached = _spriteReaches[j];
        if (reached.unbounded || reached.pixels.translated(_spriteOffset).intersects(dirty))
            _paintedOverPicture.push_back(_setAsidePositions[j]);
    }
    _misses = QRegion();
    _spriteShownNow = true;
    _spriteShownSinceSetAside = true;
    ++_paintsFromSprite;
    return true;
}

const std::vector<bool>* DragPictures::GetSetAsideShown(const std::vector<RefCountedPtr<Element>>& children)
{
    if (!_spriteShownNow || children.size() != _setAsidePositions.size())
        return nullptr;
    RootElement* root = _host.GetRootElement();
    if (root == nullptr)
        return nullptr;
    IContainer* container = root->AsContainer();
    for (size_t j = 0; j < children.size(); ++j)
        if (_setAsidePositions[j] >= container->GetChildCount() ||
            children[j].Get() != container->GetChild(_setAsidePositions[j]))
            return nullptr;
    return &_setAsideShown;
}

bool DragPictures::BeginRender(RootElement* root)
{
    const bool overPicture = ServesFromPicture(root);
    if (overPicture)
        ++_paintsOverPicture;
    return overPicture;
}

bool DragPictures::ServesFromPicture(RootElement* root)
{
    ZoomableWindow& window = _host.GetWindow();
    _misses = QRegion();
    _paintedOverPicture.clear();
    _spriteShownNow = false;
    if (_state == State::None || _suspended || _host.IsPlaying())
        return false;
    IContainer* container = root->AsContainer();
    const QImage& buffer = window.GetBackBuffer();
    const Matrix3x2 drawing = window.GetDrawingTransform();
    // The children in the order the picture shows them: a change of order need not repaint anything.
    const uint32_t count = container->GetChildCount();
    bool sameChildren = root == _pictureRoot && count == _pictureChildren.size();
    for (uint32_t i = 0; sameChildren && i < count; ++i)
        sameChildren = container->GetChild(i) == _pictureChildren[i];
    if (!sameChildren || !(drawing == _pictureTransform) || _picture.size() != buffer.size() ||
        _picture.devicePixelRatio() != buffer.devicePixelRatio() ||
        _host.GetBackgroundArgb() != _pictureBackground) {
        Drop();
        return false;
    }
    // The sprite is painted before the paint after this one: the first step of a drag already paints the
    // picture of the rest.
    if (_state == State::Picture)
        _state = State::SpriteDue;
    if (ShowsSprite(container, drawing))
        return true;
    if (!_host.LastPaintUsedAreaIndex()) {
        // Without the areas of the children, only children set aside above every other can go over the picture.
        if (!_setAsideOnTop)
            return false;
        _paintedOverPicture = _setAsidePositions;
        return true;
    }
    // A child not set aside lies above one set aside below it only where their areas meet: there the order of
    // the picture and the children painted over it is wrong, and that part is painted anew.
    Matrix3x2 toDrawing = drawing;
    if (!toDrawing.Invert())
        return false;
    const float grow = _host.GetPaintReachInDrawing(toDrawing);
    const auto grown = [grow](RectF r) { return RectF{r.left - grow, r.top - grow, r.right + grow, r.bottom + grow}; };
    const QRect client(0, 0, window.width(), window.height());
    ElementAreaIndex& areas = _host.GetAreaIndex();
    constexpr size_t mostMissRects = 256;
    std::vector<QRect> misses;
    for (const uint32_t position : _host.GetLastPaintedChildren()) {
        if (_setAside.count(container->GetChild(position)) != 0) {
            _paintedOverPicture.push_back(position);
            continue;
        }
        if (_paintedOverPicture.empty())
            continue;
        const RectF area = grown(areas.GetArea(position));
        for (const uint32_t lower : _paintedOverPicture) {
            const RectF other = grown(areas.GetArea(lower));
            const RectF meet{std::max(area.left, other.left), std::max(area.top, other.top),
                             std::min(area.right, other.right), std::min(area.bottom, other.bottom)};
            if (!(meet.left <= meet.right && meet.top <= meet.bottom))
                continue;
            // Within the window.
            const PixelBox pixels = PixelsAround(meet, drawing);
            const double left = std::max(pixels.left, -1.0), top = std::max(pixels.top, -1.0);
            const double right = std::min(pixels.right, double(client.width()) + 1);
            const double bottom = std::min(pixels.bottom, double(client.height()) + 1);
            if (!(left < right && top < bottom))
                continue;
            misses.emplace_back(int(left), int(top), int(right - left), int(bottom - top));
        }
    }
    if (misses.size() > mostMissRects) {
        QRect all;
        for (const QRect& r : misses)
            all |= r;
        misses.assign(1, all);
    }
    for (const QRect& r : misses)
        _misses += r;
    _misses &= window.GetDirtyRegion();
    // The picture pays where the children painted over it, with those painted again where it cannot serve,
    // are fewer than the children a paint without it visits.
    std::vector<uint32_t> repainted;
    if (!_misses.isEmpty()) {
        std::vector<RectF> boxes;
        for (const QRect& r : _misses)
            boxes.push_back(ElementAreaIndex::DrawingBoxOf(r, toDrawing, grow));
        areas.Find(boxes, repainted);
    }
    if (_paintedOverPicture.size() + repainted.size() >= _host.GetLastPaintedChildren().size()) {
        _misses = QRegion();
        _paintedOverPicture.clear();
        return false;
    }
    return true;
}

void DragPictures::PaintRootChildren(IContainer* container, bool overPicture)
{
    if (overPicture) {
        if (_spriteShownNow)
            _host.GetWindow().DrawImageOver(_sprite, _spriteOffset);
        for (const uint32_t i : _paintedOverPicture)
            if (i < container->GetChildCount())
                _host.RenderChild(container->GetChild(i));
        return;
    }
    if (_picturePart != nullptr) {
        for (const uint32_t i : *_picturePart)
            if (Element* child = container->GetChild(i); _setAside.count(child) == 0)
                _host.RenderChild(child);
        return;
    }
    for (uint32_t i = 0; i < container->GetChildCount(); ++i)
        if (Element* child = container->GetChild(i); _setAside.count(child) == 0)
            _host.RenderChild(child);
}

} // namespace Drawing::Windows
