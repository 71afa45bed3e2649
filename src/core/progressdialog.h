#pragma once

#include <QDialog>
#include <atomic>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;

namespace Lodrex {

// The modal dialog of a long operation on several files: what is done, how far it has got, and
// Cancel. It knows nothing of the work: a worker reports through UpdateProgress and reads the
// cancel flag; the owner shows it with exec() and ends it with Close(). Neither Escape nor the
// window manager's close closes it.
class ProgressDialog : public QDialog {
    Q_OBJECT
public:
    // Verb is "Moving", "Copying", "Deleting" or "Renaming"; Count the number of files.
    ProgressDialog(const QString& Verb, int Count, QWidget* owner = nullptr);

    // Shows cDone files as processed. Callable from any thread: from another one it posts itself to
    // the dialog's thread and returns at once.
    void UpdateProgress(int cDone);
    // True once the user has pressed Cancel.
    bool Cancelled() const { return cancelling->load(); }
    // The flag Cancel sets, for a worker to read; it outlives the dialog.
    std::shared_ptr<std::atomic<bool>> cancelFlag() const { return cancelling; }

    // Ends the dialog (its modal showing). Called before exec(), exec() returns at once.
    void Close();

    int exec() override;

public Q_SLOTS:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void OnCancelClick();
    void setProgress(int cDone);

    QLabel* InfoLabel;
    QProgressBar* progressBar1;
    QLabel* lblCount;
    QLabel* lblTotal;
    QPushButton* btnCancel;
    std::shared_ptr<std::atomic<bool>> cancelling = std::make_shared<std::atomic<bool>>(false);
    bool closing = false;
};

} // namespace Lodrex
