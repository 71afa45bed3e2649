// The Bulk Rename dialog driven as a user drives it: pattern and bracket runs on real pictures, the
// retry question, Cancel during a run, the pattern history, Ctrl+Y, and the checks before a run.
#include "core/progressdialog.h"
#include "files/exif.h"
#include "files/filehelpers.h"
#include "files/lodrexfileset.h"
#include "files/objectlock.h"
#include "rename/bulkrename.h"
#include "rename/bulkrenameplan.h"
#include "rename/patternhistory.h"
#include "sandbox.h"
#include "scriptedquestions.h"
#include "settingssandbox.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSemaphore>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>
#include <functional>
#include <thread>

using namespace Lodrex;

using Lodrex::BulkRename;
using Lodrex::FilesetWork;

class TestBulkRename : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    // First: it needs a program run in which no pattern has run yet.
    void ctrlYBringsBackLastPattern();
    void layoutAndModes_data();
    void layoutAndModes();
    void fieldInsertion();
    void fieldsGoInAtTheCaret();
    void digitsChecked_data();
    void digitsChecked();
    void patternRuns_data();
    void patternRuns();
    void collisionAnsweredNo();
    void bracketRuns_data();
    void bracketRuns();
    void historyKeepsTwenty();
    void refusedPatternChangesNothing_data();
    void refusedPatternChangesNothing();
    void cancelDuringFifthThenAutoNumberGoesOn();
    void lockNotFree();
    void previewMatchesRun_data();
    void previewMatchesRun();
    void previewFollowsTyping();
    void previewKeepsSharedComment_data();
    void previewKeepsSharedComment();
    void previewCountsSidecars_data();
    void previewCountsSidecars();
    void nothingReadsBesideRun();
    void sizeRemembered();
};

namespace {

// A folder of real pictures and the list entries for them, ids 0, 1, 2, ... in order.
struct Pictures {
    SandboxDir box;
    std::vector<FilesetWork> entries;

    explicit Pictures(const QStringList& names) {
        for (const QString& name : names) {
            box.makePicture(name);
            entries.push_back(
                {quintptr(entries.size()), std::make_shared<LodrexFileset>(box.file(name)), name});
        }
    }
};

struct Dialog {
    HookedQuestions questions;
    std::unique_ptr<BulkRename> dialog;

    explicit Dialog(std::vector<FilesetWork> files) {
        dialog = std::make_unique<BulkRename>(questions);
        dialog->setFileList(std::move(files));
    }
    bool show() {
        dialog->show();
        dialog->activateWindow();
        return QTest::qWaitForWindowActive(dialog.get());
    }
    template <typename T> T* child(const char* name) const {
        return dialog->findChild<T*>(QString::fromLatin1(name));
    }
    QComboBox* pattern() const { return child<QComboBox>("newname"); }
    QLineEdit* digits() const { return child<QLineEdit>("tbDigits"); }
    void click(const char* name) const { QTest::mouseClick(child<QPushButton>(name), Qt::LeftButton); }
    // Types over the pattern, as a user types into the focused box.
    void typePattern(const QString& text) const {
        pattern()->setFocus();
        pattern()->lineEdit()->selectAll();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
        QTest::keyClicks(QApplication::focusWidget(), text);
    }
    void bracketMode(const QString& digitCount) const {
        QTest::mouseClick(child<QRadioButton>("rbBrackets"), Qt::LeftButton);
        digits()->setFocus();
        digits()->selectAll();
        QTest::keyClick(digits(), Qt::Key_Delete);
        QTest::keyClicks(digits(), digitCount);
    }
    // The preview as shown: "current -> new" and the mark of each row.
    QTreeWidget* preview() const { return child<QTreeWidget>("preview"); }
    QStringList shownNames() const {
        QStringList rows;
        for (int i = 0; i < preview()->topLevelItemCount(); ++i)
            rows << preview()->topLevelItem(i)->text(0) + " -> " + preview()->topLevelItem(i)->text(1);
        return rows;
    }
    QString shownMarks() const {
        static const char letters[] = "RNUCXP-"; // in the order of PreviewMark
        QString marks;
        for (int i = 0; i < preview()->topLevelItemCount(); ++i)
            marks += QLatin1Char(letters[preview()->topLevelItem(i)->data(0, Qt::UserRole).toInt()]);
        return marks;
    }
    // Ids and new names of the entries done.
    QList<QPair<int, QString>> done() const {
        QList<QPair<int, QString>> list;
        for (const Lodrex::BulkRenameDone& d : *dialog->ListDone())
            list.append({int(d.id), d.newName});
        return list;
    }
};

QStringList numbered(const QString& format, int first, int last) {
    QStringList names;
    for (int i = first; i <= last; ++i)
        names << format.arg(i, 2, 10, QLatin1Char('0'));
    return names;
}

QStringList storedHistory() {
    return Lodrex::SettingsStore().readHistory(Lodrex::Settings::PatternHistory);
}

QStringList comboItems(const QComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

std::unique_ptr<SettingsSandbox> settings;

} // namespace

void TestBulkRename::init() {
    settings = std::make_unique<SettingsSandbox>();
    Lodrex::ClearPatternHistory();
}

void TestBulkRename::cleanup() {
    settings.reset();
}

void TestBulkRename::ctrlYBringsBackLastPattern() {
    Pictures pics({"a.jpg"});
    {
        Dialog d(pics.entries);
        QVERIFY(d.show());
        d.typePattern("typed");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(d.pattern()->currentText(), QString("typed"));
        d.typePattern("Day <nnn>");
        QTest::keyClick(d.pattern()->lineEdit(), Qt::Key_Return);
        QVERIFY(!d.dialog->isVisible());
    }
    QCOMPARE(pics.box.entries(), QStringList{"Day 001.jpg"});
    for (const bool clear : {false, true}) {
        Dialog d({});
        if (clear)
            d.dialog->ClearHistory();
        QVERIFY(d.show());
        d.typePattern("other");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(d.pattern()->currentText(), QString("Day <nnn>"));
        QCOMPARE(d.pattern()->count(), clear ? 0 : 1);
        // The caret stands after the pattern brought back: a field goes in there.
        d.click("buttonName");
        QCOMPARE(d.pattern()->currentText(), QString("Day <nnn><name>"));
    }
}

// The dialog's frame, controls and start state; the digit count from the number of pictures; the
// modes; Help.
void TestBulkRename::layoutAndModes_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("digits");
    QTest::newRow("1") << 1 << "1";
    QTest::newRow("9") << 9 << "1";
    QTest::newRow("10") << 10 << "2";
    QTest::newRow("100") << 100 << "3";
}

