#pragma once

#include <QCoreApplication>
#include <QFont>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace Lodrex {

// The one seam through which the program asks the user anything. File operations, workers and
// windows hold a Questions& and never open a dialog themselves: the desktop implementation shows
// the dialog on the window thread (a worker waits for the answer), tests answer from a script.

enum class Answer { None, Ok, Cancel, Yes, No, Retry, Abort, Ignore };

enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };

enum class MessageIcon { None, Information, Warning, Error, Question };

struct MessageQuestion {
    QString text;
    QString caption;
    Buttons buttons = Buttons::Ok;
    MessageIcon icon = MessageIcon::None;
    Answer defaultAnswer = Answer::None; // None: the first button
};

enum class FileDialogKind { OpenFile, SaveFile, Folder };

struct FileQuestion {
    FileDialogKind kind = FileDialogKind::OpenFile;
    QString title;
    QString startPath;   // folder to start in, or a proposed file
    QStringList filters; // "Text files (*.txt)", ...
    // The index of a filter that also lists executable files without an extension, which is what
    // programs are here; -1 for none.
    int executablesFilter = -1;
};

class Questions {
public:
    virtual ~Questions() = default;

    virtual Answer ask(const MessageQuestion& question) = 0;
    // The chosen path, or an empty text when the user cancelled.
    virtual QString choosePath(const FileQuestion& question) = 0;
    // The font the user chose, starting from initial; none when the user cancelled. A seam that
    // never offers a font answers as if cancelled.
    virtual std::optional<QFont> chooseFont(const QFont& initial) {
        Q_UNUSED(initial);
        return std::nullopt;
    }

    // Shorthands for the common shapes.
    void inform(const QString& text, const QString& caption, MessageIcon icon = MessageIcon::Information) {
        ask({text, caption, Buttons::Ok, icon, Answer::None});
    }
    // A failed command: the error's text under a caption that names the failed action.
    void showError(const QString& text, const QString& caption) {
        ask({text, caption, Buttons::Ok, MessageIcon::Error, Answer::None});
    }

    // The question a run over several files asks about a file that failed: Yes retries it, No skips
    // it, Cancel ends the run. The text is the error's message and, when it has one, the inner
    // error's message, each on its own line, then "Retry this file?".
    static MessageQuestion retryFileQuestion(const QString& caption, const QString& message,
                                             const std::optional<QString>& innerMessage) {
        QString text = message + QLatin1Char('\n');
        if (innerMessage)
            text += *innerMessage + QLatin1Char('\n');
        text += QCoreApplication::translate("Lodrex::Questions", "Retry this file?");
        return {text, caption, Buttons::YesNoCancel, MessageIcon::None, Answer::None};
    }
    Answer askRetryFile(const QString& caption, const QString& message,
                        const std::optional<QString>& innerMessage) {
        return ask(retryFileQuestion(caption, message, innerMessage));
    }
};

} // namespace Lodrex
