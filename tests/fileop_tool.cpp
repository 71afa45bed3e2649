// Performs one file operation named on the command line and prints the error it raised, if any.
// Tests run it under strace to make one system call fail at a chosen step.
//   lodrex-fileop move FROM TO | copy FROM TO | set-move PICTURE TO | set-copy PICTURE TO
//                 | set-rename PICTURE NEWNAME | set-text PICTURE TEXT | set-delete PICTURE
//                 | set-trash PICTURE | equal FILE1 FILE2 | run-copy FOLDER PICTURE...
// Questions are answered Yes; messages that only inform, and the files a move or copy kept aside, are
// printed. After a file set's move or copy,
// the path the file set refers to is printed; "equal" prints "equal" or "different"; "run-copy" copies
// the pictures into the folder as Copy Checked does, one flush at the end, and prints how many it
// copied and what could not be written to disk.
// Everything is printed with writev, which the fault sweeps never fail, so that the report gets out
// even while every write() fails.
#include "core/error.h"
#include "core/fileops.h"
#include "core/questions.h"
#include "files/filehelpers.h"
#include "files/filesetrunner.h"
#include "files/lodrexfileset.h"
#include "files/runfolders.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>
#include <sys/uio.h>
#include <unistd.h>

using namespace Lodrex;

namespace {
void say(const QString& text) {
    QByteArray bytes = text.toLocal8Bit();
    bytes.append('\n');
    iovec part{bytes.data(), size_t(bytes.size())};
    while (part.iov_len > 0) {
        const ssize_t n = ::writev(STDOUT_FILENO, &part, 1);
        if (n <= 0)
            return;
        part.iov_base = static_cast<char*>(part.iov_base) + n;
        part.iov_len -= size_t(n);
    }
}

class AnswerYes : public Questions {
public:
    Answer ask(const MessageQuestion& q) override {
        if (q.buttons == Buttons::Ok)
            say(q.text);
        // A run's retry question ends the run: retrying a lasting failure would never end.
        if (q.buttons == Buttons::YesNoCancel) {
            say(q.text);
            return Answer::Cancel;
        }
        return Answer::Yes;
    }
    QString choosePath(const FileQuestion&) override { return {}; }
};
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments().mid(1);
    if (a.size() < 2) {
        std::fputs("usage: lodrex-fileop OPERATION ARGS\n", stderr);
        return 2;
    }
    AnswerYes yes;
    try {
        const QString& op = a[0];
        if (op == QLatin1String("move"))
            Lodrex::Fs::moveFile(a.at(1), a.at(2));
        else if (op == QLatin1String("copy"))
            Lodrex::Fs::copyFile(a.at(1), a.at(2));
        else if (op == QLatin1String("equal"))
            say(Lodrex::FilesEqual(a.at(1), a.at(2)) ? QStringLiteral("equal") : QStringLiteral("different"));
        else if (op == QLatin1String("set-move") || op == QLatin1String("set-copy")) {
            LodrexFileset set(a.at(1));
            const TransferOutcome done =
                op == QLatin1String("set-move") ? set.Move(a.at(2), yes) : set.Copy(a.at(2), yes);
            if (!done.kept.isEmpty())
                say(done.keptText());
            say(QStringLiteral("file set: ") + set.FullName());
        } else if (op == QLatin1String("set-rename")) {
            LodrexFileset set(a.at(1));
            if (const TransferOutcome done = set.SetName(a.at(2), yes); !done.kept.isEmpty())
                say(done.keptText());
            say(QStringLiteral("file set: ") + set.FullName());
        } else if (op == QLatin1String("set-text"))
            LodrexFileset(a.at(1)).SetText(a.at(2));
        else if (op == QLatin1String("set-delete"))
            LodrexFileset(a.at(1)).Delete();
        else if (op == QLatin1String("set-trash"))
            LodrexFileset(a.at(1)).MoveToTrash();
        else if (op == QLatin1String("run-copy")) {
            FilesetRun run;
            run.folders = std::make_shared<RunFolders>();
            for (const QString& picture : a.mid(2))
                run.items.push_back(
                    {quintptr(run.items.size()), std::make_shared<LodrexFileset>(picture), picture});
            run.step = [&a, folders = run.folders](LodrexFileset& set, Questions& questions) {
                set.Copy(a.at(1) + QLatin1Char('/') + set.Name(), questions, folders.get());
            };
            const FilesetRunResult result = processFilesets(run, yes);
            say(QStringLiteral("done: %1").arg(result.done.size()));
            if (!result.flushError.isEmpty())
                say(result.flushError);
        } else
            return 2;
    } catch (const LodrexError& e) {
        say(e.userText());
        return 1;
    }
    return 0;
}
