#include "translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <functional>

namespace Lodrex {

namespace {

// The translations are built into the program (see translations/CMakeLists.txt).
const QString OwnFolder = QStringLiteral(":/i18n");
const char TranslatorName[] = "lodrexTranslator";

bool install(QCoreApplication& app, const std::function<bool(QTranslator&)>& load) {
    auto* translator = new QTranslator(&app);
    translator->setObjectName(QLatin1String(TranslatorName));
    if (load(*translator) && QCoreApplication::installTranslator(translator))
        return true;
    delete translator;
    return false;
}

} // namespace

QStringList installTranslators(QCoreApplication& app, const QLocale& locale) {
    QStringList found;
    const QString qtFolder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // Installed first, so searched last: the user's language wins where it has the text.
    if (install(app, [](QTranslator& t) { return t.load(QStringLiteral("lodrex_en"), OwnFolder); }))
        found << QStringLiteral("en");
    // English is the source language: its own file holds only the plural forms installed above.
    QString language;
    if (install(app, [&](QTranslator& t) {
            language = QString();
            if (!t.load(locale, QStringLiteral("lodrex"), QStringLiteral("_"), OwnFolder))
                return false;
            language = t.language();
            return !language.startsWith(QLatin1String("en"));
        }))
        found << language;
    install(app, [&](QTranslator& t) {
        return t.load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), qtFolder);
    });
    return found;
}

void removeTranslators(QCoreApplication& app) {
    const auto translators =
        app.findChildren<QTranslator*>(QLatin1String(TranslatorName), Qt::FindDirectChildrenOnly);
    for (QTranslator* translator : translators) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
}

} // namespace Lodrex
