#pragma once

#include <QDialog>
#include <QString>

class QPlainTextEdit;
class QPushButton;

namespace bugtest {

// "Report Details": the crash report as it will be sent, read-only.
class ReportDetails : public QDialog {
    Q_OBJECT
public:
    explicit ReportDetails(QWidget* parent = nullptr);

    QPlainTextEdit* tbDetails;
    QPushButton* btnOK;
    // The report to show; set before the dialog is shown.
    QString strDetails;

    void OnLoad();
    void OnOKClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool loaded_ = false;
};

} // namespace bugtest
