// An environment variable set (or removed, given nullptr) for one scope;
// the old value, or its absence, comes back at the end of the scope.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace testtools {

class EnvVar {
public:
    EnvVar(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) ::setenv(name, value, 1);
        else ::unsetenv(name);
    }
    EnvVar(const char* name, const std::string& value) : EnvVar(name, value.c_str()) {}
    EnvVar(const char* name, const std::string* value) : EnvVar(name, value ? value->c_str() : nullptr) {}
    EnvVar(const char* name, std::nullptr_t) : EnvVar(name, static_cast<const char*>(nullptr)) {}
    ~EnvVar() {
        if (old_) ::setenv(name_.c_str(), old_->c_str(), 1);
        else ::unsetenv(name_.c_str());
    }
    EnvVar(const EnvVar&) = delete;
    EnvVar& operator=(const EnvVar&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

}  // namespace testtools
