// Custom date formats: a pattern, a moment and a language taken from the input.
#include "fuzzsupport.h"

#include "core/error.h"
#include "rename/customdateformat.h"

#include <QLocale>
#include <QTimeZone>
#include <cstring>

using namespace Lodrex;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first byte picks a language, the next eight the moment; the rest is the pattern.
    static const QLocale locales[] = {QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates),
                                      QLocale(QLocale::German), QLocale(QLocale::Japanese),
                                      QLocale(QLocale::Arabic, QLocale::Egypt)};
    if (size < 9)
        return 0;
    const QLocale& locale = locales[data[0] % std::size(locales)];
    qint64 ms = 0;
    std::memcpy(&ms, data + 1, sizeof ms);
    // Years 1 to 9999, the range a picture's date can have; the sign picks a time zone.
    const qint64 span = QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999), Qt::UTC).toMSecsSinceEpoch() -
                        QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
    const qint64 offset = static_cast<qint64>(static_cast<quint64>(ms) % static_cast<quint64>(span));
    const QDateTime moment =
        QDateTime(QDate(1, 1, 1), QTime(0, 0), ms < 0 ? Qt::UTC : Qt::LocalTime).addMSecs(offset);
    const QString pattern = QString::fromUtf8(Fuzz::bytes(data + 9, size - 9));

    const bool valid = Lodrex::CustomDateFormat::isValid(pattern);
    try {
        Lodrex::CustomDateFormat::format(pattern, moment, locale);
        if (!valid)
            Fuzz::fail("a pattern called invalid was formatted");
    } catch (const ArgumentError&) {
        if (valid)
            Fuzz::fail("a pattern called valid was refused");
    }
    return 0;
}
