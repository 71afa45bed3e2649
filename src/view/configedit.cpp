/*
 * Builds the Choose Editor dialog, a label, a path box with a Browse button, and OK and Cancel in
 * a fixed-size window, and fills the box from the stored Editor value while it is constructed.
 * Browse asks the question seam for a file, starting in the programs folder, and copies any
 * non-empty answer into the box. OK writes the box to the settings store, or removes the value
 * when the box is empty, then syncs and accepts. Any store error is shown and keeps the dialog
 * open.
 */
#include "view/configedit.h"

#include "core/questions.h"
#include "settings/settingsstore.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace Lodrex {

namespace {
// Where programs live here.
const QString ProgramsFolder = QStringLiteral("/usr/bin");
constexpr int PathBoxWidth = 320;
} // namespace

const QString ConfigEdit::BrowseFilter = QStringLiteral("exe files (*.exe)|*.exe|All files (*.*)|*.*");

// Reads the filter as label and pattern pairs, so a trailing label without patterns is dropped.
// For example, "exe files (*.exe)|*.exe|All files (*.*)|*.*" gives "exe files (*.exe)" and "All
// files (*)", with several patterns of one entry joined by blanks.
QStringList dialogFilters(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList result;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& p : patterns) {
            if (p == QLatin1String("*.*"))
                p = QStringLiteral("*");
        }
        QString label = parts[i];
        // Strips the label's own parenthesised tail so it is rebuilt from the converted patterns
        // rather than shown twice.
        label.remove(QRegularExpression(QStringLiteral("\\s*\\([^()]*\\)\\s*$")));
        result << label + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return result;
}

ConfigEdit::ConfigEdit(Questions& questions, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , questions_(questions) {
    setObjectName(QStringLiteral("ConfigEdit"));
    setWindowTitle(tr("Choose Editor"));
    setFixedSize(434, 144);

    label1 = new QLabel(tr("Enter the path to your image editing program:"), this);
    tbxProgram = new QLineEdit(this);
    tbxProgram->setFixedWidth(PathBoxWidth);
    label1->setBuddy(tbxProgram);
    btnBrowse = new QPushButton(tr("Browse..."), this);
    btnOK = new QPushButton(tr("OK"), this);
    btnCancel = new QPushButton(tr("Cancel"), this);
    btnOK->setDefault(true);
    // With autoDefault off on Browse and Cancel, Enter presses OK even while one of those buttons
    // has the focus.
    btnBrowse->setAutoDefault(false);
    btnCancel->setAutoDefault(false);
    const std::pair<QWidget*, const char*> names[] = {{label1, "label1"},
                                                      {tbxProgram, "tbxProgram"},
                                                      {btnBrowse, "btnBrowse"},
                                                      {btnOK, "btnOK"},
                                                      {btnCancel, "btnCancel"}};
    for (const auto& [widget, name] : names)
        widget->setObjectName(QLatin1String(name));
    label1->setAccessibleName(label1->text());
    // The box has no text of its own, so it takes its label's text as its accessible name.
    tbxProgram->setAccessibleName(label1->text());
    btnBrowse->setAccessibleName(btnBrowse->text());
    btnOK->setAccessibleName(btnOK->text());
    btnCancel->setAccessibleName(btnCancel->text());

    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(tbxProgram);
    pathRow->addWidget(btnBrowse);
    pathRow->addStretch();
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    buttonRow->addWidget(btnOK);
    buttonRow->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label1);
    layout->addLayout(pathRow);
    layout->addStretch();
    layout->addLayout(buttonRow);

    connect(btnBrowse, &QPushButton::clicked, this, &ConfigEdit::btnBrowseClick);
    connect(btnOK, &QPushButton::clicked, this, &ConfigEdit::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &ConfigEdit::btnCancelClick);
    // Runs during construction, so the box already holds the stored path when the dialog first
    // shows.
    OnConfigEditLoad();
}

// A failed read is only logged and the box stays empty, so pressing OK then removes the value.
void ConfigEdit::OnConfigEditLoad() {
    try {
        if (const std::optional<QString> editor = SettingsStore().find(Settings::Editor))
            tbxProgram->setText(*editor);
    } catch (const LodrexError& e) {
        qWarning() << "Editor setting not read:" << e.message();
    }
}

void ConfigEdit::btnBrowseClick() {
    FileQuestion question;
    question.kind = FileDialogKind::OpenFile;
    question.startPath = ProgramsFolder;
    question.filters = dialogFilters(BrowseFilter);
    // Programs here rarely end in .exe: the first choice lists executable files without one too.
    question.executablesFilter = 0;
    const QString path = questions_.choosePath(question);
    // An empty answer means no file was chosen, and the box keeps what it held.
    if (!path.isEmpty())
        tbxProgram->setText(path);
}

void ConfigEdit::btnOKClick() {
    try {
        SettingsStore store;
        const QString path = tbxProgram->text();
        if (path.isEmpty())
            store.remove(Settings::Editor);
        else
            store.write(Settings::Editor, path);
        // A LodrexError from write, remove or sync all lands in the one catch below.
        store.sync();
    } catch (const LodrexError& e) {
        // The dialog stays open, so the user can try again or cancel knowingly.
        questions_.ask({tr("The editor setting could not be saved.\n") + e.message(), windowTitle(),
                        Buttons::Ok, MessageIcon::Error, Answer::None});
        return;
    }
    // The dialog is accepted only after the store has been written and synced without error.
    accept();
}

void ConfigEdit::btnCancelClick() {
    reject();
}

} // namespace Lodrex
