// The crash report: its description line and long text composed from an error, the request that
// carries it, and reading the server's answer, against a server on the loopback interface.
#include "core/error.h"
#include "crash/bugzscoutreport.h"
#include "loopbackhttp.h"

#include <QSslSocket>
#include <QtTest>

using namespace Lodrex;

namespace {

// Checks BugzScoutReport without windows: how it names an error in a one-line description and lays
// out its long text, how it encodes text and which query parameters it sends, and how Submit reads
// the answers of a LoopbackHttp server, including dropped, partial, chunked, redirected, silent
// and TLS answers. Errors are mostly built by hand as ReportedError values with a kind, a stack
// trace and attributes; raisedError throws a real one instead. Submit returns the server's message
// or throws a LodrexError carrying the failure, and submitted folds both into an Outcome so that
// data rows can expect either.
const QString NL = QStringLiteral("\r\n");
const QString version = QStringLiteral("2.0.13.419");

using Attributes = QList<ReportedError::Attribute>;

// Builds an error with no inner error; callers that need one set inner themselves, as longText
// does.
ReportedError error(const QString& kind, const QString& stack, const Attributes& attributes = {}) {
    ReportedError e;
    e.kind = kind;
    e.stackTrace = stack;
    e.attributes = attributes;
    return e;
}

// The URL is null, so tests that submit set Url to their server's address before calling Submit.
BugzScoutReport report(const ReportedError& e) {
    return BugzScoutReport(QString(), QStringLiteral("BugzScout"), e, QStringLiteral("Lodrex"),
                           QStringLiteral("Crash Reports"));
}

// The long text's attribute blocks: what lies between the stack trace and "Assemblies".
QString attributeBlocks(const BugzScoutReport& r) {
    // The text starts "\r\n" then Stacktrace, so searching for "Stacktrace" first skips that
    // leading line break.
    const QString text = *r.ExtraInformation;
    // The blocks start after the first blank line following "Stacktrace"; 4 is the length of the
    // two "\r\n" pairs.
    const qsizetype start = text.indexOf(NL + NL, text.indexOf(QStringLiteral("Stacktrace"))) + 4;
    // For an empty stack and one attribute Value=5 the text reads "Stacktrace\r\n\r\nValue=5
    // (0x5)\r\n\r\nAssemblies\r\n"; the result runs from "Value" up to the "\r\nAssemblies\r\n"
    // that follows, giving "Value=5 (0x5)\r\n".
    return text.mid(start, text.indexOf(NL + QStringLiteral("Assemblies") + NL) - start);
}

// What Submit returned, or the message of the error it raised.
struct Outcome {
    // Exactly one of result and failure is set by submitted: result when Submit returned, failure
    // when it threw.
    QString result;
    QString failure;
};
// Only LodrexError is caught; any other exception leaves the test function and fails the test.
Outcome submitted(BugzScoutReport& r) {
    try {
        return {r.Submit(), QString()};
    } catch (const LodrexError& e) {
        return {QString(), e.message()};
    }
}

// Raised from a named function, so that its frame leads the captured stack.
[[gnu::noinline]] void raiseHere() {
    // The inner FileSystemError is expected in the report as an IOException with message "disk"
    // and "ErrorCode=5 (0x5)", as raisedError checks.
    throw ApplicationException(QStringLiteral("outer"), FileSystemError(QStringLiteral("disk"), EIO));
}

} // namespace

// Each private slot is a Qt Test case; slots ending in _data supply the rows for the slot of the
// same name.
class TestCrashReport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Every expected description below ends in " V" followed by this version.
    void initTestCase() { QCoreApplication::setApplicationVersion(version); }
    void description_data();
    void description();
    void compilerClones_data();
    void compilerClones();
    void longText();
    void attributeValue_data();
    void attributeValue();
    void raisedError();
    void encode_data();
    void encode();
    void parameters_data();
    void parameters();
    void endpoint();
    void submit_data();
    void submit();
    void request();
    void missingField_data();
    void missingField();
    void noServer();
    void silentServer();
    void overTls_data();
    void overTls();
};

