// Bulk-rename name patterns without a window: how a piece is recognised and checked, the text each
// kind yields, the auto-number across runs and processes, the custom date formats, cutting a whole
// pattern, telling equal names apart, padding numbers in brackets and the digit count.
#include "core/error.h"
#include "files/exif.h"
#include "files/lodrexfileset.h"
#include "rename/bulkrenamerules.h"
#include "rename/customdateformat.h"
#include "rename/namecomponent.h"
#include "rename/namegenerator.h"
#include "rename/patternparser.h"
#include "sandbox.h"
#include "settingssandbox.h"

#include <QProcess>
#include <QtTest>

using namespace Lodrex;

namespace {

// Value that typeOf returns in place of a type when building the component throws ArgumentError.
// The "type" columns below compare against it, and test bodies use it to branch between accepted
// and refused pieces.
constexpr int refused = -1;

// Expected refusal when the stored next auto-number cannot be read as an int. Here that means it
// was written as text, or was saved after the counter ran past the int range, as traced in
// rangeEnd.
const QString retrievingNext =
    QStringLiteral("Error retrieving next number for <auto> field. Try resetting it with <auto:x>");
// Expected refusal when the stored digit count cannot be used. The rows show text, a negative
// value and 256 refused, while 20 is accepted even though a digit count written in the piece may
// not exceed 12.
const QString retrievingDigits =
    QStringLiteral("Error retrieving number of digits for <auto> field. Try resetting it with <auto::y>");

// Builds a temporary component only to read its kind. The message is written only on failure, so
// callers pass an empty string and an accepted row compares it against "". Only ArgumentError is
// caught; any other exception leaves the test function.
int typeOf(const QString& piece, QString* message) {
    try {
        // Construction alone can fail for <auto> pieces, because it reads the stored auto-number
        // settings. autoNumberStored relies on this to detect a refusal before calling
        // NextComponent.
        return int(NameComponent(piece).Type());
    } catch (const ArgumentError& e) {
        *message = e.message();
        return refused;
    }
}

// Writes a stored value as given: an int, a text, or nothing (an invalid variant removes it).
void store(SettingsStore& s, const char* name, const QVariant& v) {
    // An Int variant goes through writeInt and every other valid variant through writeText. So
    // QVariant("7") lands as text, which is what the "stored as text" rows need to provoke a read
    // error.
    if (!v.isValid())
        s.remove(QLatin1String(name));
    else if (v.typeId() == QMetaType::Int)
        s.writeInt(QLatin1String(name), v.toInt());
    else
        s.writeText(QLatin1String(name), v.toString());
}

// Fixed picture date shared by the yields rows and the refusal checks. With the default <date>
// format it yields "2005-12-24 18.30.05".
QDateTime taken() {
    return QDateTime(QDate(2005, 12, 24), QTime(18, 30, 5));
}

// In a fresh process: makes the component, prints its texts for `count` pictures, saves the
// auto-number.
int childRun(const QString& settingsFile, const QString& piece, int count) {
    // Must come before the component is built, since construction reads the stored auto-number.
    // The child then shares the parent's sandbox file, so numbering carries across processes.
    SettingsStore::setFileOverride(settingsFile);
    try {
        NameComponent c(piece);
        QTextStream out(stdout);
        // One text per line; runChild splits the output on '\n' to rebuild the list.
        for (int i = 0; i < count; ++i)
            out << c.NextComponent() << '\n';
        // Without this the next process would start again from the same number instead of
        // continuing.
        c.SaveAutoNum();
    } catch (const LodrexError& e) {
        // Exit code 1 makes runChild return a single "failed: " entry holding this text, so the
        // comparison in the parent shows the error.
        QTextStream(stderr) << e.userText() << Qt::endl;
        return 1;
    }
    return 0;
}

} // namespace

// Every test run gets its own settings sandbox through init and cleanup, which QtTest calls around
// each test function and each data row. Stored auto-number values therefore never leak from one
// row into the next.
class TestNamePattern : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void recognition_data();
    void recognition();
    void yields_data();
    void yields();
    void autoNumberStored_data();
    void autoNumberStored();
    void autoNumberContinues();
    void rangeEnd_data();
    void rangeEnd();
    void dateCodes_data();
    void dateCodes();
    void formatRefusals_data();
    void formatRefusals();
    void parse_data();
    void parse();
    void generate_data();
    void generate();
    void generateFromFileset();
    void brackets_data();
    void brackets();
    void digits_data();
    void digits();

private:
    // Runs this same executable in child mode against the current sandbox file. It returns the
    // printed texts, or one "failed: …" entry.
    QStringList runChild(const QString& piece, int count);
    // Owned sandbox; it is recreated in init and destroyed in cleanup.
    std::unique_ptr<SettingsSandbox> box_;
};

