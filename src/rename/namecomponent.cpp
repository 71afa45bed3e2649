/*
 * Turns one piece of a bulk-rename pattern into a field kind and then yields that piece's text for
 * each picture. The constructor tests a fixed list of regular expressions in order, checks the
 * numbers the match captured, and fills the members that the later branches read: digits,
 * nextnumber and interval for numbers and counters, stringstart and stringlength for names,
 * textcomponent for dates and literal text. A counter takes what the piece leaves out from the
 * settings store, and SaveAutoNum writes its state back after a run. numberText advances on every
 * call and marks the component exhausted rather than wrap round.
 */
#include "namecomponent.h"

#include "core/error.h"
#include "files/exif.h"
#include "files/lodrexfileset.h"
#include "rename/customdateformat.h"
#include "settings/settingsstore.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <limits>
#include <memory>
#include <optional>

namespace Lodrex {
namespace {

// The order must match the expressions array entry for entry; tryCount also stands for "nothing
// matched", which makes the piece literal text.
enum Try {
    numeric_start_increment,
    basic_numeric,
    auto_start_digits,
    basic_auto,
    name_start_length,
    name_start_nolength,
    basic_name,
    date_pattern,
    basic_date,
    unrecognised,
    tryCount
};

// Tried in this order, each searched anywhere in the piece; the first found decides the kind.
const std::array<QRegularExpression, tryCount>& expressions() {
    // Order matters: "<nn:5>" also contains no "<nn>", but "<name:3>" would match the catch-all
    // "<.*>" if that were tried earlier, so the catch-all comes last and refuses any other
    // bracketed piece.
    static const std::array<QRegularExpression, tryCount> e = {
        QRegularExpression(QStringLiteral(R"(<(n+):(-?\d*):*(-?\d*)>)")),
        QRegularExpression(QStringLiteral(R"(<(n+)>)")),
        QRegularExpression(QStringLiteral(R"(<auto:(-?\d*):*(-?\d*)>)")),
        QRegularExpression(QStringLiteral(R"(<auto>)")),
        QRegularExpression(QStringLiteral(R"(<name:(-?\d*):(-?\d*)>)")),
        QRegularExpression(QStringLiteral(R"(<name:(-?\d*)>)")),
        QRegularExpression(QStringLiteral(R"(<name>)")),
        QRegularExpression(QStringLiteral(R"(<date:(.*)>)")),
        QRegularExpression(QStringLiteral(R"(<date>)")),
        QRegularExpression(QStringLiteral(R"(<.*>)")),
    };
    return e;
}

// Held as 64-bit so that value + interval in numberText can be range-checked without overflowing.
constexpr qint64 int32Min = std::numeric_limits<qint32>::min();
constexpr qint64 int32Max = std::numeric_limits<qint32>::max();

// A number group of a field: empty is not given. A minus sign alone or a value that a 32-bit number
// cannot hold refuses the piece, so that no field runs with a number the user did not write.
std::optional<qint32> numberGroup(const QRegularExpressionMatch& m, int group, const QString& piece) {
    const QString text = m.captured(group);
    if (text.isEmpty())
        return std::nullopt;
    if (text == u"-")
        throw ArgumentError(
            QCoreApplication::translate("Lodrex::NamePattern", "A minus sign must be followed by digits: %1")
                .arg(piece));
    bool ok = false;
    // toInt fails for anything outside the 32-bit range, e.g. "<n:3000000000>", which is then
    // refused instead of clamped.
    const qint32 value = text.toInt(&ok);
    if (!ok)
        throw ArgumentError(
            QCoreApplication::translate("Lodrex::NamePattern", "Number must be between %1 and %2: %3")
                .arg(QString::number(int32Min), QString::number(int32Max), piece));
    return value;
}

// Both texts send the user to the field form that stops the store from being read for that value.
QString retrievingNextError() {
    return QCoreApplication::translate(
        "Lodrex::NamePattern",
        "Error retrieving next number for <auto> field. Try resetting it with <auto:x>");
}
QString retrievingDigitsError() {
    return QCoreApplication::translate(
        "Lodrex::NamePattern",
        "Error retrieving number of digits for <auto> field. Try resetting it with <auto::y>");
}

} // namespace

NameComponent::NameComponent(const QString& inputpattern)
    : piece(inputpattern) {
    const auto& e = expressions();
    // Starting at tryCount means a piece with no angle-bracket field falls to the default case.
    int found = tryCount;
    QRegularExpressionMatch m;
    for (int i = 0; i < tryCount; ++i) {
        // The start and step groups allow "<nn:5:2>" (start 5, step 2) and also "<nn:5-2>" (start
        // 5, step -2), because the colons between them may be absent.
        m = e[i].match(piece);
        if (m.hasMatch()) {
            found = i;
            break;
        }
    }

    switch (found) {
    case numeric_start_increment:
    case basic_numeric: {
        type = NameComponentType::number;
        std::optional<qint32> start, step;
        if (found == numeric_start_increment) {
            start = numberGroup(m, 2, piece);
            step = numberGroup(m, 3, piece);
        }
        // More digits than a file name can hold would only fail later, picture by picture.
        if (m.capturedLength(1) > maxDigits)
            throw ArgumentError(
                QCoreApplication::translate("Lodrex::NamePattern",
                                            "A number field cannot have more than %1 digits: %2")
                    .arg(QString::number(maxDigits), piece));
        // The count of n letters is the padding width: "<nnn>" pads to 3 digits.
        digits = qint32(m.capturedLength(1));
        // Without a start or step, "<nnn>" yields 001, 002, 003 and so on.
        nextnumber = start.value_or(1);
        interval = step.value_or(1);
        break;
    }
    case auto_start_digits:
    case basic_auto: {
        type = NameComponentType::counter;
        interval = 1;
        std::optional<qint32> start, count;
        if (found == auto_start_digits) {
            start = numberGroup(m, 1, piece);
            count = numberGroup(m, 2, piece);
        }
        // "<auto:5:3>" gives both values and so never opens the store.
        std::unique_ptr<SettingsStore> rk; // opened only for what the piece leaves out
        auto store = [&rk]() -> SettingsStore& {
            if (!rk)
                rk = std::make_unique<SettingsStore>();
            return *rk;
        };
        if (start) {
            nextnumber = *start;
        } else {
            try {
                // A value that SaveAutoNum stored as text, after the counter ran out of range,
                // raises SettingTypeError here. The user must then give a new start.
                nextnumber = store().value(Settings::AutoNumberNext);
            } catch (const SettingTypeError&) {
                throw ArgumentError(retrievingNextError());
            }
        }
        if (count) {
            // Only an explicit count is held to 12. A stored count is only held to maxDigits.
            if (*count > 12)
                throw ArgumentError(QCoreApplication::translate(
                    "Lodrex::NamePattern", "Auto number cannot have more than 12 digits"));
            // A negative count ("<auto::-3>", "<auto:5-3>") pads with no zeros, as 0 does: numbers are
            // written as they are, and 0 is the count in force that the run stores.
            digits = std::max(*count, 0);
        } else {
            qint32 stored = 0;
            try {
                stored = store().value(Settings::AutoNumberDigits);
            } catch (const SettingTypeError&) {
                throw ArgumentError(retrievingDigitsError());
            }
            // Only a hand-edited store holds these; <auto::y> writes a usable count again.
            if (stored < 0 || stored > maxDigits)
                throw ArgumentError(retrievingDigitsError());
            digits = stored;
        }
        break;
    }
    case name_start_length: {
        type = NameComponentType::name;
        const auto start = numberGroup(m, 1, piece);
        const auto length = numberGroup(m, 2, piece);
        // The name field's start is 1-based, so zero is refused as well as negatives.
        if ((start && *start <= 0) || (length && *length <= 0))
            throw ArgumentError(
                QCoreApplication::translate("Lodrex::NamePattern", "Number must be greater than 0: ") +
                piece);
        // -1 marks a value as not given; nameText chooses its branch on these two values.
        stringstart = start.value_or(-1);
        stringlength = length.value_or(-1);
        break;
    }
    case name_start_nolength: {
        type = NameComponentType::name;
        const auto start = numberGroup(m, 1, piece);
        if (start && *start <= 0)
            throw ArgumentError(QCoreApplication::translate("Lodrex::NamePattern",
                                                            "Start and length must be greater than 0: ") +
                                piece);
        stringstart = start.value_or(-1);
        break;
    }
    case basic_name:
        type = NameComponentType::name;
        break;
    case date_pattern:
        type = NameComponentType::date;
        textcomponent = m.captured(1);
        // "<date:>" captures an empty format and gets the default one.
        if (textcomponent.isEmpty()) {
            textcomponent = defaultDateFormat();
        } else if (textcomponent.size() == 1) {
            throw ArgumentError(
                QCoreApplication::translate("Lodrex::NamePattern",
                                            "Date format pattern must be at least 2 characters: ") +
                piece);
        } else {
            try {
                // The trial format with the current time only checks the pattern; its result is
                // discarded.
                CustomDateFormat::format(textcomponent, QDateTime::currentDateTime());
            } catch (const ArgumentError&) {
                throw ArgumentError(
                    QCoreApplication::translate("Lodrex::NamePattern", "Invalid date format pattern: ") +
                    piece);
            }
        }
        break;
    case basic_date:
        type = NameComponentType::date;
        textcomponent = defaultDateFormat();
        break;
    case unrecognised:
        throw ArgumentError(QCoreApplication::translate("Lodrex::NamePattern", "Unrecognised pattern: ") +
                            piece);
    // Reached only when found is still tryCount, because no expression matched.
    default:
        type = NameComponentType::text;
        textcomponent = piece;
        break;
    }
}

// Name and date read the picture. Every other kind needs no picture and goes to the plain
// overload.
QString NameComponent::NextComponent(LodrexFileset& file) {
    switch (type) {
    case NameComponentType::name:
        return nameText(file.Name());
    case NameComponentType::date:
        return dateText(file.EXIFDateTime());
    default:
        return NextComponent();
    }
}

QString NameComponent::NextComponent(const QString& fileName, const QDateTime& dateTaken) {
    switch (type) {
    case NameComponentType::name:
        return nameText(fileName);
    case NameComponentType::date:
        return dateText(dateTaken);
    default:
        return NextComponent();
    }
}

// A name or date component reaching this overload has no picture to work from and returns a null
// string.
QString NameComponent::NextComponent() {
    switch (type) {
    case NameComponentType::number:
    case NameComponentType::counter:
        return numberText();
    case NameComponentType::text:
        return textcomponent;
    default:
        return QString();
    }
}

QString NameComponent::numberText() {
    // The message follows the direction of travel: a positive interval ran past the top of the
    // range, a zero or negative one past the bottom.
    if (exhausted)
        throw ApplicationException(
            (interval > 0
                 ? QCoreApplication::translate("Lodrex::NamePattern", "Cannot number past %1 with %2")
                       .arg(QString::number(int32Max), piece)
                 : QCoreApplication::translate("Lodrex::NamePattern", "Cannot number below %1 with %2")
                       .arg(QString::number(int32Min), piece)));
    const qint64 value = nextnumber;
    // Padding is applied to the magnitude and the sign goes in front, so -7 with 3 digits gives
    // "-007". The value is 64-bit so qAbs of the 32-bit minimum does not overflow.
    QString text = QString::number(qAbs(value)).rightJustified(digits, u'0');
    if (value < 0)
        text.prepend(u'-');
    // The number after the end of the range is not handed out: the next call refuses instead of
    // wrapping round to numbers already given.
    const qint64 next = value + interval;
    // Example: nextnumber at the 32-bit maximum with interval 1 hands out the maximum, sets
    // exhausted and leaves nextnumber as it was; the next call throws.
    if (next < int32Min || next > int32Max)
        exhausted = true;
    else
        nextnumber = qint32(next);
    return text;
}

QString NameComponent::nameText(const QString& fileName) const {
    // Only the last dot is cut off: "a.b.jpg" keeps "a.b".
    const qsizetype dot = fileName.lastIndexOf(u'.');
    const QString base = dot < 0 ? fileName : fileName.left(dot);
    const qsizetype length = base.size();
    if (stringstart < 0 && stringlength < 0)
        return base;
    // Only a start given, as in "<name:3>", takes the first 3 characters of the base name.
    if (stringlength < 0)
        return base.left(stringstart);
    // Only a length given, as in "<name::4>", takes the last 4 characters.
    if (stringstart < 0)
        return base.right(stringlength);
    // A start past the end yields an empty text instead of an error.
    if (stringstart > length)
        return QStringLiteral("");
    // Start is 1-based: for "IMG_1234", "<name:5:4>" gives mid(4, 4) = "1234".
    return base.mid(stringstart - 1, stringlength);
}

QString NameComponent::dateText(const QDateTime& dateTaken) const {
    // A picture without a date taken contributes nothing to the name.
    if (isEmptyDate(dateTaken))
        return QStringLiteral("");
    return CustomDateFormat::format(textcomponent, dateTaken);
}

void NameComponent::SaveAutoNum() {
    if (type != NameComponentType::counter)
        return;
    SettingsStore rk;
    // nextnumber holds the last number handed out when exhausted, so adding interval here gives
    // the first number not handed out. Widening to 64-bit keeps that sum from overflowing.
    if (exhausted) {
        // The next number does not fit a 32-bit value. Stored as text it makes the next "<auto>"
        // ask for a new start instead of handing out numbers again.
        rk.writeText(QLatin1String(Settings::AutoNumberNext.name),
                     QString::number(qint64(nextnumber) + interval));
    } else {
        rk.write(Settings::AutoNumberNext, nextnumber);
    }
    // The digit count is written back even when it came from the piece, so a later "<auto>" pads
    // the same way.
    rk.write(Settings::AutoNumberDigits, digits);
    rk.sync();
}

} // namespace Lodrex