// The rows show how the description is chosen: the first frame that has " in <path>:line N" gives
// "(file:method:N)", using the file name after the last '/' or '\'; without one, the first frame
// outside std, Qt, boost, libc, the C runtime and other platform frames gives the qualified
// method; with neither, only kind and version remain.
void TestCrashReport::description_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("stack");
    QTest::addColumn<Attributes>("attributes");
    QTest::addColumn<QString>("expected");
    const QString onKeyUp = QStringLiteral("   at Lodrex.Form1.OnKeyUp(QKeyEvent*)");
    // Frames may be separated by "\r\n" or "\n"; here the first frame has no source and gives the
    // qualified name "Lodrex.Form1.OnKeyUp".
    QTest::newRow("no source") << "ApplicationException" << onKeyUp + "\r\n   at QWidget.event(QEvent*)"
                               << Attributes{} << "ApplicationException (Lodrex.Form1.OnKeyUp) V" + version;
    QTest::newRow("source") << "ApplicationException"
                            << "   at QWidget.event(QEvent*)\n" + onKeyUp + " in /src/app/form1.cpp:line 586"
                            << Attributes{} << "ApplicationException (form1.cpp:OnKeyUp:586) V" + version;
    QTest::newRow("backslash path") << "ApplicationException"
                                    << "at Lodrex.Form1.OnKeyUp(Object sender) in C:\\src\\Form1.cs:line 12"
                                    << Attributes{}
                                    << "ApplicationException (Form1.cs:OnKeyUp:12) V" + version;
    QTest::newRow("source after plain frame") << "Exception"
                                              << "at Lodrex.A.b()\n  at Lodrex.C.d(int) in /x/c.cpp:line 3"
                                              << Attributes{} << "Exception (c.cpp:d:3) V" + version;
    // Platform frames above and below are passed over, and so is
    // System.Windows.Forms.Control.OnKeyUp, so the description names Lodrex.Form1.OnKeyUp.
    QTest::newRow("platform frames first")
        << "OutOfMemoryException"
        << "   at std.__throw_bad_alloc()\n"
           "   at QString.reserve(long long)\n"
           "   at void QtPrivate.FunctorCall<int>.call(void**)\n"
           "   at boost.stacktrace.detail.x()\n"
           "   at __libc_start_main()\n"
           "   at System.Windows.Forms.Control.OnKeyUp(KeyEventArgs e)\n"
           "   at Lodrex.Form1.OnKeyUp(QKeyEvent*)\n"
           "   at main()"
        << Attributes{} << "OutOfMemoryException (Lodrex.Form1.OnKeyUp) V" + version;
    QTest::newRow("only platform frames")
        << "Exception"
        << "at QWidget.event(QEvent*)\nat _start()" << Attributes{} << "Exception V" + version;
    // An "errorcode" attribute is inserted after the kind as "errorcode=5"; the Message and null
    // HResult attributes do not appear.
    QTest::newRow("error code") << "IOException" << onKeyUp
                                << Attributes{{"Message", "disk"}, {"errorcode", 5}, {"HResult", QVariant()}}
                                << "IOException errorcode=5 (Lodrex.Form1.OnKeyUp) V" + version;
    QTest::newRow("no stack") << "Exception" << QString() << Attributes{} << "Exception V" + version;
}

// Besides the description itself, the long report must start with it, a blank line and
// "Stacktrace".
void TestCrashReport::description() {
    QFETCH(QString, kind);
    QFETCH(QString, stack);
    QFETCH(Attributes, attributes);
    QFETCH(QString, expected);
    const BugzScoutReport r = report(error(kind, stack, attributes));
    QCOMPARE(r.Description(), expected);
    QVERIFY(r.Report().startsWith(expected + NL + NL + "Stacktrace" + NL));
}

