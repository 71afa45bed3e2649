#pragma once

#include <QDateTime>
#include <QString>

namespace Lodrex {

class LodrexFileset;

enum class NameComponentType { number = 0, name = 1, text = 2, counter = 3, date = 4 };

// One piece of a bulk-rename pattern: a field in angle brackets or literal text. It recognises its
// kind from the piece when made and then yields its share of each picture's new base name, in the
// order of the run. A counter (<auto>) continues the number sequence kept in the settings store.
//
// Made on the window thread, then used by one worker thread at a time.
class NameComponent {
public:
    // Raises ArgumentError with the message the user is to see when the piece is refused. A counter
    // reads the settings store for what the piece leaves out; a store that cannot be read raises
    // ApplicationException.
    explicit NameComponent(const QString& inputpattern);

    // This component's text for a picture; numbers advance. A number that would leave the 32-bit
    // range raises ApplicationException instead of a wrong name, before anything advances.
    QString NextComponent(LodrexFileset& file);
    // The same from the picture's file name (with extension) and date taken (the empty date when
    // none), for callers that have no file set.
    QString NextComponent(const QString& fileName, const QDateTime& dateTaken);
    // For the kinds that need no picture; name and date yield a null text.
    QString NextComponent();

    bool IsAutoNumber() const { return type == NameComponentType::counter; }
    NameComponentType Type() const { return type; }

    // A counter writes the first number not yet handed out and its digit count to the settings
    // store; other kinds do nothing. A store that cannot be saved raises ApplicationException.
    void SaveAutoNum();

    // The most digits a number is padded to: no file name can hold more.
    static constexpr int maxDigits = 255;
    // The format of "<date>" and "<date:>".
    static QString defaultDateFormat() { return QStringLiteral("yyyy-MM-dd HH.mm.ss"); }

private:
    QString nameText(const QString& fileName) const;
    QString dateText(const QDateTime& dateTaken) const;
    QString numberText();

    NameComponentType type = NameComponentType::text;
    qint32 stringstart = -1;
    qint32 stringlength = -1;
    qint32 nextnumber = 0;
    qint32 interval = 0;
    qint32 digits = 0;
    QString textcomponent;
    QString piece;
    // nextnumber could not take the last step: the counter has handed out the end of the range.
    bool exhausted = false;
};

} // namespace Lodrex
