/*
 * Stands in for the login session in tests: a test writes the fields directly, and the next call
 * through ILoginSession reads them as they are then.
 */
#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "DrawingD2D/ILoginSession.h"

namespace TestSupport {

// A login session answering from public fields; logging in and out only flips loggedIn.
class FakeLoginSession : public ILoginSession {
public:
    // Ignores both arguments, so null is fine, and leaves userName, roles and level as the test
    // set them.
    int32_t Login(const char16_t*, const char16_t*) override
    {
        loggedIn = true;
        return 0;
    }
    int32_t Logout() override
    {
        loggedIn = false;
        return 0;
    }
    bool IsLoggedIn() override { return loggedIn; }
    // Points into userName, so the pointer holds only until that string is changed or the session
    // destroyed.
    const char16_t* GetUserName() override { return userName.c_str(); }
    void ReservedOperationA() override {}
    uint32_t GetSecondsUntilExpiry() override { return secondsUntilExpiry; }
    bool HasRole(uint32_t roleId) override { return roles.count(roleId) != 0; }
    void ReservedOperationB() override {}
    int32_t GetLevel() override { return level; }

    bool loggedIn = true;
    std::u16string userName;
    uint32_t secondsUntilExpiry = 0;
    std::set<uint32_t> roles;
    int32_t level = 0;
};

} // namespace TestSupport
