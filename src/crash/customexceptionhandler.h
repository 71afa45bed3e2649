#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

namespace Lodrex {

class LodrexError;
class Questions;

// The handler of errors that escape a handler on the window thread: it offers the crash report and
// then ends the program at once, without any window's closing handler, so nothing of the broken
// run is saved and no question about unsaved work is asked.
class CustomExceptionHandler {
public:
    // Ends the program; tests put a hook of their own in its place.
    using Terminate = std::function<void()>;

    CustomExceptionHandler(QString Url, QString Userid, QString AppName, QString Area,
                           QWidget* ApplicationForm, Questions& questions, Terminate terminate = endProgram);

    void OnThreadException(const LodrexError& t);

    // Ends the process with a failure status, running no exit handlers and closing no window.
    [[noreturn]] static void endProgram();

private:
    QPointer<QWidget> applicationForm;
    QString url;
    QString userid;
    QString appName;
    QString area;
    Questions& questions_;
    Terminate terminate_;
    bool handling_ = false;
};

} // namespace Lodrex
