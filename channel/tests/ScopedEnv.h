#pragma once
// Sets an environment variable for one scope and puts back what was there (or its absence), so
// that a test's settings never leak into the tests that run after it in the same process.

#include <cstdlib>
#include <optional>
#include <string>

namespace Pelqa::Testing {

class ScopedEnv {
public:
    // value nullptr: the variable is unset for the scope.
    ScopedEnv(std::string name, const char* value) : name_(std::move(name))
    {
        if (const char* old = std::getenv(name_.c_str()))
            old_ = old;
        if (value)
            ::setenv(name_.c_str(), value, 1);
        else
            ::unsetenv(name_.c_str());
    }
    ScopedEnv(std::string name, const std::string& value) : ScopedEnv(std::move(name), value.c_str()) {}
    ~ScopedEnv()
    {
        if (old_)
            ::setenv(name_.c_str(), old_->c_str(), 1);
        else
            ::unsetenv(name_.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

} // namespace Pelqa::Testing
