// The settings store: typed values that survive a new process, the table's defaults, type
// mismatches, hand-edited files, histories, merging of concurrent handles and processes, and saves
// that fail on a full disk without losing the settings already stored.
#include "faults.h"
#include "settings/settingsstore.h"
#include "settingssandbox.h"

#include <QtTest>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

using namespace Lodrex;

// Qt Test runs each private slot as a test function, and one with a _data partner once per row
// added there; init and cleanup bracket every run so each test works against a new
// SettingsSandbox, whose filePath() is where a store without an override saves, as
// writesWaitForSync shows by finding no file there before sync.
class TestSettings : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs before every test function and every data row, so each one gets a sandbox of its own.
    void init();
    // Runs after each test function, also one that failed, and drops the sandbox built by init.
    void cleanup();
    void roundTrip_data();
    void roundTrip();
    void fileIsReadable();
    void defaults();
    void typeMismatch();
    void handEdited_data();
    void handEdited();
    void histories_data();
    void histories();
    void writeHistoryLeavesHigherIndices();
    void writesWaitForSync();
    void twoHandlesMerge();
    void twoProcessesMerge();
    void nearlyFullDisk_data();
    void nearlyFullDisk();
    void unreadableStore_data();
    void unreadableStore();
    void fileOfAnotherUser();

private:
    // Replaces the whole store file with the given bytes, as a person editing it by hand would;
    // opening WriteOnly truncates, so nothing of the earlier content remains, and the size check
    // confirms every byte was written.
    void writeFile(const QByteArray& content);
    QByteArray readFile() const;

    // Owned here and replaced for each test; the tests reach the store's file through filePath()
    // and its folder through folder().
    std::unique_ptr<SettingsSandbox> box_;
};

// Skips the current test with the mount's own reason when ok() is false; QSKIP returns from the
// function it is expanded in, so the macro belongs in a test body, not in a helper.
#define REQUIRE_MOUNT(m)                                                                                     \
    if (!(m).ok())                                                                                           \
    QSKIP(qPrintable((m).whyNot()))

void TestSettings::init() {
    box_ = std::make_unique<SettingsSandbox>();
}
void TestSettings::cleanup() {
    box_.reset();
}

void TestSettings::writeFile(const QByteArray& content) {
    QFile f(box_->filePath());
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(content), content.size());
}

