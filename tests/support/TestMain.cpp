#include <gtest/gtest.h>

#include <cstdlib>

#include "DrawingLib/Object.h"
#include "support/FatalErrors.h"
#include "support/RunUserFolders.h"
#include "support/TestObjects.h"
#ifdef KOVA_TEST_RUNTIME_TYPES
#include "DrawingD2D/RegisterRuntimeTypes.h"
#endif

int main(int argc, char** argv)
{
    // Qt tests never need a display; screenshot checks opt in to Xvfb themselves.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    testing::InitGoogleTest(&argc, argv);
    // Settings a test writes stay out of the user's own folders and out of other tests' removed ones.
    TestSupport::UseRunUserFolders();
    TestSupport::InstallThrowingFatalErrorHandler();
    Drawing::RegisterLibraryTypes();
#ifdef KOVA_TEST_RUNTIME_TYPES
    Drawing::Windows::RegisterRuntimeTypes();
#endif
    TestSupport::RegisterTestObjectTypes();
    return RUN_ALL_TESTS();
}
