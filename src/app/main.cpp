#include "app/form1.h"
#include "app/lodrexapplication.h"
#include "core/error.h"
#include "core/widgetquestions.h"
#include "crash/bugzscoutreport.h"
#include "crash/customexceptionhandler.h"

#include <QTimer>
#include <memory>

using Lodrex::crashReportUrl;
using Lodrex::CustomExceptionHandler;
using Lodrex::LodrexApplication;
using Lodrex::LodrexError;
using Lodrex::WidgetQuestions;

int main(int argc, char** argv) {
    LodrexApplication app(argc, argv);
    WidgetQuestions questions;
    const QStringList arguments = QCoreApplication::arguments();
    Lodrex::Form1 window(questions, arguments.size() > 1 ? arguments.at(1) : QString());
    questions.setOwner(&window);
    // From here on an escaped error offers the crash report. The application keeps the handler for
    // as long as it may call it.
    auto crashHandler = std::make_shared<CustomExceptionHandler>(
        crashReportUrl(), QStringLiteral("BugzScout"), QStringLiteral("Lodrex"),
        QStringLiteral("Crash Reports"), &window, questions);
    app.setEscapedErrorHandler([crashHandler](const LodrexError& e) { crashHandler->OnThreadException(e); });
    // Runs before the event loop, whose handler would not see an error escaping from here.
    try {
        window.RestoreSettings();
    } catch (...) {
        LodrexApplication::reportEscapedError(std::current_exception());
    }
    window.show();
    // The folder is opened once the window is on screen, so the folder dialog has a window to sit on.
    QTimer::singleShot(0, &window, &Lodrex::Form1::OnLoad);
    return app.exec();
}
