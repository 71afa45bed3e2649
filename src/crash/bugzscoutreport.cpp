/*
 * Turns a raised error into a crash report and sends it to the tracker in one GET request.
 * ReportedError::from reads a LodrexError into a kind, a text stack trace and named attributes,
 * and reads its inner error the same way. The report's constructor passes that result to
 * setException, which composes a one-line description once and appends the long text to
 * ExtraInformation: the stack, the attributes of each error in the chain, the loaded modules and
 * the Qt and system versions. After the dialog fills in Email and UserInformation, Submit checks
 * the required fields, builds the URL through RequestUrl from QueryParameters, fetches it with
 * singleGet and reads the answer with ParseResult. Line ends inside the report are CR LF.
 */
#include "bugzscoutreport.h"

#include "core/error.h"
#include "crash/singleget.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSysInfo>
#include <QUrl>
#include <limits>
#include <link.h>

namespace Lodrex {

namespace {

const QString NL = QStringLiteral("\r\n");

// The error model's own constructors sit on top of every captured stack; they are not where the
// error arose.
bool isErrorConstructor(const QString& name) {
    // The backreference needs the function to be named like its class. For example,
    // "Lodrex.ArgumentError.ArgumentError(const QString&)" matches, but
    // "Lodrex.ArgumentError.message()" does not.
    static const QRegularExpression ctor(QStringLiteral(R"(^(?:\w+\.)*(\w*(?:Error|Exception))\.\1\()"));
    return ctor.match(name).hasMatch();
}

QString stackTraceText(const boost::stacktrace::stacktrace& stack) {
    QStringList lines;
    // Only the leading constructor frames are skipped. Once a frame is kept, top turns false and
    // any later constructor frame stays. A dropped unnamed frame leaves top unchanged.
    bool top = true;
    for (const boost::stacktrace::frame& f : stack) {
        const std::string demangled = f.name();
        if (demangled.empty())
            continue; // a frame without a name tells the reader nothing
        const QString name = ReportedError::frameName(QString::fromStdString(demangled));
        if (top && isErrorConstructor(name))
            continue;
        top = false;
        QString line = QStringLiteral("   at ") + name;
        const std::string file = f.source_file();
        const std::size_t lineNumber = f.source_line();
        // The source position is written only when both the file and the line are known.
        if (!file.empty() && lineNumber > 0)
            line += QStringLiteral(" in ") + QString::fromStdString(file) + QStringLiteral(":line ") +
                    QString::number(lineNumber);
        lines << line;
    }
    return lines.join(NL);
}

QStringList splitLines(const QString& text) {
    // CR and LF each split on their own, so "a\r\nb" gives "a", "", "b". Callers pass over the
    // empty pieces: setException skips them, and the description's patterns cannot match them.
    static const QRegularExpression lineBreak(QStringLiteral("[\r\n]"));
    return text.split(lineBreak);
}

// Frames of the C++ standard library, Qt, Boost and the C library, which a description passes over
// to name the program's own method.
bool isPlatformFrame(QString name) {
    name = name.trimmed();
    // A template function's demangled name starts with its return type ("void std.__invoke<...>").
    const qsizetype blank = name.indexOf(QLatin1Char(' '));
    if (blank > 0 && !name.left(blank).contains(QLatin1Char('.')) &&
        !name.left(blank).contains(QLatin1Char('<')))
        name = name.mid(blank + 1).trimmed();
    // The names that match start with std., boost., System. and the like (in any case), with Q or
    // q followed by a capital, with Qt followed by a capital or a dot, with qt_ or with an
    // underscore, or are exactly one of the thread and abort entry names. For example,
    // "QCoreApplication.exec" and "_start" match, but "Lodrex.Window.save" does not.
    static const QRegularExpression platform(QStringLiteral(
        R"(^(?:(?i:System|std|boost|__gnu_cxx|__cxxabiv1)\.|Q[A-Z]|Qt[A-Z.]|q[A-Z]|qt_|_|(?:start_thread|clone3?|abort|raise)$))"));
    return platform.match(name).hasMatch();
}

// "6.4.2" becomes "6.4.2.0": the report gives versions in four parts.
QString fourParts(const QString& version) {
    QStringList parts = version.split(QLatin1Char('.'));
    while (parts.size() < 4)
        parts << QStringLiteral("0");
    return parts.join(QLatin1Char('.'));
}

// The shared objects loaded into the process, the program first, each with the version its file
// name carries ("libQt6Core.so.6.4.2" is libQt6Core.so, 6.4.2).
QStringList loadedModules() {
    QStringList paths;
    // The callback returns 0 so that the walk goes on to every loaded object.
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            static_cast<QStringList*>(data)->append(QString::fromLocal8Bit(info->dlpi_name));
            return 0;
        },
        &paths);
    QStringList lines;
    static const QRegularExpression versioned(QStringLiteral(R"(^(.+\.so)((?:\.\d+)+)$)"));
    for (const QString& path : std::as_const(paths)) {
        // An entry with an empty name is taken to be the program itself, which is named from
        // /proc/self/exe.
        if (path.isEmpty()) {
            const QString program = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
            const QString version = BugzScoutReport::ProgramVersion();
            lines << QStringLiteral("   ") + QFileInfo(program).fileName() +
                         (version.isEmpty() ? QString() : QStringLiteral(", ") + version);
            continue;
        }
        // Resolving the link turns a name like "libQt6Core.so.6" into the file that carries the
        // full version. When the path cannot be resolved, the listed path is used.
        const QString real = QFileInfo(path).canonicalFilePath();
        const QString file = QFileInfo(real.isEmpty() ? path : real).fileName();
        const QRegularExpressionMatch m = versioned.match(file);
        lines << QStringLiteral("   ") +
                     (m.hasMatch() ? m.captured(1) + QStringLiteral(", ") + m.captured(2).mid(1) : file);
    }
    return lines;
}