// GCC names the parts of a function it splits off or specialises after the function; the frame is
// still that function's, and the frame that raised the error must not be passed over for them.
void TestCrashReport::compilerClones_data() {
    // frameName turns "::" into ".", drops " [clone …]" suffixes, const and reference qualifiers,
    // and renames lambdas by their number, e.g. "{lambda(int)#2}::operator()(int)" becomes
    // "lambda2(int)".
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<QString>("frame");
    const QString onKeyUp = QStringLiteral("Lodrex::Form1::OnKeyUp(QKeyEvent*)");
    const QString expected = QStringLiteral("Lodrex.Form1.OnKeyUp(QKeyEvent*)");
    QTest::newRow("cold") << onKeyUp + " [clone .cold]" << expected;
    QTest::newRow("isra") << onKeyUp + " [clone .isra.0]" << expected;
    QTest::newRow("constprop") << onKeyUp + " [clone .constprop.12]" << expected;
    QTest::newRow("part") << onKeyUp + " [clone .part.3]" << expected;
    // Several suffixes in a row are all removed, whatever their order.
    QTest::newRow("combined") << onKeyUp + " [clone .constprop.0] [clone .isra.0] [clone .cold]" << expected;
    QTest::newRow("const method") << "Lodrex::Form1::OnKeyUp(QKeyEvent*) const [clone .cold]" << expected;
    QTest::newRow("lambda") << "Lodrex::Form1::Form1()::{lambda(int)#2}::operator()(int) const"
                            << "Lodrex.Form1.Form1().lambda2(int)";
    QTest::newRow("lambda, cold") << "Lodrex::Form1::Form1()::{lambda()#1}::operator()() const [clone .cold]"
                                  << "Lodrex.Form1.Form1().lambda1()";
    QTest::newRow("reference-qualified") << "Lodrex::Form1::OnKeyUp(QKeyEvent*) const &&" << expected;
    // Names the demangler does not know, such as a C function's, carry the suffixes bare.
    QTest::newRow("C function") << "read_header.cold"
                                << "read_header()";
    QTest::newRow("C function, combined") << "read_header.constprop.0.isra.1.part.2.cold"
                                          << "read_header()";
    QTest::newRow("plain") << onKeyUp << expected;
    // A method really named cold is kept: only the clone suffixes are removed, not a name part.
    QTest::newRow("a method named cold") << "Lodrex::Weather::cold(int)"
                                         << "Lodrex.Weather.cold(int)";
}

// Besides frameName, checks that a frame so cleaned still names the description when it carries
// source information.
void TestCrashReport::compilerClones() {
    QFETCH(QString, symbol);
    QFETCH(QString, frame);
    QCOMPARE(ReportedError::frameName(symbol), frame);
    // Rows whose frame has no '.' before '(' (the C function rows, e.g. "read_header()") stop
    // here.
    if (!frame.left(frame.indexOf('(')).contains('.'))
        return; // the description names only qualified methods with their source
    // The frame with source information leads the stack: it names the description.
    const QString stack = "   at " + ReportedError::frameName(symbol) +
                          " in /src/app/form1.cpp:line 343\r\n" + "   at " +
                          ReportedError::frameName("Lodrex::Form1::eventFilter(QObject*, QEvent*)") +
                          " in /src/app/form1.cpp:line 297";
    const QString method = frame.left(frame.lastIndexOf('(')).section('.', -1);
    QCOMPARE(report(error("ApplicationException", stack)).Description(),
             "ApplicationException (form1.cpp:" + method + ":343) V" + version);
}

