#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace Lodrex {

// Custom date and time format strings of the common letter-code kind, as users of other picture tools
// write them ("yyyy-MM-dd HH.mm.ss"):
//   d dd ddd dddd      day, two-digit day, abbreviated and full day name
//   M MM MMM MMMM      month, two-digit month, abbreviated and full month name
//   y yy yyy..yyyyy    year within the century, two-digit, full year padded to the count
//   h hh H HH          hour 1-12 and 0-23, one or two digits
//   m mm s ss          minutes, seconds
//   t tt               first letter of the AM/PM designator, the designator
//   f..fffffff         fractions of a second; F..FFFFFFF the same without trailing zeros
//   z zz zzz K         offset from UTC as +h, +hh, +hh:mm; K gives Z for UTC
//   g gg               the era
//   : /                the locale's time and date separators
//   'x' "x" \x         literal text; %c formats the single code c
// Every other character is copied. Names, designators and separators come from the locale; digits
// are always ASCII so that the result can stand in a file name.
class CustomDateFormat {
public:
    // Raises ArgumentError "Invalid date format pattern: " followed by the pattern for a pattern it
    // refuses: one character alone (that would be a standard format, which this class does not do),
    // an unterminated quote, a trailing '\', a '%' without a code, or a run of a code letter longer
    // than its longest form (eight f's, three h's ...).
    static QString format(const QString& pattern, const QDateTime& dateTime,
                          const QLocale& locale = QLocale());
    static bool isValid(const QString& pattern);
};

} // namespace Lodrex
