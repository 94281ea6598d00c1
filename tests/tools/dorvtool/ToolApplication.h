#pragma once

#include "support/NoGraphicsApplication.h"

// The application object of the test driver: plain files, the Day theme (or the one asked for). Zip archives
// are read with the test support's reader, which needs no Qt, like the tool.
class ToolApplication : public TestSupport::NoGraphicsApplication {
public:
    uint32_t GetSelectedTheme() const override { return selectedTheme; }
    bool ReadWholeFile(const Drawing::StringBuffer& path, std::vector<uint8_t>& bytes,
                       Drawing::StringBuffer* errorText) override;
    bool WriteWholeFile(const Drawing::StringBuffer& path, const uint8_t* bytes, size_t count,
                        Drawing::StringBuffer* errorText) override;
    bool ReadFileFromZip(const Drawing::StringBuffer& archivePath, const Drawing::StringBuffer& innerPath,
                         std::vector<uint8_t>& bytes, Drawing::StringBuffer* errorText) override;
    bool GetLocalTime(int64_t secondsSince1970, Drawing::LocalTime& out) const override;

    uint32_t selectedTheme = 1;
};
