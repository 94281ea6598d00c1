#include "support/RunUserFolders.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace TestSupport {

namespace {

std::string runFolder;
pid_t runProcess = 0;

const std::string& ConfigHome()
{
    static const std::string path = runFolder + "/config";
    return path;
}

const std::string& DataHome()
{
    static const std::string path = runFolder + "/data";
    return path;
}

void PointAtRunFolders()
{
    setenv("XDG_CONFIG_HOME", ConfigHome().c_str(), 1);
    setenv("XDG_DATA_HOME", DataHome().c_str(), 1);
}

// Registered before any test runs, so it runs after what those tests left to run at exit (settings written
// when their last holder goes). A child forked by a test that exits must not take the run's folder with it.
void RemoveRunFolder()
{
    if (getpid() != runProcess)
        return;
    std::error_code ignored;
    std::filesystem::remove_all(runFolder, ignored);
}

class RunUserFoldersListener : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override { PointAtRunFolders(); }
};

} // namespace

void UseRunUserFolders()
{
    const char* temporary = std::getenv("TMPDIR");
    std::string pattern = std::string(temporary && *temporary ? temporary : "/tmp") + "/kova-test-user-XXXXXX";
    if (!mkdtemp(pattern.data()))
        return;
    runFolder = pattern;
    runProcess = getpid();
    std::atexit(RemoveRunFolder);
    PointAtRunFolders();
    ::testing::UnitTest::GetInstance()->listeners().Append(new RunUserFoldersListener);
}

} // namespace TestSupport
