#pragma once

#include <QCoreApplication>
#include <QRegularExpression>
#include <QString>
#include <optional>

namespace Lodrex {

// The digit count of a bulk rename: the minimum width of numbers in brackets.
struct DigitsCheck {
    std::optional<int> value; // none when refused
    QString message;          // what to show, titled digitsErrorTitle(), when refused
};
// A whole number of at least 1 (blanks around it allowed). Counts beyond what a file name can hold
// are refused too: padding to them could only fail, and a huge count would exhaust memory.
DigitsCheck ValidateDigits(const QString& text);
inline QString digitsErrorTitle() {
    return QCoreApplication::translate("Lodrex::BulkRename", "Invalid input");
}
// The number of decimal digits of a count of pictures: the digit count a dialog starts with.
int DigitsForCount(qsizetype count);

// The number in the last pair of round brackets of a file name that has text before them: group 1
// up to and including the "(", group 2 the digits, group 3 the rest from the ")" on.
const QRegularExpression& bracketname();
// The file name with that number written anew with at least `digits` digits ("Beach (7).jpg" ->
// "Beach (07).jpg", "(0012)" -> "(012)"), or none when the name has no such number or the number
// does not fit a 32-bit value; a bracket run takes either as done with the name unchanged.
std::optional<QString> paddedBracketName(const QString& fileName, int digits);

} // namespace Lodrex