void TestNamePattern::initTestCase() {
    // Fixes the month and day names for rows such as "<date:dd MMM yy>" → "24 Dec 05". dateCodes
    // passes its own locale instead.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}
void TestNamePattern::init() {
    // A fresh sandbox means an <auto> piece starts from no stored values: next 1, 6 digits.
    box_ = std::make_unique<SettingsSandbox>();
}
void TestNamePattern::cleanup() {
    box_.reset();
}

// One row per piece: either the kind it is recognised as, or the exact refusal text.
void TestNamePattern::recognition_data() {
    QTest::addColumn<QString>("piece");
    QTest::addColumn<int>("type"); // refused: message holds the error
    QTest::addColumn<QString>("message");
    const int number = int(NameComponentType::number), name = int(NameComponentType::name),
              text = int(NameComponentType::text), counter = int(NameComponentType::counter),
              date = int(NameComponentType::date);
    QTest::newRow("literal") << "Holiday 2005" << text << "";
    QTest::newRow("field words without brackets") << "name nnn auto date" << text << "";
    QTest::newRow("<nnn>") << "<nnn>" << number << "";
    // A minus sign also separates the start from the step here. yields shows 5, 3, 1, -1.
    QTest::newRow("start and step without colon") << "<nnn:5-2>" << number << "";
    // Extra colons between the numbers are accepted; only the values that follow them count.
    QTest::newRow("colons repeated") << "<nnn:5:::2>" << number << "";
    QTest::newRow("<auto>") << "<auto>" << counter << "";
    QTest::newRow("<auto:>") << "<auto:>" << counter << "";
    QTest::newRow("<auto::12>") << "<auto::12>" << counter << "";
    // Negative digit counts are accepted for <auto>; yields shows they give unpadded numbers. For
    // <auto> the number after the minus is the digit count, not a step as with <nnn>.
    QTest::newRow("negative digits") << "<auto::-3>" << counter << "";
    QTest::newRow("negative digits without colon") << "<auto:5-3>" << counter << "";
    QTest::newRow("<name>") << "<name>" << name << "";
    // The last '<' opens the field, so "<x" is dropped. The same rule makes "<date:" in the next
    // row fall away and leaves a name field.
    QTest::newRow("text ahead of a field is dropped") << "<x<name>" << name << "";
    QTest::newRow("earlier row wins") << "<date:<name>" << name << "";
    QTest::newRow("<date>") << "<date>" << date << "";
    QTest::newRow("<date:>") << "<date:>" << date << "";
    // The smallest int is accepted as a start; yields shows it counting up from there.
    QTest::newRow("smallest start") << "<nnn:-2147483648>" << number << "";
    QTest::newRow("255 n's") << "<" + QString(255, 'n') + ">" << number << "";

    // Field words are case-sensitive, so "<Name>" and "<NNN>" are refused.
    QTest::newRow("<Name>") << "<Name>" << refused << "Unrecognised pattern: <Name>";
    QTest::newRow("<NNN>") << "<NNN>" << refused << "Unrecognised pattern: <NNN>";
    // The message quotes the whole piece, including text ahead of the field.
    QTest::newRow("unknown field") << "a<nnnx>" << refused << "Unrecognised pattern: a<nnnx>";
    // A single name argument of 0 or below gets a different message than a two-argument form with
    // a 0; the exact texts are compared.
    QTest::newRow("name start 0") << "<name:0>" << refused
                                  << "Start and length must be greater than 0: <name:0>";
    QTest::newRow("name start negative")
        << "<name:-1>" << refused << "Start and length must be greater than 0: <name:-1>";
    QTest::newRow("name length 0") << "<name:2:0>" << refused << "Number must be greater than 0: <name:2:0>";
    QTest::newRow("name start 0 with length")
        << "<name:0:2>" << refused << "Number must be greater than 0: <name:0:2>";
    // A digit count written in the piece may not exceed 12, while a stored count of 20 is
    // accepted.
    QTest::newRow("<auto::13>") << "<auto::13>" << refused << "Auto number cannot have more than 12 digits";
    QTest::newRow("<date:y>") << "<date:y>" << refused
                              << "Date format pattern must be at least 2 characters: <date:y>";
    // Refusals from the date formatter come back under this prefix; formatRefusals checks the same
    // text from CustomDateFormat directly.
    QTest::newRow("formatter refuses")
        << "<date:yyyy'>" << refused << "Invalid date format pattern: <date:yyyy'>";
    QTest::newRow("eight f's") << "<date:ss.ffffffff>" << refused
                               << "Invalid date format pattern: <date:ss.ffffffff>";

    const QString minus = "A minus sign must be followed by digits: ";
    // The piece itself serves as both the row name and the tail of the expected message.
    for (const char* p : {"<nnn:->", "<nnn:5:->", "<auto:->", "<auto::->", "<name:->", "<name:2:->"})
        QTest::newRow(p) << p << refused << minus + p;
    const QString range = "Number must be between -2147483648 and 2147483647: ";
    // Each value lies just outside the qint32 range, including a step below the smallest int. The
    // 11-digit auto start is caught by the same range check.
    for (const char* p :
         {"<nnn:2147483648>", "<nnn::-2147483649>", "<auto:99999999999>", "<name:2147483648>"})
        QTest::newRow(p) << p << refused << range + p;
    // 256 n's is one more than the accepted 255.
    const QString many = "<" + QString(256, 'n') + ">";
    QTest::newRow("256 n's") << many << refused << "A number field cannot have more than 255 digits: " + many;
}

// Checks the kind or the refusal, then checks that only counter pieces report IsAutoNumber.
void TestNamePattern::recognition() {
    QFETCH(QString, piece);
    QFETCH(int, type);
    QFETCH(QString, message);
    QString got;
    QCOMPARE(typeOf(piece, &got), type);
    QCOMPARE(got, message);
    if (type != refused)
        QCOMPARE(NameComponent(piece).IsAutoNumber(), type == int(NameComponentType::counter));
}

// Texts a piece yields for successive pictures. The digit count is a minimum width, so "<n>"
// reaches "10".
void TestNamePattern::yields_data() {
    QTest::addColumn<QString>("piece");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QDateTime>("dateTaken");
    QTest::addColumn<QStringList>("texts"); // one per picture, in order
    const QString img = "IMG_1234.JPG";
    // Passed wherever a picture has no date taken; both <date> rows with it yield "".
    const QDateTime none = emptyDate();
    QTest::newRow("<nnn>") << "<nnn>" << img << none << QStringList{"001", "002", "003"};
    // Start 9 with two digits gives "09", "10", "11".
    QTest::newRow("<nn:9>") << "<nn:9>" << img << none << QStringList{"09", "10", "11"};
    QTest::newRow("<n>") << "<n>" << img << none
                         << QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};
    // The sign is kept outside the padding: -1 with three digits becomes "-001".
    QTest::newRow("<nnn:5:-2>") << "<nnn:5:-2>" << img << none << QStringList{"005", "003", "001", "-001"};
    QTest::newRow("<nnn:5-2>") << "<nnn:5-2>" << img << none << QStringList{"005", "003", "001", "-001"};
    // An empty start counts from 1, so step 3 gives 1, then 4.
    QTest::newRow("<nnn::3>") << "<nnn::3>" << img << none << QStringList{"001", "004"};
    // Step 0 repeats the start for every picture.
    QTest::newRow("<nnn:0:0>") << "<nnn:0:0>" << img << none << QStringList{"000", "000", "000"};
    QTest::newRow("smallest number") << "<nnn:-2147483648>" << img << none
                                     << QStringList{"-2147483648", "-2147483647"};
    QTest::newRow("<name>") << "<name>" << img << none << QStringList{"IMG_1234", "IMG_1234"};
    // Text ahead of the field is dropped, so only the stem comes out.
    QTest::newRow("<x<name>") << "<x<name>" << img << none << QStringList{"IMG_1234"};
    // One number alone takes that many characters from the front of the stem: "IMG" from
    // "IMG_1234".
    QTest::newRow("<name:3>") << "<name:3>" << img << none << QStringList{"IMG"};
    QTest::newRow("<name:3:>") << "<name:3:>" << img << none << QStringList{"IMG"};
    // An empty first number takes characters from the end: the last 4 of "IMG_1234" are "1234".
    QTest::newRow("<name::4>") << "<name::4>" << img << none << QStringList{"1234"};
    // Both numbers mean a 1-based start and a length. Characters 5 and 6 of "IMG_1234" are "12".
    QTest::newRow("<name:5:2>") << "<name:5:2>" << img << none << QStringList{"12"};
    // The length is cut at the end of the stem: only the 8th character, "4", remains.
    QTest::newRow("<name:8:5>") << "<name:8:5>" << img << none << QStringList{"4"};
    // Start 9 is just past the 8-character stem, so nothing is left.
    QTest::newRow("<name:9:2>") << "<name:9:2>" << img << none << QStringList{""};
    QTest::newRow("start beyond the name") << "<name:20>" << img << none << QStringList{"IMG_1234"};
    QTest::newRow("length beyond the name") << "<name::20>" << img << none << QStringList{"IMG_1234"};
    // Only the last extension is stripped, so "a.b.jpg" gives "a.b".
    QTest::newRow("last extension only") << "<name>"
                                         << "a.b.jpg" << none << QStringList{"a.b"};
    QTest::newRow("no extension") << "<name::2>"
                                  << "noext" << none << QStringList{"xt"};
    // With nothing stored, <auto> starts at 1 with 6 digits.
    QTest::newRow("<auto>") << "<auto>" << img << none << QStringList{"000001", "000002"};
    QTest::newRow("<auto:>") << "<auto:>" << img << none << QStringList{"000001"};
    QTest::newRow("<auto::12>") << "<auto::12>" << img << none << QStringList{"000000000001", "000000000002"};
    QTest::newRow("<auto:100:4>") << "<auto:100:4>" << img << none << QStringList{"0100", "0101"};
    // -5 padded to 3 digits keeps the sign ahead: "-005".
    QTest::newRow("<auto:-5:3>") << "<auto:-5:3>" << img << none << QStringList{"-005", "-004"};
    // A digit count of 0 or below gives unpadded numbers.
    QTest::newRow("<auto::0>") << "<auto::0>" << img << none << QStringList{"1", "2"};
    QTest::newRow("<auto::-3>") << "<auto::-3>" << img << none << QStringList{"1", "2"};
    // Start 5, digits -3: unpadded "5", "6".
    QTest::newRow("<auto:5-3>") << "<auto:5-3>" << img << none << QStringList{"5", "6"};
    QTest::newRow("<auto:-5:-3>") << "<auto:-5:-3>" << img << none << QStringList{"-5", "-4"};
    // The default date layout, read off this row, is year-month-day, then hour.minute.second.
    QTest::newRow("<date>") << "<date>" << img << taken() << QStringList{"2005-12-24 18.30.05"};
    QTest::newRow("<date:>") << "<date:>" << img << taken() << QStringList{"2005-12-24 18.30.05"};
    QTest::newRow("<date:dd MMM yy>") << "<date:dd MMM yy>" << img << taken() << QStringList{"24 Dec 05"};
    QTest::newRow("<date> without a date") << "<date>" << img << none << QStringList{""};
    QTest::newRow("own format without a date") << "<date:yyyy>" << img << none << QStringList{""};
    // Literal text comes out unchanged, trailing space included, for every picture.
    QTest::newRow("literal") << "Holiday " << img << taken() << QStringList{"Holiday ", "Holiday "};
}