// A URL cannot carry %uXXXX: Qt would escape every percent sign of the query. Such runs travel as
// the percent-encoded UTF-8 of the same characters, which the server decodes to the same text.
QString utf8ForPercentU(const QString& encoded) {
    // The pattern takes lowercase hex, which is what Encode writes. A whole run is converted at
    // once, so that two UTF-16 units of one character become a single UTF-8 sequence. For example,
    // "%u00e9" becomes "%C3%A9", and %XX escapes outside a run pass through unchanged.
    static const QRegularExpression run(QStringLiteral("(?:%u[0-9a-f]{4})+"));
    QString out;
    qsizetype last = 0;
    QRegularExpressionMatchIterator it = run.globalMatch(encoded);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += encoded.mid(last, m.capturedStart() - last);
        QString chars;
        for (qsizetype i = m.capturedStart(); i < m.capturedEnd(); i += 6)
            chars += QChar(char16_t(encoded.mid(i + 2, 4).toUShort(nullptr, 16)));
        out += QString::fromLatin1(chars.toUtf8().toPercentEncoding());
        last = m.capturedEnd();
    }
    return out + encoded.mid(last);
}

} // namespace

// The inner error is read first, so that its fullText can fill InnerException. A null QVariant
// marks an attribute with no value. TargetSite is the first frame's name up to its '(': for "   at
// Lodrex.Fs.write(int) in ..." that is "Lodrex.Fs.write".
ReportedError ReportedError::from(const LodrexError& error) {
    ReportedError r;
    r.kind = error.kind();
    r.stackTrace = stackTraceText(error.stack());
    if (error.inner())
        r.inner = std::make_shared<const ReportedError>(from(*error.inner()));
    // A kind's own attributes come before those every error has.
    if (error.code())
        r.attributes.append({QStringLiteral("ErrorCode"), *error.code()});
    r.attributes.append({QStringLiteral("Message"), error.message()});
    r.attributes.append(
        {QStringLiteral("InnerException"), r.inner ? QVariant(r.inner->fullText()) : QVariant()});
    static const QRegularExpression method(QStringLiteral(R"(at\s+([^(]+)\()"));
    const QRegularExpressionMatch first = method.match(r.stackTrace);
    r.attributes.append(
        {QStringLiteral("TargetSite"), first.hasMatch() ? QVariant(first.captured(1)) : QVariant()});
    r.attributes.append(
        {QStringLiteral("StackTrace"), r.stackTrace.isEmpty() ? QVariant() : QVariant(r.stackTrace)});
    const QString source = QCoreApplication::applicationName();
    r.attributes.append({QStringLiteral("Source"), source.isEmpty() ? QVariant() : QVariant(source)});
    return r;
}