// Gives an empty array when the file cannot be opened, so a missing file and an empty one look the
// same to callers.
QByteArray TestSettings::readFile() const {
    QFile f(box_->filePath());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Each row is one value written and read back in roundTrip; the text rows aim at the quoting and
// escaping of text entries, the number rows at the edges of qint32.
void TestSettings::roundTrip_data() {
    QTest::addColumn<QVariant>("value");
    QTest::newRow("text") << QVariant(QStringLiteral("Maximized"));
    QTest::newRow("empty text") << QVariant(QString(""));
    // Backslashes, including the one before x41, must come back as typed and not be taken as an
    // escape when the file is read again.
    QTest::newRow("quotes and backslashes")
        << QVariant(QStringLiteral(R"(say "hi" to C:\Pictures\ and \\server\x41)"));
    QTest::newRow("line breaks and tabs") << QVariant(QStringLiteral("one\ntwo\r\nthree\tfour\n"));
    QTest::newRow("other control characters") << QVariant(QString::fromUtf16(u"\u0001bell\u0007del\u007f"));
    QTest::newRow("non-ASCII") << QVariant(QString::fromUtf16(u"Größe Ærø 日本語 😀"));
    QTest::newRow("blanks kept") << QVariant(QStringLiteral("  padded  "));
    // Text shaped like a number must stay text: the type comes from how the entry is written, so
    // roundTrip also checks that readInt on it throws.
    QTest::newRow("text that looks like a number") << QVariant(QStringLiteral("dword:00000005"));
    // Written without escaping, this value would end its own entry and add a "Y" entry, a section
    // and a comment line; roundTrip checks that no "Y" reaches the new handle.
    QTest::newRow("text that looks like more values")
        << QVariant(QStringLiteral("a\"\n\"Y\"=dword:00000001\n[Section]\n; comment"));
    QTest::newRow("zero") << QVariant(0);
    QTest::newRow("positive") << QVariant(66);
    QTest::newRow("negative") << QVariant(-50);
    // The two ends of qint32; fileIsReadable shows negatives stored as their 32-bit pattern, so -1
    // is ffffffff and this one 80000000.
    QTest::newRow("smallest") << QVariant(std::numeric_limits<qint32>::min());
    QTest::newRow("largest") << QVariant(std::numeric_limits<qint32>::max());
}

// The scoped store saves as it closes, and the second handle reads only what reached the file;
// each value must also refuse to read as the other type.
void TestSettings::roundTrip() {
    QFETCH(QVariant, value);
    const bool isText = value.typeId() == QMetaType::QString;
    {
        SettingsStore store;
        if (isText)
            store.writeText("V", value.toString());
        else
            store.writeInt("V", value.toInt());
    }
    const SettingsStore fresh;
    // Guards the row whose text mimics an added "Y" entry.
    QCOMPARE(fresh.readText("Y"), std::nullopt); // nothing leaked into other values
    if (isText) {
        QCOMPARE(fresh.readText("V"), std::optional(value.toString()));
        QVERIFY_THROWS_EXCEPTION(SettingTypeError, fresh.readInt("V"));
    } else {
        QCOMPARE(fresh.readInt("V"), std::optional<qint32>(value.toInt()));
        QVERIFY_THROWS_EXCEPTION(SettingTypeError, fresh.readText("V"));
    }
}

// Checks the file's own form: a quoted name, then quoted text or dword: with eight hex digits; 66
// is 0x42, so 00000042, and -1 is ffffffff, while a quote inside text gets a backslash.
void TestSettings::fileIsReadable() {
    {
        SettingsStore store;
        store.write(Settings::Window, "Normal");
        store.write(Settings::X, 66);
        store.write(Settings::Y, -1);
        store.write(Settings::Folder, R"(/home/me/"Pics")");
    }
    // Each expected entry is matched as a whole line, so every value must sit on a line of its
    // own.
    const QStringList lines = QString::fromUtf8(readFile()).split('\n');
    QVERIFY(lines.contains(R"("Window"="Normal")"));
    QVERIFY(lines.contains(R"("X"=dword:00000042)"));
    QVERIFY(lines.contains(R"("Y"=dword:ffffffff)"));
    QVERIFY(lines.contains(R"("Folder"="/home/me/\"Pics\"")"));
}

// For each setting, value() gives the table's default while find() gives nullopt, so callers can
// tell a stored value from an unset one.
void TestSettings::defaults() {
    SettingsStore store;
    const std::pair<Settings::IntSetting, qint32> numbers[] = {{Settings::X, 66},
                                                               {Settings::Y, 66},
                                                               {Settings::W, 600},
                                                               {Settings::H, 380},
                                                               {Settings::Split, 170},
                                                               {Settings::YSplit, 100},
                                                               {Settings::Col0, 120},
                                                               {Settings::Col1, 60},
                                                               {Settings::Col2, 120},
                                                               {Settings::Col3, 120},
                                                               {Settings::FontStyle, 0},
                                                               {Settings::AutoNumberNext, 1},
                                                               {Settings::AutoNumberDigits, 6},
                                                               {Settings::NewWindowW, 500},
                                                               {Settings::NewWindowH, 380}};
    for (const auto& [setting, expected] : numbers) {
        QCOMPARE(store.value(setting), expected);
        QCOMPARE(store.find(setting), std::nullopt);
    }
    const std::pair<Settings::TextSetting, QString> texts[] = {
        {Settings::Window, "Maximized"}, {Settings::View, "Thumbnail"},
        {Settings::Fit, "Fit"},          {Settings::Font, "Microsoft Sans Serif"},
        {Settings::FontSize, "9.75"},    {Settings::NewWindow, "Normal"},
        {Settings::Folder, QString()},   {Settings::Template, QString()},
        {Settings::Editor, QString()}};
    for (const auto& [setting, expected] : texts) {
        QCOMPARE(store.value(setting), expected);
        QCOMPARE(store.find(setting), std::nullopt);
    }
    // A default passed by the caller wins over the table's 100 for YSplit.
    QCOMPARE(store.value(Settings::YSplit, 88), 88);
    QVERIFY(store.readHistory(Settings::NameHistory).isEmpty());

    // Written values read back at once from the same handle, before any sync.
    store.write(Settings::W, 10);
    store.write(Settings::Fit, "Width");
    QCOMPARE(store.value(Settings::W), 10);
    QCOMPARE(store.value(Settings::Fit), "Width");
}

// Stores each value under a name whose table entry wants the other type, then reads it through the
// typed accessors.
void TestSettings::typeMismatch() {
    {
        SettingsStore store;
        store.writeText("X", "66");
        store.writeInt("Window", 1);
        store.writeText("Name0", "first");
        store.writeInt("Name1", 2);
    }
    SettingsStore store;
    QVERIFY_THROWS_EXCEPTION(SettingTypeError, store.value(Settings::X));
    QVERIFY_THROWS_EXCEPTION(SettingTypeError, store.find(Settings::X));
    QVERIFY_THROWS_EXCEPTION(SettingTypeError, store.value(Settings::Window));
    // An entry of the wrong type ends the history there, as a gap does.
    QCOMPARE(store.readHistory(Settings::NameHistory), QStringList{"first"});
    // The typed error, caught here as LodrexError, carries kind "InvalidCastException" and a
    // message naming the setting.
    try {
        store.value(Settings::X);
    } catch (const LodrexError& e) {
        QCOMPARE(e.kind(), "InvalidCastException");
        QVERIFY2(e.message().contains("X"), qPrintable(e.message()));
    }
    // The untyped read() returns whichever type is stored, with no check against the table.
    QCOMPARE(store.read("X"), std::optional<SettingValue>(QStringLiteral("66")));
    QCOMPARE(store.read("Window"), std::optional<SettingValue>(1));

    // A write replaces the value, type included.
    store.write(Settings::X, 70);
    store.write(Settings::Window, "Normal");
    // The SettingsStore() temporaries below read the file, and writes reach it only on sync or
    // close, so this call is what lets them see 70.
    store.sync();
    QCOMPARE(SettingsStore().value(Settings::X), 70);
    QCOMPARE(SettingsStore().value(Settings::Window), "Normal");
}

// outcome says what a hand-written line for X becomes: "number" reads as that int, "mismatch" is
// an entry for X that readInt, readText and read all reject, and "absent" is a line that makes no
// entry at all.
void TestSettings::handEdited_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("outcome"); // "absent", "mismatch" or "number"
    QTest::addColumn<int>("number");
    QTest::newRow("name without quotes") << QByteArray("X=dword:00000010") << "number" << 16;
    // Blanks around name, equals sign and value and an upper-case DWORD are accepted; 0x1A reads
    // as 26.
    QTest::newRow("blanks and upper case") << QByteArray("  \"X\" = DWORD: 0000001A ") << "number" << 26;
    // Fewer than eight hex digits are accepted: ff reads as 255.
    QTest::newRow("short dword") << QByteArray("\"X\"=dword:ff") << "number" << 255;
    // All 32 bits set is the pattern of -1.
    QTest::newRow("all bits") << QByteArray("\"X\"=dword:ffffffff") << "number" << -1;
    QTest::newRow("carriage return") << QByteArray("\"X\"=dword:00000007\r") << "number" << 7;
    // A UTF-8 byte-order mark at the start of the file is skipped, not taken into the name.
    QTest::newRow("byte-order mark") << QByteArray("\xef\xbb\xbf\"X\"=dword:00000007") << "number" << 7;
    // Of two entries for X the later one counts, even though the earlier one is text.
    QTest::newRow("last of two wins") << QByteArray("\"X\"=\"a\"\n\"X\"=dword:2") << "number" << 2;
    QTest::newRow("hex garbage") << QByteArray("\"X\"=dword:zz") << "mismatch" << 0;
    // Nine hex digits do not fit in 32 bits, so the entry is a mismatch and not a cut-down number.
    QTest::newRow("nine digits") << QByteArray("\"X\"=dword:123456789") << "mismatch" << 0;
    QTest::newRow("no digits") << QByteArray("\"X\"=dword:") << "mismatch" << 0;
    // A number without the dword: prefix is neither a number nor text.
    QTest::newRow("plain decimal") << QByteArray("\"X\"=66") << "mismatch" << 0;
    QTest::newRow("empty") << QByteArray("\"X\"=") << "mismatch" << 0;
    QTest::newRow("unterminated text") << QByteArray("\"X\"=\"abc") << "mismatch" << 0;
    QTest::newRow("unknown escape") << QByteArray("\"X\"=\"a\\qb\"") << "mismatch" << 0;
    QTest::newRow("bad hex escape") << QByteArray("\"X\"=\"a\\xZZ\"") << "mismatch" << 0;
    QTest::newRow("text after the quotes") << QByteArray("\"X\"=\"a\" b") << "mismatch" << 0;
    // Lines that lack an equals sign, lack the name's closing quote or begin with a semicolon make
    // no entry for X.
    QTest::newRow("no equals sign") << QByteArray("\"X\" dword:00000001") << "absent" << 0;
    QTest::newRow("unterminated name") << QByteArray("\"X=dword:00000001") << "absent" << 0;
    QTest::newRow("commented out") << QByteArray("; \"X\"=dword:00000001") << "absent" << 0;
    // The length is given because the literal holds a zero byte, where a plain char-pointer
    // conversion would stop.
    QTest::newRow("binary junk") << QByteArray("\xff\xfe\x00\x01junk\x80", 9) << "absent" << 0;
}

// A person may edit the file: whatever they write is a value, a type mismatch or nothing, the values
// around it still read, and a later save keeps what could not be read.
void TestSettings::handEdited() {
    QFETCH(QByteArray, line);
    QFETCH(QString, outcome);
    QFETCH(int, number);
    // The line under test comes first and two good entries follow, so reading must carry on past
    // whatever it made of that line.
    writeFile(line + "\n\"After\"=dword:00000005\n\"Text\"=\"t\"\n");
    // Run once on the handle that read the edited file and once on a new handle after a save.
    auto check = [&](const SettingsStore& store) {
        QCOMPARE(store.readInt("After"), std::optional<qint32>(5));
        QCOMPARE(store.readText("Text"), std::optional<QString>("t"));
        if (outcome == "number") {
            QCOMPARE(store.value(Settings::X), number);
        } else if (outcome == "absent") {
            QCOMPARE(store.find(Settings::X), std::nullopt);
        } else {
            QVERIFY_THROWS_EXCEPTION(SettingTypeError, store.readInt("X"));
            QVERIFY_THROWS_EXCEPTION(SettingTypeError, store.readText("X"));
            QVERIFY_THROWS_EXCEPTION(SettingTypeError, store.read("X"));
        }
    };
    {
        SettingsStore store;
        check(store);
        // Changing an unrelated value gives sync something to save, so the file is rewritten and
        // the second check reads that rewrite.
        store.writeInt("Other", 1);
        store.sync();
    }
    check(SettingsStore());
}

// stored lists the indices written under NameN and PatternN; read is what readHistory returns, the
// run from index 0 up to the first missing one; leftAfterRemove holds the Name entries
// removeHistory leaves.
void TestSettings::histories_data() {
    QTest::addColumn<QList<int>>("stored");
    QTest::addColumn<QStringList>("read");
    QTest::addColumn<QList<int>>("leftAfterRemove");
    QTest::newRow("none") << QList<int>{} << QStringList{} << QList<int>{};
    QTest::newRow("run") << QList<int>{0, 1, 2} << QStringList{"n0", "n1", "n2"} << QList<int>{};
    // With index 2 missing, reading stops at n1, and removing deletes 0 and 1 only, so Name3
    // stays.
    QTest::newRow("gap") << QList<int>{0, 1, 3} << QStringList{"n0", "n1"} << QList<int>{3};
    // Reading starts at index 0, so without it the history is empty and removing deletes nothing.
    QTest::newRow("no first entry") << QList<int>{1, 2} << QStringList{} << QList<int>{1, 2};
}

void TestSettings::histories() {
    QFETCH(QList<int>, stored);
    QFETCH(QStringList, read);
    QFETCH(QList<int>, leftAfterRemove);
    {
        SettingsStore store;
        for (const int i : stored) {
            store.writeText("Name" + QString::number(i), "n" + QString::number(i));
            store.writeText("Pattern" + QString::number(i), "p" + QString::number(i));
        }
    }
    {
        SettingsStore store;
        QCOMPARE(store.readHistory(Settings::NameHistory), read);
        // After removal the same handle already reads an empty history.
        store.removeHistory(Settings::NameHistory);
        QVERIFY(store.readHistory(Settings::NameHistory).isEmpty());
    }
    const SettingsStore fresh;
    for (const int i : stored) {
        const bool left = leftAfterRemove.contains(i);
        QCOMPARE(fresh.readText("Name" + QString::number(i)).has_value(), left);
        // Only the Name history is removed; every Pattern entry survives.
        QVERIFY(fresh.readText("Pattern" + QString::number(i)).has_value()); // other histories untouched
    }
}

// Writing a history of two sets indices 0 and 1 only; the earlier entries at 2 and 3 stay and,
// being next in the run, read back after the new ones.
void TestSettings::writeHistoryLeavesHigherIndices() {
    {
        SettingsStore store;
        store.writeHistory(Settings::PatternHistory, {"a", "b", "c", "d"});
    }
    {
        SettingsStore store;
        store.writeHistory(Settings::PatternHistory, {"x", "y"});
    }
    QCOMPARE(SettingsStore().readHistory(Settings::PatternHistory), (QStringList{"x", "y", "c", "d"}));
}

// A handle keeps its writes until it is synced or closed: a window's 120 values are one save.
void TestSettings::writesWaitForSync() {
    // Writes and the removal are held in the handle: it reads V5 and misses V7 from memory while
    // the file does not exist yet.
    SettingsStore store;
    for (int i = 0; i < 120; ++i)
        store.writeInt("V" + QString::number(i), i);
    store.remove("V7");
    QCOMPARE(store.readInt("V5"), std::optional<qint32>(5));
    QCOMPARE(store.readInt("V7"), std::nullopt);
    QVERIFY(store.hasPendingChanges());
    // No file at the sandbox path shows that none of the 120 writes has been saved.
    QVERIFY(!QFile::exists(box_->filePath()));
    store.sync();
    QVERIFY(!store.hasPendingChanges());
    // A new handle sees V119 only because sync saved it.
    QCOMPARE(SettingsStore().readInt("V119"), std::optional<qint32>(119));

    {
        // Never synced; its destruction is what saves Late.
        SettingsStore closing;
        closing.writeText("Late", "saved on close");
    }
    QCOMPARE(SettingsStore().readText("Late"), std::optional<QString>("saved on close"));
}

// Both a and b open on the file holding Kept, Gone and Both; each sync saves only that handle's
// own changes onto what the file holds by then.
void TestSettings::twoHandlesMerge() {
    {
        SettingsStore store;
        store.writeInt("Kept", 1);
        store.writeText("Gone", "x");
        store.writeText("Both", "old");
    }
    SettingsStore a, b;
    a.writeInt("A", 1);
    a.writeText("Both", "from a");
    b.writeInt("B", 2);
    b.remove("Gone");
    a.sync();
    b.sync(); // b read "Both" before a saved it, but did not change it: a's value stays
    // b's sync also brings in what a saved, so b now reads A.
    QCOMPARE(b.readInt("A"), std::optional<qint32>(1));

    const SettingsStore fresh;
    QCOMPARE(fresh.readInt("A"), std::optional<qint32>(1));
    QCOMPARE(fresh.readInt("B"), std::optional<qint32>(2));
    QCOMPARE(fresh.readInt("Kept"), std::optional<qint32>(1));
    QCOMPARE(fresh.readText("Both"), std::optional<QString>("from a"));
    // b's removal of Gone survives a's earlier save, which had read Gone but not changed it.
    QCOMPARE(fresh.readText("Gone"), std::nullopt);
}

// Two programs saving at the same time, each value with its own save, in the user's store found
// through XDG_CONFIG_HOME.
void TestSettings::twoProcessesMerge() {
    // Each writer, given a prefix and a count, is expected to store int N<i> = i and text T<i> =
    // prefix plus i for i from 0 to count-1, in Tamsey/Lodrex.conf under XDG_CONFIG_HOME.
    QTemporaryDir xdg;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", xdg.path());
    constexpr int count = 40;
    QProcess writers[2];
    const QString prefixes[2] = {"A", "B"};
    // Both start before either is waited for, so their saves can overlap.
    for (int w = 0; w < 2; ++w) {
        writers[w].setProcessEnvironment(env);
        // Merged channels put the writer's error text into readAll, which becomes the failure
        // message.
        writers[w].setProcessChannelMode(QProcess::MergedChannels);
        writers[w].start(LODREX_SETTINGS_WRITER, {prefixes[w], QString::number(count)});
    }
    for (QProcess& p : writers) {
        QVERIFY(p.waitForFinished(120000));
        QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0, p.readAll().constData());
    }

    // Points this process's store at the very file both writers saved to.
    SettingsStore::setFileOverride(xdg.path() + "/Tamsey/Lodrex.conf");
    const SettingsStore store;
    for (const QString& prefix : prefixes) {
        for (int i = 0; i < count; ++i) {
            QCOMPARE(store.readInt(prefix + "N" + QString::number(i)), std::optional<qint32>(i));
            QCOMPARE(store.readText(prefix + "T" + QString::number(i)),
                     std::optional(prefix + QString::number(i)));
        }
    }
}

