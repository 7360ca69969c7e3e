#pragma once
// Exceptions of the suite. Every failure a user should read raises mrl::Error
// with a Russian message; the application's handler shows it. A cancel that
// must unwind quietly (the user pressed Cancel, a check already said why)
// raises mrl::Abort, which the handler swallows.

#include <QString>
#include <stdexcept>

namespace mrl {

class Error : public std::runtime_error {
public:
    explicit Error(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const noexcept { return m_message; }

private:
    QString m_message;
};

// The silent cancel.
class Abort : public std::exception {
public:
    const char *what() const noexcept override { return "operation aborted"; }
};

// An internal inconsistency: a caller broke a rule of the code, not of the
// data. It stops the operation like any error but is never a user's fault.
class InternalError : public Error {
public:
    using Error::Error;
};

} // namespace mrl
