// Runs a fuzz target over the files of its seed corpus as a normal program, so that the seeds and the
// inputs of fixed crashes stay checked in every build, without libFuzzer.
#include "fuzzsupport.h"

#include <QDirIterator>
#include <QFile>
#include <cstdio>

int main(int argc, char** argv) {
    int inputs = 0;
    for (int a = 1; a < argc; ++a) {
        QStringList files;
        const QString place = QFile::decodeName(argv[a]);
        if (QFileInfo(place).isDir()) {
            QDirIterator it(place, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext())
                files.append(it.next());
            files.sort();
        } else {
            files.append(place);
        }
        for (const QString& name : files) {
            QFile file(name);
            if (!file.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "cannot read %s\n", qPrintable(name));
                return 2;
            }
            const QByteArray input = file.readAll();
            LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.constData()), input.size());
            ++inputs;
        }
    }
    std::printf("%d inputs ran without a failure\n", inputs);
    return inputs > 0 ? 0 : 1;
}