// Lays out a whole long report: the outer error's stack, its attributes with the inner error's
// text, the inner error's own attribute block, the module list and the runtime line.
void TestCrashReport::longText() {
    ReportedError inner = error(QStringLiteral("IOException"), QStringLiteral("   at Lodrex.Disk.read()"),
                                {{"ErrorCode", 5}, {"Message", "disk"}, {"Source", "Lodrex"}});
    // The stack's lines are trimmed and the empty line dropped: the head below expects "at
    // Lodrex.Form1.OnKeyUp(QKeyEvent*)" and "at main()" only.
    ReportedError outer = error(QStringLiteral("ApplicationException"),
                                QStringLiteral("  at Lodrex.Form1.OnKeyUp(QKeyEvent*)  \r\n\r\n   at main()"),
                                {{"Message", "outer"},
                                 {"InnerException", inner.fullText()},
                                 {"TargetSite", "Lodrex.Form1.OnKeyUp"},
                                 {"StackTrace", "at Lodrex.Form1.OnKeyUp(QKeyEvent*)"},
                                 {"HelpLink", QVariant()}});
    // inner is what adds the second attribute block ("ErrorCode=5 (0x5)", "Message=disk"); its
    // Source attribute does not appear in it.
    outer.inner = std::make_shared<ReportedError>(inner);
    BugzScoutReport r = report(outer);

    const QString description = "ApplicationException (Lodrex.Form1.OnKeyUp) V" + version;
    // Of the outer attributes only Message and InnerException appear; TargetSite, StackTrace and
    // the null HelpLink are left out.
    const QString head = description + NL + NL + "Stacktrace" + NL + "at Lodrex.Form1.OnKeyUp(QKeyEvent*)" +
                         NL + "at main()" + NL + NL + "Message=outer" + NL +
                         "InnerException=IOException: disk\r\n   at Lodrex.Disk.read()" + NL + NL +
                         "ErrorCode=5 (0x5)" + NL + "Message=disk" + NL + NL + "Assemblies" + NL;
    const QString text = r.Report();
    QCOMPARE(text.left(head.size()), head);

    // One line per loaded module, the program first with its version, then the runtime line.
    const QStringList tail = text.mid(head.size()).split(NL);
    QCOMPARE(tail.value(0),
             "   " + QFileInfo(QCoreApplication::applicationFilePath()).fileName() + ", " + version);
    // Exactly one line names the Qt core library with a three-part version.
    QVERIFY(tail.filter(QRegularExpression(R"(^   libQt6Core\.so, 6\.\d+\.\d+$)")).size() == 1);
    QCOMPARE(tail.value(tail.size() - 1), QString());
    QVERIFY(tail.value(tail.size() - 2).startsWith("Qt Version " + QString::fromLatin1(qVersion()) + " on "));
    QCOMPARE(tail.value(tail.size() - 3), QString());

    // Setting a further error keeps the description and appends its text after a line break.
    const QString first = *r.ExtraInformation;
    // setException appends the new error's stack and attributes after a blank line, while the
    // description keeps naming the first error.
    r.setException(error(QStringLiteral("Exception"), QString(), {{"Message", "second"}}));
    QCOMPARE(r.Description(), description);
    QVERIFY(r.ExtraInformation->startsWith(first + NL + NL + "Stacktrace" + NL + NL + "Message=second" + NL));
}

// Integers that fit a 32-bit int get their hexadecimal form too, as the 32-bit two's complement in
// upper case without padding, e.g. -1 gives 0xFFFFFFFF; larger integers, text, booleans and
// floating point values are written plainly.
void TestCrashReport::attributeValue_data() {
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("line");
    QTest::newRow("int") << QVariant(5) << "Value=5 (0x5)";
    // -1 as a 32-bit pattern is 0xFFFFFFFF; the 64-bit -2 below is also within range and gives
    // 0xFFFFFFFE.
    QTest::newRow("negative") << QVariant(-1) << "Value=-1 (0xFFFFFFFF)";
    QTest::newRow("large hex") << QVariant(0x7fffabcd) << "Value=2147462093 (0x7FFFABCD)";
    QTest::newRow("64-bit in range") << QVariant(qlonglong(-2)) << "Value=-2 (0xFFFFFFFE)";
    // 1 shifted left 40 times is 1099511627776, beyond 32 bits, so no hexadecimal follows;
    // 4000000000u below exceeds the signed range as well.
    QTest::newRow("64-bit too large") << QVariant(qlonglong(1) << 40) << "Value=1099511627776";
    QTest::newRow("unsigned too large") << QVariant(4000000000u) << "Value=4000000000";
    QTest::newRow("numeric text") << QVariant("5") << "Value=5";
    QTest::newRow("truth value") << QVariant(true) << "Value=true";
    QTest::newRow("floating point") << QVariant(2.5) << "Value=2.5";
}

// Each value is the only attribute of an error with no stack, so the attribute block is the single
// expected line plus "\r\n".
void TestCrashReport::attributeValue() {
    QFETCH(QVariant, value);
    QFETCH(QString, line);
    QCOMPARE(attributeBlocks(report(error("Exception", QString(), {{"Value", value}}))), line + NL);
}

