#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;
class QUrl;

namespace Lodrex {
class Questions;

// "About Lodrex": the program's version, the legal notice, the runtime version and the two support
// links. OK is both the accept and the cancel button.
class About : public QDialog {
    Q_OBJECT
public:
    explicit About(Questions& questions, QWidget* parent = nullptr);

    void OKClick();
    void EmailSupport_LinkClicked();
    void WebSupport_LinkClicked();

    // "Level: " and the program's version in four parts.
    static QString VersionLine();
    // The Qt runtime the program runs on, with the system runtime's service pack (0 where there is none).
    static QString RuntimeLine();
    static QString SupportEmail();
    static QString SupportPage();

    QLabel* Date = nullptr;
    QLabel* label1 = nullptr;
    QLabel* runtimeVersion = nullptr;
    QLabel* EmailSupport = nullptr;
    QLabel* WebSupport = nullptr;
    QPushButton* OK = nullptr;

private:
    void ShowData();
    void OpenLink(const QUrl& url);

    Questions& questions_;
};

} // namespace Lodrex
