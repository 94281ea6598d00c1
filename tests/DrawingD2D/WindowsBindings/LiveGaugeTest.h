#pragma once

#include <QCoreApplication>

#include "DrawingD2D/QtTestApplication.h"
#include "DrawingLib/Bindings/BindingTestObjects.h"
#include "support/RecordingDataProvider.h"
#include "support/RecordingHost.h"

namespace TestSupport {

// A gauge whose bindings take live data: attaching it registers them, and the GUI thread's events bring the
// values. A suite installs its collector in the host and detaches the gauge before the collector goes.
class LiveGaugeTest : public GaugeTest {
protected:
    LiveGaugeTest() { EnsureQtApplication(); }

    void Attach() { gauge->AttachDataProvider(&provider); }
    void Detach()
    {
        if (gauge->GetDataProvider() != nullptr)
            gauge->DetachDataProvider(&provider);
    }
    // Handles the GUI thread's events until the predicate holds.
    template <typename Predicate>
    static void PumpUntil(Predicate done)
    {
        while (!done())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }

    RecordingHost host;
    RecordingDataProvider provider;
};

} // namespace TestSupport