// The error is really thrown from raiseHere, so the stack is captured at run time and only its
// shape is matched.
void TestCrashReport::raisedError() {
    try {
        raiseHere();
        QFAIL("not raised");
    } catch (const LodrexError& e) {
        const BugzScoutReport r(QString(), QStringLiteral("BugzScout"), e, QStringLiteral("Lodrex"),
                                QStringLiteral("Crash Reports"));
        // The stack starts where the error was raised, not in the error's constructors.
        QVERIFY2(QRegularExpression(
                     R"(^ApplicationException \(tst_crashreport\.cpp:raiseHere:\d+\) V2\.0\.13\.419$)")
                     .match(*r.Description())
                     .hasMatch(),
                 qPrintable(*r.Description()));
        const QString text = r.Report();
        // The first frame is raiseHere in the anonymous namespace, with this file's path and a
        // line number, and it follows "Stacktrace" directly.
        QVERIFY2(
            QRegularExpression(
                R"(\r\nStacktrace\r\nat \(anonymous namespace\)\.raiseHere\(\) in \S+/tst_crashreport\.cpp:line \d+\r\n)")
                .match(text)
                .hasMatch(),
            qPrintable(text));
        // The inner error's text is one attribute line, and its own attributes follow after a
        // blank line.
        QVERIFY(text.contains("Message=outer\r\nInnerException=IOException: disk\r\n   at "));
        QVERIFY(text.contains("\r\n\r\nErrorCode=5 (0x5)\r\nMessage=disk\r\n"));
    }
}

// Spaces become '+', the characters "-_.!*'()" and letters and digits stay, other ASCII becomes
// '%' with two lower-case hex digits, and non-ASCII becomes "%u" with four hex digits per UTF-16
// unit.
void TestCrashReport::encode_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("encoded");
    QTest::newRow("description") << "ApplicationException (Lodrex.Form1.OnKeyUp) V2.0.13.419"
                                 << "ApplicationException+(Lodrex.Form1.OnKeyUp)+V2.0.13.419";
    QTest::newRow("kept as they are") << "aZ09-_.!*'()"
                                      << "aZ09-_.!*'()";
    // "\r\n" is encoded as "%0d%0a".
    QTest::newRow("line break") << "\r\nabc\r\n"
                                << "%0d%0aabc%0d%0a";
    QTest::newRow("other ascii") << "~/:&=+%?#\"\t"
                                 << "%7e%2f%3a%26%3d%2b%25%3f%23%22%09";
    QTest::newRow("non-ascii") << QString::fromUtf8("é€ÿ") << "%u00e9%u20ac%u00ff";
    // A character outside the Basic Multilingual Plane is two UTF-16 units, so it gives two "%u"
    // escapes.
    QTest::newRow("surrogate pair") << QString::fromUtf8("😀") << "%ud83d%ude00";
}

// Encode is called directly here; request shows that the HTTP target itself carries non-ASCII text
// as UTF-8 escapes instead.
void TestCrashReport::encode() {
    QFETCH(QString, text);
    QFETCH(QString, encoded);
    QCOMPARE(BugzScoutReport::Encode(text), encoded);
}

// Parameters come in a fixed order: Description, Extra, Email when set and non-empty, then the
// four fixed ones; extraStart is the encoded start of Extra.
void TestCrashReport::parameters_data() {
    QTest::addColumn<QString>("userInformation"); // a null text stands for none
    QTest::addColumn<QString>("email");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("extraStart");
    const QStringList fixed{"ScoutUserName", "ScoutProject", "ScoutArea", "ForceNewBug"};
    // Without user text Extra starts with one encoded line break and then Stacktrace.
    QTest::newRow("neither") << QString() << QString() << QStringList{"Description", "Extra"} + fixed
                             << "%0d%0aStacktrace%0d%0a";
    QTest::newRow("user text") << "abc" << QString() << QStringList{"Description", "Extra"} + fixed
                               << "%0d%0aabc%0d%0a%0d%0aStacktrace%0d%0a";
    // The '+' in the address must survive: the value is compared unencoded below.
    QTest::newRow("email") << QString() << "me+x@example.org"
                           << QStringList{"Description", "Extra", "Email"} + fixed
                           << "%0d%0aStacktrace%0d%0a";
    // An empty but non-null address is set on the report and still left out of the parameters.
    QTest::newRow("empty email") << QString() << "" << QStringList{"Description", "Extra"} + fixed
                                 << "%0d%0aStacktrace%0d%0a";
}

