#include "support/RecordingPlayWindow.h"

#include <algorithm>

namespace TestSupport {

Drawing::Rect RecordingPlayWindow::Area::Bounds() const
{
    if (points.empty())
        return {};
    float left = points[0].x, top = points[0].y, right = left, bottom = top;
    for (const Drawing::PointF& p : points) {
        left = std::min(left, p.x);
        top = std::min(top, p.y);
        right = std::max(right, p.x);
        bottom = std::max(bottom, p.y);
    }
    return {left, top, right - left, bottom - top};
}

void RecordingPlayWindow::InvalidateArea(const Drawing::PointF* points, uint32_t count, float lineWidth)
{
    areas.push_back(Area{std::vector<Drawing::PointF>(points, points + count), lineWidth});
    if (log != nullptr)
        log->push_back(name + " invalidate");
}

uint32_t RecordingPlayWindow::CheckPermission(Drawing::IContainer*, Drawing::Element*)
{
    ++permissionQuestions;
    if (log != nullptr)
        log->push_back(name + " permission");
    return permission;
}

void RecordingPlayWindow::ShowMessageBox(const Drawing::StringBuffer& text)
{
    messages.emplace_back(text.View());
    if (log != nullptr)
        log->push_back(name + " message");
}

void RecordingPlayWindow::OnLinkedKeyDown(uint32_t virtualKey)
{
    linkedKeysDown.push_back(virtualKey);
}

void RecordingPlayWindow::SimulateKeyPress(uint32_t virtualKey)
{
    simulatedKeys.push_back(virtualKey);
}

bool RecordingPlayWindow::WholeWindowInvalidated() const
{
    return std::any_of(areas.begin(), areas.end(), [](const Area& area) { return area.points.empty(); });
}

} // namespace TestSupport
