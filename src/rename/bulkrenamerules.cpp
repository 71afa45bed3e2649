/*
 * Checks the digit count typed for a bulk rename, gives a starting count from a number of
 * pictures, and rewrites the bracketed number of a file name zero-padded: paddedBracketName
 * matches bracketname(), strips the number's leading zeros and pads it again.
 */
#include "bulkrenamerules.h"

#include "rename/namecomponent.h"

#include <QCoreApplication>
#include <limits>

namespace Lodrex {

DigitsCheck ValidateDigits(const QString& text) {
    // Leading zeros fall outside group 2: "+007" gives sign "+" and number "7", while "000" leaves
    // "0" for group 2 and is refused below.
    static const QRegularExpression whole(QStringLiteral(R"(^\s*([+-]?)0*(\d+)\s*$)"));
    const QRegularExpressionMatch m = whole.match(text);
    if (!m.hasMatch() || m.captured(1) == u"-" || m.captured(2) == u"0")
        return {std::nullopt, QCoreApplication::translate(
                                  "Lodrex::BulkRename", "Number of digits must be a number greater than 0")};
    const QString number = m.captured(2);
    // More than four digits is refused before toInt reads the text, so no value beyond int range
    // is ever parsed.
    if (number.size() > 4 || number.toInt() > NameComponent::maxDigits)
        return {std::nullopt,
                QCoreApplication::translate("Lodrex::BulkRename", "Number of digits cannot be more than ") +
                    QString::number(NameComponent::maxDigits)};
    return {number.toInt(), QString()};
}

int DigitsForCount(qsizetype count) {
    return int(QString::number(qMax<qsizetype>(count, 0)).size());
}

const QRegularExpression& bracketname() {
    static const QRegularExpression e(QStringLiteral(R"((.+\()(\d+)(\).*))"));
    return e;
}

std::optional<QString> paddedBracketName(const QString& fileName, int digits) {
    const QRegularExpressionMatch m = bracketname().match(fileName);
    if (!m.hasMatch())
        return std::nullopt;
    QString number = m.captured(2);
    // Keeps one digit: "0012" becomes "12", "000" becomes "0"; rightJustified then pads without
    // cutting, so "123" at two digits stays "123".
    while (number.size() > 1 && number.startsWith(u'0'))
        number.remove(0, 1);
    // Beyond 32 bits the name cannot be written anew from its value; it keeps its number.
    if (number.size() > 10 || number.toLongLong() > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return m.captured(1) + number.rightJustified(digits, u'0') + m.captured(3);
}

} // namespace Lodrex