// Calls NextComponent once per expected text with the row's file name and date, then compares the
// whole list.
void TestNamePattern::yields() {
    QFETCH(QString, piece);
    QFETCH(QString, fileName);
    QFETCH(QDateTime, dateTaken);
    QFETCH(QStringList, texts);
    NameComponent c(piece);
    QStringList got;
    for (qsizetype i = 0; i < texts.size(); ++i)
        got << c.NextComponent(fileName, dateTaken);
    QCOMPARE(got, texts);

    // Without a picture: the same for the kinds that need none, a null text for the others.
    NameComponent fresh(piece);
    const bool needsPicture =
        fresh.Type() == NameComponentType::name || fresh.Type() == NameComponentType::date;
    // Name and date pieces return a null text when no picture is given; the other kinds yield as
    // before.
    if (needsPicture)
        QVERIFY(fresh.NextComponent().isNull());
    else
        QCOMPARE(fresh.NextComponent(), texts.first());
}

// Starting settings, the piece, the first text or refusal, and what SaveAutoNum stores after one
// picture. The last two columns are 0 in refused rows and are not read there.
void TestNamePattern::autoNumberStored_data() {
    QTest::addColumn<QVariant>("storedNext"); // invalid: absent
    QTest::addColumn<QVariant>("storedDigits");
    QTest::addColumn<QString>("piece");
    QTest::addColumn<QString>("first"); // or the message
    QTest::addColumn<int>("nextAfter"); // stored by SaveAutoNum after one picture
    QTest::addColumn<int>("digitsAfter");
    const QVariant absent;
    QTest::newRow("nothing stored") << absent << absent << "<auto>"
                                    << "000001" << 2 << 6;
    // Stored next 42 with 3 digits gives "042"; after one picture 43 and 3 are stored.
    QTest::newRow("stored values") << QVariant(42) << QVariant(3) << "<auto>"
                                   << "042" << 43 << 3;
    // A start in the piece replaces the stored next but keeps the stored digit count.
    QTest::newRow("start given overrides") << QVariant(42) << QVariant(3) << "<auto:100>"
                                           << "100" << 101 << 3;
    // A digit count in the piece replaces the stored one but keeps the stored next: 42 as "00042".
    QTest::newRow("digits given overrides") << QVariant(42) << QVariant(3) << "<auto::5>"
                                            << "00042" << 43 << 5;
    QTest::newRow("many stored digits") << QVariant(1) << QVariant(20) << "<auto>"
                                        << "00000000000000000001" << 2 << 20;
    QTest::newRow("next stored as text") << QVariant("7") << absent << "<auto>" << retrievingNext << 0 << 0;
    QTest::newRow("next as text, digits given")
        << QVariant("7") << absent << "<auto::4>" << retrievingNext << 0 << 0;
    // With a start given, the unreadable stored next is never needed; the digit count falls back
    // to 6.
    QTest::newRow("next as text, start given") << QVariant("7") << absent << "<auto:1>"
                                               << "000001" << 2 << 6;
    QTest::newRow("digits stored as text")
        << absent << QVariant("x") << "<auto>" << retrievingDigits << 0 << 0;
    // With a digit count given, the unreadable stored count is never needed.
    QTest::newRow("digits as text, count given") << absent << QVariant("x") << "<auto::4>"
                                                 << "0001" << 2 << 4;
    // When both values are unreadable, the next-number error is the one reported.
    QTest::newRow("both wrong: next first")
        << QVariant("x") << QVariant("x") << "<auto>" << retrievingNext << 0 << 0;
    // A negative digit count in the piece gives unpadded numbers and is stored as 0.
    QTest::newRow("negative digits given: stored as 0") << QVariant(42) << QVariant(3) << "<auto:5-3>"
                                                        << "5" << 6 << 0;
    QTest::newRow("negative digits stored")
        << absent << QVariant(-3) << "<auto>" << retrievingDigits << 0 << 0;
    QTest::newRow("too many digits stored")
        << absent << QVariant(256) << "<auto>" << retrievingDigits << 0 << 0;
}

