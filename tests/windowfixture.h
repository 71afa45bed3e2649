#pragma once

#include "app/form1.h"
#include "app/mainmenus.h"
#include "app/pictureloader.h"
#include "sandbox.h"
#include "scriptedquestions.h"
#include "settings/settingsstore.h"
#include "settingssandbox.h"
#include "windowcontrols.h"

#include <QTest>
#include <memory>

// A main window over a private settings file, answering its questions from a script. start() runs
// what the program's start-up runs: restore the settings, show the window, load.
struct WindowFixture {
    SettingsSandbox settings;
    ScriptedQuestions questions;
    SandboxDir folder; // where startOn() makes its pictures
    std::unique_ptr<Lodrex::Form1> window;

    Lodrex::Form1* start(const QString& commandLine = {}) {
        window = std::make_unique<Lodrex::Form1>(questions, commandLine);
        window->RestoreSettings();
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            return nullptr;
        window->OnLoad();
        return window.get();
    }

    // The usual start: small pictures of these names in folder, and the window started on it; made
    // active when a test types or uses the clipboard.
    static constexpr bool Active = true;
    Lodrex::Form1* startOn(std::initializer_list<const char*> pictures, bool active = false) {
        for (const char* name : pictures)
            folder.makePicture(name);
        return active ? startActive(folder.path()) : start(folder.path());
    }

    // The same, with the window made active, for tests that type or use the clipboard.
    Lodrex::Form1* startActive(const QString& commandLine) {
        if (!start(commandLine))
            return nullptr;
        window->activateWindow();
        return QTest::qWaitForWindowActive(window.get()) ? window.get() : nullptr;
    }

    // Opens a folder through the Open Folder command, as the user would.
    void openFolder(const QString& path) {
        questions.expectPath(path);
        window->OpenDirectory();
    }

    static void store(const QString& name, const Lodrex::SettingValue& value) {
        Lodrex::SettingsStore s;
        if (const auto* text = std::get_if<QString>(&value))
            s.writeText(name, *text);
        else
            s.writeInt(name, std::get<qint32>(value));
        s.sync();
    }
};
