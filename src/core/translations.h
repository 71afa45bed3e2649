#pragma once

#include <QLocale>

class QCoreApplication;

namespace Lodrex {

// Installs Qt's own translation (the buttons of message boxes, the file and folder choosers) and
// Lodrex's for the locale on the application; the default locale follows LANGUAGE and LANG as in
// every Qt program. The English plural forms are always installed beneath, so that a count reads
// "1 Image" in English and in every language without a translation of its own. Returns the
// languages found, Lodrex's first ("en", "de"), for whoever wants to log or test them.
QStringList installTranslators(QCoreApplication& app, const QLocale& locale = QLocale());

// Takes back what installTranslators installed, so that a test can switch languages.
void removeTranslators(QCoreApplication& app);

} // namespace Lodrex