// Writes the starting settings, then either checks the refusal or runs one picture and checks what
// was stored.
void TestNamePattern::autoNumberStored() {
    QFETCH(QVariant, storedNext);
    QFETCH(QVariant, storedDigits);
    QFETCH(QString, piece);
    QFETCH(QString, first);
    QFETCH(int, nextAfter);
    QFETCH(int, digitsAfter);
    {
        SettingsStore s;
        store(s, Settings::AutoNumberNext.name, storedNext);
        store(s, Settings::AutoNumberDigits.name, storedDigits);
        s.sync();
    }
    QString message;
    // typeOf builds the component, so a refusal while reading settings surfaces here.
    if (typeOf(piece, &message) == refused) {
        QCOMPARE(message, first);
        // A refusal leaves the stored next key as it was: present only if the row stored one.
        QCOMPARE(SettingsStore().read("AutoNumberNext").has_value(), storedNext.isValid()); // nothing written
        return;
    }
    NameComponent c(piece);
    QCOMPARE(c.NextComponent(), first);
    c.SaveAutoNum();
    SettingsStore s;
    // SaveAutoNum stores the number after the last one used, together with the digit count in
    // force.
    QCOMPARE(s.readInt("AutoNumberNext"), std::optional<qint32>(nextAfter));
    QCOMPARE(s.readInt("AutoNumberDigits"), std::optional<qint32>(digitsAfter));
    // A plain <auto> afterwards continues from what was saved. In the "digits given overrides" row
    // that is 43 padded to 5: "00043".
    QCOMPARE(NameComponent("<auto>").NextComponent(),
             QString::number(nextAfter).rightJustified(digitsAfter, '0'));
}

