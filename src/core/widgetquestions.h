#pragma once

#include "questions.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace Lodrex {

// Asks the user with real dialogs on the window thread. A worker thread that asks waits while the
// window thread shows the dialog, so a worker never touches a widget itself.
class WidgetQuestions : public QObject, public Questions {
    Q_OBJECT
public:
    explicit WidgetQuestions(QObject* parent = nullptr);

    // The window the dialogs belong to; the active window when none is set. While a modal dialog
    // is up, the dialogs belong to it instead.
    void setOwner(QWidget* owner) { owner_ = owner; }

    Answer ask(const MessageQuestion& question) override;
    QString choosePath(const FileQuestion& question) override;
    std::optional<QFont> chooseFont(const QFont& initial) override;

private:
    Answer askHere(const MessageQuestion& question);
    QString choosePathHere(const FileQuestion& question);
    std::optional<QFont> chooseFontHere(const QFont& initial);
    QWidget* owner() const;

    QPointer<QWidget> owner_;
};

} // namespace Lodrex
