#include "customexceptionhandler.h"

#include "core/error.h"
#include "crash/bugreport.h"
#include "crash/bugzscoutreport.h"

#include <cstdio>
#include <cstdlib>

namespace Lodrex {

CustomExceptionHandler::CustomExceptionHandler(QString Url, QString Userid, QString AppName, QString Area,
                                               QWidget* ApplicationForm, Questions& questions,
                                               Terminate terminate)
    : applicationForm(ApplicationForm)
    , url(std::move(Url))
    , userid(std::move(Userid))
    , appName(std::move(AppName))
    , area(std::move(Area))
    , questions_(questions)
    , terminate_(std::move(terminate)) {}

void CustomExceptionHandler::OnThreadException(const LodrexError& t) {
    // Windows behind the dialog keep painting while it is open; one of them failing again must not
    // stack up dialogs. One report per run: the program ends when this one is done.
    if (handling_) {
        std::fprintf(stderr, "Further error while reporting: %s\n", t.what());
        return;
    }
    handling_ = true;
    {
        BugzScoutReport report(url, userid, t, appName, area);
        BugReport dialog(appName, report, questions_, applicationForm);
        dialog.exec();
    }
    terminate_();
    handling_ = false;
}

void CustomExceptionHandler::endProgram() {
    std::fflush(stderr);
    std::_Exit(EXIT_FAILURE);
}

} // namespace Lodrex
