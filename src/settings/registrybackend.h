#pragma once

#include "settings/settingsbackend.h"

// A key of the Windows registry through QSettings' native format: text values are REG_SZ, 32-bit
// numbers REG_DWORD. The registry stores each value on its own, so a save needs no merging: it
// writes only the changed values.
namespace Lodrex::Registry {

// keyPath as QSettings takes it, for example "HKEY_CURRENT_USER\\Software\\Tamsey\\Lodrex".
std::unique_ptr<SettingsBackend> makeBackend(const QString& keyPath);

// One integer value of a key; absent when the key or the value is missing or not a number.
std::optional<qint32> readInteger(const QString& keyPath, const QString& name);

} // namespace Lodrex::Registry
