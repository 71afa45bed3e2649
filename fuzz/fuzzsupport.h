#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// Each target defines this; libFuzzer calls it, and so does the corpus runner of the normal build.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace Fuzz {

inline QByteArray bytes(const uint8_t* data, size_t size) {
    return QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// A folder of the process's own for files and settings, so that a run never touches the user's
// settings store. Made once, removed when the process ends.
inline QString scratchFolder() {
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/lodrex-fuzz-XXXXXX"));
    static const QString path = [] {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.path() + QStringLiteral("/config")));
        return dir.path();
    }();
    return path;
}

// A broken promise of the code under test: libFuzzer keeps the input that shows it.
[[noreturn]] inline void fail(const char* what) {
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

} // namespace Fuzz