void TestCrashReport::parameters() {
    QFETCH(QString, userInformation);
    QFETCH(QString, email);
    QFETCH(QStringList, names);
    QFETCH(QString, extraStart);
    BugzScoutReport r = report(error("ApplicationException", "at Lodrex.Form1.OnKeyUp(QKeyEvent*)"));
    if (!userInformation.isNull())
        r.UserInformation = userInformation;
    if (!email.isNull())
        r.Email = email;
    const auto p = r.QueryParameters();
    QStringList sentNames;
    QMap<QString, QString> values;
    // The pairs keep their order in sentNames, while values allows lookup by name; both are needed
    // for the checks below.
    for (const auto& [name, value] : p) {
        sentNames << name;
        values.insert(name, value);
    }
    QCOMPARE(sentNames, names);
    // Values arrive encoded: the spaces of the description are '+'.
    QCOMPARE(values["Description"], "ApplicationException+(Lodrex.Form1.OnKeyUp)+V2.0.13.419");
    QVERIFY2(values["Extra"].startsWith(extraStart), qPrintable(values["Extra"].left(80)));
    if (names.contains("Email"))
        QCOMPARE(values["Email"], email);
    QCOMPARE(values["ScoutUserName"], "BugzScout");
    QCOMPARE(values["ScoutProject"], "Lodrex");
    QCOMPARE(values["ScoutArea"], "Crash Reports");
    QCOMPARE(values["ForceNewBug"], "0");
}

// Without LODREX_CRASH_URL the address starts with https; with it, the variable's value is used as
// it is.
void TestCrashReport::endpoint() {
    qunsetenv("LODREX_CRASH_URL");
    QVERIFY(crashReportUrl().startsWith("https://"));
    qputenv("LODREX_CRASH_URL", "http://127.0.0.1:1/own");
    QCOMPARE(crashReportUrl(), "http://127.0.0.1:1/own");
    // Unset again so that later tests see the default address.
    qunsetenv("LODREX_CRASH_URL");
}

// The server's answers, in the forms HTTP gives them, and a connection that drops: the tracker
// files a case for each request it receives, so a report is never sent again on its own.
void TestCrashReport::submit_data() {
    // raw answers, when given, are sent before the answer composed from status and body, which
    // only a second request receives.
    QTest::addColumn<QByteArrayList>("raw"); // whole answers, sent before the one composed below
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("failure");
    QTest::addColumn<int>("requests");
    const QByteArrayList none;
    QTest::newRow("success") << none << 200
                             << QByteArray("<?xml version=\"1.0\"?><Success>Case 12 updated</Success>")
                             << "Case 12 updated" << QString() << 1;
    // Tag names are matched without regard to case, and an empty Success element yields the
    // thank-you text.
    QTest::newRow("empty success") << none << 200 << QByteArray("<success></SUCCESS>")
                                   << "Thank you for submitting your report" << QString() << 1;
    QTest::newRow("utf-8") << none << 200 << QByteArray("<Success>Dank\xc3\xa9</Success>")
                           << QString::fromUtf8("Danké") << QString() << 1;
    // The result runs from the first opening tag to the last closing tag, so the inner tags stay
    // in it.
    QTest::newRow("to the last closing tag")
        << none << 200 << QByteArray("<Success>a</Success> <Success>b</Success>\nx")
        << "a</Success> <Success>b" << QString() << 1;
    QTest::newRow("error") << none << 200 << QByteArray("<ERROR>Project unknown</error>") << QString()
                           << "Project unknown" << 1;
    QTest::newRow("neither") << none << 200 << QByteArray("<html>hello</html>") << QString()
                             << "UnableToProcessResult" << 1;
    // A line break inside the Success element makes the answer unreadable as a result.
    QTest::newRow("success on two lines") << none << 200 << QByteArray("<Success>one\ntwo</Success>")
                                          << QString() << "UnableToProcessResult" << 1;
    // A status other than 200 fails with the code and reason even though the body holds a Success
    // element.
    QTest::newRow("http error status")
        << none << 500 << QByteArray("<Success>x</Success>") << QString()
        << "The remote server returned an error: (500) Internal Server Error." << 1;

    const QByteArray later = "<Success>Case 10</Success>";
    // An empty raw answer closes the connection at once; one request shows the report was not
    // resent to reach the later answer.
    QTest::newRow("dropped") << QByteArrayList{""} << 200 << later << QString()
                             << "The server closed the connection without answering." << 1;
    QTest::newRow("cut short") << QByteArrayList{"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n<Success>"}
                               << 200 << later << QString()
                               << "The server closed the connection before its answer was complete." << 1;
    // Chunk sizes are in hex: 9 for "<Success>", 6 for "Case 7" (with an extension ";x=y" after
    // the size), a, that is 10, for "</Success>", then 0 ends the body.
    QTest::newRow("chunked")
        << QByteArrayList{"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                          "9\r\n<Success>\r\n6;x=y\r\nCase 7\r\na\r\n</Success>\r\n0\r\n\r\n"}
        << 200 << later << "Case 7" << QString() << 1;
    // HTTP/1.0 without a length: the body ends when the server closes the connection.
    QTest::newRow("until closed") << QByteArrayList{"HTTP/1.0 200 OK\r\n\r\n<Success>Case 8</Success>"} << 200
                                  << later << "Case 8" << QString() << 1;
    // The 100 Continue answer is skipped, and the header name is matched in lower case.
    QTest::newRow("interim answer first")
        << QByteArrayList{"HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\ncontent-length: 25\r\n\r\n"
                          "<Success>Case 9</Success>"}
        << 200 << later << "Case 9" << QString() << 1;
    QTest::newRow("not HTTP") << QByteArrayList{"<Success>x</Success>\r\n\r\n"} << 200 << later << QString()
                              << "The server's answer is not HTTP." << 1;
    // The redirect is followed to the Location target, so the server sees two requests and the
    // result comes from the composed answer.
    QTest::newRow("redirect") << QByteArrayList{"HTTP/1.1 302 Found\r\nLocation: /moved?a=1\r\n\r\n"} << 200
                              << later << "Case 10" << QString() << 2;
}

void TestCrashReport::submit() {
    QFETCH(QByteArrayList, raw);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, result);
    QFETCH(QString, failure);
    QFETCH(int, requests);
    LoopbackHttp server;
    server.rawAnswers = raw;
    server.status = status;
    // The reason phrase goes into the failure message for non-200 rows.
    server.reason = status == 200 ? "OK" : "Internal Server Error";
    server.body = body;
    BugzScoutReport r = report(error("ApplicationException", "at Lodrex.Form1.OnKeyUp(QKeyEvent*)"));
    r.Url = server.url();
    const Outcome outcome = submitted(r);
    QCOMPARE(outcome.result, result);
    QCOMPARE(outcome.failure, failure);
    QCOMPARE(server.targets.size(), requests);
    // Only the redirect row makes a second request, and that request must go to the Location
    // given.
    if (requests == 2)
        QCOMPARE(server.targets.value(1), "/moved?a=1");
}

