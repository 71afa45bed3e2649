#include "app/form1.h"
#include "app/lodrexapplication.h"
#include "app/widgetquestions.h"

#include <QTimer>

int main(int argc, char** argv) {
    LodrexApplication app(argc, argv);
    WidgetQuestions questions;
    const QStringList arguments = QCoreApplication::arguments();
    Lodrex::Form1 window(questions, arguments.size() > 1 ? arguments.at(1) : QString());
    questions.setOwner(&window);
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