void TestBulkRename::layoutAndModes() {
    QFETCH(int, count);
    QFETCH(QString, digits);
    Dialog d{std::vector<FilesetWork>(std::size_t(count))};
    QString topic;
    d.dialog->setHelpOpener([&topic](const QString& t) { topic = t; });
    QVERIFY(d.show());

    QCOMPARE(d.dialog->windowTitle(), QString("Bulk Rename"));
    QCOMPARE(d.dialog->size(), BulkRename::defaultSize());
    QVERIFY(!(d.dialog->windowFlags() & Qt::WindowCloseButtonHint));
    QVERIFY(!(d.dialog->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QCOMPARE(d.digits()->text(), digits);
    QCOMPARE(QApplication::focusWidget(), d.pattern());
    QVERIFY(d.child<QRadioButton>("rbRename")->isChecked());
    QVERIFY(d.child<QPushButton>("OK")->isDefault());
    const QList<QPair<const char*, QString>> tips{
        {"buttonName", "Insert current filename in pattern"},
        {"buttonNnn", "Insert incrementing number in pattern"},
        {"btnDate", "Insert date in pattern"},
        {"btnAuto", "Insert autonumber in pattern"},
        {"newname", "The name or pattern used to generate new filenames"},
        {"tbDigits", "Add leading zeros so the numbers are all at least this length"}};
    for (const auto& [name, tip] : tips)
        QCOMPARE(d.child<QWidget>(name)->toolTip(), tip);
    for (QWidget* w : d.dialog->findChildren<QWidget*>()) {
        if (w->focusPolicy() != Qt::NoFocus && w->isVisible())
            QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName()));
    }

    const QList<QWidget*> patternControls{d.pattern(), d.child<QWidget>("buttonName"),
                                          d.child<QWidget>("buttonNnn"), d.child<QWidget>("btnDate"),
                                          d.child<QWidget>("btnAuto")};
    const auto patternMode = [&](bool on) {
        for (QWidget* w : patternControls)
            QCOMPARE(w->isEnabled(), on);
        QCOMPARE(d.digits()->isEnabled(), !on);
    };
    patternMode(true);
    // A click on a caption picks its mode, as on a radio button's own text.
    QTest::mouseClick(d.child<QLabel>("rbBracketsCaption"), Qt::LeftButton);
    QVERIFY(d.child<QRadioButton>("rbBrackets")->isChecked());
    patternMode(false);
    QTest::mouseClick(d.child<QRadioButton>("rbRename"), Qt::LeftButton);
    patternMode(true);

    d.click("button1");
    QCOMPARE(topic, QString("RenamingImages/TheBulkRenameFunction.html"));
    d.click("Cancel");
    QVERIFY(!d.dialog->isVisible());
    QVERIFY(!d.dialog->ListDone());
    QCOMPARE(d.questions.asked.size(), 0);
}