// roomForLock false leaves no space at all, so the save fails while locking; true frees 4096
// bytes, so it gets past the lock and fails while writing; failedStep is the start of the inner
// error's message.
void TestSettings::nearlyFullDisk_data() {
    QTest::addColumn<bool>("roomForLock");
    QTest::addColumn<QString>("failedStep");
    QTest::newRow("disk full") << false << "Cannot lock ";
    QTest::newRow("room for the lock file only") << true << "Cannot write ";
}

void TestSettings::nearlyFullDisk() {
    QFETCH(bool, roomForLock);
    QFETCH(QString, failedStep);
    // A 1 MiB tmpfs; REQUIRE_MOUNT skips the test with the reason when it cannot be mounted.
    TmpfsMount disk(QStringLiteral("1m"));
    REQUIRE_MOUNT(disk);
    const QString folder = disk.path() + "/Tamsey";
    SettingsStore::setFileOverride(folder + "/Lodrex.conf");
    {
        SettingsStore store;
        // 100 KiB of text makes the file big enough that rewriting it needs space the filled disk
        // no longer has.
        store.writeText("Big", QString(100 * 1024, 'b'));
        store.write(Settings::X, 66);
    }
    QFile file(folder + "/Lodrex.conf");
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    // The space taken is held by the .filler file, which the test later shrinks and removes.
    disk.fill();
    if (roomForLock) {
        QFile filler(disk.path() + "/.filler");
        // Shrinking the filler by 4096 bytes gives back that much room.
        QVERIFY(filler.resize(filler.size() - 4096));
    }

    {
        SettingsStore store;
        store.write(Settings::X, 70);
        store.writeText("Big", QString(100 * 1024, 'c'));
        try {
            // Must throw; reaching QFAIL means the save reported success on a full disk.
            store.sync();
            QFAIL("the save must fail on a full disk");
        } catch (const ApplicationException& e) {
            const QString text = e.userText();
            // The user text names the store's file and ends with the reason, while inner() names
            // the step that failed.
            QVERIFY2(text.startsWith("The settings could not be saved to " + file.fileName()),
                     qPrintable(text));
            QVERIFY2(e.inner() && e.inner()->message().startsWith(failedStep), qPrintable(text));
            QVERIFY2(text.endsWith(": the disk is full"), qPrintable(text));
        }
        // The failure is the outcome: with room again, closing the handle saves nothing behind it.
        QVERIFY(!store.hasPendingChanges());
        // The handle reads the stored 66 again rather than its own unsaved 70.
        QCOMPARE(store.value(Settings::X), 66);
        // Freeing the space before the handle closes makes the close a real test: had anything
        // stayed pending, it could now be saved.
        QVERIFY(QFile::remove(disk.path() + "/.filler"));
    }
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
    // No lock or temporary file is left beside the store; listing hidden files catches dot-named
    // ones too.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"Lodrex.conf"});
    QCOMPARE(SettingsStore().value(Settings::X), 66);
}

