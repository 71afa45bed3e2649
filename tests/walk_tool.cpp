// Takes one step of the folder walk, or lists a folder, and prints the outcome, so that a test can
// run it as another user, for whom the system refuses folders that root may read.
//   lodrex-walk next FOLDER | prev FOLDER   prints the step's path (or <end>), then the step's note
//                                           and pictures as FileList gives them
//   lodrex-walk files FOLDER                prints the note and pictures of a folder opened directly
// An error is printed with exit code 1.
#include "core/error.h"
#include "files/lodrexdirectory.h"

#include <QCoreApplication>
#include <QTextStream>

using namespace Lodrex;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments().mid(1);
    if (a.size() != 2)
        return 2;
    QTextStream out(stdout);
    try {
        std::shared_ptr<LodrexDirectory> folder = std::make_shared<LodrexDirectory>(a[1]);
        if (a[0] != QLatin1String("files")) {
            folder = a[0] == QLatin1String("next") ? folder->NextDirectory() : folder->PrevDirectory();
            out << (folder ? folder->FullName() : QStringLiteral("<end>")) << '\n';
            if (!folder)
                return 0;
        }
        QString note;
        const QList<QFileInfo> files = folder->FileList(&note);
        out << "note: " << note << '\n';
        for (const QFileInfo& file : files)
            out << file.fileName() << '\n';
    } catch (const LodrexError& e) {
        out << e.userText() << '\n';
        return 1;
    }
    return 0;
}