QStringList TestNamePattern::runChild(const QString& piece, int count) {
    QProcess p;
    // Passes the four arguments main looks for, so the child takes the childRun path.
    p.start(QCoreApplication::applicationFilePath(),
            {"--auto-run", box_->filePath(), piece, QString::number(count)});
    // Waits up to 60 seconds. A timeout, crash or nonzero exit returns one entry carrying the
    // child's stderr.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {"failed: " + QString::fromUtf8(p.readAllStandardError())};
    // SkipEmptyParts drops the empty piece after the final newline.
    return QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

// Numbering continues across components in one process, then across child processes sharing the
// same settings file.
void TestNamePattern::autoNumberContinues() {
    NameComponent run1("<auto>");
    QStringList got;
    for (int i = 0; i < 4; ++i)
        got << run1.NextComponent();
    QCOMPARE(got, (QStringList{"000001", "000002", "000003", "000004"}));
    run1.SaveAutoNum();
    // Four pictures leave next 5 with the default 6 digits.
    QCOMPARE(SettingsStore().find(Settings::AutoNumberNext), std::optional<qint32>(5));
    QCOMPARE(SettingsStore().find(Settings::AutoNumberDigits), std::optional<qint32>(6));

    NameComponent run2("<auto>");
    QCOMPARE(run2.NextComponent(), "000005");
    QCOMPARE(run2.NextComponent(), "000006");
    run2.SaveAutoNum();

    // run2 saved next 7, so the child yields 7, 8, 9 and saves 10.
    QCOMPARE(runChild("<auto>", 3), (QStringList{"000007", "000008", "000009"}));
    // The digit count in the piece pads 10 to "010" and is saved as 3, so the next plain <auto>
    // gives "011".
    QCOMPARE(runChild("<auto::3>", 1), QStringList{"010"});
    QCOMPARE(NameComponent("<auto>").NextComponent(), "011");
}

// Pieces that reach the int limits, with the texts allowed before NextComponent throws.
void TestNamePattern::rangeEnd_data() {
    QTest::addColumn<QString>("piece");
    QTest::addColumn<QStringList>("texts"); // before the refusal
    QTest::addColumn<QString>("message");   // empty: no refusal
    // 2147483646 and 2147483647 come out; a third number would pass the int maximum and is
    // refused.
    QTest::newRow("up") << "<nnn:2147483646>" << QStringList{"2147483646", "2147483647"}
                        << "Cannot number past 2147483647 with <nnn:2147483646>";
    QTest::newRow("down") << "<n:-2147483647:-1>" << QStringList{"-2147483647", "-2147483648"}
                          << "Cannot number below -2147483648 with <n:-2147483647:-1>";
    // 2000000000 plus 1000000000 does not fit an int, so the second call is refused.
    QTest::newRow("big step") << "<n:2000000000:1000000000>" << QStringList{"2000000000"}
                              << "Cannot number past 2147483647 with <n:2000000000:1000000000>";
    // Step 0 at the maximum never moves, so it is never refused.
    QTest::newRow("step 0 at the end")
        << "<n:2147483647:0>" << QStringList{"2147483647", "2147483647", "2147483647"} << "";
    QTest::newRow("auto") << "<auto:2147483647>" << QStringList{"2147483647"}
                          << "Cannot number past 2147483647 with <auto:2147483647>";
}

// Takes the allowed texts, then checks that every later call throws the same message.
void TestNamePattern::rangeEnd() {
    QFETCH(QString, piece);
    QFETCH(QStringList, texts);
    QFETCH(QString, message);
    NameComponent c(piece);
    QStringList got;
    for (qsizetype i = 0; i < texts.size(); ++i)
        got << c.NextComponent();
    QCOMPARE(got, texts);
    if (message.isEmpty())
        return;
    // Two further calls show the refusal persists rather than emitting one wrapped number.
    for (int again = 0; again < 2; ++again) { // stays refused; no wrapped number ever comes out
        try {
            c.NextComponent();
            QFAIL("a number beyond the range came out");
        } catch (const ApplicationException& e) {
            QCOMPARE(e.message(), message);
        }
    }
    if (!c.IsAutoNumber())
        return;
    // The next run cannot go on from a number that does not fit; it asks for a new start.
    c.SaveAutoNum();
    QString refusal;
    QCOMPARE(typeOf("<auto>", &refusal), refused);
    QCOMPARE(refusal, retrievingNext);
    // Giving a start skips the stored next. Saving then stores 2, and plain <auto> works again.
    NameComponent restart("<auto:1>");
    QCOMPARE(restart.NextComponent(), "000001");
    restart.SaveAutoNum();
    QCOMPARE(NameComponent("<auto>").NextComponent(), "000002");
}

// Each custom date code, with the date, locale and expected text.
void TestNamePattern::dateCodes_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QDateTime>("dateTime");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("expected");
    // Sunday 6 March 2005, 08:04:09.123 at +05:30; Saturday 24 December 2005, 18:30:05.050 UTC.
    const QDateTime sun(QDate(2005, 3, 6), QTime(8, 4, 9, 123), Qt::OffsetFromUTC, 5 * 3600 + 1800);
    // UTC, 50 ms: "ff" gives "05" and "%K" gives "Z".
    const QDateTime sat(QDate(2005, 12, 24), QTime(18, 30, 5, 50), Qt::UTC);
    // Midnight at -03:00 gives "12" for "hh" and "00" for "HH". Its zero milliseconds show how
    // "FFF" drops the fraction.
    const QDateTime midnight(QDate(2005, 1, 2), QTime(0, 0, 7), Qt::OffsetFromUTC, -3 * 3600);
    const QString en = "en_US";
    const struct {
        const char* pattern;
        QDateTime when;
        const char* expected;
    } rows[] = {
        {"%d", sun, "6"},
        {"dd", sun, "06"},
        {"ddd", sun, "Sun"},
        {"dddd", sat, "Saturday"},
        {"%M", sun, "3"},
        {"MM", sun, "03"},
        {"MMM", sat, "Dec"},
        {"MMMM", sun, "March"},
        {"%y", sun, "5"},
        {"yy", sun, "05"},
        {"yyy", sun, "2005"},
        {"yyyy", sun, "2005"},
        {"yyyyy", sun, "02005"},
        {"%h", sun, "8"},
        {"hh", sat, "06"},
        {"hh", midnight, "12"},
        {"%H", sun, "8"},
        {"HH", sat, "18"},
        {"HH", midnight, "00"},
        {"%m", sun, "4"},
        {"mm", sun, "04"},
        {"%s", sun, "9"},
        {"ss", sun, "09"},
        {"%t", sun, "A"},
        {"tt", sun, "AM"},
        {"tt", sat, "PM"},
        {"%f", sun, "1"},
        {"ff", sat, "05"},
        {"fff", sun, "123"},
        {"fffffff", sun, "1230000"},
        {"FFFFFFF", sun, "123"},
        {"ss.FF", sat, "05.05"},
        {"ss.FFF", midnight, "07"},
        {"%z", sun, "+5"},
        {"zz", sun, "+05"},
        {"zzz", sun, "+05:30"},
        {"zzz", midnight, "-03:00"},
        {"%K", sun, "+05:30"},
        {"%K", sat, "Z"},
        {"%g", sun, "A.D."},
        {"HH:mm", sun, "08:04"},
        {"MM/dd", sun, "03/06"},
        {"yyyy-MM-dd HH.mm.ss", sun, "2005-03-06 08.04.09"},
        {"yyyy-MM-ddTHH", sun, "2005-03-06T08"},
        {"'at' HH", sun, "at 08"},
        {"\"dd\" dd", sun, "dd 06"},
        {"'it\\'s' d", sun, "it's 6"},
        {"\\H\\H HH", sun, "HH 08"},
        {"%d%M", sun, "63"},
    };
    // Rows are named by pattern and ISO time, since some patterns appear with more than one date.
    for (const auto& r : rows)
        QTest::addRow("%s %s", r.pattern, qPrintable(r.when.toString(Qt::ISODate)))
            << en << r.when << QString(r.pattern) << QString(r.expected);
    // Separators and names follow the locale: "/" becomes "." in German and ":" becomes "." in
    // Finnish.
    QTest::newRow("de names") << "de_DE" << sun << "dddd, d. MMMM yyyy"
                              << QString::fromUtf8("Sonntag, 6. März 2005");
    QTest::newRow("de separators") << "de_DE" << sun << "dd/MM HH:mm"
                                   << "06.03 08:04";
    QTest::newRow("fi time separator") << "fi_FI" << sun << "HH:mm"
                                       << "08.04";
    // In Russian, "MMMM" with a day gives "марта", while alone it gives "март".
    QTest::newRow("ru month with day") << "ru_RU" << sun << "d MMMM" << QString::fromUtf8("6 марта");
    QTest::newRow("ru month alone") << "ru_RU" << sun << "MMMM" << QString::fromUtf8("март");
}

