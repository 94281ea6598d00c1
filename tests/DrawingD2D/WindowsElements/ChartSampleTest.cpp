/*
 * Reads a sample drawing from disk, checks the types and run counts of its two charts and one
 * channel number, then writes the document back and compares it byte for byte.
 */
#include <string>

#include <gtest/gtest.h>

#include "DrawingD2D/WindowsElements/LogChart.h"
#include "DrawingD2D/WindowsElements/RunChart.h"
#include "support/ObjectXml.h"
#include "support/RecordingHost.h"

namespace {

// The chart sample users open in the editor reads with both charts and their runs, and saves unchanged.
TEST(ChartSampleTest, ChartsSampleLoadsBothChartsAndSavesUnchanged)
{
    TestSupport::RecordingHost host;
    // The path is relative to the working directory of the test run; a wrong directory shows as
    // empty bytes at the next line.
    const std::string bytes = TestSupport::ReadFileBytes("../samples/charts.dorv");
    ASSERT_FALSE(bytes.empty());
    const Drawing::StringBuffer path(u"C:\\Mimics\\charts.dorv");
    auto root = TestSupport::ReadProjectDocument(bytes, path);
    ASSERT_NE(root, nullptr);
    auto* container = static_cast<Drawing::IContainer*>(root.Get());
    ASSERT_EQ(container->GetChildCount(), 2u);
    // The order of the children matters: the run chart comes first, and a cast to the wrong type
    // gives null.
    auto* run = dynamic_cast<Drawing::Windows::RunChart*>(container->GetChild(0));
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->GetRunCount(), 3u);
    EXPECT_EQ(run->GetFileRun(1)->GetChannelNumber(), 101002u);
    auto* log = dynamic_cast<Drawing::Windows::LogChart*>(container->GetChild(1));
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(log->GetRunCount(), 2u);
    EXPECT_EQ(TestSupport::WriteProjectDocument(root.Get(), path), bytes);
}

} // namespace
