// Lodrex in German: the window, its menus and messages, Bulk Rename, the progress dialog and a picture
// window as a German user sees them, with the access keys of each menu unique; and the translation
// files complete, so that no English text of the code ships untranslated.
#include "app/form1.h"
#include "app/mainmenus.h"
#include "core/progressdialog.h"
#include "core/translations.h"
#include "files/lodrexfileset.h"
#include "rename/bulkrename.h"
#include "view/pictureform.h"
#include "windowfixture.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QXmlStreamReader>
#include <QtTest>

using namespace Lodrex;

namespace {

// The .ts files are read from the source tree itself; tsFilesComplete copies them before lupdate
// touches anything, so the files in the tree are never rewritten by the test.
const QString TranslationsFolder = QStringLiteral(LODREX_SOURCE_DIR "/translations");

// The access keys of a menu's items, or of a menu bar's menus; "&&" is a plain ampersand.
QStringList accessKeys(const QList<QAction*>& actions) {
    // The first "&" followed by any character but "&" marks the key, so only one key per item is
    // taken even if the text has several markers.
    static const QRegularExpression key(QStringLiteral("&([^&])"));
    QStringList keys;
    for (const QAction* action : actions) {
        // Plain ampersands go first: "A&&B" would otherwise match "&B" and give the key "b"; after
        // removal it is "AB" and has no key, so it adds nothing to the list.
        const QString text = QString(action->text()).remove(QLatin1String("&&"));
        // Keys are compared in lower case, since "&Datei" and "&datei" are reached by the same Alt
        // key.
        if (const QRegularExpressionMatch m = key.match(text); m.hasMatch())
            keys << m.captured(1).toLower();
    }
    return keys;
}

// Every key that comes twice in a menu, the menu's title before it; the menus below it too.
QStringList repeatedKeys(const QString& title, const QList<QAction*>& actions) {
    QStringList repeated;
    const QStringList keys = accessKeys(actions);
    for (const QString& k : keys) {
        // A key is reported once per menu however often it repeats: keys d, b, d give the single
        // entry "title d".
        if (keys.count(k) > 1 && !repeated.contains(title + QLatin1Char(' ') + k))
            repeated << title + QLatin1Char(' ') + k;
    }
    // Each submenu is checked on its own under its own title, so a key it shares with its parent
    // menu is not counted as repeated.
    for (const QAction* action : actions) {
        if (action->menu())
            repeated += repeatedKeys(action->menu()->title(), action->menu()->actions());
    }
    return repeated;
}

// The texts keep their ampersands, so comparing titles also checks where each access key sits.
QStringList menuTitles(const QMenuBar* bar) {
    QStringList titles;
    for (const QAction* action : bar->actions())
        titles << action->text();
    return titles;
}

// What is wrong with one message of a .ts file: not finished, gone from the code, or a translation
// that loses a placeholder or the blanks and line breaks its text is joined by.
QString messageFault(const QString& source, const QStringList& translations, const QString& type) {
    // The translation's type is judged before its text: an unfinished or vanished message counts
    // as faulty even when a text is present.
    if (type == QLatin1String("unfinished"))
        return QStringLiteral("unfinished");
    if (type == QLatin1String("obsolete") || type == QLatin1String("vanished"))
        return QStringLiteral("no longer in the code");
    // Group 1 takes the leading blanks, and group 2 the trailing ones, left by the lazy middle;
    // dot matches newlines so multi-line messages match whole. For the source " Size:\n" the
    // groups are " " and "\n", so the translation "Größe:" is reported.
    static const QRegularExpression edges(QStringLiteral(R"(^(\s*).*?(\s*)$)"),
                                          QRegularExpression::DotMatchesEverythingOption);
    // A single digit or "n" after the percent sign: %1 to %9, %0 and the plural count %n.
    static const QRegularExpression placeholder(QStringLiteral("%[0-9n]"));
    // A translation element without any text adds no entry, so an empty list stands for an
    // untranslated message.
    if (translations.isEmpty())
        return QStringLiteral("empty");
    const QRegularExpressionMatch s = edges.match(source);
    for (const QString& t : translations) {
        if (t.isEmpty())
            return QStringLiteral("empty");
        const QRegularExpressionMatch m = edges.match(t);
        if (m.captured(1) != s.captured(1) || m.captured(2) != s.captured(2))
            return QStringLiteral("blanks or line breaks at its ends differ: ") + t;
        // Every placeholder of the source must appear in each translation, in each plural form
        // too; their order in the translation is not checked.
        for (auto it = placeholder.globalMatch(source); it.hasNext();) {
            const QString p = it.next().captured();
            if (!t.contains(p))
                return p + QStringLiteral(" is missing: ") + t;
        }
    }
    return {};
}

// "context | source: fault" for every faulty message of a .ts file.
QStringList tsFaults(const QString& path) {
    // An unreadable file becomes one entry in the fault list, so the test reports it together with
    // the other files' faults.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {path + QStringLiteral(": cannot be read")};
    QStringList faults;
    QXmlStreamReader xml(&file);
    QString context, source, type;
    QStringList translations;
    // Context, source and type carry over from one message to the next; only the translations are
    // reset, at each message's start tag.
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == QLatin1String("name"))
                context = xml.readElementText();
            else if (xml.name() == QLatin1String("message"))
                translations.clear();
            else if (xml.name() == QLatin1String("source"))
                source = xml.readElementText();
            else if (xml.name() == QLatin1String("translation"))
                type = xml.attributes().value(QLatin1String("type")).toString();
            else if (xml.name() == QLatin1String("numerusform"))
                translations << xml.readElementText();
            else if (xml.name().endsWith(QLatin1String("comment")))
                xml.readElementText(); // a note for the translator, not a translation
        } else if (xml.isCharacters() && !xml.isWhitespace()) {
            // Only the plain text inside a translation element gets here; the blanks between
            // plural-form elements are dropped by the whitespace check.
            translations << xml.text().toString(); // a translation without plural forms
        } else if (xml.isEndElement() && xml.name() == QLatin1String("message")) {
            // At a message's end tag, source, translations and type all belong to that message and
            // are judged together.
            if (const QString fault = messageFault(source, translations, type); !fault.isEmpty())
                faults << context + QStringLiteral(" | ") + source + QStringLiteral(": ") + fault;
        }
    }
    // A parse error stops the loop, but the faults collected before it are still returned.
    if (xml.hasError())
        faults << path + QStringLiteral(": ") + xml.errorString();
    return faults;
}

} // namespace

