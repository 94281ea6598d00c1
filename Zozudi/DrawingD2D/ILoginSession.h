#pragma once

#include <cstdint>

// The operator's login session, kept by the host application, which may hand one out through
// GetLoginSession; the editor never has one. GUI thread only; the session owns every text it returns, and a
// caller uses the session only within one computation. Operations in the host's slot order.
class ILoginSession {
public:
    // Both texts null: the session asks for them in its own login dialog. A negative HRESULT on failure.
    virtual int32_t Login(const char16_t* userName, const char16_t* password) = 0;
    virtual int32_t Logout() = 0;
    virtual bool IsLoggedIn() = 0;
    // The logged-in user's name, zero-terminated.
    virtual const char16_t* GetUserName() = 0;
    // Not called by this system.
    virtual void ReservedOperationA() = 0;
    virtual uint32_t GetSecondsUntilExpiry() = 0;
    // Whether the logged-in user has the role.
    virtual bool HasRole(uint32_t roleId) = 0;
    // Not called by this system.
    virtual void ReservedOperationB() = 0;
    virtual int32_t GetLevel() = 0;

protected:
    ~ILoginSession() = default;
};
