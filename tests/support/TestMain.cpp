#include <gtest/gtest.h>

#include "DrawingLib/Object.h"
#include "support/FatalErrors.h"

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    TestSupport::InstallThrowingFatalErrorHandler();
    Drawing::RegisterLibraryTypes();
    return RUN_ALL_TESTS();
}
