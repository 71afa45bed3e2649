#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>
#include <utility>

namespace Lodrex {

class LodrexError;

// An error as a crash report reads it: its kind, its stack trace as text (one frame per line,
// "at Qualified.Name(parameters)" and, with source information, " in /path/file.cpp:line 12"), its
// named attributes in the order its kind lists them, and its inner error.
struct ReportedError {
    struct Attribute {
        QString name;
        QVariant value; // a null value stands for none
    };

    QString kind;
    QString stackTrace;
    QList<Attribute> attributes;
    std::shared_ptr<const ReportedError> inner;

    // Reads a raised error: the stack captured where it was raised becomes the stack trace.
    static ReportedError from(const LodrexError& error);

    // A stack frame's qualified name and parameters as the stack trace writes them, from its
    // demangled symbol name.
    static QString frameName(QString name);

    // Kind, message and stack trace, as an InnerException attribute shows it.
    QString fullText() const;
};

// One crash report for the tracker's BugzScout entry point: composed from the error when it is
// created, given what the user adds, and sent in one GET request.
class BugzScoutReport {
public:
    BugzScoutReport(QString Url, QString FogBugzID, const LodrexError& ex, QString Project, QString Area);
    BugzScoutReport(QString Url, QString FogBugzID, const ReportedError& ex, QString Project, QString Area);

    QString Url;
    QString FogBugzID;
    QString Project;
    QString Area;
    std::optional<QString> Email;
    std::optional<QString> DefaultMessage;
    bool ForceNewBug = false;
    std::optional<QString> ExtraInformation;
    std::optional<QString> UserInformation;
    // How long the request may go without any data moving before it is given up.
    int timeoutMs = 30000;

    // Composes the description (once) and appends the error's long text to ExtraInformation.
    void setException(const ReportedError& ex);
    const std::optional<QString>& Description() const { return description; }
    // The report as the user may view it: the description line, then the long text.
    QString Report() const;
    // The report as a text to pass on when it cannot be sent: the description, the e-mail address
    // and what the user wrote when there are, then the long text; lines end in LF.
    QString passOnText() const;

    // Sends the report and returns the message for the user. Raises an error whose message the
    // dialog shows instead: missing fields, a transport failure, the server's Error element, or
    // an answer that cannot be read.
    QString Submit();

    // The query parameters in the order they are sent; Description and Extra are already encoded,
    // the others are sent as they are.
    QList<std::pair<QString, QString>> QueryParameters() const;
    // The URL the request goes to.
    QString RequestUrl() const;

    static QString GetExceptionDescription(const ReportedError& ex);
    static QString FrameworkVersion();
    static bool IsInteger(const QVariant& x);
    // The server's answer: the Success element's text; an Error element or anything else raises.
    static QString ParseResult(const QString& result);
    static QString Encode(const QString& text);
    // The program's version in four parts, or empty when it is not known.
    static QString ProgramVersion();

private:
    std::optional<QString> description;
};

// Where crash reports go: LODREX_CRASH_URL from the environment when set, else the build's default.
QString crashReportUrl();

} // namespace Lodrex
