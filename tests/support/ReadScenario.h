#pragma once

#include <string_view>

#include <gtest/gtest.h>

#include "DrawingD2D/IoServer/IoServerScenario.h"

namespace TestSupport {

// The scenario of a text such as "channel 1000 tag=A"; the test fails when it cannot be read.
inline Drawing::Windows::IoServerScenario ReadScenario(std::string_view text)
{
    Drawing::Windows::IoServerScenario scenario;
    Drawing::Windows::IoServerScenarioError error;
    EXPECT_TRUE(Drawing::Windows::IoServerScenario::Read(text, scenario, error)) << error.ToText().ToUtf8();
    return scenario;
}

} // namespace TestSupport
