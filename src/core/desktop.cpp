#include "desktop.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace Lodrex::Help {
namespace {

QString besideProgram(const QString& name) {
    const QStringList places{QCoreApplication::applicationDirPath(),
                             QCoreApplication::applicationDirPath() + QStringLiteral("/../share/lodrex")};
    for (const QString& place : places) {
        const QString path = QDir(place).absoluteFilePath(name);
        if (QFileInfo::exists(path))
            return QDir::cleanPath(path);
    }
    return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(name);
}

QString openWithDesktop(const QString& path) {
    if (!QFileInfo::exists(path))
        return QStringLiteral("Cannot open %1: the file does not exist.").arg(QDir::toNativeSeparators(path));
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        return QStringLiteral("Cannot open %1: no program is set up to open it.")
            .arg(QDir::toNativeSeparators(path));
    return {};
}

} // namespace

QString helpFolder() {
    return besideProgram(QStringLiteral("help"));
}

QString readmePath() {
    return besideProgram(QStringLiteral("readme.rtf"));
}

QString open(const QString& topic) {
    return openWithDesktop(helpFolder() + QLatin1Char('/') +
                           (topic.isEmpty() ? QStringLiteral("index.html") : topic));
}

QString openReadme() {
    return openWithDesktop(readmePath());
}

} // namespace Lodrex::Help