// Demangled names say "::"; the report writes qualified names with dots. A lambda's call operator
// is named after the lambda, so a description reads "lambda1" rather than "operator". A frame line
// ends with its parameter list: the description passes over a frame with anything after it, so the
// parts GCC splits off or specialises (" [clone .cold]", or "name.isra.0" where the name is not
// demangled), which are still the function's own frame, and a method's qualifiers (" const", which
// every lambda's call operator has) are left out.
QString ReportedError::frameName(QString name) {
    static const QRegularExpression clones(QStringLiteral(R"((?:\s*\[clone \.\w+(?:\.\d+)*\])+$)"));
    static const QRegularExpression rawClones(
        QStringLiteral(R"(^([^(]+?)(?:\.(?:cold|isra|constprop|part|lto_priv|localalias)(?:\.\d+)?)+$)"));
    static const QRegularExpression qualifiers(QStringLiteral(R"(\)(?:\s*(?:const|volatile|&&|&))+$)"));
    // Clone suffixes come off before the qualifiers, because the qualifier pattern is anchored at
    // the end. For example, "Lodrex::Foo::bar(int) const [clone .cold]" becomes
    // "Lodrex.Foo.bar(int)", and "Lodrex::run()::{lambda(int)#1}::operator()(int) const" becomes
    // "Lodrex.run().lambda1(int)".
    name.remove(clones);
    name.replace(rawClones, QStringLiteral("\\1"));
    name.replace(qualifiers, QStringLiteral(")"));
    static const QRegularExpression lambda(QStringLiteral(R"(::\{lambda\([^)]*\)#(\d+)\}::operator\(\))"));
    name.replace(lambda, QStringLiteral("::lambda\\1"));
    name.replace(QStringLiteral("::"), QStringLiteral("."));
    if (!name.contains(QLatin1Char('(')))
        name += QStringLiteral("()"); // C functions and main carry no parameter list
    return name;
}

QString ReportedError::fullText() const {
    // For example, the kind "ArgumentError" with the message "x" gives "ArgumentError: x", and the
    // trace's frames follow on CR LF lines.
    QString text = kind;
    for (const Attribute& a : attributes) {
        if (a.name == QLatin1String("Message"))
            text += QStringLiteral(": ") + a.value.toString();
    }
    if (!stackTrace.isEmpty())
        text += NL + stackTrace;
    return text;
}

BugzScoutReport::BugzScoutReport(QString Url, QString FogBugzID, const LodrexError& ex, QString Project,
                                 QString Area)
    : BugzScoutReport(std::move(Url), std::move(FogBugzID), ReportedError::from(ex), std::move(Project),
                      std::move(Area)) {}

// The LodrexError constructor delegates here, after ReportedError::from has read the error.
BugzScoutReport::BugzScoutReport(QString Url, QString FogBugzID, const ReportedError& ex, QString Project,
                                 QString Area)
    : Url(std::move(Url))
    , FogBugzID(std::move(FogBugzID))
    , Project(std::move(Project))
    , Area(std::move(Area)) {
    setException(ex);
}

QString BugzScoutReport::ProgramVersion() {
    const QString version = QCoreApplication::applicationVersion();
    return version.isEmpty() ? QString() : fourParts(version);
}

QString BugzScoutReport::FrameworkVersion() {
    // The text reads like "6.4.2 on <product name>, x86_64".
    return QStringLiteral("%1 on %2, %3")
        .arg(QString::fromLatin1(qVersion()), QSysInfo::prettyProductName(),
             QSysInfo::currentCpuArchitecture());
}

bool BugzScoutReport::IsInteger(const QVariant& x) {
    // Whole numbers only: numeric text, truth values and floating-point numbers are written as
    // they are, without a hexadecimal form.
    switch (x.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        break;
    default:
        return false;
    }
    // The unsigned 64-bit kinds are compared as unsigned values, because toLongLong would make
    // values above the signed maximum negative. For example, a ULongLong of 3000000000 gives
    // false.
    if (x.typeId() == QMetaType::ULongLong || x.typeId() == QMetaType::ULong)
        return x.toULongLong() <= quint64(std::numeric_limits<qint32>::max());
    const qlonglong v = x.toLongLong();
    return v >= std::numeric_limits<qint32>::min() && v <= std::numeric_limits<qint32>::max();
}

