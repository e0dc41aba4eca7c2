#pragma once
// Failures are values: every reader and writer of the branding tool returns
// its result or the reason, in words for the vendor, why there is none.

#include <optional>
#include <string>
#include <utility>

namespace brand {

struct Failure {
    std::string message;
};

[[nodiscard]] inline Failure failure(std::string message) { return Failure{std::move(message)}; }

template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : value_(std::move(value)) {}
    Result(Failure failure) : error_(std::move(failure.message)) {}

    [[nodiscard]] explicit operator bool() const noexcept { return value_.has_value(); }
    [[nodiscard]] T& operator*() { return *value_; }
    [[nodiscard]] const T& operator*() const { return *value_; }
    [[nodiscard]] T* operator->() { return &*value_; }
    [[nodiscard]] const T* operator->() const { return &*value_; }
    // The reason; empty when there is a value.
    [[nodiscard]] const std::string& error() const noexcept { return error_; }
    // The failure again, for a caller that passes it on with more context.
    [[nodiscard]] Failure failure(const std::string& context = {}) const {
        return Failure{context.empty() ? error_ : context + ": " + error_};
    }

private:
    std::optional<T> value_;
    std::string error_;
};

struct Done {};

} // namespace brand