// Each field goes in where the selection was when the box was last left, and further fields follow.
void TestBulkRename::fieldInsertion() {
    {
        Lodrex::SettingsStore s;
        s.writeText("Pattern0", "From history");
        s.sync();
    }

    Dialog d({});
    QVERIFY(d.show());
    QCOMPARE(comboItems(d.pattern()), QStringList{"From history"});
    QLineEdit* edit = d.pattern()->lineEdit();
    // Nothing typed yet: the remembered selection is the start.
    d.click("btnAuto");
    QCOMPARE(edit->text(), QString("<auto>"));
    QTest::keyClicks(edit, " Trip");
    d.click("buttonName");
    d.click("buttonNnn");
    QCOMPARE(edit->text(), QString("<auto> Trip<name><nnn>"));
    // Select " Trip" with the keyboard: the field replaces it.
    edit->setCursorPosition(6);
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(edit, Qt::Key_Right, Qt::ShiftModifier);
    d.click("btnDate");
    QCOMPARE(edit->text(), QString("<auto><date:yyyy-MM-dd HH.mm.ss><name><nnn>"));
    QCOMPARE(QApplication::focusWidget(), d.pattern());
    // A click at the start of the box puts the next field first.
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(1, edit->height() / 2));
    d.click("buttonNnn");
    QVERIFY(edit->text().startsWith("<nnn><auto>"));
    // A pattern picked from the history is replaced whole.
    QTest::keyClick(d.pattern(), Qt::Key_Down);
    QCOMPARE(edit->text(), QString("From history"));
    d.click("buttonName");
    QCOMPARE(edit->text(), QString("<name>"));
}

