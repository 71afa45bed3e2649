/*
 * Carries out what the program asks of the desktop: it opens files and links through
 * QDesktopServices, lowers a thread's CPU priority in the way each platform needs, and finds the
 * help pages and readme. Each opening function returns an empty text on success, otherwise a
 * translated message naming the target. The Help functions resolve a name through besideProgram
 * and pass the path to openFile, so a help file that is not found gets the same "does not exist"
 * message.
 */
#include "desktop.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <QUrl>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace Lodrex::Desktop {

QString openFile(const QString& path) {
    // The existence check comes first so that a missing file gets its own message, not the "no
    // program" one that a false from openUrl gives.
    if (!QFileInfo::exists(path))
        return QCoreApplication::translate("Lodrex::Desktop", "Cannot open %1: the file does not exist.")
            .arg(QDir::toNativeSeparators(path));
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        return QCoreApplication::translate("Lodrex::Desktop",
                                           "Cannot open %1: no program is set up to open it.")
            .arg(QDir::toNativeSeparators(path));
    return {};
}

QString openLink(const QUrl& link) {
    if (!QDesktopServices::openUrl(link))
        return QCoreApplication::translate("Lodrex::Desktop",
                                           "Cannot open %1: no program is set up to open it.")
            .arg(link.toDisplayString());
    return {};
}

void lowerCurrentThreadPriority() {
#ifdef Q_OS_LINUX
    // Linux schedules each thread with its own nice value; Qt's thread priorities do not reach it.
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 19);
#else
    QThread::currentThread()->setPriority(QThread::LowestPriority);
#endif
}

} // namespace Lodrex::Desktop

namespace Lodrex::Help {
namespace {

QString besideProgram(const QString& name) {
    // For a program in /usr/bin, the second place is /usr/bin/../share/lodrex, which cleanPath
    // turns into /usr/share/lodrex.
    const QStringList places{QCoreApplication::applicationDirPath(),
                             QCoreApplication::applicationDirPath() + QStringLiteral("/../share/lodrex")};
    for (const QString& place : places) {
        const QString path = QDir(place).absoluteFilePath(name);
        if (QFileInfo::exists(path))
            return QDir::cleanPath(path);
    }
    // When neither place holds the name, the path in the program's folder is still returned, so
    // the caller's openFile reports it as missing.
    return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(name);
}

} // namespace

QString helpFolder() {
    return besideProgram(QStringLiteral("help"));
}

QString readmePath() {
    return besideProgram(QStringLiteral("readme.rtf"));
}

QString open(const QString& topic) {
    // An empty topic opens index.html; any other topic is appended after a slash as given.
    return Desktop::openFile(helpFolder() + QLatin1Char('/') +
                             (topic.isEmpty() ? QStringLiteral("index.html") : topic));
}

QString openReadme() {
    return Desktop::openFile(readmePath());
}

} // namespace Lodrex::Help
