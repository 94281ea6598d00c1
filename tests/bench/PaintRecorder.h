#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QFont>
#include <QPaintDevice>
#include <QPointF>
#include <QString>

class QPainter;

namespace Bench {

// A paint device that keeps every primitive a painter hands its paint engine, with the pen, brush,
// transform, clip and opacity it was drawn with, so that they can be painted again by a plain loop of
// QPainter calls: the floor a renderer is measured against. Texts that come as strings are kept as strings
// and fonts; texts that come as glyphs are painted by the stand-ins their drawer marks (BeginStandIn).
class PaintRecorder : public QPaintDevice {
public:
    // Of width × height DIPs at the device pixel ratio: what is recorded is in device pixels, to be painted
    // again on an image of those pixels at ratio 1.
    PaintRecorder(int width, int height, double pixelRatio = 1);
    ~PaintRecorder() override;

    QPaintEngine* paintEngine() const override;
    // Paints what was recorded, in order, setting each recorded painter state in full before its primitives.
    void Replay(QPainter& painter) const;
    // Paints what was recorded, in order, as a hand-written loop of QPainter calls would: before each primitive
    // only the settings that differ from the previous one's are made, and a rectangular clip is set as a
    // rectangle. The steps are worked out at the first call; painter must start with a default state.
    void PaintByHand(QPainter& painter) const;
    size_t GetPrimitiveCount() const;
    // A text as it was drawn: texts reach a paint engine as glyphs this device cannot see.
    struct TextStandIn {
        // Paints the text from the glyph runs it was made of; leaves the painter's state as it found it.
        std::function<void(QPainter&)> draw;
        QString text;     // for the SVG document
        QFont font;
        QPointF baseline; // of the first line, in the coordinates of the text's transform
    };
    // The primitives recorded from BeginStandIn to EndStandIn are painted, by both loops, by one call of the
    // stand-in's draw in the painter state of the first of them.
    void BeginStandIn(TextStandIn standIn);
    void EndStandIn();
    // What was recorded as an SVG document of width × height pixels on a white ground: the same shapes, pens,
    // brushes, clips and texts, for programs that draw SVG to be measured on the same picture.
    std::string ToSvg() const;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    class Engine;
    struct Step;
    const std::vector<Step>& Steps() const;

    std::unique_ptr<Engine> _engine;
    mutable std::vector<Step> _steps;
    int _width, _height;
    double _pixelRatio;
};

} // namespace Bench
