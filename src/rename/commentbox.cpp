#include "commentbox.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextCursor>

namespace Lodrex {

CommentBox::CommentBox(QWidget* parent)
    : QPlainTextEdit(parent) {}

int CommentBox::length() const {
    // The document counts one separator after its last line.
    return document()->characterCount() - 1;
}

int CommentBox::room() const {
    const QTextCursor cursor = textCursor();
    return std::max(0, maxLength_ - (length() - int(cursor.selectionEnd() - cursor.selectionStart())));
}

void CommentBox::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & Qt::ShiftModifier)) {
        // Shift+Enter would break the line inside its paragraph (U+2028), a character a comment file
        // has no use for: every line break typed here is a plain one.
        QKeyEvent plain(event->type(), event->key(), event->modifiers() & ~Qt::ShiftModifier, event->text(),
                        event->isAutoRepeat(), ushort(event->count()));
        keyPressEvent(&plain);
        event->setAccepted(plain.isAccepted());
        return;
    }
    const auto mods = event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    const bool lineBreak = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const bool typing = mods == Qt::NoModifier && !isReadOnly() &&
                        (lineBreak || (!event->text().isEmpty() && event->text().front().isPrint()));
    if (typing && room() < (lineBreak ? 1 : int(event->text().size()))) {
        // A full box refuses the key, as a desktop text box does.
        event->accept();
        QApplication::beep();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void CommentBox::inputMethodEvent(QInputMethodEvent* event) {
    const int fits = room();
    if (event->commitString().size() <= fits) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent cut(event->preeditString(), event->attributes());
    cut.setCommitString(event->commitString().left(fits), event->replacementStart(),
                        event->replacementLength());
    QPlainTextEdit::inputMethodEvent(&cut);
    event->accept();
}

void CommentBox::insertFromMimeData(const QMimeData* source) {
    if (!source || !source->hasText() || isReadOnly()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    // What does not fit is left out; the rest goes in.
    QString text = source->text();
    const int fits = room();
    if (text.size() > fits)
        text.truncate(fits);
    QTextCursor cursor = textCursor();
    cursor.insertText(text);
    setTextCursor(cursor);
    ensureCursorVisible();
}

} // namespace Lodrex
