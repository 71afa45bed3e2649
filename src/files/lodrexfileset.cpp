#include "lodrexfileset.h"

#include "commentsharing.h"
#include "core/error.h"
#include "core/fileops.h"
#include "core/questions.h"
#include "core/trash.h"
#include "filehelpers.h"
#include "filetransaction.h"
#include "lodrexdirectory.h"
#include "runfolders.h"
#include "transactiongroup.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <vector>

namespace Lodrex {

namespace {

QString withExtension(const QString& path, const QString& ext) {
    const QFileInfo info(path);
    const QString folder = path.left(path.size() - info.fileName().size());
    return folder + BaseName(info.fileName()) + ext;
}

} // namespace

LodrexFileset::LodrexFileset(const QFileInfo& info)
    : fileInfo(info) {}

LodrexFileset::LodrexFileset(const QString& fileName)
    : fileInfo(fileName) {}

QString LodrexFileset::FullName() const {
    std::lock_guard guard(infoMutex_);
    return fileInfo.absoluteFilePath();
}

QString LodrexFileset::Name() const {
    std::lock_guard guard(infoMutex_);
    return fileInfo.fileName();
}

qint64 LodrexFileset::Length() const {
    std::lock_guard guard(infoMutex_);
    return fileInfo.size();
}

QDateTime LodrexFileset::LastWriteTime() const {
    std::lock_guard guard(infoMutex_);
    return fileInfo.lastModified();
}

QString LodrexFileset::CommentFileFor(const QString& picturePath) {
    return withExtension(picturePath, QStringLiteral(".txt"));
}

// ---- Comment ----

// A folder that has the comment file's name is no comment, and is never deleted as one.
std::optional<QString> LodrexFileset::Text() const {
    const QString path = CommentFileFor(FullName());
    if (Fs::kind(path) != Fs::Kind::File)
        return std::nullopt;
    return DecodeText(Fs::readFile(path));
}

void LodrexFileset::SetText(const std::optional<QString>& NewText) {
    const QString path = CommentFileFor(FullName());
    if (!NewText || NewText->isEmpty()) {
        if (Fs::kind(path) == Fs::Kind::File)
            Fs::removeFile(path, true);
        return;
    }
    Fs::writeFileReplacing(path, NewText->toUtf8());
}

// ---- Rename, move, copy, delete ----

bool LodrexFileset::ValidNewname(const QString& newName) {
    static const QRegularExpression startsNonBlank(QStringLiteral("^\\S.*"),
                                                   QRegularExpression::UseUnicodePropertiesOption);
    const QString base = Lodrex::BaseName(newName);
    return !base.isEmpty() && startsNonBlank.match(base).hasMatch();
}

std::optional<QString> LodrexFileset::NameRefusal(const QString& NewName) {
    if (NewName.contains(QLatin1Char('\\')) || NewName.contains(QLatin1Char('/')))
        return QCoreApplication::translate("Lodrex::LodrexFileset",
                                           "You can't have a directory in the new name");
    if (!ValidNewname(NewName))
        return QCoreApplication::translate("Lodrex::LodrexFileset",
                                           "New name must start with a non blank character");
    return std::nullopt;
}

TransferOutcome LodrexFileset::SetName(const QString& NewName, Questions& questions, RunFolders* run) {
    if (const std::optional<QString> refusal = NameRefusal(NewName))
        throw ApplicationException(*refusal);
    return Move(NewName, questions, run);
}

QStringList LodrexFileset::GetRelatedFiles() const {
    QStringList paths;
    for (const Companion& companion : Companions())
        paths << companion.path;
    return paths;
}

QList<Companion> LodrexFileset::Companions(RunFolders* run) const {
    return companionsOf(FullName(), run);
}

// A set without companions has nothing to share.
bool LodrexFileset::CheckForOtherFiles(const QStringList& RelatedFiles, RunFolders* run) const {
    return !RelatedFiles.isEmpty() && !commentSharers(FullName(), run, Sharers::First).isEmpty();
}

TransferOutcome LodrexFileset::Move(QString ToFile, Questions& questions, RunFolders* run) {
    if (QDir::isRelativePath(ToFile))
        ToFile = QFileInfo(FullName()).absoluteDir().filePath(ToFile);
    return MoveOrCopy(true, ToFile, questions, run);
}

TransferOutcome LodrexFileset::Copy(const QString& ToFile, Questions& questions, RunFolders* run) {
    return MoveOrCopy(false, ToFile, questions, run);
}

namespace {

// Puts back what a failed move or copy of a picture and its comment did, then raises the error. When
// something cannot be put back (a reversal, or the failed step's own return of a set-aside file), the
// message says where each file now is.
[[noreturn]] void rollBack(TransactionGroup& done, const FileTransaction& failed, const QString& relatedFile,
                           const LodrexError& failure) {
    std::optional<LodrexError> reversalError;
    try {
        done.reverse();
    } catch (const LodrexError& reversal) {
        reversalError = reversal;
    }
    if (!reversalError && failed.tempFileName().isEmpty())
        throw ApplicationException(
            QCoreApplication::translate("Lodrex::LodrexFileset", "Error processing file %1").arg(relatedFile),
            failure);
    QStringList where;
    for (const FileTransaction& transaction : done.transactions())
        where += transaction.Whereabouts();
    where += failed.Whereabouts();
    throw ApplicationException(
        QCoreApplication::translate("Lodrex::LodrexFileset",
                                    "There was an error processing file %1. \nError recovery also failed. "
                                    "The files are now here:")
                .arg(relatedFile) +
            QLatin1Char('\n') + where.join(QLatin1Char('\n')) + QLatin1Char('\n'),
        reversalError ? *reversalError : failure);
}

// The pictures at the target that use the companion a move or copy to `toFile` would replace.
QStringList picturesSharing(const QString& toFile, CompanionKind kind) {
    QStringList pictures;
    try {
        for (const QString& name : companionSharers(toFile, kind, Sharers::All)) {
            if (LodrexDirectory::PicturePosition(name) >= 0)
                pictures << name;
        }
    } catch (const LodrexError&) {
        // The question is asked all the same, without the line.
    }
    pictures.sort();
    return pictures;
}

[[noreturn]] void refuseFolder(const Companion& related, const QString& target, bool move) {
    // Whole sentences per companion and operation, so that a translation can order its words.
    static const char* const texts[][2] = {
        {QT_TRANSLATE_NOOP("Lodrex::LodrexFileset", "The comment file %1 cannot go to %2: a folder of that "
                                                    "name is there. Nothing was moved."),
         QT_TRANSLATE_NOOP("Lodrex::LodrexFileset", "The comment file %1 cannot go to %2: a folder of that "
                                                    "name is there. Nothing was copied.")},
        {QT_TRANSLATE_NOOP("Lodrex::LodrexFileset", "The XMP sidecar %1 cannot go to %2: a folder of that "
                                                    "name is there. Nothing was moved."),
         QT_TRANSLATE_NOOP("Lodrex::LodrexFileset", "The XMP sidecar %1 cannot go to %2: a folder of that "
                                                    "name is there. Nothing was copied.")},
    };
    const char* text = texts[related.kind == CompanionKind::Comment ? 0 : 1][move ? 0 : 1];
    throw ApplicationException(
        QCoreApplication::translate("Lodrex::LodrexFileset", text)
            .arg(QFileInfo(related.path).fileName(), QDir::toNativeSeparators(target)));
}

} // namespace

TransferOutcome LodrexFileset::MoveOrCopy(bool move, const QString& toFile, Questions& questions,
                                          RunFolders* run) {
    using Fs::Kind;
    const QString from = FullName();
    TransferOutcome outcome{from, from, {}, {}, !move, {}, {}};
    if (toFile == from)
        return outcome;
    const QList<Companion> related = Companions(run);
    // Only a move leaves a shared companion where it is; a copy always keeps its source.
    const QList<bool> shared =
        move ? companionsShared(from, related, run) : QList<bool>(related.size(), true);
    // A copy in a run reaches the disk with the run's one flush at its end.
    const Fs::Flush flush = run && !move ? Fs::Flush::Later : Fs::Flush::Now;
    // A folder is never replaced or set aside: one where a companion would go stops the operation
    // before anything moves. What is there decides below too: should another program put something
    // there meanwhile, the move or copy that never replaces fails and everything goes back.
    QList<Kind> there;
    for (const Companion& companion : related) {
        there << Fs::kind(companionTarget(companion, toFile));
        if (there.last() == Kind::Folder)
            refuseFolder(companion, companionTarget(companion, toFile), move);
    }

    using Type = FileTransaction::TransactionType;
    // Reversed on any way out before complete(), errors from elsewhere included.
    TransactionGroup done;
    done.perform(FileTransaction(from, toFile, flush), move ? Type::Move : Type::Copy);

    for (qsizetype i = 0; i < related.size(); ++i) {
        const QString& relatedFile = related[i].path;
        const QString target = companionTarget(related[i], toFile);
        FileTransaction transaction(relatedFile, target, flush);
        try {
            const bool keepSource = shared[i];
            if (there[i] == Kind::Absent) {
                transaction.Perform(keepSource ? Type::Copy : Type::Move);
            } else if (Fs::sameFile(relatedFile, target)) {
                // Another spelling of the same file (a case-only rename on a file system that ignores
                // case): a move changes the spelling, a copy has nothing to do.
                if (!keepSource)
                    transaction.Perform(Type::Move);
            } else if (!FilesEqual(relatedFile, target)) {
                if (ConfirmReplace(questions, relatedFile, target, picturesSharing(toFile, related[i].kind),
                                   related[i].kind != CompanionKind::Comment) != Answer::Yes)
                    throw ApplicationException(
                        QCoreApplication::translate("Lodrex::LodrexFileset", "Duplicate file: %1")
                            .arg(QFileInfo(target).fileName()));
                transaction.Perform(keepSource ? Type::CopyReplace : Type::MoveReplace);
            } else if (!keepSource) {
                transaction.Perform(Type::MoveReplace);
            }
        } catch (const LodrexError& failure) {
            rollBack(done, transaction, relatedFile, failure);
        }
        done.add(std::move(transaction));
    }

    // Every file is in its new place: the operation has succeeded even if a replaced file cannot
    // be deleted, which then stays under its set-aside name and the outcome says so.
    done.complete([&outcome](const FileTransaction& transaction, const LodrexError& e) {
        outcome.kept.append(
            QCoreApplication::translate("Lodrex::LodrexFileset",
                                        "%1 was replaced, but the file it replaced could not be deleted and "
                                        "was kept as %2.\n%3")
                .arg(QFileInfo(transaction.toFilename()).fileName(),
                     QDir::toNativeSeparators(transaction.tempFileName()), e.message()));
    });
    if (run && flush == Fs::Flush::Later) {
        for (const FileTransaction& transaction : done.transactions()) {
            const Type type = transaction.transactionType();
            if (transaction.completed() && (type == Type::Copy || type == Type::CopyReplace))
                run->addUnflushed(transaction.toFilename());
        }
    }
    if (move) {
        std::lock_guard guard(infoMutex_);
        fileInfo = QFileInfo(toFile);
    }
    outcome.newPicture = toFile;
    for (qsizetype i = 0; i < related.size(); ++i) {
        const QString target = companionTarget(related[i], toFile);
        if (related[i].kind == CompanionKind::Comment) {
            outcome.oldComment = related[i].path;
            outcome.newComment = target;
            outcome.commentCopied = shared[i];
        } else {
            outcome.sidecars.append({related[i].path, target, shared[i]});
        }
    }
    return outcome;
}

void LodrexFileset::Delete(RunFolders* run) {
    const QList<Companion> related = Companions(run);
    const QList<bool> shared = companionsShared(FullName(), related, run);
    Fs::removeFile(FullName(), true);
    for (qsizetype i = 0; i < related.size(); ++i) {
        if (shared[i])
            continue;
        try {
            Fs::removeFile(related[i].path);
        } catch (const LodrexError& e) {
            throw ApplicationException(
                QCoreApplication::translate("Lodrex::LodrexFileset", "Error deleting file %1")
                    .arg(related[i].path),
                e);
        }
    }
}

// The picture goes first: if it cannot, nothing has moved. If a comment file then cannot follow, the
// picture comes back by a rename within its own file system, which needs no space; should even that
// fail, the picture is still whole in the Trash, where the file manager restores it, and the message
// says so.
void LodrexFileset::MoveToTrash(RunFolders* run) {
    const QList<Companion> related = Companions(run);
    const QList<bool> shared = companionsShared(FullName(), related, run);
    std::vector<Trash::TrashedFile> trashed{Trash::moveToTrash(FullName())};
    for (qsizetype i = 0; i < related.size(); ++i) {
        if (shared[i])
            continue;
        const QString& file = related[i].path;
        try {
            trashed.push_back(Trash::moveToTrash(file));
        } catch (const LodrexError& failure) {
            for (auto it = trashed.rbegin(); it != trashed.rend(); ++it) {
                try {
                    Trash::restore(*it);
                } catch (const LodrexError& reversal) {
                    throw ApplicationException(
                        QCoreApplication::translate("Lodrex::LodrexFileset",
                                                    "There was an error moving %1 to the Trash:\n%2\nError "
                                                    "recovery also failed: %3 is in the Trash, from "
                                                    "where the file manager can restore it.\n")
                            .arg(QDir::toNativeSeparators(file), failure.message(),
                                 QDir::toNativeSeparators(it->original)),
                        reversal);
                }
            }
            throw ApplicationException(
                QCoreApplication::translate("Lodrex::LodrexFileset", "Error moving file %1 to the Trash")
                    .arg(QDir::toNativeSeparators(file)),
                failure);
        }
    }
}

} // namespace Lodrex
