#pragma once

#include "settings/settingsbackend.h"

#include <QByteArray>

// The settings file: UTF-8 text a person can read and edit, one value a line in the manner of a
// registry export, so that the two value types survive a round trip:
//
//   "Window"="Maximized"
//   "X"=dword:00000042
//
// Text is in double quotes with \\, \", \n, \r, \t and \xHH escapes; a 32-bit number is "dword:" and
// up to eight hexadecimal digits (its two's complement). Blank lines and lines starting with ';', '#'
// or '[' are ignored; a line without '=' is dropped; a value that is neither form is kept as it is.
namespace Lodrex::SettingsFile {

StoredValues parse(const QByteArray& content);
QByteArray serialize(const StoredValues& values);

// $XDG_CONFIG_HOME/Tamsey/Lodrex.conf (~/.config when the variable is unset).
QString defaultPath();

std::unique_ptr<SettingsBackend> makeBackend(const QString& path);

} // namespace Lodrex::SettingsFile
