/*
 * Picks the backend for every handle: a non-empty file override always gives a settings file,
 * otherwise Windows uses the current user's registry key and other platforms the default settings
 * file.
 */
#include "settingsbackend.h"

#include "settings/conffile.h"
#include "settings/registrybackend.h"

namespace Lodrex {

std::unique_ptr<SettingsBackend> openSettingsBackend(const QString& fileOverride) {
    if (!fileOverride.isEmpty())
        return SettingsFile::makeBackend(fileOverride);
#ifdef Q_OS_WIN
    return Registry::makeBackend(QStringLiteral("HKEY_CURRENT_USER\\Software\\Tamsey\\Lodrex"));
#else
    return SettingsFile::makeBackend(SettingsFile::defaultPath());
#endif
}

// Off Windows there is no machine-wide value to read, so the level is always absent.
std::optional<qint32> readMachineServicePack() {
#ifdef Q_OS_WIN
    return Registry::readInteger(
        QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Microsoft\\NET Framework Setup\\NDP\\v1.1.4322"),
        QStringLiteral("SP"));
#else
    return std::nullopt;
#endif
}

} // namespace Lodrex
