#pragma once

#include <QDialog>
#include <QStringList>

class QLabel;
class QLineEdit;
class QPushButton;

namespace Lodrex {
class Questions;

// "Choose Editor": the path of the image editing program, stored as the settings value Editor on OK
// (an empty box removes it). The path is not checked here; a wrong one shows when the editor starts.
class ConfigEdit : public QDialog {
    Q_OBJECT
public:
    explicit ConfigEdit(Questions& questions, QWidget* parent = nullptr);

    void btnBrowseClick();
    void btnOKClick();
    void btnCancelClick();

    QLabel* label1 = nullptr;
    QLineEdit* tbxProgram = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnBrowse = nullptr;

    static const QString BrowseFilter;

private:
    void OnConfigEditLoad();

    Questions& questions_;
};

// Turns a filter of the form "label|patterns|label|patterns" into the dialog filters of the question
// seam. "*.*" matches every file there, as a user of that form expects, so it becomes "*"; the label
// then names the pattern that applies.
QStringList dialogFilters(const QString& filter);

} // namespace Lodrex
