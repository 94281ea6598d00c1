#pragma once

#include "DrawingLib/IDrawingApplication.h"

namespace TestSupport {

// An application object for library tests; installed as the process's application while it lives.
class FakeApplication : public Drawing::IDrawingApplication {
public:
    FakeApplication() : _previous(Drawing::GetDrawingApplication()) { Drawing::SetDrawingApplication(this); }
    ~FakeApplication() override { Drawing::SetDrawingApplication(_previous); }
    FakeApplication(const FakeApplication&) = delete;
    FakeApplication& operator=(const FakeApplication&) = delete;

    uint32_t GetSelectedTheme() const override { return selectedTheme; }

    uint32_t selectedTheme = 1;

private:
    Drawing::IDrawingApplication* _previous;
};

} // namespace TestSupport