// Sends text with spaces, non-ASCII characters, a character outside the Basic Multilingual Plane,
// '%' and '&', and checks both the raw request target and what the server decodes from it.
void TestCrashReport::request() {
    LoopbackHttp server;
    server.body = "<Success></Success>";
    BugzScoutReport r = report(error("ApplicationException", "at Lodrex.Form1.OnKeyUp(QKeyEvent*)"));
    r.Url = server.url();
    // The user text contains '%' and '&', which must be escaped so they are not taken as escape or
    // separator in the query.
    r.UserInformation = QString::fromUtf8("abc é 😀 100% & more");
    r.Email = "me+x@example.org";
    r.Submit();
    QCOMPARE(server.lastNames(), (QStringList{"Description", "Extra", "Email", "ScoutUserName",
                                              "ScoutProject", "ScoutArea", "ForceNewBug"}));
    // The HTTP layer writes hexadecimal digits in either case; non-ASCII text travels as UTF-8.
    const QString target = QString::fromLatin1(server.targets.value(0));
    // In the target Extra's spaces are '+', "é" is "%c3%a9", the four-byte character is
    // "%f0%9f%98%80", "%" is "%25" and "&" is "%26".
    QVERIFY2(
        target.startsWith("/scout?Description=ApplicationException+(Lodrex.Form1.OnKeyUp)+V2.0.13.419&Extra="
                          "%0d%0aabc+%c3%a9+%f0%9f%98%80+100%25+%26+more%0d%0a%0d%0aStacktrace%0d%0a",
                          Qt::CaseInsensitive),
        qPrintable(target.left(200)));
    // The fixed parameters close the target, and the space in the area is written "%20" there, not
    // '+'.
    QVERIFY(target.endsWith(
        "&ScoutUserName=BugzScout&ScoutProject=Lodrex&ScoutArea=Crash%20Reports&ForceNewBug=0"));
    // What the server decodes is what the report holds.
    const QMap<QString, QString> q = server.lastQuery();
    QCOMPARE(q["Description"], *r.Description());
    // Extra as decoded is a line break, the user text, a line break, then the extra information.
    QCOMPARE(q["Extra"], NL + *r.UserInformation + NL + *r.ExtraInformation);
    QCOMPARE(q["Email"], "me+x@example.org");
    QCOMPARE(q["ScoutArea"], "Crash Reports");
}