QString BugzScoutReport::GetExceptionDescription(const ReportedError& ex) {
    QString d = ex.kind;
    // Only the attributes named ErrorCode or HResult that carry a value join the description.
    static const QRegularExpression codeName(QStringLiteral("^(ErrorCode|HResult)$"),
                                             QRegularExpression::CaseInsensitiveOption);
    for (const ReportedError::Attribute& a : ex.attributes) {
        if (a.value.isNull() || !codeName.match(a.name).hasMatch())
            continue;
        const QString text = a.value.toString();
        if (text != QString::fromLatin1(a.value.typeName()))
            d += QStringLiteral(" %1=%2").arg(a.name, text);
    }
    const QStringList lines = splitLines(ex.stackTrace);
    static const QRegularExpression withSource(
        QStringLiteral(R"(at\s+.+\.([^)]+)\(.*\)\s+in\s+.+[\\/]([^:\\/]+):line\s+([0-9]+))"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression anyFrame(QStringLiteral(R"(at\s+([^(]+)\(.*\))"),
                                             QRegularExpression::CaseInsensitiveOption);
    bool found = false;
    for (const QString& line : lines) {
        const QRegularExpressionMatch m = withSource.match(line);
        if (m.hasMatch()) {
            d += QStringLiteral(" (%1:%2:%3)").arg(m.captured(2), m.captured(1), m.captured(3));
            found = true;
            break;
        }
    }
    // Without any frame that has a source position, the first frame that is not a platform frame
    // is named instead, as in " (Lodrex.Window.save)".
    if (!found) {
        for (const QString& line : lines) {
            const QRegularExpressionMatch m = anyFrame.match(line);
            if (m.hasMatch() && !isPlatformFrame(m.captured(1))) {
                d += QStringLiteral(" (%1)").arg(m.captured(1));
                break;
            }
        }
    }
    const QString version = ProgramVersion();
    if (!version.isEmpty())
        d += QStringLiteral(" V") + version;
    return d;
}

void BugzScoutReport::setException(const ReportedError& ex) {
    // Only the first call composes the description; a later call adds more long text but keeps the
    // first description.
    if (!description)
        description = GetExceptionDescription(ex);
    QString t = NL + QStringLiteral("Stacktrace") + NL;
    for (const QString& piece : splitLines(ex.stackTrace)) {
        if (!piece.isEmpty())
            t += piece.trimmed() + NL;
    }
    t += NL;
    static const QRegularExpression leftOut(QStringLiteral("^(StackTrace|Source|TargetSite)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    for (const ReportedError* e = &ex; e; e = e->inner.get()) {
        bool wrote = false;
        for (const ReportedError::Attribute& a : e->attributes) {
            if (a.value.isNull() || leftOut.match(a.name).hasMatch())
                continue;
            // Each integer is written in decimal and in hex, so ErrorCode 5 gives "ErrorCode=5
            // (0x5)" and -1 gives "-1 (0xFFFFFFFF)".
            if (IsInteger(a.value)) {
                const qint32 v = qint32(a.value.toLongLong());
                t += a.name + QLatin1Char('=') + QString::number(v) + QStringLiteral(" (0x") +
                     QString::number(quint32(v), 16).toUpper() + QLatin1Char(')') + NL;
            } else {
                t += a.name + QLatin1Char('=') + a.value.toString() + NL;
            }
            wrote = true;
        }
        // A blank line separates an error's attributes from its inner error's, but only when this
        // error wrote any.
        if (e->inner && wrote)
            t += NL;
    }
    t += NL + QStringLiteral("Assemblies") + NL;
    for (const QString& module : loadedModules())
        t += module + NL;
    t += NL + QStringLiteral("Qt Version ") + FrameworkVersion() + NL;
    // The first call sets the long text. A later call appends after a line break.
    if (!ExtraInformation || ExtraInformation->isEmpty())
        ExtraInformation = t;
    else
        ExtraInformation = *ExtraInformation + NL + t;
}

QString BugzScoutReport::Report() const {
    // What the user typed is not part of this text.
    return description.value_or(QString()) + NL + ExtraInformation.value_or(QString());
}

QString BugzScoutReport::passOnText() const {
    // A line break appears each time the text changes part, and at the end every CR LF becomes LF,
    // including those that TakeUserInput put into the user's text.
    QString text = description.value_or(QString()) + NL;
    if (Email && !Email->isEmpty())
        text += QStringLiteral("Email: ") + *Email + NL;
    if (UserInformation)
        text += NL + *UserInformation + NL;
    text += ExtraInformation.value_or(QString());
    return text.replace(NL, QStringLiteral("\n"));
}

// For example, "a b/é" becomes "a+b%2f%u00e9". ASCII escapes use lowercase hex, and a character
// beyond 16 bits comes out as two %u units, one for each UTF-16 unit.
QString BugzScoutReport::Encode(const QString& text) {
    static const QString kept = QStringLiteral("-_.!*'()");
    QString out;
    out.reserve(text.size() * 3);
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || kept.contains(c))
            out += c;
        else if (u == ' ')
            out += QLatin1Char('+');
        else if (u < 0x80)
            out += QStringLiteral("%%1").arg(u, 2, 16, QLatin1Char('0'));
        else
            out += QStringLiteral("%u%1").arg(u, 4, 16, QLatin1Char('0'));
    }
    return out;
}

QList<std::pair<QString, QString>> BugzScoutReport::QueryParameters() const {
    QString e;
    // The user's text comes first, so a report with user text has Extra starting with a line
    // break.
    if (UserInformation)
        e = NL + *UserInformation;
    if (ExtraInformation) {
        if (!e.isEmpty())
            e += NL;
        e += *ExtraInformation;
    }
    QList<std::pair<QString, QString>> p;
    // Description is always sent. Submit refuses an empty description before the URL is built.
    p.append({QStringLiteral("Description"), Encode(description.value_or(QString()))});
    if (!e.isEmpty())
        p.append({QStringLiteral("Extra"), Encode(e)});
    if (Email && !Email->isEmpty())
        p.append({QStringLiteral("Email"), *Email});
    p.append({QStringLiteral("ScoutUserName"), FogBugzID});
    p.append({QStringLiteral("ScoutProject"), Project});
    p.append({QStringLiteral("ScoutArea"), Area});
    p.append({QStringLiteral("ForceNewBug"), ForceNewBug ? QStringLiteral("1") : QStringLiteral("0")});
    return p;
}

QString BugzScoutReport::RequestUrl() const {
    QStringList pairs;
    for (const auto& [name, value] : QueryParameters()) {
        const bool encoded = name == QLatin1String("Description") || name == QLatin1String("Extra");
        // The other values are escaped so that the server receives them as they are: a '+' or '&'
        // in an e-mail address must not become a blank or end the parameter.
        pairs << name + QLatin1Char('=') +
                     (encoded ? utf8ForPercentU(value)
                              : QString::fromLatin1(QUrl::toPercentEncoding(value, "@")));
    }
    return Url + QLatin1Char('?') + pairs.join(QLatin1Char('&'));
}

QString BugzScoutReport::Submit() {
    // The checks run before any request. DefaultMessage is set once, and it is what the user sees
    // when the Success element is empty.
    if (!description || description->isEmpty())
        throw ArgumentError(QStringLiteral("Value cannot be empty.\nParameter name: Description"));
    if (Project.isEmpty())
        throw ArgumentError(QStringLiteral("Value cannot be empty.\nParameter name: Project"));
    if (Area.isEmpty())
        throw ArgumentError(QStringLiteral("Value cannot be empty.\nParameter name: Area"));
    if (!DefaultMessage)
        DefaultMessage = QStringLiteral("Thank you for submitting your report");
    // Strict parsing rejects malformed escapes. A URL without a scheme, such as an empty Url that
    // leaves only "?Description=...", is refused too.
    const QUrl url(RequestUrl(), QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty())
        throw ArgumentError(QStringLiteral("The crash report address is not valid: ") + Url);
    const QString result = ParseResult(singleGet(url, timeoutMs));
    return result.isEmpty() ? *DefaultMessage : result;
}

QString BugzScoutReport::ParseResult(const QString& result) {
    // The dot stops at a line feed, so an element's text must lie on one line.
    static const QRegularExpression success(QStringLiteral("<Success>(.*)</Success>"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression error(QStringLiteral("<Error>(.*)</Error>"),
                                          QRegularExpression::CaseInsensitiveOption);
    // Success is looked for before Error, so an answer holding both counts as a success. An Error
    // element's text becomes the message of the raised error.
    if (const QRegularExpressionMatch m = success.match(result); m.hasMatch())
        return m.captured(1);
    if (const QRegularExpressionMatch m = error.match(result); m.hasMatch())
        throw LodrexError(m.captured(1));
    throw LodrexError(QStringLiteral("UnableToProcessResult"));
}

QString crashReportUrl() {
    // An empty environment variable counts as unset, so the build's default is used then.
    const QString fromEnvironment = qEnvironmentVariable("LODREX_CRASH_URL");
    return fromEnvironment.isEmpty() ? QStringLiteral(LODREX_CRASH_URL) : fromEnvironment;
}

} // namespace Lodrex
