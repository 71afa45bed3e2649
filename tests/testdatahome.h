#pragma once

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

// Points the home Trash ($XDG_DATA_HOME/Trash) at a data folder of the test's own for as long as it
// lives. The data folder is read at each trashing, so setting it after the application started is
// enough; programs the test starts inherit it.
class TestDataHome {
public:
    TestDataHome()
        : saved_(qgetenv("XDG_DATA_HOME")) {
        point(dir_.filePath(QStringLiteral("data")));
    }
    ~TestDataHome() {
        if (saved_.isNull())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", saved_);
    }
    TestDataHome(const TestDataHome&) = delete;
    TestDataHome& operator=(const TestDataHome&) = delete;

    void point(const QString& path) const { qputenv("XDG_DATA_HOME", QFile::encodeName(path)); }
    QString trash() const { return dir_.filePath(QStringLiteral("data/Trash")); }
    QString path() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
    QByteArray saved_;
};
