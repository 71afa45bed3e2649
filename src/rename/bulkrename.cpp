#include "bulkrename.h"

#include "core/questions.h"
#include "files/lodrexfileset.h"
#include "rename/bulkrenamerules.h"
#include "rename/bulkrenamerun.h"
#include "rename/patternhistory.h"
#include "rename/patternparser.h"
#include "settings/settingsstore.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace Lodrex {

namespace {

QFont patternFont() {
    QFont font(QStringLiteral("Courier New"), 9);
    font.setStyleHint(QFont::Monospace);
    return font;
}

// The radio buttons' captions are longer than their column: each stands in a wrapping label beside
// a radio button of its own, and a click on the label picks the button as a click on a caption would.
QRadioButton* radioWithCaption(const QString& caption, const QString& name, QWidget* parent,
                               QVBoxLayout* column, QObject* filter) {
    auto* radio = new QRadioButton(parent);
    radio->setObjectName(name);
    radio->setAccessibleName(caption);
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name + QStringLiteral("Caption"));
    label->setWordWrap(true);
    label->setFixedWidth(160);
    label->setBuddy(radio);
    label->setProperty("radio", QVariant::fromValue<QObject*>(radio));
    label->installEventFilter(filter);
    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    row->addWidget(radio, 0, Qt::AlignTop);
    row->addWidget(label, 1);
    column->addLayout(row);
    return radio;
}

QPushButton* fieldButton(const QString& text, const QString& name, const QString& tip, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setToolTip(tip);
    button->setAccessibleName(text);
    button->setAutoDefault(false);
    button->setFixedWidth(54);
    return button;
}

} // namespace

