#pragma once

#include <memory>
#include <vector>

#include <QPaintDevice>

class QPainter;

namespace Bench {

// A paint device that keeps every primitive a painter hands its paint engine, with the pen, brush,
// transform, clip and opacity it was drawn with, so that they can be painted again by a plain loop of
// QPainter calls: the floor a renderer is measured against. Texts are kept as their strings and fonts.
class PaintRecorder : public QPaintDevice {
public:
    PaintRecorder(int width, int height);
    ~PaintRecorder() override;

    QPaintEngine* paintEngine() const override;
    // Paints what was recorded, in order.
    void Replay(QPainter& painter) const;
    size_t GetPrimitiveCount() const;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    class Engine;
    std::unique_ptr<Engine> _engine;
    int _width, _height;
};

} // namespace Bench