class TestTranslations : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void tsFilesComplete();
    void mainWindow_data();
    void mainWindow();
    void messageBoxes();
    void accessKeysUniqueInEachMenu();
    void bulkRename();
    void progressCount_data();
    void progressCount();
    void pictureWindow();
    void renameOntoTakenName();
    void replaceQuestion_data();
    void replaceQuestion();
};

// Translators already installed are removed first, so only the German ones apply;
// installTranslators returns the languages it found, and "de" must be among them.
void TestTranslations::initTestCase() {
    removeTranslators(*qApp);
    const QStringList found = installTranslators(*qApp, QLocale(QLocale::German, QLocale::Germany));
    QVERIFY2(found.contains(QStringLiteral("de")), qPrintable(found.join(QLatin1Char(' '))));
}

// English is installed again, so that later tests in the same process see the usual texts.
void TestTranslations::cleanupTestCase() {
    removeTranslators(*qApp);
    installTranslators(*qApp, QLocale(QLocale::English));
}

// lupdate runs over the code into copies of the .ts files: a text new in the code comes out
// unfinished, a text gone from it obsolete.
void TestTranslations::tsFilesComplete() {
    // Only files named lodrex_*.ts are checked, and the German and English files must both be
    // present.
    const QStringList files =
        QDir(TranslationsFolder).entryList({QStringLiteral("lodrex_*.ts")}, QDir::Files);
    QVERIFY(files.contains(QStringLiteral("lodrex_de.ts")));
    QVERIFY(files.contains(QStringLiteral("lodrex_en.ts")));
    QTemporaryDir copies;
    QVERIFY(copies.isValid());
    QStringList faults;
    for (const QString& name : files) {
        const QString copy = copies.filePath(name);
        QVERIFY(QFile::copy(QDir(TranslationsFolder).filePath(name), copy));
        // Without locations, lupdate adds no source positions to the copy; -silent keeps its
        // progress messages out of the test output.
        QStringList arguments{QStringLiteral("-locations"), QStringLiteral("none"),
                              QStringLiteral("-silent")};
        // English is the source language: its file holds only the plural forms.
        if (name == QLatin1String("lodrex_en.ts"))
            arguments << QStringLiteral("-pluralonly");
        // lupdate scans the whole src folder and updates the copy in place, marking new texts
        // unfinished and removed ones obsolete or vanished.
        arguments << QStringLiteral(LODREX_SOURCE_DIR "/src") << QStringLiteral("-ts") << copy;
        QProcess lupdate;
        lupdate.start(QStringLiteral(LODREX_LUPDATE), arguments);
        // Two minutes at most; when lupdate fails, its error output becomes the failure message.
        QVERIFY2(lupdate.waitForFinished(120000) && lupdate.exitCode() == 0,
                 lupdate.readAllStandardError().constData());
        for (const QString& fault : tsFaults(copy))
            faults << name + QStringLiteral(": ") + fault;
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

// One picture and five pictures pick the German singular and plural forms of the item count.
void TestTranslations::mainWindow_data() {
    QTest::addColumn<int>("pictures");
    QTest::addColumn<QString>("count");
    QTest::newRow("one") << 1 << "1 Bild";
    QTest::newRow("five") << 5 << "5 Bilder";
}

void TestTranslations::mainWindow() {
    QFETCH(int, pictures);
    WindowFixture f;
    for (int i = 0; i < pictures; ++i)
        f.folder.makePicture(QStringLiteral("p%1.jpg").arg(i));
    Form1* w = f.start(f.folder.path());
    QVERIFY(w);
    QCOMPARE(menuTitles(w->menuBar()),
             (QStringList{"&Datei", "&Bearbeiten", "&Ansicht", "&Markiert", "B&ild", "E&xtras", "&Hilfe"}));
    const WindowControls c = ui(w);
    // QTEST compares the label with the "count" column of the current row.
    QTEST(c.ItemCount->text(), "count");
    QCOMPARE(c.btnOpenFolder->text(), QString("Ordner öffnen..."));
    QCOMPARE(c.lbNewName->text(), QString("Neuer Name:"));
    QCOMPARE(c.btnCancel->text(), QString("Abbrechen"));
    QCOMPARE(c.statusBarImageLabel->text(), QString("Bildgröße:"));
    QCOMPARE(c.lbxPictures->model()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(),
             QString("Dateiname"));
    QCOMPARE(f.questions.unexpected, 0);
}

// Questions through the seam, with a count in the question; Qt's own buttons in German too.
void TestTranslations::messageBoxes() {
    WindowFixture f;
    Form1* w = f.startOn({"a.jpg", "b.jpg", "c.jpg"});
    QVERIFY(w);
    const MainMenus& menus = w->menus();
    // Answering No leaves the history as it is; only the wording of the question is checked.
    f.questions.expect(Answer::No);
    menus.mClearHistory->trigger();
    QCOMPARE(f.questions.asked.size(), 1);
    QCOMPARE(f.questions.asked[0].text,
             QString("Den Verlauf der neuen Namen und der Stapelumbenennung löschen?"));
    QCOMPARE(f.questions.asked[0].caption, QString("Verlauf löschen"));

    PictureListModel* model = ui(w).lbxPictures->model();
    // The checks add up: row 0 gives one tagged file, then checking row 2 makes two, so the second
    // question uses the plural.
    const std::pair<int, QString> deletions[] = {
        {0, "1 Datei ist zum Löschen ausgewählt. Möchten Sie sie löschen?"},
        {2, "2 Dateien sind zum Löschen ausgewählt. Möchten Sie sie löschen?"}};
    for (const auto& [row, text] : deletions) {
        model->setData(model->index(row, 0), Qt::Checked, Qt::CheckStateRole);
        f.questions.expect(Answer::No);
        // Emitting aboutToShow lets the menu update its items' enabled state before Delete is
        // triggered, as opening it would.
        Q_EMIT menus.menuItem3->aboutToShow();
        QVERIFY(menus.DeleteTagged->isEnabled());
        menus.DeleteTagged->trigger();
        QCOMPARE(f.questions.asked.last().text, text);
        QCOMPARE(f.questions.asked.last().caption, QString("Löschen bestätigen"));
    }
    QCOMPARE(f.questions.asked.size(), 3);
    // Every answer was No, so all three files are still in the folder.
    QCOMPARE(QDir(f.folder.path()).entryList(QDir::Files).size(), 3);

    // This button's text comes from Qt's own translation, not from the program's .ts files.
    QDialogButtonBox buttons(QDialogButtonBox::Yes | QDialogButtonBox::No);
    QCOMPARE(buttons.button(QDialogButtonBox::No)->text(), QString("&Nein"));
}

void TestTranslations::accessKeysUniqueInEachMenu() {
    WindowFixture f;
    Form1* w = f.start();
    QVERIFY(w);
    // Three menu trees are walked: the main menu bar with its submenus, the list's context menu
    // and the picture window's menu bar.
    QStringList repeated = repeatedKeys(QStringLiteral("menu bar"), w->menuBar()->actions());
    const MainMenus& menus = w->menus();
    repeated += repeatedKeys(QStringLiteral("list"), menus.listBoxMenu->actions());
    PictureForm picture(f.questions);
    repeated += repeatedKeys(QStringLiteral("picture window"), picture.menuBar()->actions());
    QVERIFY2(repeated.isEmpty(), qPrintable(repeated.join(QLatin1String(", "))));
    // Each menu has its keys: a menu without any would mean the walk found nothing.
    QVERIFY(accessKeys(menus.mFile->actions()).size() >= 5);
}

void TestTranslations::bulkRename() {
    ScriptedQuestions questions;
    BulkRename dialog(questions);
    QCOMPARE(dialog.windowTitle(), QString("Stapelumbenennung"));
    QCOMPARE(dialog.findChild<QPushButton*>("OK")->text(), QString("OK"));
    QCOMPARE(dialog.findChild<QPushButton*>("Cancel")->text(), QString("Abbrechen"));
    QCOMPARE(dialog.findChild<QPushButton*>("button1")->text(), QString("Hilfe"));
    QCOMPARE(dialog.findChild<QLabel*>("label2")->text(), QString("Name/Muster:"));
    // The pattern's fields are the same in every language.
    QCOMPARE(dialog.findChild<QPushButton*>("buttonName")->text(), QString("<name>"));
    QCOMPARE(dialog.findChild<QPushButton*>("btnAuto")->text(), QString("<auto>"));
    const QTreeWidgetItem* header = dialog.findChild<QTreeWidget*>("preview")->headerItem();
    QCOMPARE(header->text(0), QString("Bisheriger Name"));
    QCOMPARE(header->text(1), QString("Neuer Name"));
}

void TestTranslations::progressCount_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("info");
    QTest::newRow("one") << 1 << "Verschieben: 1 Datei";
    QTest::newRow("five") << 5 << "Verschieben: 5 Dateien";
}

void TestTranslations::progressCount() {
    QFETCH(int, count);
    // The verb as the Checked menu's Move gives it.
    ProgressDialog progress(QCoreApplication::translate("Lodrex::CheckedFiles", "Moving"), count);
    QTEST(progress.findChild<QLabel*>("InfoLabel")->text(), "info");
    QCOMPARE(progress.findChild<QLabel*>("lblTotal")->text(), QStringLiteral("von %1").arg(count));
    QCOMPARE(progress.findChild<QPushButton*>("btnCancel")->text(), QString("Abbrechen"));
}

void TestTranslations::pictureWindow() {
    ScriptedQuestions questions;
    PictureForm picture(questions);
    QCOMPARE(menuTitles(picture.menuBar()), (QStringList{"&Datei", "B&ild"}));
    // The text after the tab is the shortcut, which the comparison leaves out.
    QCOMPARE(picture.findChild<QMenu*>("ImageMenu")->actions().first()->text().section(u'\t', 0, 0),
             QString("Nach &links drehen"));
}

// The file layer's failure, typed and entered as a user renames, reads in German whole: the sentence
// and the system's reason.
void TestTranslations::renameOntoTakenName() {
    WindowFixture f;
    // The click and selectAll put the focus in the name field and select its text, so typing "b"
    // replaces the whole name.
    Form1* w = f.startOn({"a.jpg", "b.jpg"}, WindowFixture::Active);
    QVERIFY(w);
    QTest::mouseClick(ui(w).tbxNewname->lineEdit(), Qt::LeftButton);
    ui(w).tbxNewname->lineEdit()->selectAll();
    QTest::keyClicks(QApplication::focusWidget(), "b");
    f.questions.expect(Answer::Ok);
    // Return starts the rename onto the existing b.jpg, and the failure comes back as one error
    // message, answered Ok.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(f.questions.asked.size(), 1);
    QCOMPARE(
        f.questions.asked[0].text,
        QString("a.jpg kann nicht nach b.jpg verschoben werden: Eine Datei dieses Namens ist vorhanden"));
    QCOMPARE(f.questions.asked[0].caption, QString("Datei konnte nicht umbenannt werden"));
    // The failed rename leaves a.jpg where it was.
    QVERIFY(QFileInfo::exists(f.folder.file("a.jpg")));
}

void TestTranslations::replaceQuestion_data() {
    QTest::addColumn<QStringList>("sharers");
    QTest::addColumn<QString>("line");
    QTest::newRow("one picture")
        << QStringList{"Q.png"}
        << "Q.txt ist auch die Kommentardatei von Q.png: Beim Ersetzen wird auch der "
           "Kommentar dieses Bildes ersetzt.";
    QTest::newRow("two pictures") << QStringList{"Q.bmp", "Q.png"}
                                  << "Q.txt ist auch die Kommentardatei von Q.bmp, Q.png: Beim Ersetzen wird "
                                     "auch der Kommentar dieser Bilder ersetzt.";
}

// The question a move asks before it replaces a comment file, with the pictures that share it
// counted, and the failure when the user keeps the file.
void TestTranslations::replaceQuestion() {
    QFETCH(QStringList, sharers);
    QFETCH(QString, line);
    SandboxDir box;
    LodrexFileset set(box.makePicture("a.jpg"));
    box.writeFile("a.txt", "mine");
    box.writeFile("Q.txt", "theirs");
    for (const QString& name : sharers)
        box.makePicture(name);
    // The scripted questions answer No to the question about replacing Q.txt.
    ScriptedQuestions questions{Answer::No};
    try {
        set.SetName("Q.jpg", questions);
        QFAIL("answering No must fail the rename");
    } catch (const ApplicationException& e) {
        // The outer error names a.txt, the picture's comment file that could not be moved; the
        // inner one names the file that is in the way.
        QCOMPARE(e.message(), "Fehler beim Verarbeiten der Datei " + box.file("a.txt"));
        QVERIFY(e.inner());
        QCOMPARE(e.inner()->message(), QString("Doppelte Datei: Q.txt"));
    }
    QCOMPARE(questions.asked.size(), 1);
    const QString text = questions.asked[0].text;
    // "Größe: 6" is the size in bytes of the existing Q.txt, which holds "theirs".
    QVERIFY2(text.startsWith("Dieser Ordner enthält bereits eine Datei namens Q.txt\n\nMöchten Sie die "
                             "vorhandene Datei ersetzen: \nGröße: 6   Geändert: "),
             qPrintable(text));
    // The closing sentence depends on how many pictures share Q.txt: one gives "dieses Bildes",
    // two give "dieser Bilder" with both names listed.
    QVERIFY2(text.endsWith("\n\n" + line), qPrintable(text));
    QCOMPARE(questions.asked[0].caption, QString("Ersetzen der Datei bestätigen"));
    // After the refusal the picture keeps its old name.
    QCOMPARE(set.FullName(), box.file("a.jpg"));
}

QTEST_MAIN(TestTranslations)
#include "tst_translations.moc"
