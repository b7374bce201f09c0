#pragma once
// The outcome of an operation that can fail: success, or why it failed, in words for a message
// ("cannot write end.png: No space left on device"). Result<T> is the same with the value that
// a success gives. The caller tells the reason (through message(), with the option or place it
// belongs to) or passes it on; the operation itself writes nothing to stderr.
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

namespace yule {

class [[nodiscard]] Status {
 public:
  Status() = default;  // success
  static Status failure(std::string reason) { return Status(std::move(reason)); }

  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  // Why it failed; "" for a success.
  const std::string& reason() const { return reason_; }

 private:
  explicit Status(std::string reason) : failed_(true), reason_(std::move(reason)) {}
  bool failed_ = false;
  std::string reason_;
};

template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : value_(std::move(value)) {}  // NOLINT: a value is a success
  // So is what becomes one (a std::unique_ptr<Derived> for a Result<std::unique_ptr<Base>>).
  template <typename U, typename = std::enable_if_t<!std::is_same_v<std::decay_t<U>, T> &&
                                                    !std::is_same_v<std::decay_t<U>, Status> &&
                                                    std::is_convertible_v<U&&, T>>>
  Result(U&& value) : value_(T(std::forward<U>(value))) {}  // NOLINT
  Result(Status failure) : status_(std::move(failure)) {}   // NOLINT: from Status::failure

  bool ok() const { return value_.has_value(); }
  explicit operator bool() const { return ok(); }
  T& operator*() { return *value_; }
  const T& operator*() const { return *value_; }
  T* operator->() { return &*value_; }
  const T* operator->() const { return &*value_; }
  const std::string& reason() const { return status_.reason(); }
  const Status& status() const { return status_; }

 private:
  std::optional<T> value_;
  Status status_;
};

}  // namespace yule