// reason is the expected end of the message for each kind of entry sitting where the store's file
// should be.
void TestSettings::unreadableStore_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("folder") << "folder"
                            << ": it is a folder";
    QTest::newRow("FIFO") << "fifo"
                          << ": it is not a regular file";
    QTest::newRow("symbolic link loop") << "loop"
                                        << ": Too many levels of symbolic links";
}

// A store that cannot be read is reported with the reason, and never replaced: neither by a handle
// that opened empty nor when such a handle closes. (A file of junk reads leniently: see handEdited.)
void TestSettings::unreadableStore() {
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    const QString path = box_->filePath();
    if (kind == "folder")
        QVERIFY(QDir().mkpath(path));
    else if (kind == "fifo")
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
    else
        QVERIFY(QFile::link(path, path));

    // Opening with the default constructor must throw; QFAIL runs only if it did not.
    try {
        SettingsStore store;
        QFAIL("a store that cannot be read must not open empty");
    } catch (const ApplicationException& e) {
        // The message gives the path, then a line with the step and the reason.
        QVERIFY2(e.userText().startsWith("The settings could not be read from " + path + ".\nCannot read " +
                                         path + reason),
                 qPrintable(e.userText()));
    }

    {
        // OpenEmpty opens despite the failure, keeps the error in readError() and serves the
        // table's defaults.
        SettingsStore store(SettingsStore::IfUnreadable::OpenEmpty);
        QVERIFY(store.readError());
        QVERIFY(store.readError()->userText().endsWith(reason));
        QCOMPARE(store.value(Settings::X), 66);
        store.write(Settings::X, 70);
        // sync refuses, so the 70 never replaces the unreadable entry.
        QVERIFY_THROWS_EXCEPTION(ApplicationException, store.sync());
        store.write(Settings::Y, 70); // closing must not save this either
    }
    // The entry at the path is still the folder, the link or the FIFO; isFile is false for all
    // three, and the listing, with System for the FIFO and the broken link, holds only that entry.
    const QFileInfo after(path);
    QCOMPARE(after.isDir(), kind == "folder");
    QCOMPARE(after.isSymLink(), kind == "loop");
    QCOMPARE(after.isFile(), false);
    QCOMPARE(QDir(box_->folder()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
             QStringList{"Lodrex.conf"});
}

// A file the user may not read, with the user's access refused by the system: another user runs a
// program that saves settings to a file only root may read.
void TestSettings::fileOfAnotherUser() {
    // Needs root to create the file and setpriv to run the writer as uid and gid 65534 with no
    // extra groups.
    const QString setpriv = QStandardPaths::findExecutable("setpriv");
    if (setpriv.isEmpty() || ::geteuid() != 0)
        QSKIP("needs root and setpriv to run a program as another user");
    QTemporaryDir xdg;
    const QString folder = xdg.path() + "/Tamsey";
    QVERIFY(QDir().mkpath(folder));
    // Owner rwx plus other r-x on both folders, so the other user, with its groups cleared, can
    // reach the file only through the other bits.
    for (const QString& d : {xdg.path(), folder})
        QVERIFY(QFile::setPermissions(d, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                             QFile::ReadOther | QFile::ExeOther));
    QFile file(folder + "/Lodrex.conf");
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("\"X\"=dword:00000005\n");
    file.close();
    // Owner read and write only, mode 0600, so the file root created is closed to everyone else.
    QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
    const QByteArray before = "\"X\"=dword:00000005\n";

    QProcess writer;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", xdg.path());
    writer.setProcessEnvironment(env);
    writer.setProcessChannelMode(QProcess::MergedChannels);
    writer.start(setpriv,
                 {"--reuid=65534", "--regid=65534", "--clear-groups", LODREX_SETTINGS_WRITER, "A", "1"});
    QVERIFY(writer.waitForFinished(60000));
    const QString output = QString::fromLocal8Bit(writer.readAll());
    // The writer must end with exit code 1 and the read error instead of saving over a file it
    // could not read.
    QVERIFY2(writer.exitCode() == 1, qPrintable(output));
    QVERIFY2(output.contains("The settings could not be read from " + file.fileName() + ".\nCannot read " +
                             file.fileName() + ": access is denied"),
             qPrintable(output));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file still holds exactly what root wrote.
    QCOMPARE(file.readAll(), before);
}

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
