/*
 * Builds LodrexErrors. The constructor records the raising stack and keeps a UTF-8 copy of the
 * message for what(). The chained form copies the inner error into a shared pointer, and
 * errorFromCurrentException maps whatever exception is in flight onto a LodrexError.
 */
#include "error.h"

#include "core/posixerror.h"

#include <QCoreApplication>

#include <new>

namespace Lodrex {

LodrexError::LodrexError(QString message, QString kind)
    : message_(std::move(message))
    , kind_(std::move(kind))
    , stack_(1, static_cast<std::size_t>(-1))
    , utf8_(message_.toStdString()) {}

LodrexError::LodrexError(QString message, const LodrexError& inner, QString kind)
    : LodrexError(std::move(message), std::move(kind)) {
    inner_ = std::make_shared<const LodrexError>(inner);
}

QString LodrexError::userText() const {
    if (!inner_)
        return message_;
    // Only one level is shown: the inner error's own inner error is left out.
    return message_ + QLatin1Char('\n') + inner_->message();
}

FileSystemError::FileSystemError(QString message, int errnoValue)
    : LodrexError(std::move(message), Posix::errorKind(errnoValue)) {
    setCode(errnoValue);
}

LodrexError errorFromCurrentException() {
    try {
        // Rethrowing the exception being handled means this must be called inside a catch block.
        // LodrexError is caught before std::exception because it derives from it.
        throw;
    } catch (const LodrexError& e) {
        return e;
    } catch (const std::bad_alloc&) {
        return LodrexError(QCoreApplication::translate("Lodrex::Error", "Out of memory."),
                           QStringLiteral("OutOfMemoryException"));
    } catch (const std::exception& e) {
        return LodrexError(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        return LodrexError(QCoreApplication::translate("Lodrex::Error", "An unknown error occurred."));
    }
}

} // namespace Lodrex