// Each row blanks one required value of the report.
void TestCrashReport::missingField_data() {
    QTest::addColumn<QString>("field");
    QTest::newRow("description") << "Description";
    QTest::newRow("project") << "Project";
    QTest::newRow("area") << "Area";
}

void TestCrashReport::missingField() {
    QFETCH(QString, field);
    LoopbackHttp server;
    // Without a kind and a version the description is empty.
    if (field == "Description")
        QCoreApplication::setApplicationVersion(QString());
    BugzScoutReport r(server.url(), "BugzScout", error(field == "Description" ? "" : "Exception", ""),
                      field == "Project" ? "" : "Lodrex", field == "Area" ? "" : "Crash Reports");
    // The version is put back right after construction, before any check can end the test early.
    QCoreApplication::setApplicationVersion(version);
    try {
        r.Submit();
        QFAIL("submitted");
    } catch (const ArgumentError& e) {
        QVERIFY2(e.message().endsWith("Parameter name: " + field), qPrintable(e.message()));
    }
    // The missing field is reported before any connection is made.
    QCOMPARE(server.connections, 0);
}

void TestCrashReport::noServer() {
    QString url;
    {
        // The server is destroyed at the end of this scope, so url points at a port that nobody
        // listens on any more.
        LoopbackHttp closed;
        url = closed.url();
    }
    BugzScoutReport r = report(error("Exception", ""));
    r.Url = url;
    try {
        r.Submit();
        QFAIL("submitted");
    } catch (const LodrexError& e) {
        // The failure message is the socket's reason, with no added text.
        QCOMPARE(e.message(), "Connection refused");
    }
}

void TestCrashReport::silentServer() {
    LoopbackHttp server;
    // The server reads the request but never answers, so only the report's time limit ends Submit.
    server.silent = true;
    BugzScoutReport r = report(error("Exception", ""));
    r.Url = server.url();
    // 200 ms are reported as "0.2 seconds" in the failure message.
    r.timeoutMs = 200;
    try {
        r.Submit();
        QFAIL("submitted");
    } catch (const LodrexError& e) {
        QCOMPARE(e.message(), "The server did not answer within 0.2 seconds.");
    }
    // The one request that arrived was not repeated after the time limit ran out.
    QCOMPARE(server.targets.size(), 1);
}

// Over TLS the server's close ends an answer without a length, and a certificate the machine does not
// trust is refused with the reason.
void TestCrashReport::overTls_data() {
    QTest::addColumn<bool>("trusted");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("failure");
    QTest::newRow("trusted") << true << "Case 11" << QString();
    QTest::newRow("untrusted") << false << QString() << "The certificate is self-signed, and untrusted";
}

// The trusted row makes the machine trust the loopback certificate for this test and reads a
// length-less answer ended by the close; the untrusted row must fail before any request is read.
void TestCrashReport::overTls() {
    QFETCH(bool, trusted);
    QFETCH(QString, result);
    QFETCH(QString, failure);
    if (!QSslSocket::supportsSsl())
        QSKIP("no TLS library");
    // before holds the default TLS configuration to put back at the end; for the untrusted row it
    // is the current default itself.
    const QSslConfiguration before =
        trusted ? LoopbackHttp::trustLoopbackCertificate() : QSslConfiguration::defaultConfiguration();
    // The raw answer is HTTP/1.0 without a length, so its end is the close of the TLS connection.
    LoopbackHttp server(true);
    server.rawAnswers = {"HTTP/1.0 200 OK\r\n\r\n<Success>Case 11</Success>"};
    BugzScoutReport r = report(error("Exception", ""));
    r.Url = server.url();
    const Outcome outcome = submitted(r);
    QCOMPARE(outcome.result, result);
    QCOMPARE(outcome.failure, failure);
    QSslConfiguration::setDefaultConfiguration(before);
    // A refused certificate means the server never saw a request target.
    QCOMPARE(server.targets.size(), trusted ? 1 : 0);
}

// No widgets are used here, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestCrashReport)
#include "tst_crashreport.moc"
