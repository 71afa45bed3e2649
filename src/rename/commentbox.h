#pragma once

#include <QPlainTextEdit>

class QMimeData;

namespace Lodrex {

// The comment box: a multi-line text box with a length limit on what the user types, pastes or drops,
// as a desktop text box has. Text set by the program (a loaded comment, a template) is not limited.
class CommentBox : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit CommentBox(QWidget* parent = nullptr);

    static constexpr int InitialMaxLength = 1048576;

    int maxLength() const { return maxLength_; }
    void setMaxLength(int length) { maxLength_ = length; }
    // Characters in the box; a line break counts as one.
    int length() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    // How many characters may still go in, in place of the selection.
    int room() const;

    int maxLength_ = InitialMaxLength;
};

} // namespace Lodrex
