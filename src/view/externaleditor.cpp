#include "view/externaleditor.h"

#include "core/questions.h"
#include "settings/settingsstore.h"

#include <QDebug>
#include <QDesktopServices>
#include <QProcess>
#include <QUrl>

namespace Lodrex {

bool StartEditor(const QString& picturePath, Questions& questions) {
    std::optional<QString> editor;
    try {
        editor = SettingsStore().find(Settings::Editor);
    } catch (const LodrexError& e) {
        // An unreadable store or an Editor that is not text: the default program still works.
        qWarning() << "Editor setting not read:" << e.message();
    }

    QString error;
    if (editor && !editor->isEmpty()) {
        QProcess process;
        process.setProgram(*editor);
        process.setArguments({picturePath});
        process.setStandardInputFile(QProcess::nullDevice());
        if (!process.startDetached())
            error = process.errorString();
    } else if (!QDesktopServices::openUrl(QUrl::fromLocalFile(picturePath))) {
        error = QStringLiteral("No program could be started to open ") + picturePath;
    }
    if (error.isNull())
        return true;
    questions.ask({QStringLiteral("An error occurred starting the external editor\n") + error,
                   QStringLiteral("Error starting editor"), Buttons::Ok, MessageIcon::Error, Answer::None});
    return false;
}

} // namespace Lodrex
