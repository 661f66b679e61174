#pragma once
// Errors carry the user-visible text (UTF-8). They are caught at the user-interface boundary only.
#include <stdexcept>
#include <string>

namespace tsk {

// The general error: transports, the exchange engine, files and settings raise it.
class TError : public std::runtime_error {
   public:
    using std::runtime_error::runtime_error;
};

// A failure the user has been told of already (a page's own message box): the operation failed, and
// whoever catches it shows nothing more.
class TReportedError : public TError {
   public:
    using TError::TError;
};

inline constexpr const char* kUserAbortText = "Обмен прерван пользователем !";

// The user cancelled the operation (the wait window's button, or the abort hook): its own type, so that
// whoever must let a cancel through can tell it from a failure without reading the text.
class TUserAbort : public TError {
   public:
    TUserAbort() : TError(kUserAbortText) {}
};

}  // namespace tsk