BulkRename::BulkRename(Questions& questions, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , questions(questions) {
    setWindowTitle(QStringLiteral("Bulk Rename"));

    groupBox1 = new QGroupBox(QStringLiteral("Rename Options"), this);
    groupBox1->setObjectName(QStringLiteral("groupBox1"));
    groupBox1->setAccessibleName(groupBox1->title());

    auto* modes = new QVBoxLayout;
    modes->setSpacing(10);
    rbRename = radioWithCaption(QStringLiteral("Enter a new name or generate names from pattern"),
                                QStringLiteral("rbRename"), groupBox1, modes, this);
    rbBrackets = radioWithCaption(QStringLiteral("Add leading zeros to numbers in brackets"),
                                  QStringLiteral("rbBrackets"), groupBox1, modes, this);
    modes->addStretch(1);
    rbRename->setChecked(true);

    label2 = new QLabel(QStringLiteral("Name/Pattern:"), groupBox1);
    label2->setObjectName(QStringLiteral("label2"));
    label2->setMinimumWidth(label2->sizeHint().width());
    buttonName = fieldButton(QStringLiteral("<name>"), QStringLiteral("buttonName"),
                             QStringLiteral("Insert current filename in pattern"), groupBox1);
    buttonNnn = fieldButton(QStringLiteral("<nnn>"), QStringLiteral("buttonNnn"),
                            QStringLiteral("Insert incrementing number in pattern"), groupBox1);
    btnDate = fieldButton(QStringLiteral("<date>"), QStringLiteral("btnDate"),
                          QStringLiteral("Insert date in pattern"), groupBox1);
    btnAuto = fieldButton(QStringLiteral("<auto>"), QStringLiteral("btnAuto"),
                          QStringLiteral("Insert autonumber in pattern"), groupBox1);

    newname = new QComboBox(groupBox1);
    newname->setObjectName(QStringLiteral("newname"));
    newname->setEditable(true);
    // The history is kept by OK, not by Enter in the box.
    newname->setInsertPolicy(QComboBox::NoInsert);
    newname->setFont(patternFont());
    newname->setToolTip(QStringLiteral("The name or pattern used to generate new filenames"));
    newname->setAccessibleName(QStringLiteral("Name/Pattern"));
    newname->lineEdit()->setAccessibleName(QStringLiteral("Name/Pattern"));
    // The box has the focus and hands typed keys to its line edit itself, past the line edit's
    // filters: Ctrl+Y is caught on the box.
    newname->installEventFilter(this);
    // Where the next field goes: the caret and selection as the user leaves them, by keys, mouse or
    // Ctrl+Y. The line edit drops its selection on losing the focus to a field button; that is not
    // the user's.
    const auto caretMoved = [this] {
        if (newname->hasFocus())
            rememberSelection();
    };
    connect(newname->lineEdit(), &QLineEdit::cursorPositionChanged, this, caretMoved);
    connect(newname->lineEdit(), &QLineEdit::selectionChanged, this, caretMoved);
    label2->setBuddy(newname);

    label1 = new QLabel(QStringLiteral("Minimum number of digits:"), groupBox1);
    label1->setObjectName(QStringLiteral("label1"));
    tbDigits = new QLineEdit(groupBox1);
    tbDigits->setObjectName(QStringLiteral("tbDigits"));
    tbDigits->setFont(patternFont());
    tbDigits->setToolTip(QStringLiteral("Add leading zeros so the numbers are all at least this length"));
    tbDigits->setAccessibleName(QStringLiteral("Minimum number of digits"));
    tbDigits->setFixedWidth(60);
    tbDigits->setEnabled(false);
    tbDigits->installEventFilter(this);
    label1->setBuddy(tbDigits);

    auto* fieldRow = new QHBoxLayout;
    fieldRow->setSpacing(4);
    fieldRow->addWidget(label2, 1);
    fieldRow->addWidget(buttonName);
    fieldRow->addWidget(buttonNnn);
    fieldRow->addWidget(btnDate);
    fieldRow->addWidget(btnAuto);

    auto* patternColumn = new QVBoxLayout;
    patternColumn->setSpacing(4);
    patternColumn->addLayout(fieldRow);
    patternColumn->addWidget(newname);
    patternColumn->addWidget(label1);
    patternColumn->addWidget(tbDigits, 0, Qt::AlignLeft);
    patternColumn->addStretch(1);

    auto* options = new QHBoxLayout(groupBox1);
    options->setContentsMargins(8, 6, 8, 8);
    options->setSpacing(12);
    options->addLayout(modes, 0);
    options->addLayout(patternColumn, 1);

    OK = new QPushButton(QStringLiteral("OK"), this);
    OK->setObjectName(QStringLiteral("OK"));
    OK->setAccessibleName(OK->text());
    OK->setDefault(true);
    Cancel = new QPushButton(QStringLiteral("Cancel"), this);
    Cancel->setObjectName(QStringLiteral("Cancel"));
    Cancel->setAccessibleName(Cancel->text());
    Cancel->setAutoDefault(false);
    button1 = new QPushButton(QStringLiteral("Help"), this);
    button1->setObjectName(QStringLiteral("button1"));
    button1->setAccessibleName(button1->text());
    button1->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OK);
    buttons->addWidget(Cancel);
    buttons->addWidget(button1);

    preview = new QTreeWidget(this);
    preview->setObjectName(QStringLiteral("preview"));
    preview->setAccessibleName(QStringLiteral("Preview"));
    preview->setHeaderLabels(
        {QStringLiteral("Current name"), QStringLiteral("New name"), QStringLiteral("Note")});
    preview->setRootIsDecorated(false);
    preview->setUniformRowHeights(true);
    preview->setSelectionMode(QAbstractItemView::NoSelection);
    preview->setFocusPolicy(Qt::NoFocus);
    preview->header()->setStretchLastSection(true);
    preview->header()->resizeSection(0, 180);
    preview->header()->resizeSection(1, 200);
    previewStatus = new QLabel(this);
    previewStatus->setObjectName(QStringLiteral("previewStatus"));
    previewStatus->setWordWrap(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 8, 10, 8);
    layout->setSpacing(8);
    layout->addWidget(groupBox1, 0);
    layout->addWidget(preview, 1);
    layout->addWidget(previewStatus);
    layout->addLayout(buttons);
    // The options keep their designed size; the list takes what the user gives the dialog beyond it.
    groupBox1->setFixedHeight(207 - 8 - 8 - 8 - OK->sizeHint().height());
    setMinimumSize(570, 207 + 140);

    // A short pause after each change before the preview is made anew, so that typing stays smooth
    // over hundreds of pictures.
    previewTimer = new QTimer(this);
    previewTimer->setObjectName(QStringLiteral("previewTimer"));
    previewTimer->setSingleShot(true);
    previewTimer->setInterval(150);
    connect(previewTimer, &QTimer::timeout, this, &BulkRename::updatePreview);
    connect(newname, &QComboBox::editTextChanged, this, &BulkRename::schedulePreview);
    connect(tbDigits, &QLineEdit::textChanged, this, &BulkRename::schedulePreview);
    connect(rbRename, &QRadioButton::toggled, this, &BulkRename::schedulePreview);

    connect(rbRename, &QRadioButton::toggled, this, &BulkRename::OnCheckedChanged);
    connect(buttonName, &QPushButton::clicked, this, [this] { OnInsertTextClick(QStringLiteral("<name>")); });
    connect(buttonNnn, &QPushButton::clicked, this, [this] { OnInsertTextClick(QStringLiteral("<nnn>")); });
    connect(btnDate, &QPushButton::clicked, this,
            [this] { OnInsertTextClick(QStringLiteral("<date:yyyy-MM-dd HH.mm.ss>")); });
    connect(btnAuto, &QPushButton::clicked, this, [this] { OnInsertTextClick(QStringLiteral("<auto>")); });
    connect(newname, &QComboBox::activated, this, &BulkRename::OnNewnameSelectedChanged);
    connect(OK, &QPushButton::clicked, this, &BulkRename::OKClick);
    connect(Cancel, &QPushButton::clicked, this, &BulkRename::reject);
    connect(button1, &QPushButton::clicked, this, &BulkRename::OpenBulkRenameHelp);

    showHistory(PatternHistory::patterns());
    restoreSize();
}

