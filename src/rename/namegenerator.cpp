/*
 * Implements NameGenerator: both GenerateName overloads append each component's NextComponent text
 * in pattern order, then pass the joined text to numbered, which counts it in Namelist and sets
 * the flag lastWasNumbered reports.
 */
#include "namegenerator.h"

#include "files/lodrexfileset.h"

namespace Lodrex {

NameGenerator::NameGenerator(std::vector<NameComponent> Patterns, int digits)
    : Patterns(std::move(Patterns))
    , digits(digits) {}

QString NameGenerator::GenerateName(LodrexFileset& file) {
    QString joined;
    for (NameComponent& c : Patterns)
        joined += c.NextComponent(file);
    return numbered(joined);
}

QString NameGenerator::GenerateName(const QString& fileName, const QDateTime& dateTaken) {
    QString joined;
    for (NameComponent& c : Patterns)
        joined += c.NextComponent(fileName, dateTaken);
    return numbered(joined);
}

QString NameGenerator::numbered(const QString& joined) {
    // Counts start at 1, so the third "IMG" gets count 3 and, with digits 2, becomes "IMG (03)";
    // rightJustified pads but never cuts a longer number.
    const qint32 count = ++Namelist[joined];
    lastNumbered = count > 1;
    if (!lastNumbered)
        return joined;
    return joined + QStringLiteral(" (") + QString::number(count).rightJustified(digits, u'0') +
           QLatin1Char(')');
}

bool NameGenerator::needsDates() const {
    for (const NameComponent& c : Patterns) {
        if (c.Type() == NameComponentType::date)
            return true;
    }
    return false;
}

void NameGenerator::SaveAutoNum() {
    for (NameComponent& c : Patterns)
        c.SaveAutoNum();
}

} // namespace Lodrex