void TestNamePattern::dateCodes() {
    QFETCH(QString, locale);
    QFETCH(QDateTime, dateTime);
    QFETCH(QString, pattern);
    QFETCH(QString, expected);
    // Formats with the row's locale.
    QCOMPARE(CustomDateFormat::format(pattern, dateTime, QLocale(locale)), expected);
}

void TestNamePattern::formatRefusals_data() {
    QTest::addColumn<QString>("pattern");
    // The patterns include unclosed quotes, a trailing backslash, a lone or doubled '%', single
    // characters without '%', and runs of a letter one longer than the rows in dateCodes accept.
    for (const char* p : {"y",   "-",   "'abc", "\"abc",    "yyyy'",    "yy\"'", "yyyy\\", "'x\\", "%",
                          "yy%", "%%",  "%'",   "%\\",      "yyyyyy",   "ddddd", "MMMMM",  "hhh",  "HHH",
                          "mmm", "sss", "ttt",  "ffffffff", "FFFFFFFF", "zzzz",  "KK",     "ggg"})
        QTest::newRow(p) << QString(p);
}

void TestNamePattern::formatRefusals() {
    QFETCH(QString, pattern);
    // isValid and format must agree; format throws ArgumentError with the same prefix that
    // date-field recognition uses.
    QVERIFY(!CustomDateFormat::isValid(pattern));
    try {
        CustomDateFormat::format(pattern, taken());
        QFAIL("accepted");
    } catch (const ArgumentError& e) {
        QCOMPARE(e.message(), "Invalid date format pattern: " + pattern);
    }
}

