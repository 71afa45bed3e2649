#pragma once

#include <QString>
#include <exception>
#include <memory>
#include <optional>

#include <boost/stacktrace/stacktrace.hpp>

namespace Lodrex {

// The program's error model. Every failure the program raises is a LodrexError: a message, an
// optional inner error (the failure that caused it), a kind name for reports, an error code when
// the system gave one, and the stack where it was raised. All data lives in the base class, so an
// inner error can be kept by value without losing anything a report shows.
class LodrexError : public std::exception {
public:
    explicit LodrexError(QString message, QString kind = QStringLiteral("Exception"));
    LodrexError(QString message, const LodrexError& inner, QString kind = QStringLiteral("Exception"));

    const char* what() const noexcept override { return utf8_.c_str(); }

    const QString& message() const { return message_; }
    const QString& kind() const { return kind_; }
    const LodrexError* inner() const { return inner_.get(); }
    std::optional<int> code() const { return code_; }
    const boost::stacktrace::stacktrace& stack() const { return stack_; }

    // The text a message box shows: the message, and the inner error's message on a new line.
    QString userText() const;

protected:
    void setCode(int code) { code_ = code; }

private:
    QString message_;
    QString kind_;
    std::shared_ptr<const LodrexError> inner_;
    std::optional<int> code_;
    boost::stacktrace::stacktrace stack_;
    std::string utf8_;
};

// The program's own failures.
class ApplicationException : public LodrexError {
public:
    explicit ApplicationException(QString message)
        : LodrexError(std::move(message), QStringLiteral("ApplicationException")) {}
    ApplicationException(QString message, const LodrexError& inner)
        : LodrexError(std::move(message), inner, QStringLiteral("ApplicationException")) {}
};

// A value passed in that cannot be used (pattern and argument checks).
class ArgumentError : public LodrexError {
public:
    explicit ArgumentError(QString message)
        : LodrexError(std::move(message), QStringLiteral("ArgumentException")) {}
};

// A failure of the file system. The kind follows the cause (a missing file, a refused access, any
// other input/output failure) and the code is the system's errno.
class FileSystemError : public LodrexError {
public:
    FileSystemError(QString message, int errnoValue);

    // A move or copy that failed left a file it made at its target, which was free (its message
    // says so).
    bool leftAtTarget() const { return leftAtTarget_; }
    FileSystemError& markLeftAtTarget() {
        leftAtTarget_ = true;
        return *this;
    }

private:
    bool leftAtTarget_ = false;
};

// Anything else caught where a LodrexError is expected (std::bad_alloc and the like).
LodrexError errorFromCurrentException();

} // namespace Lodrex
