#include <gtest/gtest.h>

#include <cstdlib>

#include "DrawingLib/Object.h"
#include "support/FatalErrors.h"
#include "support/TestObjects.h"

int main(int argc, char** argv)
{
    // Qt tests never need a display; screenshot checks opt in to Xvfb themselves.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    testing::InitGoogleTest(&argc, argv);
    TestSupport::InstallThrowingFatalErrorHandler();
    Drawing::RegisterLibraryTypes();
    TestSupport::RegisterTestObjectTypes();
    return RUN_ALL_TESTS();
}
