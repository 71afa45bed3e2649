// Linked into every test program: one run by hand, outside ctest, keeps its settings, thumbnails and
// Trash away from the user's own, as ctest's environment does, and reads English on any desktop.
#include "core/translations.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QtGlobal>

namespace {

struct TestEnvironment {
    TestEnvironment() {
        const QByteArray base = QDir::tempPath().toLocal8Bit() + "/lodrex-test-home/";
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"}) {
            if (!qEnvironmentVariableIsSet(name))
                qputenv(name, base + name);
        }
    }
};

const TestEnvironment environment;

// The program's English as main installs it, plural forms included, whatever the desktop's language.
void installEnglish() {
    Lodrex::installTranslators(*QCoreApplication::instance(), QLocale(QLocale::English));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installEnglish)
