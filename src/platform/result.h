// One result type for the layers without windows: a value, or the reason it
// could not be made. Members with the program's Boolean / "" / -1 answers
// turn the reason into their message at their own boundary.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace pix {

struct Error {
    std::string reason;
};

inline Error Fail(std::string reason) { return Error{std::move(reason)}; }

template <typename T>
class [[nodiscard]] Result {
public:
    Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : v_(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return v_.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & { return std::get<0>(v_); }
    const T& value() const& { return std::get<0>(v_); }
    T&& value() && { return std::get<0>(std::move(v_)); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }

    const Error& error() const { return std::get<1>(v_); }
    const std::string& reason() const { return error().reason; }

private:
    std::variant<T, Error> v_;
};

// Success without a value.
template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error) : error_(std::move(error)) {}

    bool ok() const { return !error_; }
    explicit operator bool() const { return ok(); }
    const Error& error() const { return *error_; }
    const std::string& reason() const { return error_->reason; }

private:
    std::optional<Error> error_;
};

using Status = Result<void>;

}  // namespace pix

// Passes a failure up to the caller: PIX_TRY(status) in a function returning
// any Result.
#define PIX_TRY(expr)                                     \
    do {                                                  \
        auto&& pix_try_result_ = (expr);                  \
        if (!pix_try_result_.ok()) return pix_try_result_.error(); \
    } while (0)