// Whole patterns: overall result, the kinds of components produced, and the messages as "title:
// text".
void TestNamePattern::parse_data() {
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QList<int>>("types");
    QTest::addColumn<QStringList>("messages"); // "title: text", in order
    const int number = int(NameComponentType::number), name = int(NameComponentType::name),
              text = int(NameComponentType::text), counter = int(NameComponentType::counter),
              date = int(NameComponentType::date);
    const QString dir = "Error: Can't have a directory in the new name";
    const QString noOpen = "Error in pattern: Found '>' without a preceding '<'";
    QTest::newRow("literal") << "Holiday" << true << QList<int>{text} << QStringList{};
    QTest::newRow("fields and text") << "<name>_<nnn>" << true << QList<int>{name, text, number}
                                     << QStringList{};
    QTest::newRow("all kinds") << "IMG <date> <auto>!" << true << QList<int>{text, date, text, counter, text}
                               << QStringList{};
    // A directory separator fails the result but still leaves the text component.
    QTest::newRow("slash") << "a/b" << false << QList<int>{text} << QStringList{dir};
    QTest::newRow("backslash before a field") << "a\\<name>" << false << QList<int>{name} << QStringList{dir};
    // When a message is already present, a bad field is quoted with the whole pattern and no
    // components remain. Compare "bad field stops at once", where only the field is quoted and the
    // text before it is kept.
    QTest::newRow("slash and bad field")
        << "a/<Name>" << false << QList<int>{} << QStringList{dir, "Error: Unrecognised pattern: a/<Name>"};
    QTest::newRow("'>' alone") << "a>b" << false << QList<int>{text} << QStringList{noOpen};
    QTest::newRow("'<' alone") << "a<b" << false << QList<int>{text}
                               << QStringList{"Error in pattern: Found '<' without a matching '>'"};
    // The stray '>' after a field becomes a text component.
    QTest::newRow("'>' after a field")
        << "<nnn>>" << false << QList<int>{number, text} << QStringList{noOpen};
    QTest::newRow("second message") << "a>b<xyz>" << false << QList<int>{}
                                    << QStringList{noOpen, "Error: Unrecognised pattern: a>b<xyz>"};
    // Two counters fail the result but keep all three components.
    QTest::newRow("two auto-numbers")
        << "<auto> <auto:5>" << false << QList<int>{counter, text, counter}
        << QStringList{"Error in pattern: Only one autonumber field is allowed"};
    QTest::newRow("bad field stops at once")
        << "x<Name>y<nnn>" << false << QList<int>{text} << QStringList{"Error: Unrecognised pattern: <Name>"};
    // A refusal from the field's own check comes back under the title "Error", with no components.
    QTest::newRow("field check") << "<auto::13>" << false << QList<int>{}
                                 << QStringList{"Error: Auto number cannot have more than 12 digits"};
}

void TestNamePattern::parse() {
    QFETCH(QString, pattern);
    QFETCH(bool, result);
    QFETCH(QList<int>, types);
    QFETCH(QStringList, messages);
    // Runs the whole pattern, then flattens its components and messages into comparable lists.
    const ParsedPattern p = ParseNewname(pattern);
    QCOMPARE(p.result, result);
    QList<int> gotTypes;
    for (const NameComponent& c : p.Patterns)
        gotTypes << int(c.Type());
    QCOMPARE(gotTypes, types);
    QStringList gotMessages;
    for (const PatternMessage& m : p.messages)
        gotMessages << m.title + ": " + m.text;
    QCOMPARE(gotMessages, messages);
    // bHaveAutoNum follows whether a counter is among the components, even when the result is
    // false.
    QCOMPARE(p.bHaveAutoNum, types.contains(int(NameComponentType::counter)));
}

// Repeated names get " (n)" from the second one on, padded to the given digit count.
void TestNamePattern::generate_data() {
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<int>("digits");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("names");
    QStringList twelve, holidays;
    for (int i = 1; i <= 12; ++i) {
        twelve << QString("p%1.jpg").arg(i);
        // The first "Holiday" is left plain; the rest are "Holiday (02)" to "Holiday (12)".
        holidays << (i == 1 ? QString("Holiday") : QString("Holiday (%1)").arg(i, 2, 10, QChar('0')));
    }
    QTest::newRow("one name, D = 2") << "Holiday" << 2 << twelve << holidays;
    QTest::newRow("one name, D = 1") << "Holiday" << 1 << twelve.mid(0, 3)
                                     << QStringList{"Holiday", "Holiday (2)", "Holiday (3)"};
    QTest::newRow("name and number") << "<name>_<nnn>" << 1 << QStringList{"a.jpg", "b.jpg"}
                                     << QStringList{"a_001", "b_002"};
    QTest::newRow("two counters") << "<nnn>-<nnn:10>" << 1 << QStringList{"a.jpg", "b.jpg"}
                                  << QStringList{"001-010", "002-011"};
    // Duplicates are matched by exact generated name, without the extension and case-sensitively.
    // "A" stays plain, and "a.gif" is the third "a".
    QTest::newRow("extensions and case") << "<name>" << 1 << QStringList{"a.jpg", "a.png", "A.jpg", "a.gif"}
                                         << QStringList{"a", "a (2)", "A", "a (3)"};
    // With 3 digits the second "0" becomes "0 (002)".
    QTest::newRow("equal numbers") << "<n:0:0>" << 3 << QStringList{"a.jpg", "b.jpg"}
                                   << QStringList{"0", "0 (002)"};
    // Without a date the name is empty, so the second name is " (2)".
    QTest::newRow("no date taken") << "<date>" << 1 << QStringList{"a.jpg", "b.jpg"}
                                   << QStringList{"", " (2)"};
}

void TestNamePattern::generate() {
    QFETCH(QString, pattern);
    QFETCH(int, digits);
    QFETCH(QStringList, files);
    QFETCH(QStringList, names);
    ParsedPattern p = ParseNewname(pattern);
    QVERIFY(p.result);
    // The parsed components move into the generator along with the digit count used for " (n)"
    // suffixes.
    NameGenerator g(std::move(p.Patterns), digits);
    QStringList got;
    for (const QString& f : files)
        got << g.GenerateName(f, emptyDate());
    QCOMPARE(got, names);
}

