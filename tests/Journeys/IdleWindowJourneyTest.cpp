// The editor's window while the user does nothing: an operator station leaves it open for hours.
#include "Journeys/JourneyFixture.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>

namespace Journeys {
namespace {

using IdleWindowJourneyTest = JourneyFixture;

// Counts the layout requests that reach the widgets of one window.
class LayoutRequestCounter : public QObject {
public:
    explicit LayoutRequestCounter(QWidget* window) : _window(window)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~LayoutRequestCounter() override { QCoreApplication::instance()->removeEventFilter(this); }
    int Count() const { return _count; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::LayoutRequest && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window() == _window)
            ++_count;
        return false;
    }

private:
    QWidget* _window;
    int _count = 0;
};

// A ribbon page that measured itself on every layout request asked for the next one, so the idle window laid
// itself out again and again and kept a processor core busy.
TEST_F(IdleWindowJourneyTest, AnOpenWindowLaysItselfOutOnlyWhileSomethingChanges)
{
    Open(SourcePath("samples/shapes.dorv"));
    ASSERT_TRUE(HasWindow());
    Wait(50);
    LayoutRequestCounter counter(CanvasWidget()->window());
    for (int round = 0; round < 20; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    EXPECT_LT(counter.Count(), 5);
    ExpectNoFatalReports("leaving the window alone");
}

} // namespace
} // namespace Journeys
