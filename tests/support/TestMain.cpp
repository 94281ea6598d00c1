#include <gtest/gtest.h>

#include "DrawingLib/Object.h"
#include "support/FatalErrors.h"
#include "support/TestObjects.h"

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    TestSupport::InstallThrowingFatalErrorHandler();
    Drawing::RegisterLibraryTypes();
    TestSupport::RegisterTestObjectTypes();
    return RUN_ALL_TESTS();
}