// Names made from real picture files: the date comes from EXIF, and the auto-number runs across
// names.
void TestNamePattern::generateFromFileset() {
    SandboxDir dir;
    LodrexFileset dated(dir.makePicture("IMG_1.jpg", {.exifDate = "2005:12:24 18:30:05"}));
    LodrexFileset undated(dir.makePicture("IMG_2.jpg"));
    ParsedPattern p = ParseNewname("<date:yyyy-MM-dd> <name> <auto>");
    QVERIFY(p.result);
    NameGenerator g(std::move(p.Patterns), 1);
    QCOMPARE(g.GenerateName(dated), "2005-12-24 IMG_1 000001");
    // The undated picture leaves the date piece empty, hence the leading space; the counter still
    // advances to 000002.
    QCOMPARE(g.GenerateName(undated), " IMG_2 000002");
    // Two names were generated, so 3 is stored as the next number.
    g.SaveAutoNum();
    QCOMPARE(SettingsStore().find(Settings::AutoNumberNext), std::optional<qint32>(3));
}

// Pads the number in the last bracket pair that holds digits. A null expected text means there is
// nothing to pad.
void TestNamePattern::brackets_data() {
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<int>("digits");
    QTest::addColumn<QString>("expected"); // null: no number to pad, taken as done unchanged
    QTest::newRow("padded") << "Beach (7).jpg" << 2 << "Beach (07).jpg";
    QTest::newRow("last brackets") << "a (1) b (2).jpg" << 2 << "a (1) b (02).jpg";
    // The later "(x)" holds no digits, so "(1)" is padded.
    QTest::newRow("last with digits") << "a(1)b(x).jpg" << 2 << "a(01)b(x).jpg";
    // The number is rewritten at the given width, so "0012" with 3 digits becomes "012".
    QTest::newRow("written anew") << "x (0012).jpg" << 3 << "x (012).jpg";
    QTest::newRow("wider stays") << "x (123).jpg" << 2 << "x (123).jpg";
    // Zero is written anew at 2 digits: "00".
    QTest::newRow("zero") << "x (000).jpg" << 2 << "x (00).jpg";
    QTest::newRow("largest") << "x (2147483647).jpg" << 12 << "x (002147483647).jpg";
    QTest::newRow("long run of zeros") << "x (0000000000000042).jpg" << 3 << "x (042).jpg";
    // A bracket pair with nothing before it is left alone.
    QTest::newRow("nothing before") << "(5).jpg" << 2 << QString();
    QTest::newRow("no brackets") << "Beach.jpg" << 2 << QString();
    QTest::newRow("no digits") << "Beach (x).jpg" << 2 << QString();
    // A value past the int maximum is not padded.
    QTest::newRow("beyond 32 bits") << "x (2147483648).jpg" << 2 << QString();
    QTest::newRow("far beyond") << "x (123456789012345678901).jpg" << 30 << QString();
}

void TestNamePattern::brackets() {
    QFETCH(QString, fileName);
    QFETCH(int, digits);
    QFETCH(QString, expected);
    // Turns a null expected text into nullopt for comparison.
    QCOMPARE(paddedBracketName(fileName, digits), expected.isNull() ? std::nullopt : std::optional(expected));
}

// Checks the text a user enters for the digit count.
void TestNamePattern::digits_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value"); // 0: refused with message
    QTest::addColumn<QString>("message");
    const QString notPositive = "Number of digits must be a number greater than 0";
    QTest::newRow("1") << "1" << 1 << "";
    // Surrounding blanks and leading zeros are accepted.
    QTest::newRow("blanks") << " 12 " << 12 << "";
    QTest::newRow("leading zero") << "03" << 3 << "";
    QTest::newRow("255") << "255" << 255 << "";
    QTest::newRow("0") << "0" << 0 << notPositive;
    QTest::newRow("negative") << "-2" << 0 << notPositive;
    QTest::newRow("empty") << "" << 0 << notPositive;
    QTest::newRow("letters") << "2a" << 0 << notPositive;
    QTest::newRow("fraction") << "1.5" << 0 << notPositive;
    QTest::newRow("256") << "256" << 0 << "Number of digits cannot be more than 255";
    // A value far above 255 gets the upper-limit message, not the not-positive one.
    QTest::newRow("huge") << "99999999999999" << 0 << "Number of digits cannot be more than 255";
}

void TestNamePattern::digits() {
    QFETCH(QString, text);
    QFETCH(int, value);
    QFETCH(QString, message);
    const DigitsCheck check = ValidateDigits(text);
    // Refused rows carry no value, so value_or(0) gives 0.
    QCOMPARE(check.value.value_or(0), value);
    QCOMPARE(check.message, message);
    QCOMPARE(digitsErrorTitle(), "Invalid input");

    // DigitsForCount gives the number of decimal digits in count, with 0 taking 1 digit: 99 gives
    // 2, 100 gives 3.
    const std::pair<qsizetype, int> counts[] = {{0, 1},  {1, 1},   {9, 1},   {10, 2},
                                                {99, 2}, {100, 3}, {1000, 4}};
    for (const auto& [count, d] : counts)
        QCOMPARE(DigitsForCount(count), d);
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Child mode is checked before QTest runs, so a child launched by runChild only numbers and
    // exits.
    if (argc == 5 && qstrcmp(argv[1], "--auto-run") == 0)
        return childRun(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), atoi(argv[4]));
    TestNamePattern test;
    // Lets QtTest report failures against this source file.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_namepattern.moc"