BulkRename::~BulkRename() {
    stopLoadingDates();
}

void BulkRename::restoreSize() {
    QSize size = defaultSize();
    try {
        const SettingsStore store;
        size = QSize(store.value(Settings::BulkRenameW), store.value(Settings::BulkRenameH));
    } catch (const LodrexError&) {
        // An unreadable or hand-edited value: the designed size.
    }
    restoredSize = size;
    // Never smaller than the controls need, nor larger than the screen.
    size = size.expandedTo(minimumSize());
    if (const QScreen* where = screen())
        size = size.boundedTo(where->availableGeometry().size());
    resize(size);
}

void BulkRename::done(int result) {
    stopLoadingDates();
    if (isVisible() && size() != restoredSize) {
        try {
            SettingsStore store;
            store.write(Settings::BulkRenameW, width());
            store.write(Settings::BulkRenameH, height());
            store.sync();
            restoredSize = size();
        } catch (const LodrexError& e) {
            qWarning() << "Bulk Rename size not saved:" << e.message();
        }
    }
    QDialog::done(result);
}

void BulkRename::showHistory(const QStringList& history) {
    // Refilling the list must not change what the box holds.
    const QString text = newname->currentText();
    newname->clear();
    newname->addItems(history);
    newname->setCurrentIndex(-1);
    newname->setEditText(text);
}

void BulkRename::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!loaded) {
        loaded = true;
        OnLoad();
    }
}

void BulkRename::OnLoad() {
    tbDigits->setText(QString::number(DigitsForCount(qsizetype(FileList.size()))));
    newname->setFocus();
    previewTimer->stop();
    updatePreview();
}

void BulkRename::OnCheckedChanged() {
    const bool pattern = rbRename->isChecked();
    for (QWidget* w :
         {static_cast<QWidget*>(newname), static_cast<QWidget*>(buttonName), static_cast<QWidget*>(buttonNnn),
          static_cast<QWidget*>(btnDate), static_cast<QWidget*>(btnAuto)})
        w->setEnabled(pattern);
    tbDigits->setEnabled(!pattern);
}

bool BulkRename::ValidateDigits() {
    const DigitsCheck check = Lodrex::ValidateDigits(tbDigits->text());
    if (check.value)
        return true;
    validating = true;
    questions.ask({check.message, digitsErrorTitle(), Buttons::Ok, MessageIcon::None, Answer::None});
    if (tbDigits->isEnabled())
        tbDigits->setFocus();
    tbDigits->selectAll();
    validating = false;
    return false;
}

