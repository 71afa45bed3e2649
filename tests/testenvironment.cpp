// Linked into every test program: one run by hand, outside ctest, keeps its settings, thumbnails and
// Trash away from the user's own, as ctest's environment does.
#include <QByteArray>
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

} // namespace
