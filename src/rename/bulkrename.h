#pragma once

#include "rename/bulkrenameworker.h"

#include <QDateTime>
#include <QDialog>
#include <QHash>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimer;
class QTreeWidget;

namespace Lodrex {

class ObjectLock;
class Questions;

// The Bulk Rename dialog: renames the checked pictures by a name pattern, or pads the numbers in
// brackets of their names with zeros. OK runs the rename over the pictures with a progress dialog
// and closes the dialog when the run has ended; a refused pattern keeps it open.
//
// The caller sets FileList, the operation lock and the help opener, shows the dialog with exec(),
// then reads ListDone() to update its list.
class BulkRename : public QDialog {
    Q_OBJECT
public:
    explicit BulkRename(Questions& questions, QWidget* owner = nullptr);
    ~BulkRename() override;

    // The checked entries, in list order.
    void setFileList(std::vector<FilesetWork> files) { FileList = std::move(files); }
    // A holder of the main window's file-operation lock, not locked yet; a run locks it and leaves it
    // held for the caller to release when the command ends.
    void setOperationLock(ObjectLock* lock) { operationLock = lock; }
    // Opens a help topic; Help does nothing without one.
    void setHelpOpener(std::function<void(const QString& topic)> opener) { openHelp = std::move(opener); }
    static QString helpTopic() { return QStringLiteral("RenamingImages/TheBulkRenameFunction.html"); }

    // The entries done, in the order of processing, with their new names; none if OK was never
    // pressed. Done means renamed, or in bracket mode also left as it was for want of a number.
    const std::optional<std::vector<BulkRenameDone>>& ListDone() const { return listDone; }

    // Clears the pattern history, stored and shared; the last pattern stays for Ctrl+Y.
    void ClearHistory();

    // The size the dialog opens with when the user has never resized it.
    static QSize defaultSize() { return {660, 440}; }

    // Closing stores the size the user gave the dialog.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnLoad();
    void OnCheckedChanged();
    bool ValidateDigits();
    void digitsLeft();
    void OnInsertTextClick(const QString& field);
    void rememberSelection();
    void OnNewnameSelectedChanged();
    void OKClick();
    void OpenBulkRenameHelp();
    void showHistory(const QStringList& history);
    void schedulePreview();
    void updatePreview();
    void showPreviewRows(const std::vector<PreviewRow>& rows, const QString& status);
    void loadDates();
    void stopLoadingDates();
    void restoreSize();

    Questions& questions;
    std::vector<FilesetWork> FileList;
    ObjectLock* operationLock = nullptr;
    std::function<void(const QString&)> openHelp;
    std::optional<std::vector<BulkRenameDone>> listDone;
    int selectionStart = 0;
    int selectionLength = 0;
    bool loaded = false;
    bool validating = false;
    QSize restoredSize;

    // The preview: what OK would do with the pattern and digits as they stand.
    QTimer* previewTimer;
    // The files of the pictures' folders, read once when the preview is first made: the names a
    // rename would find taken.
    std::optional<std::set<QString>> folderFiles;
    // Dates taken read so far by the background reader, by entry id.
    QHash<quintptr, QDateTime> datesTaken;
    struct DateReader;
    std::shared_ptr<DateReader> dateReader;
    bool runUnderway = false; // no preview while the run renames the pictures

    QGroupBox* groupBox1;
    QRadioButton* rbRename;
    QRadioButton* rbBrackets;
    QLabel* label2;
    QPushButton* buttonName;
    QPushButton* buttonNnn;
    QPushButton* btnDate;
    QPushButton* btnAuto;
    QComboBox* newname;
    QLabel* label1;
    QLineEdit* tbDigits;
    QPushButton* OK;
    QPushButton* Cancel;
    QPushButton* button1;
    QTreeWidget* preview;
    QLabel* previewStatus;
};

} // namespace Lodrex
