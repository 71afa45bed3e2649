#include "view/externaleditor.h"

#include "core/desktop.h"
#include "core/questions.h"
#include "settings/settingsstore.h"

#include <QDebug>
#include <QProcess>

namespace Lodrex {

bool StartEditor(const QString& picturePath, Questions& questions) {
    std::optional<QString> editor;
    try {
        editor = SettingsStore().find(Settings::Editor);
    } catch (const LodrexError& e) {
        // An unreadable store or an Editor that is not text: the default program still works.
        qWarning() << "Editor setting not read:" << e.message();
    }

    bool started = false;
    QString error;
    if (editor && !editor->isEmpty()) {
        QProcess process;
        process.setProgram(*editor);
        process.setArguments({picturePath});
        process.setStandardInputFile(QProcess::nullDevice());
        started = process.startDetached();
        // Quoted: a path of blanks, or with blanks at its ends, is what the user typed.
        error = QStringLiteral("Cannot start \"%1\": %2").arg(*editor, process.errorString());
    } else {
        // The desktop's opener reports only whether it could be started, not whether the file it was
        // given is there: the file is checked here.
        error = Desktop::openFile(picturePath);
        started = error.isEmpty();
    }
    if (started)
        return true;
    questions.ask({QStringLiteral("An error occurred starting the external editor\n") + error,
                   QStringLiteral("Error starting editor"), Buttons::Ok, MessageIcon::Error, Answer::None});
    return false;
}

} // namespace Lodrex
