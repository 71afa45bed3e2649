// Writes settings from a separate process: for each i below count, one handle writes
// <prefix>N<i> = i as a number and <prefix>T<i> = "<prefix><i>" as text and saves them at once.
// The store is the user's, so the caller sets XDG_CONFIG_HOME.
#include "settings/settingsstore.h"

#include <QCoreApplication>
#include <QTextStream>

using namespace Lodrex;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3)
        return 2;
    const QString prefix = args[1];
    const int count = args[2].toInt();
    try {
        for (int i = 0; i < count; ++i) {
            Lodrex::SettingsStore store;
            store.writeInt(prefix + QStringLiteral("N") + QString::number(i), i);
            store.writeText(prefix + QStringLiteral("T") + QString::number(i), prefix + QString::number(i));
            store.sync();
        }
    } catch (const LodrexError& e) {
        QTextStream(stderr) << e.userText() << Qt::endl;
        return 1;
    }
    return 0;
}
