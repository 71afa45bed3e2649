/*
 * Formats a date and time by a letter-code pattern. parse uses tokenize to cut the pattern into
 * tokens, each a run of one code letter or a piece of merged literal text. tokenize throws the
 * local Refused for a pattern it cannot take, and format turns that into ArgumentError. format
 * then writes each token from the date, time, UTC offset and locale. isValid only parses.
 */
#include "customdateformat.h"

#include "core/error.h"

#include <QCoreApplication>
#include <QList>

namespace Lodrex {
namespace {

struct Refused {};

// A piece of a parsed pattern: a code letter with its run length, or literal text (code is null).
struct Token {
    QChar code;
    int count = 0;
    QString literal;
};

// The longest run each code letter allows; 0 for a character that is no code.
int longestRun(QChar c) {
    switch (c.unicode()) {
    case 'd':
    case 'M':
        return 4;
    case 'y':
        return 5;
    case 'h':
    case 'H':
    case 'm':
    case 's':
    case 't':
    case 'g':
        return 2;
    case 'f':
    case 'F':
        return 7;
    case 'z':
        return 3;
    case 'K':
    case ':':
    case '/':
        return 1;
    default:
        return 0;
    }
}

// Literal text joins a preceding literal token, so "'a'\b" makes the one token "ab".
void appendLiteral(QList<Token>& tokens, const QString& text) {
    if (!tokens.isEmpty() && tokens.last().code.isNull())
        tokens.last().literal += text;
    else
        tokens.append(Token{QChar(), 0, text});
}

void tokenize(const QString& p, QList<Token>& tokens) {
    const qsizetype n = p.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = p[i];
        if (const int longest = longestRun(c); longest > 0) {
            qsizetype run = 1;
            // Counts the run of one letter: "yyyy" is one token y×4, "hhh" exceeds 2 and is
            // refused; "::" is cut to runs of one, so each ':' becomes its own token.
            while (i + run < n && p[i + run] == c)
                ++run;
            // ':' and '/' repeat as separate separators; letters have a longest form.
            if (c == u':' || c == u'/')
                run = 1;
            else if (run > longest)
                throw Refused();
            tokens.append(Token{c, int(run), {}});
            i += run;
        } else if (c == u'\'' || c == u'"') {
            QString text;
            qsizetype j = i + 1;
            for (;; ++j) {
                if (j >= n)
                    throw Refused(); // unterminated
                if (p[j] == c)
                    break;
                // A backslash takes the next character as text, the closing quote too: "'it\'s'"
                // gives "it's"; a backslash at the very end is refused.
                if (p[j] == u'\\') {
                    if (++j >= n)
                        throw Refused();
                }
                text += p[j];
            }
            appendLiteral(tokens, text);
            i = j + 1;
        } else if (c == u'\\') {
            if (i + 1 >= n)
                throw Refused();
            appendLiteral(tokens, p.mid(i + 1, 1));
            i += 2;
        } else if (c == u'%') {
            // The next character is tokenized alone, so "%d" is the day and a non-code such as
            // "%x" is the literal x; "%%" and a trailing '%' are refused.
            if (i + 1 >= n || p[i + 1] == u'%')
                throw Refused();
            tokenize(p.mid(i + 1, 1), tokens);
            i += 2;
        } else {
            appendLiteral(tokens, QString(c));
            ++i;
        }
    }
}

QList<Token> parse(const QString& pattern) {
    // One character alone would be a standard format of this family; a single code needs '%'.
    if (pattern.size() == 1)
        throw Refused();
    QList<Token> tokens;
    tokenize(pattern, tokens);
    return tokens;
}

// Pads with zeros but never cuts: digits(7, 2) is "07", digits(123, 2) stays "123".
QString digits(qint64 value, int width) {
    return QString::number(value).rightJustified(width, u'0');
}

// The separator that follows the first field of one of the locale's short formats ("M/d/yy" -> "/",
// "dd.MM.yy" -> ".", "HH:mm" -> ":").
QString separatorOf(const QString& format, const QString& fallback) {
    // Skips anything before the first letter run, then the run; the non-letters after it are the
    // separator, as "dd.MM.yy" gives "."; none, a quote among them, or no letter after them gives
    // the fallback.
    qsizetype i = 0;
    while (i < format.size() && !format[i].isLetter())
        ++i;
    while (i < format.size() && format[i].isLetter())
        ++i;
    QString sep;
    while (i < format.size() && !format[i].isLetter())
        sep += format[i++];
    if (sep.isEmpty() || sep.contains(u'\'') || i >= format.size())
        return fallback;
    return sep;
}

// 19800 seconds makes hours 5 and minutes 30: count 1 gives "+5", count 2 "+05", count 3 or more
// "+05:30"; counts 1 and 2 drop the minutes.
QString offsetText(int seconds, int count) {
    const QChar sign = seconds < 0 ? u'-' : u'+';
    const int a = qAbs(seconds);
    const int hours = a / 3600;
    const int minutes = a % 3600 / 60;
    if (count == 1)
        return sign + QString::number(hours);
    if (count == 2)
        return sign + digits(hours, 2);
    return sign + digits(hours, 2) + u':' + digits(minutes, 2);
}

} // namespace

