#pragma once

#include "rename/namecomponent.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <vector>

namespace Lodrex {

class LodrexFileset;

// Makes the new base names of one pattern run: joins the components' texts for each picture, in the
// order of the run, and tells equal names apart. The first picture keeps a name plain; later ones
// get " (2)", " (3)" ... with the count padded to the run's digit count. Names compare exactly,
// letter case included.
class NameGenerator {
public:
    NameGenerator(std::vector<NameComponent> Patterns, int digits);

    // A number field that would leave the 32-bit range raises ApplicationException.
    QString GenerateName(LodrexFileset& file);
    QString GenerateName(const QString& fileName, const QDateTime& dateTaken);

    // Whether the last name made got a number in brackets because the run had made it before.
    bool lastWasNumbered() const { return lastNumbered; }
    // Whether any component shows the date taken: only then need a picture's EXIF data be read.
    bool needsDates() const;

    // Stores the auto-number's state, if the pattern has one; see NameComponent::SaveAutoNum.
    void SaveAutoNum();

private:
    QString numbered(const QString& joined);

    std::vector<NameComponent> Patterns;
    QHash<QString, qint32> Namelist;
    int digits;
    bool lastNumbered = false;
};

} // namespace Lodrex
