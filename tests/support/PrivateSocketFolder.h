#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace TestSupport {

// A folder only this user may enter, for a test's alarm-server sockets: short, because a socket path must
// fit 108 bytes, and removed with everything in it at the end (declare it before a daemon using it, so that
// the daemon has stopped by then and its lock file goes too).
class PrivateSocketFolder {
public:
    explicit PrivateSocketFolder(const std::string& prefix = "kova-test") : _path("/tmp/" + prefix + "-XXXXXX")
    {
        if (!mkdtemp(_path.data()))
            _path.clear();
    }
    ~PrivateSocketFolder()
    {
        std::error_code ignored;
        if (!_path.empty())
            std::filesystem::remove_all(_path, ignored);
    }
    PrivateSocketFolder(const PrivateSocketFolder&) = delete;
    PrivateSocketFolder& operator=(const PrivateSocketFolder&) = delete;

    bool IsValid() const { return !_path.empty(); }
    const std::string& Path() const { return _path; }
    std::string Path(const std::string& name) const { return _path + "/" + name; }

private:
    std::string _path;
};

// Sets an environment variable for a test's time and puts the old value back.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::string& value) : _name(name)
    {
        const char* old = std::getenv(name);
        _had = old != nullptr;
        if (old)
            _old = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedVariable() { _had ? setenv(_name, _old.c_str(), 1) : unsetenv(_name); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* _name;
    std::string _old;
    bool _had = false;
};

} // namespace TestSupport
