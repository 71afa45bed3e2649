/*
 * Builds the fixed-size About dialog: a version line, the legal notice, a runtime line, two
 * support links and an OK button, stacked in one column. The constructor creates, names and
 * connects the widgets, then fills the two text lines through ShowData, which also copies each
 * line into its accessible name. Activating a link asks the desktop to open a mailto or web
 * address. When no program takes the address, the user is told through the Questions service the
 * dialog holds by reference.
 */
#include "view/about.h"

#include "core/questions.h"
#include "settings/settingsstore.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace Lodrex {

namespace {

// The version the build gives as 1 to 4 dotted numbers, always shown in four.
QString fourPartVersion(const QString& version) {
    if (version.isEmpty())
        return {};
    QStringList parts = version.split(QLatin1Char('.'));
    while (parts.size() < 4)
        parts << QStringLiteral("0");
    return parts.join(QLatin1Char('.'));
}

// Only marked for translation here; the constructor translates it with tr(), whose context matches
// "Lodrex::About".
const char* const LegalNotice = QT_TRANSLATE_NOOP(
    "Lodrex::About",
    "Copyright \u00a9 the Lodrex authors. All rights reserved.\n\n"
    "This program is provided as is, without warranty of any kind. Keep copies of the pictures you "
    "rename, move or delete with it.");

// The href is only a placeholder, because linkActivated is connected to slots that build the real
// address. The text is HTML-escaped since the label renders rich text, and the plain text becomes
// the accessible name.
QLabel* linkLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(QStringLiteral("<a href=\"#\">%1</a>").arg(text.toHtmlEscaped()), parent);
    label->setTextFormat(Qt::RichText);
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    label->setAccessibleName(text);
    return label;
}

} // namespace

// The window flags give a title bar without a close button, so only OK or Escape closes the
// dialog.
About::About(Questions& questions, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , questions_(questions) {
    setObjectName(QStringLiteral("About"));
    setWindowTitle(tr("About Lodrex"));
    setFixedSize(344, 338);

    Date = new QLabel(tr("Date"), this);
    label1 = new QLabel(tr(LegalNotice), this);
    label1->setWordWrap(true);
    runtimeVersion = new QLabel(this);
    EmailSupport = linkLabel(tr("Email Lodrex Support"), this);
    WebSupport = linkLabel(tr("Lodrex Support web page"), this);
    OK = new QPushButton(tr("OK"), this);
    OK->setDefault(true);
    // Each widget's object name is set to its member name, so findChild can locate it by that
    // name.
    const std::pair<QWidget*, const char*> names[] = {{Date, "Date"},
                                                      {label1, "label1"},
                                                      {runtimeVersion, "runtimeVersion"},
                                                      {EmailSupport, "EmailSupport"},
                                                      {WebSupport, "WebSupport"},
                                                      {OK, "OK"}};
    for (const auto& [widget, name] : names)
        widget->setObjectName(QLatin1String(name));
    label1->setAccessibleName(tr("Legal notice"));
    OK->setAccessibleName(OK->text());

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Date);
    layout->addWidget(label1);
    layout->addWidget(runtimeVersion);
    layout->addStretch();
    layout->addWidget(EmailSupport);
    layout->addWidget(WebSupport);
    layout->addWidget(OK, 0, Qt::AlignHCenter);

    // Escape rejects the dialog; OK closes it the same way either key goes.
    connect(OK, &QPushButton::clicked, this, &About::OKClick);
    connect(EmailSupport, &QLabel::linkActivated, this, &About::EmailSupport_LinkClicked);
    connect(WebSupport, &QLabel::linkActivated, this, &About::WebSupport_LinkClicked);
    ShowData();
}

QString About::VersionLine() {
    // LODREX_VERSION comes from the build as a string literal, so a version with fewer than four
    // parts is padded here.
    return tr("Level: %1").arg(fourPartVersion(QStringLiteral(LODREX_VERSION)));
}

QString About::RuntimeLine() {
    // The runtime here is Qt; the system has no service-pack level, so the line ends in SP 0.
    return tr("Qt Version: ") + QString::fromLatin1(qVersion()) + QStringLiteral("   SP ") +
           QString::number(runtimeServicePack().value_or(0));
}

QString About::SupportEmail() {
    return QStringLiteral(LODREX_SUPPORT_EMAIL);
}

QString About::SupportPage() {
    return QStringLiteral(LODREX_SUPPORT_URL);
}

void About::ShowData() {
    Date->setText(VersionLine());
    runtimeVersion->setText(RuntimeLine());
    Date->setAccessibleName(Date->text());
    runtimeVersion->setAccessibleName(runtimeVersion->text());
}

void About::OKClick() {
    accept();
}

void About::EmailSupport_LinkClicked() {
    OpenLink(QUrl(QStringLiteral("mailto:") + SupportEmail()));
}

void About::WebSupport_LinkClicked() {
    OpenLink(QUrl(SupportPage()));
}

// openUrl returns false when no program handles the scheme, for example no mail program for
// mailto.
void About::OpenLink(const QUrl& url) {
    if (QDesktopServices::openUrl(url))
        return;
    // Only an informational message with an OK button is shown; the link is not retried.
    questions_.ask({tr("No program could be found to open %1").arg(url.toString()), tr("Lodrex Support"),
                    Buttons::Ok, MessageIcon::Information, Answer::None});
}

} // namespace Lodrex
