#include "lodrexapplication.h"

#include "core/error.h"
#include "core/translations.h"

#include <QMessageBox>
#include <cstdlib>

namespace Lodrex {

LodrexApplication::LodrexApplication(int& argc, char** argv)
    : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("Lodrex"));
    setOrganizationName(QStringLiteral("Tamsey"));
    setApplicationVersion(QStringLiteral(LODREX_VERSION));
    installTranslators(*this);
    // Until a crash report can be offered, the error is shown and the program ends at once,
    // without closing handlers: its state can no longer be trusted.
    handler_ = [](const LodrexError& e) {
        QMessageBox::critical(nullptr, tr("Error"), e.userText());
        std::_Exit(EXIT_FAILURE);
    };
}

bool LodrexApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        handleEscaped(std::current_exception());
        return false;
    }
}

void LodrexApplication::handleEscaped(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (...) {
        const LodrexError e = errorFromCurrentException();
        if (handler_)
            handler_(e);
    }
}

void LodrexApplication::reportEscapedError(std::exception_ptr error) {
    auto* app = qobject_cast<LodrexApplication*>(QCoreApplication::instance());
    if (!app) {
        // No handler to hand it to (a test program): an escaped error must not pass unseen.
        try {
            std::rethrow_exception(error);
        } catch (...) {
            qFatal("Unhandled error: %s", qPrintable(errorFromCurrentException().userText()));
        }
    }
    QMetaObject::invokeMethod(
        app, [app, error] { app->handleEscaped(error); }, Qt::QueuedConnection);
}

} // namespace Lodrex
