#include <gtest/gtest.h>

#include "support/FatalErrors.h"

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    TestSupport::InstallThrowingFatalErrorHandler();
    return RUN_ALL_TESTS();
}