// Typed into the box: each field goes in at the caret, wherever the keys left it.
void TestBulkRename::fieldsGoInAtTheCaret() {
    Dialog d({});
    QVERIFY(d.show());
    QCOMPARE(QApplication::focusWidget(), d.pattern());
    QTest::keyClicks(QApplication::focusWidget(), "Holiday ");
    d.click("buttonNnn");
    QCOMPARE(d.pattern()->currentText(), QString("Holiday <nnn>"));
    QTest::keyClicks(QApplication::focusWidget(), " at ");
    d.click("buttonName");
    QCOMPARE(d.pattern()->currentText(), QString("Holiday <nnn> at <name>"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
    d.click("btnAuto");
    QCOMPARE(d.pattern()->currentText(), QString("<auto>Holiday <nnn> at <name>"));
    // A selection made with the keys is replaced.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    for (int i = 0; i < 6; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left, Qt::ShiftModifier);
    d.click("btnDate");
    QCOMPARE(d.pattern()->currentText(), QString("<auto>Holiday <nnn> at <date:yyyy-MM-dd HH.mm.ss>"));
}

void TestBulkRename::digitsChecked_data() {
    QTest::addColumn<QString>("digits");
    QTest::addColumn<QString>("message");
    QTest::newRow("0") << "0"
                       << "Number of digits must be a number greater than 0";
    QTest::newRow("negative") << "-2"
                              << "Number of digits must be a number greater than 0";
    QTest::newRow("letters") << "two"
                             << "Number of digits must be a number greater than 0";
    QTest::newRow("empty") << ""
                           << "Number of digits must be a number greater than 0";
    QTest::newRow("3") << "3"
                       << "";
}

// Leaving the digits box with a bad count keeps the focus there; Enter with a bad count runs nothing.
void TestBulkRename::digitsChecked() {
    QFETCH(QString, digits);
    QFETCH(QString, message);
    Pictures pics({"x (7).jpg"});
    Dialog d(pics.entries);
    QVERIFY(d.show());
    d.bracketMode(digits);
    QTest::keyClick(d.digits(), Qt::Key_Tab);
    if (message.isEmpty()) {
        QCOMPARE(d.questions.asked.size(), 0);
        QVERIFY(QApplication::focusWidget() != d.digits());
        return;
    }
    QTRY_COMPARE(d.questions.asked.size(), 1);
    QCOMPARE(d.questions.asked[0].text, message);
    QCOMPARE(d.questions.asked[0].caption, QString("Invalid input"));
    QCOMPARE(QApplication::focusWidget(), d.digits());
    QCOMPARE(d.digits()->selectedText(), digits);

    QTest::keyClick(d.digits(), Qt::Key_Return);
    QCOMPARE(d.questions.asked.size(), 2);
    QVERIFY(d.dialog->isVisible());
    QCOMPARE(pics.box.entries(), QStringList{"x (7).jpg"});
}

void TestBulkRename::patternRuns_data() {
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QStringList>("newNames"); // in list order
    QStringList twelve = numbered("p%1.jpg", 1, 12);
    twelve[2] = "p03.png";
    QStringList holiday{"Holiday.jpg"};
    for (int i = 2; i <= 12; ++i)
        holiday << QString("Holiday (%1).jpg").arg(i, 2, 10, QLatin1Char('0'));
    holiday[2] = "Holiday (03).png";
    QTest::newRow("one name for twelve") << twelve << "Holiday" << holiday;
    QTest::newRow("name and number") << QStringList{"a.jpg", "b.jpg"} << "<name>_<nnn>"
                                     << QStringList{"a_001.jpg", "b_002.jpg"};
    QTest::newRow("two numbers count apart")
        << QStringList{"a.jpg", "b.jpg"} << "<n>-<nn:5>" << QStringList{"1-05.jpg", "2-06.jpg"};
    QTest::newRow("same name, other type") << QStringList{"a.jpg", "b.png", "c.jpg"} << "Same"
                                           << QStringList{"Same.jpg", "Same (2).png", "Same (3).jpg"};
}

// A pattern run renames every picture with its comment file and hands back each with its new name.
void TestBulkRename::patternRuns() {
    QFETCH(QStringList, files);
    QFETCH(QString, pattern);
    QFETCH(QStringList, newNames);
    Pictures pics(files);
    pics.box.writeFile(Lodrex::BaseName(files[0]) + ".txt", "first comment");
    Dialog d(pics.entries);
    QVERIFY(d.show());
    d.typePattern(pattern);
    QTest::keyClick(d.pattern()->lineEdit(), Qt::Key_Return);

    QVERIFY(!d.dialog->isVisible());
    QCOMPARE(d.questions.asked.size(), 0);
    QList<QPair<int, QString>> expectDone;
    for (int i = 0; i < newNames.size(); ++i)
        expectDone.append({i, newNames[i]});
    QCOMPARE(d.done(), expectDone);
    QStringList expectFiles = newNames;
    expectFiles << Lodrex::BaseName(newNames[0]) + ".txt";
    expectFiles.sort();
    QCOMPARE(pics.box.entries(), expectFiles);
    QCOMPARE(pics.box.readFile(Lodrex::BaseName(newNames[0]) + ".txt"), QByteArray("first comment"));
    QCOMPARE(storedHistory(), QStringList{pattern});
}

// '<n:3>' over 2.jpg and 3.jpg: 2.jpg cannot become 3.jpg while that exists; No skips it.
void TestBulkRename::collisionAnsweredNo() {
    Pictures pics({"2.jpg", "3.jpg"});
    Dialog d(pics.entries);
    d.questions.expect(Answer::No);
    QVERIFY(d.show());
    d.typePattern("<n:3>");
    d.click("OK");

    QCOMPARE(d.questions.asked.size(), 1);
    const MessageQuestion& q = d.questions.asked[0];
    QCOMPARE(q.caption, QString("Error renaming 2.jpg to 3.jpg"));
    QCOMPARE(q.buttons, Buttons::YesNoCancel);
    QVERIFY2(q.text.endsWith("\nRetry this file?"), qPrintable(q.text));
    QCOMPARE(d.done(), (QList<QPair<int, QString>>{{1, "4.jpg"}}));
    QCOMPARE(pics.box.entries(), (QStringList{"2.jpg", "4.jpg"}));
}

void TestBulkRename::bracketRuns_data() {
    QTest::addColumn<QString>("digits");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("newNames");
    QTest::newRow("D=2") << "2" << QStringList{"Beach (7).jpg", "a (1) b (2).jpg", "(5).jpg",
                                               "Beach.jpg",     "Beach (x).jpg",   "Big (99999999999).jpg"}
                         << QStringList{"Beach (07).jpg", "a (1) b (02).jpg", "(5).jpg",
                                        "Beach.jpg",      "Beach (x).jpg",    "Big (99999999999).jpg"};
    QTest::newRow("written anew") << "3" << QStringList{"x (0012).jpg", "y (123).png", "z (4) end.bmp"}
                                  << QStringList{"x (012).jpg", "y (123).png", "z (004) end.bmp"};
}

// Every picture is done, whether its number was padded or it has none to pad.
void TestBulkRename::bracketRuns() {
    QFETCH(QString, digits);
    QFETCH(QStringList, files);
    QFETCH(QStringList, newNames);
    Pictures pics(files);
    Dialog d(pics.entries);
    QVERIFY(d.show());
    d.bracketMode(digits);
    QTest::keyClick(d.digits(), Qt::Key_Return);

    QVERIFY(!d.dialog->isVisible());
    QCOMPARE(d.questions.asked.size(), 0);
    QList<QPair<int, QString>> expectDone;
    for (int i = 0; i < newNames.size(); ++i)
        expectDone.append({i, newNames[i]});
    QCOMPARE(d.done(), expectDone);
    newNames.sort();
    QCOMPARE(pics.box.entries(), newNames);
    QCOMPARE(storedHistory(), QStringList{});
}

// A reused pattern moves to the top; a 21st pushes out the oldest; Clear History empties the store
// and the next dialog's list.
void TestBulkRename::historyKeepsTwenty() {
    QStringList old;
    for (int i = 0; i < 20; ++i)
        old << QString("p%1").arg(i);
    {
        Lodrex::SettingsStore s;
        s.writeHistory(Lodrex::Settings::PatternHistory, old);
        s.sync();
    }
    Pictures pics({"x.jpg"});
    const auto runWith = [&](const QString& pattern) {
        Dialog d(pics.entries);
        if (!d.show())
            return QStringList{"not shown"};
        const QStringList before = comboItems(d.pattern());
        d.typePattern(pattern);
        d.click("OK");
        return before;
    };
    QCOMPARE(runWith("p5"), old);
    QStringList expect = old;
    expect.move(5, 0);
    QCOMPARE(storedHistory(), expect);
    QCOMPARE(runWith("new"), expect);
    expect.prepend("new");
    expect.removeLast();
    QCOMPARE(storedHistory(), expect);
    QCOMPARE(pics.box.entries(), QStringList{"new.jpg"});

    Dialog d({});
    QCOMPARE(comboItems(d.pattern()), expect);
    d.dialog->ClearHistory();
    QCOMPARE(d.pattern()->count(), 0);
    QCOMPARE(storedHistory(), QStringList{});
    QVERIFY(!Lodrex::SettingsStore().readText("Pattern19"));
    Dialog next({});
    QCOMPARE(next.pattern()->count(), 0);
}

void TestBulkRename::refusedPatternChangesNothing_data() {
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QStringList>("messages"); // text|title
    QTest::newRow("empty") << "" << QStringList{};
    QTest::newRow("folder") << "a/<nnn>" << QStringList{"Can't have a directory in the new name|Error"};
    QTest::newRow("unopened") << "x>" << QStringList{"Found '>' without a preceding '<'|Error in pattern"};
    QTest::newRow("unclosed") << "x<nnn" << QStringList{"Found '<' without a matching '>'|Error in pattern"};
    QTest::newRow("second message") << "a>b<xyz>"
                                    << QStringList{"Found '>' without a preceding '<'|Error in pattern",
                                                   "Unrecognised pattern: a>b<xyz>|Error"};
    QTest::newRow("two autonumbers") << "<auto>-<auto>"
                                     << QStringList{"Only one autonumber field is allowed|Error in pattern"};
    QTest::newRow("bad field") << "<xyz>" << QStringList{"Unrecognised pattern: <xyz>|Error"};
}

// OK with a refused pattern keeps the dialog open; Cancel then leaves every picture and setting as
// it was.
void TestBulkRename::refusedPatternChangesNothing() {
    QFETCH(QString, pattern);
    QFETCH(QStringList, messages);
    Pictures pics({"a.jpg", "b.jpg"});
    Dialog d(pics.entries);
    QVERIFY(d.show());
    d.typePattern(pattern);
    d.click("OK");
    QVERIFY(d.dialog->isVisible());
    QStringList shown;
    for (const MessageQuestion& q : d.questions.asked)
        shown << q.text + "|" + q.caption;
    QCOMPARE(shown, messages);
    QCOMPARE(d.pattern()->currentText(), pattern);

    d.click("Cancel");
    QVERIFY(!d.dialog->isVisible());
    QVERIFY(d.dialog->ListDone() && d.dialog->ListDone()->empty());
    QCOMPARE(pics.box.entries(), (QStringList{"a.jpg", "b.jpg"}));
    QCOMPARE(storedHistory(), QStringList{});
    QVERIFY(!Lodrex::SettingsStore().read("AutoNumberNext"));
}

// A retry after the way was cleared renames to the name made the first time. Cancel is pressed while
// the fifth of twelve pictures waits on the question whether its comment file may replace a stray
// one: the fifth is finished, the seven after it are untouched, and the auto-number goes on after the
// fifth, in the next run too.
void TestBulkRename::cancelDuringFifthThenAutoNumberGoesOn() {
    Pictures pics(numbered("p%1.jpg", 1, 12));
    pics.box.writeFile("000003.jpg", "in the way");
    pics.box.writeFile("p05.txt", "fifth comment");
    pics.box.writeFile("000005.txt", "stray comment");
    Dialog d(pics.entries);
    QString progressText;
    d.questions.onAsk = [&](const MessageQuestion& q) {
        if (q.caption.startsWith("Error renaming")) {
            QFile::remove(pics.box.file("000003.jpg"));
            return;
        }
        QMetaObject::invokeMethod(
            d.dialog.get(),
            [&] {
                auto* progress = d.dialog->findChild<Lodrex::ProgressDialog*>();
                progressText = progress->findChild<QLabel*>("InfoLabel")->text();
                QTest::mouseClick(progress->findChild<QPushButton*>("btnCancel"), Qt::LeftButton);
            },
            Qt::BlockingQueuedConnection);
    };
    d.questions.expect(Answer::Yes);
    d.questions.expect(Answer::Yes);
    QVERIFY(d.show());
    d.typePattern("<auto>");
    d.click("OK");

    QCOMPARE(progressText, QString("Renaming 12 files"));
    QCOMPARE(d.questions.asked.size(), 2);
    QCOMPARE(d.questions.asked[0].caption, QString("Error renaming p03.jpg to 000003.jpg"));
    QCOMPARE(d.questions.asked[1].caption, QString("Confirm File Replacement"));
    QList<QPair<int, QString>> expectDone;
    for (int i = 0; i < 5; ++i)
        expectDone.append({i, QString("%1.jpg").arg(i + 1, 6, 10, QLatin1Char('0'))});
    QCOMPARE(d.done(), expectDone);
    QCOMPARE(pics.box.readFile("000005.txt"), QByteArray("fifth comment"));
    QCOMPARE(Lodrex::SettingsStore().readInt("AutoNumberNext"), std::optional<qint32>(6));
    QCOMPARE(Lodrex::SettingsStore().readInt("AutoNumberDigits"), std::optional<qint32>(6));

    Dialog again(std::vector<FilesetWork>(pics.entries.begin() + 5, pics.entries.end()));
    QVERIFY(again.show());
    again.typePattern("<auto>");
    again.click("OK");
    QCOMPARE(again.questions.asked.size(), 0);
    QStringList all;
    for (int i = 1; i <= 12; ++i)
        all << QString("%1.jpg").arg(i, 6, 10, QLatin1Char('0'));
    all << "000005.txt";
    all.sort();
    QCOMPARE(pics.box.entries(), all);
    QCOMPARE(Lodrex::SettingsStore().readInt("AutoNumberNext"), std::optional<qint32>(13));
}

// The file-operation lock held elsewhere past its time-out: a message, no run, the dialog stays.
void TestBulkRename::lockNotFree() {
    Pictures pics({"a.jpg"});
    LockObject fileOperationLock;
    ObjectLock operationLock(fileOperationLock, false, 50);
    QSemaphore held, release;
    std::thread holder([&] {
        ObjectLock hold(fileOperationLock);
        held.release();
        release.acquire();
    });
    held.acquire();
    Dialog d(pics.entries);
    d.dialog->setOperationLock(&operationLock);
    QVERIFY(d.show());
    d.typePattern("b");
    d.click("OK");
    release.release();
    holder.join();

    QCOMPARE(d.questions.asked.size(), 1);
    QCOMPARE(d.questions.asked[0].text, QString("Failed to obtain lock within specified time"));
    QCOMPARE(d.questions.asked[0].caption, QString("Could not rename files"));
    QVERIFY(d.dialog->isVisible());
    QVERIFY(!d.dialog->findChild<Lodrex::ProgressDialog*>());
    QCOMPARE(pics.box.entries(), QStringList{"a.jpg"});
    QVERIFY(!operationLock.isHeld());

    // Free now: the same OK runs, and the lock stays held for the caller to release.
    d.click("OK");
    QCOMPARE(pics.box.entries(), QStringList{"b.jpg"});
    QVERIFY(operationLock.isHeld());
}

void TestBulkRename::previewMatchesRun_data() {
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("strays"); // other files in the folder
    QTest::addColumn<QString>("pattern");    // "[digits]" for bracket mode
    QTest::addColumn<QString>("marks");      // R renamed, N numbered, U unchanged, C clash, X refused
    const QStringList none;
    QTest::newRow("text, numbered") << QStringList{"a.jpg", "b.jpg", "c.png"} << none << "Holiday"
                                    << "RNN";
    QTest::newRow("name and number") << QStringList{"a.jpg", "b.jpg"} << none << "<name>_<nnn>"
                                     << "RR";
    QTest::newRow("name part, made twice")
        << QStringList{"xb.jpg", "yb.jpg", "zb (2).jpg"} << none << "<name:2:5>"
        << "RNC";
    QTest::newRow("taken until renamed") << QStringList{"2.jpg", "3.jpg"} << none << "<n:3>"
                                         << "CR";
    QTest::newRow("taken by a stray") << QStringList{"a.jpg", "b.jpg"} << QStringList{"x.jpg"} << "x"
                                      << "CN";
    QTest::newRow("auto") << QStringList{"a.jpg", "b.jpg"} << none << "<auto:5:2>"
                          << "RR";
    QTest::newRow("date, one without") << QStringList{"dated.jpg", "undated.jpg"} << none << "<date>"
                                       << "RX";
    QTest::newRow("dates of a phone's and a camera's pictures")
        << QStringList{"dated.heic", "dated2.dng", "dated3.webp"} << none << "<date>"
        << "RNN";
    QTest::newRow("unchanged") << QStringList{"a.jpg", "b.jpg"} << none << "<name>"
                               << "UU";
    QTest::newRow("brackets") << QStringList{"a (1).jpg", "a (01).jpg", "b (7).jpg", "c.jpg"} << none << "[2]"
                              << "CURU";
}

// What the preview shows is what OK does: each picture marked as renamed gets the name shown; each
// marked as clashing or refused meets the retry question (answered No) and keeps its name.
void TestBulkRename::previewMatchesRun() {
    QFETCH(QStringList, files);
    QFETCH(QStringList, strays);
    QFETCH(QString, pattern);
    QFETCH(QString, marks);
    SandboxDir box;
    std::vector<FilesetWork> entries;
    for (const QString& name : files) {
        box.makePicture(name,
                        {.exifDate = name.startsWith("dated") ? std::optional<QString>("2005:12:24 18:30:05")
                                                              : std::nullopt});
        entries.push_back({quintptr(entries.size()), std::make_shared<LodrexFileset>(box.file(name)), name});
    }
    for (const QString& name : strays)
        box.makePicture(name);
    Dialog d(entries);
    QVERIFY(d.show());
    if (pattern.startsWith('['))
        d.bracketMode(pattern.mid(1, pattern.size() - 2));
    else
        d.typePattern(pattern);
    QTRY_COMPARE(d.shownMarks(), marks);
    const QStringList shown = d.shownNames();

    QStringList expected = strays;
    int failing = 0;
    for (int i = 0; i < files.size(); ++i) {
        const bool fails = marks[i] == 'C' || marks[i] == 'X';
        failing += fails;
        if (fails)
            d.questions.expect(Answer::No);
        expected << (fails ? files[i] : shown[i].section(" -> ", 1));
    }
    d.click("OK");
    QVERIFY(!d.dialog->isVisible());
    QCOMPARE(d.questions.asked.size(), failing);
    expected.sort();
    QCOMPARE(box.entries(), expected);
}

// The preview follows the pattern as it is typed, the mode and the digit count.
void TestBulkRename::previewFollowsTyping() {
    Pictures pics({"a.jpg", "b.jpg", "c (3).jpg"});
    pics.entries.push_back({}); // an entry without a picture shows no row
    Dialog d(pics.entries);
    QVERIFY(d.show());
    QCOMPARE(d.shownNames(), (QStringList{"a.jpg -> ", "b.jpg -> ", "c (3).jpg -> "}));
    QLineEdit* edit = d.pattern()->lineEdit();
    QTest::keyClicks(edit, "Day <nn");
    auto* status = d.child<QLabel>("previewStatus");
    QTRY_COMPARE(status->text(), QString("Found '<' without a matching '>'"));
    QTest::keyClick(edit, Qt::Key_Greater);
    QTRY_COMPARE(d.shownNames(),
                 (QStringList{"a.jpg -> Day 01.jpg", "b.jpg -> Day 02.jpg", "c (3).jpg -> Day 03.jpg"}));
    QVERIFY(!status->isVisible());
    QTest::keyClick(edit, Qt::Key_Home);
    QTest::keyClicks(edit, "<name> ");
    QTRY_COMPARE(d.shownNames().first(), QString("a.jpg -> a Day 01.jpg"));

    d.bracketMode("4");
    QTRY_COMPARE(d.shownNames(),
                 (QStringList{"a.jpg -> a.jpg", "b.jpg -> b.jpg", "c (3).jpg -> c (0003).jpg"}));
    QTest::keyClick(d.digits(), Qt::Key_Backspace);
    QTRY_COMPARE(status->text(), QString("Number of digits must be a number greater than 0"));
    QCOMPARE(d.questions.asked.size(), 0);
}

// 1.jpg becomes 3.jpg, then 2.jpg becomes 1.jpg: its comment 2.txt goes to 1.txt, which is still
// there only when another file uses it, as the file set decides.
void TestBulkRename::previewKeepsSharedComment_data() {
    QTest::addColumn<QString>("stray");
    QTest::addColumn<QString>("note");
    const QString asked = "1.txt is there already: you will be asked whether to replace it";
    QTest::newRow("no other file") << QString() << QString();
    QTest::newRow("a file of the base name") << "1.raw" << asked;
    QTest::newRow("a longer name with dots") << "1.2.raw" << QString();
}

namespace {

// The preview of 1.jpg becoming 3.jpg and then 2.jpg becoming 1.jpg, in a folder that also holds
// `others`.
std::vector<PreviewRow> previewThreeAndOne(const SandboxDir& box, const QStringList& others) {
    std::set<QString> files{box.file("1.jpg"), box.file("2.jpg")};
    for (const QString& name : others) {
        if (!name.isEmpty())
            files.insert(box.file(name));
    }
    std::vector<NameComponent> pattern;
    pattern.emplace_back("<n:3:-2>");
    BulkRenamePlanner planner(BulkRenameMode::Pattern, std::move(pattern), 1);
    const std::vector<PreviewPicture> pictures{{0, box.file("1.jpg"), emptyDate()},
                                               {1, box.file("2.jpg"), emptyDate()}};
    return previewBulkRename(planner, pictures, files);
}

} // namespace

void TestBulkRename::previewKeepsSharedComment() {
    QFETCH(QString, stray);
    QFETCH(QString, note);
    SandboxDir box; // the folder the preview names; it reads nothing of it
    const std::vector<PreviewRow> rows = previewThreeAndOne(box, {"1.txt", "2.txt", stray});
    QCOMPARE(rows.size(), size_t(2));
    QCOMPARE(rows[1].newName, QString("1.jpg"));
    QCOMPARE(rows[1].note, note);
}

// The preview counts a sidecar's new name as it counts the comment file's: 2.jpg's sidecar meets
// what 1.jpg left behind.
void TestBulkRename::previewCountsSidecars_data() {
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("notes");
    const QString asked = " is there already: you will be asked whether to replace it";
    QTest::newRow("sidecar by base name went along") << QStringList{"1.xmp", "2.xmp"} << QStringList{"", ""};
    QTest::newRow("shared, so it stayed")
        << QStringList{"1.xmp", "1.raw", "2.xmp"} << QStringList{"", "1.xmp" + asked};
    QTest::newRow("by whole name, never shared")
        << QStringList{"1.jpg.xmp", "1.raw", "2.jpg.xmp"} << QStringList{"", ""};
    QTest::newRow("a stray sidecar in the way")
        << QStringList{"1.jpg.xmp", "3.jpg.xmp"} << QStringList{"3.jpg.xmp" + asked, ""};
}

void TestBulkRename::previewCountsSidecars() {
    QFETCH(QStringList, files);
    QFETCH(QStringList, notes);
    SandboxDir box;
    const std::vector<PreviewRow> rows = previewThreeAndOne(box, files);
    QCOMPARE(rows[1].newName, QString("1.jpg"));
    QCOMPARE((QStringList{rows[0].note, rows[1].note}), notes);
}

// A run renames the pictures: nothing reads them beside it. OK pressed right after typing a date
// pattern leaves the preview (and the reading of dates it would start) until the run is over.
void TestBulkRename::nothingReadsBesideRun() {
    SandboxDir box;
    std::vector<FilesetWork> entries;
    for (const QString name : {"a.jpg", "b.jpg"}) {
        box.makePicture(name, {.exifDate = QString("2005:12:24 18:30:05")});
        entries.push_back({quintptr(entries.size()), std::make_shared<LodrexFileset>(box.file(name)), name});
    }
    box.makePicture("2005.jpg"); // in the way of the first: the run stops at its question
    Dialog d(entries);
    std::optional<bool> previewDue;
    d.questions.onAsk = [&](const MessageQuestion&) {
        QMetaObject::invokeMethod(
            d.dialog.get(), [&] { previewDue = d.dialog->findChild<QTimer*>("previewTimer")->isActive(); },
            Qt::BlockingQueuedConnection);
    };
    d.questions.expect(Answer::No);
    QVERIFY(d.show());
    d.typePattern("<date:yyyy>");
    d.click("OK");
    QCOMPARE(d.questions.asked.size(), 1);
    QCOMPARE(previewDue, std::optional(false));
    QCOMPARE(box.entries(), (QStringList{"2005 (2).jpg", "2005.jpg", "a.jpg"}));
}

// The dialog can be resized, and opens again with the size the user gave it.
void TestBulkRename::sizeRemembered() {
    const QSize given = BulkRename::defaultSize() + QSize(130, 90);
    {
        Dialog d({});
        QVERIFY(d.show());
        QVERIFY(d.dialog->minimumSize() != d.dialog->maximumSize());
        d.dialog->resize(given);
        QTRY_COMPARE(d.dialog->size(), given);
        d.click("Cancel");
    }
    QCOMPARE(Lodrex::SettingsStore().readInt("BulkRenameW"), std::optional<qint32>(given.width()));
    QCOMPARE(Lodrex::SettingsStore().readInt("BulkRenameH"), std::optional<qint32>(given.height()));
    Dialog again({});
    QVERIFY(again.show());
    QCOMPARE(again.dialog->size(), given);
    // A size too small for the controls is not taken.
    Lodrex::SettingsStore s;
    s.writeInt("BulkRenameH", 50);
    s.sync();
    Dialog small({});
    QCOMPARE(small.dialog->height(), small.dialog->minimumHeight());
}

QTEST_MAIN(TestBulkRename)
#include "tst_bulkrename.moc"
