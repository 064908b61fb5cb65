// One result type for the layers without windows: a value, or the reason it
// could not be made. Members with the program's Boolean / "" / -1 answers
// turn the reason into their message at their own boundary. A failure that
// also carries the box a window shows for it is a BoxError.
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

// A failure whose layer also knows the box the window shows for it (the
// texts of a save command), beside the reason behind it.
struct BoxError : Error {
    std::string message;
};

inline BoxError FailWithBox(std::string message, std::string reason) {
    BoxError e;
    e.reason = std::move(reason);
    e.message = std::move(message);
    return e;
}

template <typename T, typename E = Error>
class [[nodiscard]] Result {
public:
    Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}
    Result(E error) : v_(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return v_.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & { return std::get<0>(v_); }
    const T& value() const& { return std::get<0>(v_); }
    T&& value() && { return std::get<0>(std::move(v_)); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }

    const E& error() const { return std::get<1>(v_); }
    const std::string& reason() const { return error().reason; }

private:
    std::variant<T, E> v_;
};

// Success without a value.
template <typename E>
class [[nodiscard]] Result<void, E> {
public:
    Result() = default;
    Result(E error) : error_(std::move(error)) {}

    bool ok() const { return !error_; }
    explicit operator bool() const { return ok(); }
    const E& error() const { return *error_; }
    const std::string& reason() const { return error_->reason; }

private:
    std::optional<E> error_;
};

using Status = Result<void>;
using BoxStatus = Result<void, BoxError>;

}  // namespace pix

// Passes a failure up to the caller: PIX_TRY(status) in a function returning
// any Result.
#define PIX_TRY(expr)                                     \
    do {                                                  \
        auto&& pix_try_result_ = (expr);                  \
        if (!pix_try_result_.ok()) return pix_try_result_.error(); \
    } while (0)