QString CustomDateFormat::format(const QString& pattern, const QDateTime& dateTime, const QLocale& locale) {
    QList<Token> tokens;
    try {
        tokens = parse(pattern);
    } catch (const Refused&) {
        throw ArgumentError(
            QCoreApplication::translate("Lodrex::NamePattern", "Invalid date format pattern: ") + pattern);
    }

    // Month names take their grammatical form from a day number in the same pattern ("6. März",
    // Russian "6 марта" but "март" alone).
    bool withDay = false;
    // Only a numeric day counts; a day name (ddd, dddd) leaves month names in their standalone
    // form.
    for (const Token& t : tokens)
        withDay = withDay || (t.code == u'd' && t.count <= 2);

    const QDate date = dateTime.date();
    const QTime time = dateTime.time();
    QString out;
    for (const Token& t : std::as_const(tokens)) {
        if (t.code.isNull()) {
            out += t.literal;
            continue;
        }
        const int n = t.count;
        switch (t.code.unicode()) {
        case 'd':
            if (n <= 2)
                out += digits(date.day(), n);
            else
                out += locale.dayName(date.dayOfWeek(), n == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
            break;
        case 'M':
            if (n <= 2) {
                out += digits(date.month(), n);
            } else {
                const auto kind = n == 3 ? QLocale::ShortFormat : QLocale::LongFormat;
                out += withDay ? locale.monthName(date.month(), kind)
                               : locale.standaloneMonthName(date.month(), kind);
            }
            break;
        case 'y': {
            // The sign of the year is dropped; 2005 gives "5" for y, "05" for yy and "02005" for
            // yyyyy.
            const int year = qAbs(date.year());
            out += n <= 2 ? digits(year % 100, n) : digits(year, n);
            break;
        }
        case 'h': {
            // Hour 0 shows as 12, hour 13 as 1.
            const int h12 = time.hour() % 12;
            out += digits(h12 == 0 ? 12 : h12, n);
            break;
        }
        case 'H':
            out += digits(time.hour(), n);
            break;
        case 'm':
            out += digits(time.minute(), n);
            break;
        case 's':
            out += digits(time.second(), n);
            break;
        case 't': {
            const QString designator = time.hour() < 12 ? locale.amText() : locale.pmText();
            out += n == 1 ? designator.left(1) : designator;
            break;
        }
        case 'f':
        case 'F': {
            // Milliseconds scaled to seven digits, then cut down to n: 345 ms is 3450000, giving
            // "345" for fff and "3" for f; digits past the third are always zero.
            qint64 fraction = qint64(time.msec()) * 10000; // seven digits
            for (int k = n; k < 7; ++k)
                fraction /= 10;
            QString text = digits(fraction, n);
            // Trailing zeros go: 340 ms with FFF writes "34".
            if (t.code == u'F') {
                while (text.endsWith(u'0'))
                    text.chop(1);
                // "ss.FFF" of a whole second reads "05", not "05."
                if (text.isEmpty() && out.endsWith(u'.'))
                    out.chop(1);
            }
            out += text;
            break;
        }
        case 'z':
            out += offsetText(dateTime.offsetFromUtc(), n);
            break;
        case 'K':
            // Z only for a time spec of UTC; any other gives the offset as +hh:mm, a zero offset
            // included.
            out += dateTime.timeSpec() == Qt::UTC ? QStringLiteral("Z")
                                                  : offsetText(dateTime.offsetFromUtc(), 3);
            break;
        case 'g':
            // Any year above 0 is A.D., the rest B.C., for g and gg alike.
            out += date.year() > 0 ? QStringLiteral("A.D.") : QStringLiteral("B.C.");
            break;
        case ':':
            // The separator after the first field of the locale's short time format, or ':' when
            // none can be found there.
            out += separatorOf(locale.timeFormat(QLocale::ShortFormat), QStringLiteral(":"));
            break;
        case '/':
            out += separatorOf(locale.dateFormat(QLocale::ShortFormat), QStringLiteral("/"));
            break;
        }
    }
    return out;
}

// Parses only: no date is formatted and nothing is thrown.
bool CustomDateFormat::isValid(const QString& pattern) {
    try {
        parse(pattern);
        return true;
    } catch (const Refused&) {
        return false;
    }
}

} // namespace Lodrex
