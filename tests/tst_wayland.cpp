// The main window under a Wayland compositor (a headless weston of the test's own): it starts,
// browses and saves its settings. Wayland lets no program place its windows, so the restore keeps the
// stored size and leaves the stored position for the next session that can use it.
#include "files/lodrexfileset.h"
#include "sandbox.h"
#include "view/picturepanel.h"
#include "windowfixture.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QtTest>

using Lodrex::Form1;

namespace {

// A headless weston on a socket of its own, started before the application connects to it.
class Weston {
public:
    Weston() {
        if (QStandardPaths::findExecutable(QStringLiteral("weston")).isEmpty()) {
            skipReason = "weston is not installed";
            return;
        }
        const QString plugin = QLibraryInfo::path(QLibraryInfo::PluginsPath) +
                               QStringLiteral("/platforms/libqwayland-generic.so");
        if (!QFileInfo::exists(plugin)) {
            skipReason = "the Qt Wayland plugin (qt6-wayland) is not installed";
            return;
        }
        // weston wants a runtime folder that only its user can enter.
        QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QStringLiteral("weston"),
                      {QStringLiteral("--backend=headless-backend.so"), QStringLiteral("--socket=") + socket,
                       QStringLiteral("--idle-time=0")});
        const QString socketPath = runtime.filePath(socket);
        const QDeadlineTimer deadline(20000);
        while (!QFileInfo::exists(socketPath) && process.state() != QProcess::NotRunning &&
               !deadline.hasExpired())
            process.waitForReadyRead(50);
        if (!QFileInfo::exists(socketPath)) {
            skipReason = "weston did not start: " + process.readAll().right(400);
            return;
        }
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        qputenv("WAYLAND_DISPLAY", socket.toUtf8());
        qputenv("QT_QPA_PLATFORM", "wayland");
    }
    ~Weston() {
        if (process.state() != QProcess::NotRunning) {
            process.terminate();
            if (!process.waitForFinished(10000))
                process.kill();
            process.waitForFinished();
        }
    }

    QByteArray skipReason;

private:
    QTemporaryDir runtime;
    const QString socket = QStringLiteral("wayland-lodrex-test");
    QProcess process;
};

} // namespace

class TestWayland : public QObject {
    Q_OBJECT
public:
    explicit TestWayland(QByteArray skipReason)
        : skipReason(std::move(skipReason)) {}

private Q_SLOTS:
    void init() {
        if (!skipReason.isEmpty())
            QSKIP(skipReason.constData());
        QCOMPARE(QGuiApplication::platformName(), QString("wayland"));
    }
    void startBrowseAndSave();

private:
    QByteArray skipReason;
};

void TestWayland::startBrowseAndSave() {
    SandboxDir box;
    for (const char* name : {"a.jpg", "b.png", "c.tif"})
        box.makePicture(name);
    WindowFixture f;
    f.store("Window", QString("Normal"));
    f.store("X", 130);
    f.store("Y", 90);
    f.store("W", 700);
    f.store("H", 450);
    Form1* w = f.start(box.path());
    QVERIFY(w);
    QTRY_COMPARE(w->size(), QSize(700, 450));
    QCOMPARE(f.questions.asked.size(), 0);

    QCOMPARE(ui(w).lbxPictures->count(), 3);
    QCOMPARE(w->browsing().currentFile()->Name(), QString("a.jpg"));
    QTest::keyClick(ui(w).lbxPictures->currentView(), Qt::Key_Down, Qt::AltModifier);
    QCOMPARE(w->browsing().currentFile()->Name(), QString("b.png"));
    QTRY_VERIFY(ui(w).pnlPic->HaveImage());

    w->resize(760, 480);
    QTRY_COMPARE(w->size(), QSize(760, 480));
    QVERIFY(w->close());
    QCOMPARE(f.questions.asked.size(), 0);
    Lodrex::SettingsStore s;
    QCOMPARE(s.readInt("W"), std::optional<qint32>(760));
    QCOMPARE(s.readInt("H"), std::optional<qint32>(480));
    // The compositor placed the window; what is kept is the place the user chose elsewhere.
    QCOMPARE(s.readInt("X"), std::optional<qint32>(130));
    QCOMPARE(s.readInt("Y"), std::optional<qint32>(90));
}

int main(int argc, char** argv) {
    Weston weston;
    if (!weston.skipReason.isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TestWayland test(weston.skipReason);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_wayland.moc"
