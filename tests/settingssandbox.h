#pragma once

#include "settings/settingsstore.h"

#include <QTemporaryDir>

// Points the settings store at a file in a temporary folder for as long as it lives, so that a test
// never reads or writes the user's own settings. Every test that opens a window holds one.
class SettingsSandbox {
public:
    SettingsSandbox() { Lodrex::SettingsStore::setFileOverride(filePath()); }
    ~SettingsSandbox() { Lodrex::SettingsStore::setFileOverride({}); }
    SettingsSandbox(const SettingsSandbox&) = delete;
    SettingsSandbox& operator=(const SettingsSandbox&) = delete;

    QString folder() const { return dir_.path(); }
    QString filePath() const { return dir_.filePath(QStringLiteral("Lodrex.conf")); }

private:
    QTemporaryDir dir_;
};
