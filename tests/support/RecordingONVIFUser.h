/*
 * Gives tests a camera library that performs no camera traffic. The callable from Factory() makes
 * User objects, and these write their requests into one shared log and answer from settings the
 * test has put in the enclosing struct. Users hold only a reference back to that struct, so it
 * must outlive both them and the callable. One mutex guards the log and the answers.
 */
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ONVIF/DORONVIFUser.h"

namespace TestSupport {

// What the recording camera library answers and what it was asked, shared by every user object it made.
// Calls are logged as readable lines ("create 10.1.1.1 admin secret", "GetStreamUri 0"); any thread.
struct RecordingONVIFLibrary {
    std::mutex mutex;
    std::vector<std::string> calls;
    // The answers are plain fields, so a test that changes one while other threads use a user
    // object must hold the mutex itself.
    bool connected = true;
    int32_t connectResult = 0;
    bool movePTZResult = true;
    bool gotoPresetResult = true;
    std::map<uint32_t, std::string> streamUris; // by media profile; a missing one fails

    // Takes the non-recursive mutex itself, so a caller must not already hold it; the User methods
    // therefore log first and lock afterwards to read their answer.
    void Log(std::string line)
    {
        const std::lock_guard<std::mutex> lock(mutex);
        calls.push_back(std::move(line));
    }
    // Returns a copy made under the lock, so the caller can walk it while other threads go on
    // logging.
    std::vector<std::string> Calls()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return calls;
    }
    size_t Count(const std::string& prefix)
    {
        const std::lock_guard<std::mutex> lock(mutex);
        size_t n = 0;
        // rfind with position 0 matches only at the start of a line. The match is by text, not by
        // word: "GetStreamUri 1" also counts "GetStreamUri 10".
        for (const std::string& call : calls)
            n += call.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }
    // A factory for CameraService.
    auto Factory()
    {
        return [this](std::string address, std::string user, std::string password) {
            return std::unique_ptr<DORONVIFLibrary::IDORONVIFUser>(
                new User(*this, std::move(address), std::move(user), std::move(password)));
        };
    }

    class User final : public DORONVIFLibrary::IDORONVIFUser {
    public:
        User(RecordingONVIFLibrary& library, std::string address, std::string user, std::string password)
            : _library(library),
              _user(std::move(user)),
              _password(std::move(password))
        {
            // Reads the members because the user and password parameters have already been moved
            // from; the address is kept nowhere but in this line.
            _library.Log("create " + address + " " + _user + " " + _password);
        }
        // Leaves no line in the log, so polling the state does not disturb the expected calls.
        bool IsConnected() override
        {
            const std::lock_guard<std::mutex> lock(_library.mutex);
            return _library.connected;
        }
        // Does not touch connected: the result and the connection state are set independently by
        // the test.
        int32_t Connect() override
        {
            _library.Log("Connect");
            const std::lock_guard<std::mutex> lock(_library.mutex);
            return _library.connectResult;
        }
        const std::string& GetUser() override { return _user; }
        const std::string& GetPassword() override { return _password; }
        bool MovePTZ(int32_t action, uint32_t speed, int32_t a, int32_t b) override
        {
            _library.Log("MovePTZ " + std::to_string(action) + " " + std::to_string(speed) + " " +
                         std::to_string(a) + " " + std::to_string(b));
            const std::lock_guard<std::mutex> lock(_library.mutex);
            return _library.movePTZResult;
        }
        void SetRelay(uint32_t relay, int32_t state) override
        {
            _library.Log("SetRelay " + std::to_string(relay) + " " + std::to_string(state));
        }
        bool GetStreamUri(std::string& uri, uint32_t profile) override
        {
            _library.Log("GetStreamUri " + std::to_string(profile));
            const std::lock_guard<std::mutex> lock(_library.mutex);
            const auto it = _library.streamUris.find(profile);
            // The request is already logged at this point, and uri keeps its old content on
            // failure.
            if (it == _library.streamUris.end())
                return false;
            uri = it->second;
            return true;
        }
        bool GotoPreset(std::string token, uint32_t profile) override
        {
            _library.Log("GotoPreset " + token + " " + std::to_string(profile));
            const std::lock_guard<std::mutex> lock(_library.mutex);
            return _library.gotoPresetResult;
        }

    private:
        RecordingONVIFLibrary& _library;
        std::string _user;
        std::string _password;
    };
};

} // namespace TestSupport