void BulkRename::digitsLeft() {
    // Checked once the focus has moved on, so that the box's own focus handling is over. Cancel needs
    // no valid count, and a check that has brought the focus back (OK) has said its word.
    const QWidget* focus = QApplication::focusWidget();
    if (!isVisible() || focus == tbDigits || focus == Cancel || validating)
        return;
    ValidateDigits();
}

void BulkRename::OnInsertTextClick(const QString& field) {
    QLineEdit* edit = newname->lineEdit();
    newname->setFocus();
    const int length = int(edit->text().size());
    const int start = qBound(0, selectionStart, length);
    edit->setSelection(start, qBound(0, selectionLength, length - start));
    edit->insert(field);
    selectionStart = start + int(field.size());
    selectionLength = 0;
}

void BulkRename::rememberSelection() {
    const QLineEdit* edit = newname->lineEdit();
    if (edit->hasSelectedText()) {
        selectionStart = edit->selectionStart();
        selectionLength = int(edit->selectedText().size());
    } else {
        selectionStart = edit->cursorPosition();
        selectionLength = 0;
    }
}

void BulkRename::OnNewnameSelectedChanged() {
    // The box reports a pick too when it is left holding an entry's text (for a field button, say);
    // that pattern was typed or brought back, and its caret stays where it was.
    if (!newname->hasFocus())
        return;
    // A pattern picked from the history is taken whole: the next field replaces it.
    QLineEdit* edit = newname->lineEdit();
    edit->selectAll();
    selectionStart = 0;
    selectionLength = int(edit->text().size());
}

bool BulkRename::eventFilter(QObject* watched, QEvent* event) {
    if (watched == newname) {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Y && key->modifiers() == Qt::ControlModifier) {
                // Brings back the last run's pattern; the key never types or redoes anything.
                if (const std::optional<QString> last = PatternHistory::lastPattern())
                    newname->setEditText(*last);
                return true;
            }
        }
    } else if (watched == tbDigits) {
        if (event->type() == QEvent::FocusOut) {
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            // Leaving the window is not leaving the box.
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                QMetaObject::invokeMethod(this, &BulkRename::digitsLeft, Qt::QueuedConnection);
        }
    } else if (event->type() == QEvent::MouseButtonRelease) {
        if (auto* radio = qobject_cast<QRadioButton*>(watched->property("radio").value<QObject*>());
            radio && radio->isEnabled())
            radio->click();
    }
    return QDialog::eventFilter(watched, event);
}

void BulkRename::OKClick() {
    listDone.emplace();
    BulkRenameJob job;
    job.FileList = FileList;
    const QString pattern = newname->currentText();
    if (rbRename->isChecked()) {
        if (pattern.isEmpty())
            return;
        job.mode = BulkRenameMode::Pattern;
    } else {
        job.mode = BulkRenameMode::Brackets;
    }
    // Enter presses OK without the digits box losing the focus: check it here too.
    const DigitsCheck digits = Lodrex::ValidateDigits(tbDigits->text());
    if (!digits.value) {
        ValidateDigits();
        return;
    }
    job.digits = *digits.value;

    if (job.mode == BulkRenameMode::Pattern) {
        ParsedPattern parsed = ParseNewname(pattern);
        for (const PatternMessage& m : parsed.messages)
            questions.ask({m.text, m.title, Buttons::Ok, MessageIcon::None, Answer::None});
        if (!parsed.result)
            return;
        showHistory(PatternHistory::remember(pattern));
        job.Patterns = std::move(parsed.Patterns);
        job.bHaveAutoNum = parsed.bHaveAutoNum;
    }

    // Nothing reads the pictures beside the run: not the date reader, nor a preview (the history just
    // shown anew has scheduled one, and the run's progress dialog would let it come).
    stopLoadingDates();
    previewTimer->stop();
    runUnderway = true;
    const BulkRenameResult result = startBulkRename(std::move(job), operationLock, questions, this);
    runUnderway = false;
    if (!result.started) {
        schedulePreview(); // reads the dates the stopped reader left
        return;
    }
    listDone = result.listDone;
    accept();
}

void BulkRename::OpenBulkRenameHelp() {
    if (openHelp)
        openHelp(helpTopic());
}

void BulkRename::ClearHistory() {
    ClearPatternHistory();
    showHistory({});
}

} // namespace Lodrex
