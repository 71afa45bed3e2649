#pragma once

#include <QApplication>
#include <exception>
#include <functional>

namespace Lodrex {

class LodrexError;

// The application object. Qt is not exception-safe across its event loop, so every error that
// escapes a handler on the window thread is caught here and handed to the escaped-error handler,
// which reports it and ends the program. An escaped error is never swallowed.
class LodrexApplication : public QApplication {
    Q_OBJECT
public:
    LodrexApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    using EscapedErrorHandler = std::function<void(const Lodrex::LodrexError&)>;
    void setEscapedErrorHandler(EscapedErrorHandler handler) { handler_ = std::move(handler); }

    // Hands an error to the handler on the window thread; callable from any thread (workers whose
    // errors must not be lost use it).
    static void reportEscapedError(std::exception_ptr error);

private:
    void handleEscaped(std::exception_ptr error);

    EscapedErrorHandler handler_;
};

} // namespace Lodrex
