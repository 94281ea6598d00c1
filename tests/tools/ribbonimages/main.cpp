// Draws the ribbon's command images with QPainter: one 16 by 16 picture for every command of the markup that
// names images, and a 32 by 32 one where the markup asks for a large image. Writes them as
// images/<id>.png and images/<id>-large.png beside the markup and lists them in Ribbon.qrc.
//
//   ribbonimages <path of Ribbon.xml>
//
// Each picture is drawn on a 16-unit grid and scaled for the large size, so both sizes show the same thing.

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <set>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QXmlStreamReader>

namespace {

using Draw = std::function<void(QPainter&)>;

// Shared palette. Ink is the default border and line colour and Paper the default sheet fill, so
// changing either one alters many pictures at once. One-off shades are mixed where they are used.
const QColor Ink(60, 60, 66);
const QColor Paper(255, 255, 255);
const QColor Blue(38, 110, 214);
const QColor LightBlue(196, 218, 248);
const QColor Green(40, 150, 60);
const QColor Red(206, 44, 44);
const QColor Yellow(242, 192, 34);
const QColor Orange(232, 126, 30);
const QColor Grey(150, 150, 156);
const QColor LightGrey(226, 226, 230);
const QColor Purple(130, 70, 190);

QPen Stroke(const QColor& colour, qreal width = 1.0)
{
    QPen pen(colour, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// A rectangle on whole units, its one-unit border inside them.
void Box(QPainter& p, qreal x, qreal y, qreal w, qreal h, const QColor& fill, const QColor& border = Ink)
{
    // The pen is centred on the path, so the path is moved in by half a unit. With x = 1 and w =
    // 14 it runs from 1.5 to 14.5 and the border covers 1 to 2 and 14 to 15: whole pixels at size
    // 16 and pairs of pixels at size 32. Miter joins keep the corners square.
    p.setPen(QPen(border, 1.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(fill);
    p.drawRect(QRectF(x + 0.5, y + 0.5, w - 1, h - 1));
}

// Draws no border and leaves the painter's pen and brush alone. To fill the inside of a Box, move
// in by one unit on each side: Box(5, 1, 6, 14) has its interior at x 6 to 10 and y 2 to 14.
void Fill(QPainter& p, qreal x, qreal y, qreal w, qreal h, const QColor& fill)
{
    p.fillRect(QRectF(x, y, w, h), fill);
}

// Replaces the painter's pen and leaves it set, so a caller that goes on drawing shapes must set
// its own pen after this.
void Line(QPainter& p, qreal x1, qreal y1, qreal x2, qreal y2, const QColor& colour = Ink, qreal width = 1.0)
{
    p.setPen(Stroke(colour, width));
    p.drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

// Draws a filled triangle whose point is at tip. The angle is the direction it points in, in
// radians; y grows downwards, so M_PI / 2 points down. The size is the length of the two slanted
// sides, so the head is about 0.88 * size deep and 0.96 * size wide at its base.
void Head(QPainter& p, QPointF tip, qreal angle, const QColor& colour, qreal size = 3.5)
{
    const qreal spread = 0.5;
    QPainterPath head;
    head.moveTo(tip);
    head.lineTo(tip - QPointF(size * std::cos(angle - spread), size * std::sin(angle - spread)));
    head.lineTo(tip - QPointF(size * std::cos(angle + spread), size * std::sin(angle + spread)));
    head.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(head);
}

// The shaft stops short of the tip so that its thick round end stays hidden under the head instead
// of blunting the point. For an arrow ending at x = 15.5 with head 5, the shaft ends at 12.5 while
// the base of the head lies at about 11.1, so the two overlap without a gap.
void Arrow(QPainter& p, QPointF from, QPointF to, const QColor& colour, qreal width = 1.5, qreal head = 4.0)
{
    const qreal angle = std::atan2(to.y() - from.y(), to.x() - from.x());
    const QPointF shortened = to - QPointF(std::cos(angle), std::sin(angle)) * head * 0.6;
    p.setPen(Stroke(colour, width));
    p.drawLine(from, shortened);
    Head(p, to, angle, colour, head);
}

// Draws text as a filled outline centred on r. Only the centre of r counts: text is neither
// clipped nor shrunk to fit it. The size is the font's pixel size in grid units, so it scales with
// the picture like other shapes.
void Text(QPainter& p, const QRectF& r, const QString& text, const QColor& colour, qreal size, bool bold = true,
          bool serif = false)
{
    // Qt substitutes another family if this one is not installed, so the shape of the letters
    // depends on the fonts of the machine that runs the tool.
    QFont font(serif ? QStringLiteral("DejaVu Serif") : QStringLiteral("DejaVu Sans"));
    // The outline is taken at 100 pixels and scaled down, because setPixelSize takes whole numbers
    // while callers ask for sizes such as 5.5, which becomes a scale of 0.055.
    font.setPixelSize(100);
    font.setBold(bold);
    QPainterPath path;
    path.addText(0, 0, font, text);
    const QRectF bounds = path.boundingRect();
    const qreal scale = size / 100.0 * 1.0;
    // QTransform applies the step added last first: the middle of the glyphs goes to the origin,
    // is scaled there, and is then moved to the middle of r. In another order the scale would
    // shift the text away from its place. Using the outline's own bounds centres the visible
    // letters rather than the font's line box.
    QTransform t;
    t.translate(r.center().x(), r.center().y());
    t.scale(scale, scale);
    t.translate(-bounds.center().x(), -bounds.center().y());
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(t.map(path));
}

// A sheet with its upper right corner folded.
void Page(QPainter& p, qreal x, qreal y, qreal w, qreal h, const QColor& fill = Paper)
{
    QPainterPath sheet;
    sheet.moveTo(x + 0.5, y + 0.5);
    sheet.lineTo(x + w - 4.5, y + 0.5);
    sheet.lineTo(x + w - 0.5, y + 4.5);
    sheet.lineTo(x + w - 0.5, y + h - 0.5);
    sheet.lineTo(x + 0.5, y + h - 0.5);
    sheet.closeSubpath();
    p.setPen(QPen(Ink, 1.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(fill);
    p.drawPath(sheet);
    QPainterPath fold;
    fold.moveTo(x + w - 4.5, y + 0.5);
    fold.lineTo(x + w - 4.5, y + 4.5);
    fold.lineTo(x + w - 0.5, y + 4.5);
    // Qt fills an open path as if it were closed, so the brush is cleared to leave just the two
    // lines of the fold.
    p.setBrush(Qt::NoBrush);
    p.drawPath(fold);
}

// A window with a coloured title bar.
void Window(QPainter& p, qreal x, qreal y, qreal w, qreal h, const QColor& title = Blue)
{
    // The box goes first because its fill would cover the title bar. The bar takes the three rows
    // directly inside the top border.
    Box(p, x, y, w, h, Paper);
    Fill(p, x + 1, y + 1, w - 2, 3, title);
}

// Rows of a list: a marker drawn by the caller at each row, a grey text bar after it.
void ListRows(QPainter& p, const std::function<void(QPainter&, qreal y, int row)>& marker, int rows = 4,
              qreal markerWidth = 4)
{
    // The rows share the 14 units inside the border. With four rows the step is 3.5 and the row
    // centres are at 2.75, 6.25, 9.75 and 13.25. A marker gets that centre as y, should start at x
    // = 2 and stay within markerWidth, since the grey bar begins 1.5 units after it.
    Box(p, 0, 0, 16, 16, Paper);
    const qreal step = 14.0 / rows;
    for (int row = 0; row < rows; ++row) {
        const qreal y = 1 + step * row + step / 2;
        marker(p, y, row);
        Line(p, 2 + markerWidth + 1.5, y, 13.5, y, Grey, 1.4);
    }
}

void Floppy(QPainter& p, const QColor& body)
{
    QPainterPath shape;
    shape.moveTo(1.5, 1.5);
    shape.lineTo(12.5, 1.5);
    shape.lineTo(14.5, 3.5);
    shape.lineTo(14.5, 14.5);
    shape.lineTo(1.5, 14.5);
    shape.closeSubpath();
    p.setPen(QPen(Ink, 1.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(body);
    p.drawPath(shape);
    // The top edge of this box and the bottom edge of the label box below fall on the same rows as
    // the disk's outline, 1 to 2 and 14 to 15, so the borders merge instead of doubling.
    Box(p, 4, 1, 8, 5, LightGrey);
    Fill(p, 9, 2, 2, 3, Ink);
    Box(p, 3, 9, 10, 6, Paper);
}

void Folder(QPainter& p)
{
    QPainterPath back;
    back.moveTo(1.5, 3.5);
    back.lineTo(5.5, 3.5);
    back.lineTo(7, 5);
    back.lineTo(13.5, 5);
    back.lineTo(13.5, 13.5);
    back.lineTo(1.5, 13.5);
    back.closeSubpath();
    p.setPen(Stroke(QColor(150, 110, 20)));
    p.setBrush(QColor(250, 210, 90));
    p.drawPath(back);
    // The front flap is drawn over the back and shares its bottom edge at y = 13.5. It keeps the
    // pen set for the back; only the brush changes.
    QPainterPath front;
    front.moveTo(3.5, 7.5);
    front.lineTo(15.5, 7.5);
    front.lineTo(13.5, 13.5);
    front.lineTo(1.5, 13.5);
    front.closeSubpath();
    p.setBrush(QColor(252, 226, 130));
    p.drawPath(front);
}

// Two overlapping squares; the one drawn later is on top.
void Stack(QPainter& p, bool frontOnTop)
{
    // The squares cover 1 to 10 and 6 to 15 on both axes, so they share the 4 by 4 area from 6 to
    // 10. Box fills are opaque, so whichever square is drawn second hides the other there.
    const auto back = [&] { Box(p, 1, 1, 9, 9, LightGrey, Grey); };
    const auto front = [&] { Box(p, 6, 6, 9, 9, LightBlue, Blue); };
    if (frontOnTop) {
        back();
        front();
    } else {
        front();
        back();
    }
}

// Element bars lined up on a guide, for the align commands.
void AlignBars(QPainter& p, bool vertical, int where)
{
    // where: 0 start, 1 centre, 2 end of the guide's axis.
    const qreal guide = where == 0 ? 1.5 : where == 1 ? 8 : 14.5;
    // The two bars differ in length so that the shared edge shows. With where = 2 they start at 14
    // - 10 = 4 and 14 - 6 = 8 and both end at 14, right against the guide, which covers 14 to 15.
    // With where = 1 they start at 3 and 5, and the guide runs through the middle of both at 8.
    const qreal lengths[] = {10, 6};
    const qreal across[] = {3, 9};
    for (int i = 0; i < 2; ++i) {
        const qreal start = where == 0 ? 2 : where == 1 ? 8 - lengths[i] / 2 : 14 - lengths[i];
        if (vertical)
            Box(p, across[i], start, 4, lengths[i], LightBlue, Blue);
        else
            Box(p, start, across[i], lengths[i], 4, LightBlue, Blue);
    }
    // setDashPattern turns any pen into a custom dashed one, whatever style it was made with. That
    // is why the next statement takes a fresh solid pen for the start and end guides and uses this
    // one for the centre guide alone.
    QPen dash(Red, 1.0, where == 1 ? Qt::DashLine : Qt::SolidLine);
    dash.setDashPattern({2, 1});
    p.setPen(where == 1 ? dash : QPen(Red, 1.0));
    if (vertical)
        p.drawLine(QPointF(0.5, guide), QPointF(15.5, guide));
    else
        p.drawLine(QPointF(guide, 0.5), QPointF(guide, 15.5));
}

// Text lines aligned left, centred or right.
void TextAlign(QPainter& p, int where)
{
    // The lines share a left edge at 2, a middle at 8 or a right edge at 14. Centred, they start
    // at 2, 4, 2 and 5; right aligned, at 2, 6, 2 and 8.
    const qreal lengths[] = {12, 8, 12, 6};
    for (int i = 0; i < 4; ++i) {
        const qreal y = 2.5 + i * 3.5;
        const qreal x = where == 0 ? 2 : where == 1 ? 8 - lengths[i] / 2 : 14 - lengths[i];
        Line(p, x, y, x + lengths[i], y, Ink, 1.5);
    }
}

// A text frame with the text line at the top, middle, bottom or on a baseline.
void VerticalAlign(QPainter& p, int where)
{
    Box(p, 1, 1, 14, 14, Paper, Grey);
    if (where == 3) {
        Line(p, 2, 10.5, 14, 10.5, Red, 1.0);
        Text(p, QRectF(3, 4, 10, 6), QStringLiteral("ag"), Ink, 8, false);
        return;
    }
    // Gives the centre of the upper line; the second follows 2.5 below. The pairs are 3.5 and 6, 7
    // and 9.5, or 10.5 and 13, which stay within the frame's interior from 2 to 14.
    const qreal y = where == 0 ? 3.5 : where == 1 ? 7 : 10.5;
    Line(p, 3.5, y, 12.5, y, Ink, 1.5);
    Line(p, 4.5, y + 2.5, 11.5, y + 2.5, Ink, 1.5);
}

// A square filled with a lighting gradient.
void Lighting(QPainter& p, int kind)
{
    // Kind 0 is a flat colour, 1 a gradient from left to right, 2 one from top to bottom and 3 a
    // radial one.
    QBrush brush;
    if (kind == 0) {
        brush = QBrush(QColor(120, 160, 220));
    } else if (kind == 3) {
        // The radius of 8 goes past the sides of the square, which are 6.5 from its middle, so the
        // sides do not reach the darkest shade. The corners are about 9.2 away and take the end
        // colour.
        QRadialGradient g(QPointF(8, 8), 8);
        g.setColorAt(0, QColor(220, 236, 255));
        g.setColorAt(1, QColor(40, 90, 170));
        brush = QBrush(g);
    } else {
        // The gradient line is (1, 0) to (15, 0) for kind 1 and (0, 1) to (0, 15) for kind 2, with
        // the bright band halfway at 8. The points are in grid units, so they scale with the
        // painter like the shape itself.
        QLinearGradient g(QPointF(kind == 1 ? 1 : 0, kind == 2 ? 1 : 0), QPointF(kind == 1 ? 15 : 0, kind == 2 ? 15 : 0));
        g.setColorAt(0, QColor(40, 90, 170));
        g.setColorAt(0.5, QColor(220, 236, 255));
        g.setColorAt(1, QColor(40, 90, 170));
        brush = QBrush(g);
    }
    p.setPen(QPen(Ink, 1.0));
    p.setBrush(brush);
    p.drawRect(QRectF(1.5, 1.5, 13, 13));
}

// A line chart in axes.
void Axes(QPainter& p)
{
    // Call this before drawing any data, as the filled box would cover it. The axis lines take up
    // x 2 to 3 and y 13 to 14, so a bar that ends at y = 13 stands exactly on the lower axis.
    Box(p, 0, 0, 16, 16, Paper, Grey);
    Line(p, 2.5, 1.5, 2.5, 13.5, Ink);
    Line(p, 2.5, 13.5, 14.5, 13.5, Ink);
}

// Joins the points with straight segments in the order given; nothing is smoothed. The brush is
// cleared because drawPath would otherwise fill the area between the line and its closing chord.
void Curve(QPainter& p, std::initializer_list<QPointF> points, const QColor& colour)
{
    QPainterPath path;
    bool first = true;
    for (const QPointF& point : points) {
        if (first)
            path.moveTo(point);
        else
            path.lineTo(point);
        first = false;
    }
    p.setPen(Stroke(colour, 1.4));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

// A list with a small picture at each row, for the list elements.
void MarkedList(QPainter& p, const QColor& colour, bool round = false)
{
    // The marker captures by reference, which is sound because ListRows calls it before returning
    // and does not keep it. Both marker shapes are centred on x = 4, the middle of the default
    // marker column from 2 to 6.
    ListRows(p, [&](QPainter& q, qreal y, int) {
        q.setPen(Qt::NoPen);
        q.setBrush(colour);
        if (round)
            q.drawEllipse(QPointF(4, y), 1.6, 1.6);
        else
            q.drawRect(QRectF(2.5, y - 1.5, 3, 3));
    });
}

// The size s scales the whole bell about (x, y): the crown is at y - s, the rim at y + 0.6 * s
// with a half width of 1.1 * s, and the clapper reaches down to y + 1.2 * s. At y = 11 with s =
// 3.6 that is 7.4 to about 15.3, which still fits the grid.
void Bell(QPainter& p, qreal x, qreal y, qreal s, const QColor& colour)
{
    QPainterPath bell;
    bell.moveTo(x, y - s);
    bell.cubicTo(x + s * 0.9, y - s, x + s * 0.8, y + s * 0.3, x + s * 1.1, y + s * 0.6);
    bell.lineTo(x - s * 1.1, y + s * 0.6);
    bell.cubicTo(x - s * 0.8, y + s * 0.3, x - s * 0.9, y - s, x, y - s);
    p.setPen(Stroke(Ink, 0.8));
    p.setBrush(colour);
    p.drawPath(bell);
    p.drawEllipse(QPointF(x, y + s * 0.9), s * 0.3, s * 0.3);
}

// The hands stand at three o'clock, the longer one pointing up. The outline adds half a unit to r,
// so a clock at 11.5 with r = 4 reaches exactly to 16.
void Clock(QPainter& p, qreal x, qreal y, qreal r)
{
    p.setPen(Stroke(Ink, 1.0));
    p.setBrush(Paper);
    p.drawEllipse(QPointF(x, y), r, r);
    Line(p, x, y, x, y - r * 0.7, Ink, 1.0);
    Line(p, x, y, x + r * 0.55, y, Ink, 1.0);
}

void Globe(QPainter& p, qreal x, qreal y, qreal r)
{
    p.setPen(Stroke(Blue, 1.0));
    p.setBrush(LightBlue);
    p.drawEllipse(QPointF(x, y), r, r);
    p.setBrush(Qt::NoBrush);
    // A narrow ellipse of full height gives the two curved meridians; the straight lines after it
    // are the equator and the middle meridian.
    p.drawEllipse(QPointF(x, y), r * 0.45, r);
    p.drawLine(QPointF(x - r, y), QPointF(x + r, y));
    p.drawLine(QPointF(x, y - r), QPointF(x, y + r));
}

// The tail hangs 2.5 units below r, so callers must leave that room: a bubble whose bottom is at
// 13.5 has its tail tip at 16, the edge of the picture.
void Bubble(QPainter& p, const QRectF& r, const QColor& fill, bool tailLeft)
{
    QPainterPath bubble;
    bubble.addRoundedRect(r, 2, 2);
    QPainterPath tail;
    const qreal tx = tailLeft ? r.left() + 2.5 : r.right() - 2.5;
    // The tail starts half a unit inside the bubble so that the two shapes overlap. United, they
    // form one outline; drawn separately, a border line would run across the root of the tail.
    tail.moveTo(tx - 1.5, r.bottom() - 0.5);
    tail.lineTo(tailLeft ? tx - 2 : tx + 2, r.bottom() + 2.5);
    tail.lineTo(tx + 1.5, r.bottom() - 0.5);
    tail.closeSubpath();
    p.setPen(Stroke(Ink, 1.0));
    p.setBrush(fill);
    p.drawPath(bubble.united(tail));
}

void Gear(QPainter& p, qreal x, qreal y, qreal r, const QColor& colour)
{
    QPainterPath gear;
    const int teeth = 8;
    // The circle is cut into 16 steps of 22.5 degrees that alternate between the full radius and
    // 0.72 of it. Each step adds two points at one radius, which makes a tooth top or a gap, and
    // the line to the next step's first point forms the flank.
    for (int i = 0; i < teeth * 2; ++i) {
        const qreal a0 = M_PI * 2 * i / (teeth * 2);
        const qreal a1 = M_PI * 2 * (i + 1) / (teeth * 2);
        const qreal rr = i % 2 == 0 ? r : r * 0.72;
        const QPointF p0(x + rr * std::cos(a0), y + rr * std::sin(a0));
        const QPointF p1(x + rr * std::cos(a1), y + rr * std::sin(a1));
        if (i == 0)
            gear.moveTo(p0);
        else
            gear.lineTo(p0);
        gear.lineTo(p1);
    }
    gear.closeSubpath();
    QPainterPath hole;
    hole.addEllipse(QPointF(x, y), r * 0.3, r * 0.3);
    p.setPen(Stroke(Ink, 0.8));
    p.setBrush(colour);
    // The hole is cut out of the shape rather than painted over it, so whatever was drawn before
    // the gear shows through.
    p.drawPath(gear.subtracted(hole));
}

// A horizontal line of the given width, for the line-width choices.
void WidthLine(QPainter& p, qreal width)
{
    // Odd widths on a half unit, so their edges fall on whole pixels.
    const qreal y = int(width) % 2 == 1 ? 8.5 : 8;
    // Flat caps end the line exactly at 1 and 15 for all widths; other caps would make thick lines
    // longer. Width 3 at y = 8.5 covers 7 to 10, and width 4 at y = 8 covers 6 to 10.
    p.setPen(QPen(Ink, width, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(1, y), QPointF(15, y));
}

// Maps a command's Id in the markup to the function that draws it. main reports an Id that is on
// one side and not on the other, so adding or removing an image in the markup needs the same
// change here. Functions draw on the 16-unit grid and may run twice, once per size. Assigning the
// same Id twice would silently keep the later picture.
std::map<int, Draw> Pictures()
{
    std::map<int, Draw> d;
    // Undo and redo: a bent arrow back or forward.
    const auto turn = [](QPainter& p, bool back) {
        // The forward arrow is the backward one mirrored about x = 8: every x becomes 16 - x, so
        // 13 turns into 3 and 4 into 12.
        QPainterPath path;
        if (back) {
            path.moveTo(13, 13);
            path.cubicTo(14, 6, 9, 4, 4, 6.5);
        } else {
            path.moveTo(3, 13);
            path.cubicTo(2, 6, 7, 4, 12, 6.5);
        }
        p.setPen(Stroke(Blue, 2.0));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
        // The head's tip lies beyond the end of the curve, and the angle follows the line between
        // them: from (4, 6.5) to (1.5, 8) is about 0.83 pi. The mirrored arrow uses pi minus that,
        // 0.17 pi. If the curve's end moves, tip and angle must move with it.
        Head(p, back ? QPointF(1.5, 8) : QPointF(14.5, 8), back ? M_PI * 0.83 : M_PI * 0.17, Blue, 5.5);
    };
    // The helper is captured by value because the map outlives this function's local variables.
    // The later entries that use relief and flip do the same.
    d[4] = [turn](QPainter& p) { turn(p, true); };
    d[5] = [turn](QPainter& p) { turn(p, false); };
    d[6] = [](QPainter& p) { // scissors
        Line(p, 4, 1.5, 10.5, 10, Ink, 1.4);
        Line(p, 12, 1.5, 5.5, 10, Ink, 1.4);
        p.setPen(Stroke(Red, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(4.5, 12.5), 2.2, 2.2);
        p.drawEllipse(QPointF(11.5, 12.5), 2.2, 2.2);
    };
    d[7] = [](QPainter& p) { // two sheets
        Page(p, 1, 1, 9, 11);
        Page(p, 6, 4, 9, 11, LightBlue);
    };
    d[8] = [](QPainter& p) { // clipboard with a sheet
        Box(p, 1, 2, 11, 13, QColor(200, 150, 80), QColor(120, 80, 30));
        Box(p, 4, 1, 5, 3, LightGrey);
        Page(p, 7, 6, 8, 10);
    };
    d[12] = [](QPainter& p) { Line(p, 2, 14, 14, 2, Ink, 1.6); };
    d[13] = [](QPainter& p) { Box(p, 1, 3, 14, 10, LightBlue, Blue); };
    d[14] = [](QPainter& p) {
        p.setPen(Stroke(Blue, 1.0));
        p.setBrush(LightBlue);
        p.drawEllipse(QRectF(1.5, 3.5, 13, 9));
    };
    d[15] = [](QPainter& p) {
        p.setPen(Stroke(Ink, 1.6));
        p.setBrush(Qt::NoBrush);
        // drawArc counts in sixteenths of a degree, counterclockwise from three o'clock. Starting
        // at 0 and turning 180 degrees gives the upper half, from (14, 9) over (8, 3) to (2, 9).
        p.drawArc(QRectF(2, 3, 12, 12), 0 * 16, 180 * 16);
    };
    d[16] = [](QPainter& p) { Curve(p, {{1.5, 13}, {5, 4}, {9, 11}, {14.5, 3}}, Ink); };
    d[17] = [](QPainter& p) {
        // The grey lines join the curve's ends to its control points, and the blue squares are
        // centred on those control points, (4, 2) and (12, 14). The numbers repeat those in
        // cubicTo, so change them together.
        Line(p, 2, 13, 4, 2, Grey, 0.8);
        Line(p, 14, 3, 12, 14, Grey, 0.8);
        QPainterPath path;
        path.moveTo(2, 13);
        path.cubicTo(4, 2, 12, 14, 14, 3);
        p.setPen(Stroke(Ink, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
        Fill(p, 3, 1, 2, 2, Blue);
        Fill(p, 11, 13, 2, 2, Blue);
    };
    d[18] = [](QPainter& p) {
        Box(p, 0, 2, 16, 12, Paper);
        Text(p, QRectF(1, 3, 9, 10), QStringLiteral("T"), Blue, 10, true, true);
        Line(p, 11.5, 4.5, 11.5, 11.5, Ink, 1.0);
    };
    d[19] = [](QPainter& p) { // input box with a list below
        Box(p, 0, 1, 16, 6, Paper);
        Fill(p, 11, 2, 4, 4, LightGrey);
        // The angle M_PI / 2 points the head down, inside the grey button that covers x 11 to 15.
        Head(p, QPointF(13, 5), M_PI / 2, Ink, 2.5);
        Box(p, 0, 7, 12, 8, Paper, Grey);
        for (qreal y : {9.5, 12.5})
            Line(p, 2, y, 10, y, Blue, 1.2);
    };
    d[20] = [](QPainter& p) { // a bar filled up to a level
        Box(p, 5, 1, 6, 14, Paper);
        // The fill ends at y = 14, the inner edge of the lower border, and its top at 7 is the
        // level that the tick on the right marks.
        Fill(p, 6, 7, 4, 7, Green);
        Line(p, 12.5, 7, 14.5, 7, Ink, 1.0);
    };
    d[21] = [](QPainter& p) { // a picture: sun and hills
        Box(p, 0, 2, 16, 12, QColor(210, 232, 255));
        p.setPen(Qt::NoPen);
        p.setBrush(Yellow);
        p.drawEllipse(QPointF(11.5, 5.5), 1.8, 1.8);
        QPainterPath hills;
        hills.moveTo(1, 13);
        hills.lineTo(5.5, 6.5);
        hills.lineTo(9, 11);
        hills.lineTo(11, 9);
        hills.lineTo(15, 13);
        hills.closeSubpath();
        p.setBrush(Green);
        p.drawPath(hills);
    };
    d[22] = [](QPainter& p) { // camera body, lens and recording light
        Box(p, 0, 4, 11, 9, QColor(90, 90, 100));
        QPainterPath lens;
        lens.moveTo(11, 7);
        lens.lineTo(15.5, 4.5);
        lens.lineTo(15.5, 12.5);
        lens.lineTo(11, 10);
        lens.closeSubpath();
        p.setPen(Stroke(Ink, 0.8));
        p.setBrush(QColor(130, 130, 140));
        p.drawPath(lens);
        p.setBrush(Red);
        p.drawEllipse(QPointF(3, 7), 1.2, 1.2);
    };
    d[23] = [](QPainter& p) { // a raised button
        p.setPen(Stroke(Ink, 1.0));
        p.setBrush(LightGrey);
        p.drawRoundedRect(QRectF(0.5, 3.5, 15, 9), 2.5, 2.5);
        Line(p, 2.5, 5, 13.5, 5, Paper, 1.0);
        Line(p, 4.5, 8.2, 11.5, 8.2, Ink, 1.5);
    };
    d[24] = [](QPainter& p) { // a ticked box
        Box(p, 1, 1, 14, 14, Paper);
        p.setBrush(Qt::NoBrush);
        p.setPen(Stroke(Green, 2.2));
        p.drawPolyline(QPolygonF({QPointF(3.5, 8), QPointF(6.5, 11.5), QPointF(12.5, 4)}));
    };
    d[25] = [](QPainter& p) { // a panel with a raised frame
        Box(p, 0, 1, 16, 14, QColor(236, 236, 240));
        Box(p, 2, 3, 12, 10, Paper, Grey);
        Fill(p, 3, 4, 4, 3, LightBlue);
        Fill(p, 9, 8, 4, 4, LightBlue);
    };
    d[26] = [](QPainter& p) { // tabs over a page
        Box(p, 0, 5, 16, 10, Paper);
        Box(p, 0, 1, 6, 5, Paper);
        // The tab's lower border and the page's upper border share the row from y = 5 to 6.
        // Painting that row over between the tab's sides opens the front tab into the page, while
        // the second tab stays closed. It has to come after both boxes.
        Fill(p, 1, 5, 4, 1, Paper);
        Box(p, 6, 2, 5, 4, LightGrey, Grey);
        Fill(p, 1, 2, 4, 1, Blue);
    };
    d[27] = [](QPainter& p) { // bar chart
        Axes(p);
        Fill(p, 4, 8, 2, 5, Blue);
        Fill(p, 7, 4, 2, 9, Orange);
        Fill(p, 10, 6, 2, 7, Green);
    };
    d[28] = [](QPainter& p) { // one trend line
        Axes(p);
        Curve(p, {{3, 11}, {6, 8}, {9, 9}, {14, 3}}, Blue);
    };
    d[29] = [](QPainter& p) { // several trend lines
        Axes(p);
        Curve(p, {{3, 11}, {6, 8}, {9, 9}, {14, 3}}, Blue);
        Curve(p, {{3, 6}, {7, 10}, {10, 6}, {14, 9}}, Orange);
        Curve(p, {{3, 4}, {7, 5}, {10, 3}, {14, 5}}, Green);
    };
    d[30] = [](QPainter& p) { // a logarithmic scale: ticks closing up, a bending curve
        Axes(p);
        // The gaps between the ticks shrink upwards: 4, then 2.5, then 1.5.
        for (qreal y : {11.0, 7.0, 4.5, 3.0})
            Line(p, 1, y + 0.5, 2.5, y + 0.5, Ink, 1.0);
        QPainterPath path;
        path.moveTo(3, 13);
        path.cubicTo(4, 5, 8, 3, 14, 2.5);
        p.setPen(Stroke(Purple, 1.4));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    };
    d[31] = [](QPainter& p) { // radar web with a value polygon
        QPolygonF web;
        QPolygonF value;
        const qreal levels[] = {0.9, 0.5, 0.8, 0.4, 0.7, 0.6};
        for (int i = 0; i < 6; ++i) {
            // The six spokes are 60 degrees apart, and the first points straight up because y
            // grows downwards. The levels are fractions of the outer radius 7, so the first value
            // of 0.9 lies at (8, 1.7).
            const qreal a = -M_PI / 2 + i * M_PI / 3;
            web << QPointF(8 + 7 * std::cos(a), 8 + 7 * std::sin(a));
            value << QPointF(8 + 7 * levels[i] * std::cos(a), 8 + 7 * levels[i] * std::sin(a));
            Line(p, 8, 8, web.back().x(), web.back().y(), Grey, 0.7);
        }
        p.setPen(Stroke(Grey, 1.0));
        p.setBrush(Qt::NoBrush);
        p.drawPolygon(web);
        // A copy is made because the palette colour is constant. The partial alpha lets the web
        // and spokes show through the value polygon.
        QColor fill = Blue;
        fill.setAlpha(120);
        p.setPen(Stroke(Blue, 1.2));
        p.setBrush(fill);
        p.drawPolygon(value);
    };
    d[32] = [](QPainter& p) { MarkedList(p, Ink, true); };
    d[33] = [](QPainter& p) { // alarm list: rows of alarm lamps under a bell
        ListRows(p, [](QPainter& q, qreal y, int row) {
            q.setPen(Qt::NoPen);
            q.setBrush(row % 2 == 0 ? Red : Yellow);
            q.drawEllipse(QPointF(4, y), 1.8, 1.8);
        });
        // Drawn after the rows, so the bell covers the right ends of the lower ones.
        Bell(p, 11.5, 11, 3.6, Yellow);
    };
    d[34] = [](QPainter& p) { // alarm history: list under a clock
        ListRows(p, [](QPainter& q, qreal y, int) {
            q.setPen(Qt::NoPen);
            q.setBrush(Red);
            q.drawEllipse(QPointF(4, y), 1.5, 1.5);
        }, 4);
        Clock(p, 11.5, 11.5, 4);
    };
    d[35] = [](QPainter& p) { // group list: rows of grouped squares
        ListRows(p, [](QPainter& q, qreal y, int) {
            q.fillRect(QRectF(2, y - 1.5, 2, 3), Blue);
            // The pair of squares reaches x = 6.5, past the default column, hence the marker width
            // of 5 that moves the grey bars to 8.5.
            q.fillRect(QRectF(4.5, y - 1.5, 2, 3), LightBlue);
        }, 4, 5);
    };
    d[36] = [](QPainter& p) { // group overview: a grid of coloured tiles
        Box(p, 0, 0, 16, 16, Paper);
        const QColor tiles[] = {Green, Green, Red, Green, Yellow, Green, Green, Green, Green};
        // Column is i % 3 and row is i / 3, filled from the top left. Tiles start at 1.5, 6 and
        // 10.5, so the last ends at 14. Index 2 is the red tile at the top right and index 4 the
        // yellow one in the middle.
        for (int i = 0; i < 9; ++i)
            Fill(p, 1.5 + (i % 3) * 4.5, 1.5 + (i / 3) * 4.5, 3.5, 3.5, tiles[i]);
    };
    d[37] = [](QPainter& p) { // mimic overview: four small drawings
        Box(p, 0, 0, 16, 16, Paper);
        for (int i = 0; i < 4; ++i) {
            // The drawings start at 1.5 and 8.5 and are 6 wide, which leaves a one-unit gap
            // between 7.5 and 8.5.
            const qreal x = 1.5 + (i % 2) * 7;
            const qreal y = 1.5 + (i / 2) * 7;
            Box(p, x, y, 6, 6, QColor(210, 232, 255), Grey);
            Line(p, x + 1.5, y + 4.5, x + 4.5, y + 1.5, Blue, 1.0);
        }
    };
    d[38] = [](QPainter& p) { // channel list: rows with a value tick
        ListRows(p, [](QPainter& q, qreal y, int row) {
            q.fillRect(QRectF(2, y - 1.5, 4, 3), QColor(220, 220, 226));
            // The blue part is 1, 2, 3 and again 1 unit long of the 4-unit track, so the rows show
            // different values.
            q.fillRect(QRectF(2, y - 1.5, 1 + row % 3, 3), Blue);
        }, 4, 5);
    };
    d[39] = [](QPainter& p) { // chat: two speech bubbles
        Bubble(p, QRectF(0.5, 0.5, 10, 6), LightBlue, true);
        Bubble(p, QRectF(5.5, 7.5, 10, 6), QColor(210, 244, 210), false);
    };
    d[40] = [](QPainter& p) { // public-address panel: a loudspeaker beside a list
        Box(p, 0, 0, 16, 16, Paper);
        QPainterPath speaker;
        speaker.moveTo(2, 6);
        speaker.lineTo(4.5, 6);
        speaker.lineTo(8, 3);
        speaker.lineTo(8, 13);
        speaker.lineTo(4.5, 10);
        speaker.lineTo(2, 10);
        speaker.closeSubpath();
        p.setPen(Stroke(Ink, 0.8));
        p.setBrush(Orange);
        p.drawPath(speaker);
        p.setBrush(Qt::NoBrush);
        p.setPen(Stroke(Orange, 1.2));
        // Both arcs run from 60 degrees below to 60 degrees above the right-hand direction, so
        // they open away from the speaker. Their rectangles differ in size but share the middle
        // height of 8 with the speaker.
        p.drawArc(QRectF(6, 4, 6, 8), -60 * 16, 120 * 16);
        p.drawArc(QRectF(6, 2, 9, 12), -60 * 16, 120 * 16);
    };
    d[41] = [](QPainter& p) { // operator log: a ruled sheet and a pen
        Page(p, 1, 0, 11, 16);
        for (qreal y : {5.5, 8.5, 11.5})
            Line(p, 3, y, 9, y, Grey, 1.0);
        Line(p, 9, 14, 15, 4, Blue, 2.2);
        Line(p, 8.6, 14.7, 9, 14, Ink, 1.2);
    };
    d[42] = [](QPainter& p) { // a frame showing another drawing
        Box(p, 0, 0, 16, 16, QColor(236, 236, 240));
        Box(p, 2, 2, 12, 12, Paper, Blue);
        Box(p, 4, 6, 5, 5, LightBlue, Blue);
    };
    d[43] = [](QPainter& p) { // navigation frame: a frame with back and forward
        Box(p, 0, 0, 16, 16, Paper, Blue);
        Arrow(p, QPointF(7, 8), QPointF(1.5, 8), Blue, 1.5, 4);
        Arrow(p, QPointF(9, 8), QPointF(14.5, 8), Blue, 1.5, 4);
    };
    d[44] = [](QPainter& p) { // a folded map with a pin
        // The upper and lower edges zigzag in step, and the two grey lines below join matching
        // corners at x = 5.5 and 10.5. Moving a corner means moving its fold line as well.
        QPolygonF map({QPointF(0.5, 3.5), QPointF(5.5, 1.5), QPointF(10.5, 3.5), QPointF(15.5, 1.5),
                       QPointF(15.5, 13.5), QPointF(10.5, 15.5), QPointF(5.5, 13.5), QPointF(0.5, 15.5)});
        p.setPen(Stroke(Ink, 1.0));
        p.setBrush(QColor(214, 236, 200));
        p.drawPolygon(map);
        Line(p, 5.5, 1.5, 5.5, 13.5, Grey, 0.8);
        Line(p, 10.5, 3.5, 10.5, 15.5, Grey, 0.8);
        QPainterPath pin;
        pin.addEllipse(QPointF(8, 6), 2.5, 2.5);
        QPainterPath tip;
        tip.moveTo(6, 7);
        tip.lineTo(8, 11);
        tip.lineTo(10, 7);
        tip.closeSubpath();
        p.setPen(Stroke(QColor(130, 20, 20), 0.8));
        p.setBrush(Red);
        // Circle and triangle are united so the outline runs around the whole pin, with its point
        // at (8, 11), and does not cross it where they meet.
        p.drawPath(pin.united(tip));
    };
    d[45] = [](QPainter& p) { Globe(p, 8, 8, 7); };
    d[46] = [](QPainter& p) { // slider track and knob
        Fill(p, 1, 7, 14, 2, Grey);
        Fill(p, 1, 7, 6, 2, Blue);
        p.setPen(Stroke(Ink, 1.0));
        p.setBrush(LightGrey);
        // The knob covers x 5.5 to 9.5 and hides the place at x = 7 where the blue part of the
        // track ends.
        p.drawRoundedRect(QRectF(5.5, 3.5, 4, 9), 1, 1);
    };
    d[51] = [](QPainter& p) { // outline: a pen drawing a square's border
        p.setPen(QPen(Blue, 2.0));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(2, 4, 9, 9));
        Line(p, 9, 11, 15, 2, Ink, 2.0);
        Line(p, 8.3, 12, 9, 11, Orange, 1.5);
    };
    d[55] = [](QPainter& p) { // widths growing downwards
        for (int i = 0; i < 4; ++i) {
            // The widths are 0.8, 1.6, 2.4 and 3.2. The spacing of 3.6 keeps the lines apart, and
            // the last one, centred at 13.3, ends at 14.9.
            p.setPen(QPen(Ink, 0.8 + i * 0.8, Qt::SolidLine, Qt::FlatCap));
            const qreal y = 2.5 + i * 3.6;
            p.drawLine(QPointF(1, y), QPointF(15, y));
        }
    };
    // Widths 1 to 5 belong to Ids 57 to 61. The width is captured by value, since the loop
    // variable changes and is gone by the time the picture is drawn.
    for (int width = 1; width <= 5; ++width)
        d[56 + width] = [width](QPainter& p) { WidthLine(p, width * 1.0); };
    d[69] = [](QPainter& p) { // flat: one plain border
        Box(p, 1, 3, 14, 10, Paper, Ink);
    };
    d[70] = [](QPainter& p) { // dashed border
        QPen dash(Ink, 1.0, Qt::CustomDashLine, Qt::FlatCap);
        // Dash lengths count in pen widths. Flat caps keep the gaps at their full 1.5; square or
        // round caps would extend each dash by half a width at both ends and leave a gap of 0.5.
        dash.setDashPattern({2, 1.5});
        p.setPen(dash);
        p.setBrush(Paper);
        p.drawRect(QRectF(1.5, 3.5, 13, 9));
    };
    // Raised has the left and top edges light and the other two dark, as if lit from the upper
    // left; sunken swaps them. The right and bottom edges are drawn last and so win at the two
    // corners where light meets dark.
    const auto relief = [](QPainter& p, bool raised) {
        Fill(p, 1, 3, 14, 10, LightGrey);
        const QColor light = Paper;
        const QColor dark(110, 110, 118);
        Line(p, 1.5, 12.5, 1.5, 3.5, raised ? light : dark, 1.5);
        Line(p, 1.5, 3.5, 14.5, 3.5, raised ? light : dark, 1.5);
        Line(p, 14.5, 3.5, 14.5, 12.5, raised ? dark : light, 1.5);
        Line(p, 14.5, 12.5, 1.5, 12.5, raised ? dark : light, 1.5);
    };
    d[71] = [relief](QPainter& p) { relief(p, true); };
    d[72] = [relief](QPainter& p) { relief(p, false); };
    d[73] = [](QPainter& p) { // a tipped paint bucket pouring
        QPolygonF bucket({QPointF(2.5, 6.5), QPointF(8.5, 0.5), QPointF(14.5, 6.5), QPointF(8.5, 12.5)});
        p.setPen(Stroke(Ink, 1.0));
        p.setBrush(LightGrey);
        p.drawPolygon(bucket);
        QPainterPath drop;
        // The drop starts and ends at (2.5, 6.5), the left corner of the bucket, so the paint
        // appears to run out of it.
        drop.moveTo(2.5, 6.5);
        drop.cubicTo(0.5, 9, 0.5, 13, 2, 14);
        drop.cubicTo(3.5, 13, 3.5, 9, 2.5, 6.5);
        p.setBrush(Blue);
        p.setPen(Stroke(Blue, 1.0));
        p.drawPath(drop);
        Fill(p, 5, 13, 11, 3, Blue);
    };
    d[78] = [](QPainter& p) { Lighting(p, 0); };
    d[79] = [](QPainter& p) { Lighting(p, 1); };
    d[80] = [](QPainter& p) { Lighting(p, 2); };
    d[81] = [](QPainter& p) { Lighting(p, 3); };
    d[92] = [](QPainter& p) { // letter over a colour bar
        Text(p, QRectF(1, 0, 14, 12), QStringLiteral("A"), Ink, 11, true, true);
        Fill(p, 1, 13, 14, 3, Red);
    };
    d[99] = [](QPainter& p) { // a rounded corner with its radius
        QPainterPath corner;
        corner.moveTo(2, 15);
        corner.lineTo(2, 9);
        // Unlike drawArc, arcTo takes whole degrees. It starts at 180, which is (2, 9) where the
        // straight line ends, and turns 90 clockwise to (9, 2). The circle has its centre at (9,
        // 9) and radius 7, and the dot and the dashed radius below rely on that centre.
        corner.arcTo(QRectF(2, 2, 14, 14), 180, -90);
        corner.lineTo(15, 2);
        p.setPen(Stroke(Blue, 2.0));
        p.setBrush(Qt::NoBrush);
        p.drawPath(corner);
        QPen dash(Grey, 1.0, Qt::DashLine);
        dash.setDashPattern({1.5, 1.5});
        p.setPen(dash);
        p.drawLine(QPointF(9, 9), QPointF(4.2, 4.2));
        p.setPen(Qt::NoPen);
        p.setBrush(Ink);
        p.drawEllipse(QPointF(9, 9), 1, 1);
    };
    d[106] = [](QPainter& p) { TextAlign(p, 0); };
    d[107] = [](QPainter& p) { TextAlign(p, 1); };
    d[108] = [](QPainter& p) { TextAlign(p, 2); };
    d[110] = [](QPainter& p) { VerticalAlign(p, 0); };
    d[111] = [](QPainter& p) { VerticalAlign(p, 1); };
    d[112] = [](QPainter& p) { VerticalAlign(p, 2); };
    d[113] = [](QPainter& p) { VerticalAlign(p, 3); };
    d[115] = [](QPainter& p) { Stack(p, true); };
    d[116] = [](QPainter& p) { Stack(p, false); };
    // With false the bars lie flat against an upright guide, so 119, 120 and 124 align left, right
    // and centre. With true the bars stand and the guide lies flat: 121, 122 and 123 are top,
    // bottom and middle. The centre cases are not in the same order as the others.
    d[119] = [](QPainter& p) { AlignBars(p, false, 0); };
    d[120] = [](QPainter& p) { AlignBars(p, false, 2); };
    d[121] = [](QPainter& p) { AlignBars(p, true, 0); };
    d[122] = [](QPainter& p) { AlignBars(p, true, 2); };
    d[123] = [](QPainter& p) { AlignBars(p, true, 1); };
    d[124] = [](QPainter& p) { AlignBars(p, false, 1); };
    d[132] = [](QPainter& p) { // day and night: half sun, half moon
        p.setPen(Qt::NoPen);
        p.setBrush(Yellow);
        // Half a turn counterclockwise from the top fills the left half; the pie from the bottom
        // below fills the right half. The ring is drawn last so that it covers the rough rim of
        // both.
        p.drawPie(QRectF(1, 1, 14, 14), 90 * 16, 180 * 16);
        p.setBrush(QColor(40, 50, 100));
        p.drawPie(QRectF(1, 1, 14, 14), -90 * 16, 180 * 16);
        p.setBrush(QColor(230, 230, 200));
        p.drawEllipse(QPointF(11, 6), 1.5, 1.5);
        p.setPen(Stroke(Ink, 1.0));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    };
    d[133] = [](QPainter& p) { // a table of colour swatches
        Box(p, 0, 0, 16, 16, Paper);
        const QColor swatches[] = {Red, Orange, Yellow, Green, Blue, Purple, Ink, Grey, QColor(120, 200, 230)};
        for (int i = 0; i < 9; ++i)
            Fill(p, 1.5 + (i % 3) * 4.5, 1.5 + (i / 3) * 4.5, 4, 4, swatches[i]);
    };
    d[135] = [](QPainter& p) { // language: a letter before a globe
        Globe(p, 10, 10, 5.5);
        Text(p, QRectF(0, 0, 8, 9), QStringLiteral("A"), Ink, 8);
    };
    d[136] = [](QPainter& p) { // translation table: a grid with an arrow out
        Box(p, 0, 0, 12, 14, Paper);
        Fill(p, 1, 1, 10, 3, Green);
        Line(p, 6, 4, 6, 13, Grey, 1.0);
        for (qreal y : {7.5, 10.5})
            Line(p, 1, y, 11, y, Grey, 1.0);
        Arrow(p, QPointF(9, 12), QPointF(15.5, 12), Blue, 1.6, 4.5);
    };
    d[137] = [](QPainter& p) { // a text in several languages: bubble with a plus
        Bubble(p, QRectF(0.5, 0.5, 11, 8), LightBlue, true);
        Text(p, QRectF(0.5, 0.5, 11, 8), QStringLiteral("Aa"), Ink, 5.5);
        // The round caps add one unit at each end, so the plus covers 8 to 16 both ways and just
        // reaches the corner of the picture.
        Line(p, 12, 9, 12, 15, Green, 2.0);
        Line(p, 9, 12, 15, 12, Green, 2.0);
    };
    d[143] = [](QPainter& p) { // clipped area: a shape cut by a dashed rectangle
        p.setPen(Qt::NoPen);
        p.setBrush(LightBlue);
        // The circle spans 5 to 17, so it crosses the right and lower sides of the dashed frame at
        // 12.5 and is cut by the picture's own edge at 16.
        p.drawEllipse(QRectF(5, 5, 12, 12));
        QPen dash(Red, 1.0, Qt::CustomDashLine);
        dash.setDashPattern({2, 1.5});
        p.setPen(dash);
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(1.5, 1.5, 11, 11));
    };
    d[144] = [](QPainter& p) { // a hatched brush stroke
        p.setPen(Stroke(Ink, 1.0));
        // A pattern brush paints just the hatch lines; the space between them stays transparent.
        p.setBrush(QBrush(Red, Qt::BDiagPattern));
        p.drawRect(QRectF(1.5, 5.5, 13, 9));
        Line(p, 8, 5, 8, 1, QColor(140, 90, 40), 2.0);
    };
    d[146] = [](QPainter& p) { // free rotation: an open circle with an arrow
        p.setPen(Stroke(Blue, 1.6));
        p.setBrush(Qt::NoBrush);
        // Starts at 60 degrees and runs 280 counterclockwise to 340, leaving a gap of 80 degrees
        // on the right. The head sits at the arc's start, near (11, 2.8).
        p.drawArc(QRectF(2, 2, 12, 12), 60 * 16, 280 * 16);
        Head(p, QPointF(11.2, 2.2), -0.35, Blue, 4.5);
        p.setPen(Qt::NoPen);
        p.setBrush(Ink);
        p.drawEllipse(QPointF(8, 8), 1.3, 1.3);
    };
    d[147] = [](QPainter& p) { // a quarter turn of a square
        Box(p, 1, 7, 8, 8, LightBlue, Blue);
        p.setPen(Stroke(Ink, 1.4));
        p.setBrush(Qt::NoBrush);
        // The negative span turns clockwise from the top (9, 2) to 10 degrees above the right-hand
        // point, about (13.9, 6.1). That is where the base of the downward head lies, so the arc
        // runs straight into it.
        p.drawArc(QRectF(4, 2, 10, 10), 90 * 16, -80 * 16);
        Head(p, QPointF(14, 10), M_PI / 2, Ink, 4.5);
    };
    const auto flip = [](QPainter& p, bool vertical) {
        // A shape above a line and its mirror image below; swapping the axes mirrors left and right instead.
        const QTransform turn = vertical ? QTransform() : QTransform(0, 1, 1, 0, 0, 0);
        p.setPen(Stroke(Blue, 1.0));
        p.setBrush(LightBlue);
        // The shapes are mapped rather than the painter transformed, which leaves the scale set by
        // Render untouched. The second triangle's y values are 16 minus the first's, 7 against 9
        // and 1.5 against 14.5, so they mirror about the dashed line at 8. With the axes swapped,
        // (2, 7) becomes (7, 2).
        p.drawPolygon(turn.map(QPolygonF({QPointF(2, 7), QPointF(13, 7), QPointF(13, 1.5)})));
        p.setPen(Stroke(Grey, 1.0));
        p.setBrush(Qt::NoBrush);
        p.drawPolygon(turn.map(QPolygonF({QPointF(2, 9), QPointF(13, 9), QPointF(13, 14.5)})));
        QPen dash(Red, 1.0, Qt::CustomDashLine);
        dash.setDashPattern({2, 1});
        p.setPen(dash);
        p.drawLine(turn.map(QLineF(0.5, 8, 15.5, 8)));
    };
    d[148] = [flip](QPainter& p) { flip(p, true); };
    d[149] = [flip](QPainter& p) { flip(p, false); };
    d[151] = [](QPainter& p) {
        QPolygonF play({QPointF(3.5, 1.5), QPointF(14, 8), QPointF(3.5, 14.5)});
        p.setPen(Stroke(QColor(20, 100, 35), 1.0));
        p.setBrush(Green);
        p.drawPolygon(play);
    };
    d[152] = [](QPainter& p) {
        p.setPen(Stroke(QColor(130, 20, 20), 1.0));
        p.setBrush(Red);
        p.drawRoundedRect(QRectF(2.5, 2.5, 11, 11), 1.5, 1.5);
    };
    d[157] = [](QPainter& p) { // clip to bounds: the part of a shape outside its frame is cut away
        const QRectF shape(5, 5, 10.5, 10.5);
        QPen dash(Grey, 0.8, Qt::CustomDashLine);
        dash.setDashPattern({1.5, 1.5});
        p.setPen(dash);
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(shape);
        // Saves the state while the brush is still empty. The restore after the blue ellipse lifts
        // the clip, which would trim the frame's right and lower border, and brings back the empty
        // brush, without which the frame would be filled with blue over the picture.
        p.save();
        p.setClipRect(QRectF(1, 1, 10, 10));
        p.setPen(Qt::NoPen);
        p.setBrush(Blue);
        p.drawEllipse(shape);
        p.restore();
        p.setPen(QPen(Ink, 1.0));
        p.drawRect(QRectF(1.5, 1.5, 9.5, 9.5));
    };
    d[158] = [](QPainter& p) { // work going on behind: a gear behind a window
        Box(p, 0, 0, 12, 11, Paper, Grey);
        Fill(p, 1, 1, 10, 2, LightGrey);
        // Drawn after the window, so the gear lies over its lower right corner and the window
        // shows through the gear's hole.
        Gear(p, 11, 11, 4.8, Orange);
    };
    d[161] = [](QPainter& p) { // a new blank sheet with a spark
        Page(p, 2, 1, 11, 14);
        p.setPen(Qt::NoPen);
        p.setBrush(Yellow);
        QPolygonF star;
        // Ten points 36 degrees apart alternate between radius 3.2 and 1.2 and give a five-pointed
        // star with one point up. Centred at 12.5, its points stay just inside the picture.
        for (int i = 0; i < 10; ++i) {
            const qreal r = i % 2 == 0 ? 3.2 : 1.2;
            const qreal a = -M_PI / 2 + i * M_PI / 5;
            star << QPointF(12.5 + r * std::cos(a), 12.5 + r * std::sin(a));
        }
        p.setPen(Stroke(QColor(170, 120, 0), 0.6));
        p.drawPolygon(star);
    };
    d[162] = [](QPainter& p) { // a second window
        Window(p, 0, 0, 11, 10, Grey);
        // The later window lies over the first and ends exactly at 16.
        Window(p, 5, 5, 11, 11);
    };
    d[163] = [](QPainter& p) { Folder(p); };
    d[164] = [](QPainter& p) { Floppy(p, Blue); };
    d[165] = [](QPainter& p) { // save under another name: the disk with a pen
        Floppy(p, Blue);
        Line(p, 8.5, 14.5, 15, 7, Orange, 2.4);
        Line(p, 7.8, 15.3, 8.5, 14.5, Ink, 1.3);
    };
    d[166] = [](QPainter& p) { // a sheet going out
        Page(p, 0, 1, 10, 14);
        Arrow(p, QPointF(5, 9), QPointF(15.5, 9), Green, 2.0, 5);
    };
    d[167] = [](QPainter& p) {
        Line(p, 3, 3, 13, 13, Red, 2.6);
        Line(p, 13, 3, 3, 13, Red, 2.6);
    };
    d[176] = [](QPainter& p) { // stacked layers
        // Runs from the lowest layer to the top one, because neighbouring layers overlap and the
        // upper has to cover the lower. Layer 2 spans y 8.5 to 15.5, layer 0 spans 1.5 to 8.5.
        for (int i = 2; i >= 0; --i) {
            QPolygonF layer({QPointF(8, 1.5 + i * 3.5), QPointF(15, 5 + i * 3.5), QPointF(8, 8.5 + i * 3.5),
                             QPointF(1, 5 + i * 3.5)});
            p.setPen(Stroke(Ink, 1.0));
            p.setBrush(i == 0 ? LightBlue : i == 1 ? QColor(170, 196, 236) : QColor(120, 160, 220));
            p.drawPolygon(layer);
        }
    };
    return d;
}

// Runs one drawing function on a fresh painter, so no pen, brush or clip carries over from one
// picture to the next.
QImage Render(const Draw& draw, int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory, so it must be cleared before drawing; whatever the
    // picture does not cover stays transparent.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Maps the 16-unit grid to the image: factor 1 at size 16 and 2 at size 32, pen widths
    // included.
    painter.scale(size / 16.0, size / 16.0);
    draw(painter);
    // Painting has to be finished before the image is converted. The result is a copy with plain
    // instead of premultiplied alpha.
    painter.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

// One command of the markup that names images. The small size is implied; large asks for the
// 32-pixel picture as well.
struct CommandImages {
    int id = 0;
    bool large = false;
};

// Appends the commands with images in document order. Returns false if the file cannot be opened
// or the XML is malformed; in the second case the list may already hold the commands before the
// error, so use it only on success.
bool ReadCommands(const QString& markupPath, std::vector<CommandImages>& commands)
{
    QFile file(markupPath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != QStringLiteral("Command"))
            continue;
        const QString images = xml.attributes().value(QStringLiteral("Images")).toString();
        // A missing attribute reads as an empty string and is treated like "-": the command has no
        // images.
        if (images.isEmpty() || images == QStringLiteral("-"))
            continue;
        // An Id that is missing or not a number becomes 0. There is no picture for 0, so main
        // reports it. The large size is chosen when the text "large" occurs anywhere in the
        // attribute.
        commands.push_back({xml.attributes().value(QStringLiteral("Id")).toInt(),
                            images.contains(QStringLiteral("large"))});
    }
    return !xml.hasError();
}

} // namespace

int main(int argc, char** argv)
{
    // Has to be set before the application object is created, since that is when Qt picks its
    // platform plugin. The offscreen plugin lets the tool run without a display, while the
    // application object is still needed for the fonts used by Text.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    // Checked after the application object is built, because its constructor takes Qt's own
    // options out of argc and argv.
    if (argc != 2) {
        std::fprintf(stderr, "usage: ribbonimages <path of Ribbon.xml>\n");
        return 2;
    }
    const QString markup = QString::fromLocal8Bit(argv[1]);
    std::vector<CommandImages> commands;
    // Nothing on disk has been changed yet, so unreadable markup leaves the images and Ribbon.qrc
    // of an earlier run in place.
    if (!ReadCommands(markup, commands)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    const std::map<int, Draw> pictures = Pictures();
    // Output goes relative to the markup's folder, not to the current directory.
    const QDir resources = QFileInfo(markup).dir();
    resources.mkpath(QStringLiteral("images"));
    // The images of an earlier run go first, so a command that no longer names images loses its file.
    for (const QString& old : QDir(resources.filePath(QStringLiteral("images"))).entryList({QStringLiteral("*.png")}))
        QFile::remove(resources.filePath(QStringLiteral("images/") + old));

    QStringList files;
    std::set<int> drawn;
    // Counts mismatches between the markup and Pictures in both directions. They do not stop the
    // run: the remaining images and Ribbon.qrc are still written, and the exit code tells at the
    // end.
    int failures = 0;
    for (const CommandImages& command : commands) {
        const auto found = pictures.find(command.id);
        if (found == pictures.end()) {
            std::fprintf(stderr, "no picture for command %d\n", command.id);
            ++failures;
            continue;
        }
        drawn.insert(command.id);
        // Kept relative to the markup's folder because the same string serves twice: resolved for
        // saving here, and as it stands as an entry in Ribbon.qrc, which lies in that folder.
        const QString small = QStringLiteral("images/%1.png").arg(command.id);
        Render(found->second, 16).save(resources.filePath(small));
        files << small;
        if (command.large) {
            const QString large = QStringLiteral("images/%1-large.png").arg(command.id);
            Render(found->second, 32).save(resources.filePath(large));
            files << large;
        }
    }
    // The reverse check finds pictures whose command is gone from the markup or no longer asks for
    // images.
    for (const auto& [id, draw] : pictures)
        if (drawn.count(id) == 0) {
            std::fprintf(stderr, "command %d names no images but has a picture\n", id);
            ++failures;
        }

    QFile qrc(resources.filePath(QStringLiteral("Ribbon.qrc")));
    if (!qrc.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "cannot write Ribbon.qrc\n");
        return 1;
    }
    // The prefix puts the files under :/ribbon, for example :/ribbon/images/4.png. The markup is
    // listed by the fixed name Ribbon.xml whatever name was passed in, so it needs that name for
    // the entry to resolve.
    QByteArray text = "<!DOCTYPE RCC><RCC version=\"1.0\">\n<qresource prefix=\"/ribbon\">\n    <file>Ribbon.xml</file>\n";
    for (const QString& file : files)
        text += "    <file>" + file.toUtf8() + "</file>\n";
    text += "</qresource>\n</RCC>\n";
    qrc.write(text);
    // The cast matches %lld, as the type that size() returns differs between major Qt versions.
    std::printf("%d commands, %lld files\n", int(drawn.size()), static_cast<long long>(files.size()));
    // Exit codes are 0 when markup and pictures match, 1 for a mismatch or for a markup or
    // Ribbon.qrc that cannot be opened, and 2 for wrong usage.
    return failures == 0 ? 0 : 1;
}
