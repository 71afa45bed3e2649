/*
 * Performs one move or copy of a file, optionally over an existing target, and records each step
 * so it can be undone or described. Each operation calls StartTransaction, the replacing ones then
 * set the target aside through SaveTemporary, and Apply runs the file operation and marks it
 * applied. A failed replacing operation moves the set-aside file back before its error goes on.
 * The caller then calls either Complete, which deletes the set-aside file, or Reverse, which
 * undoes the applied step and restores it; Whereabouts describes the files from the same flags.
 */
#include "filetransaction.h"

#include "core/error.h"
#include "core/fileops.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cerrno>

namespace Lodrex {

FileTransaction::FileTransaction(QString fromFilename, QString toFilename, Fs::Flush flush)
    : fromFilename_(std::move(fromFilename))
    , toFilename_(std::move(toFilename))
    , flush_(flush) {}

// The switch has no default, so a value outside the four enumerators does nothing.
void FileTransaction::Perform(TransactionType type) {
    switch (type) {
    case TransactionType::Move:
        return Move();
    case TransactionType::Copy:
        return Copy();
    case TransactionType::MoveReplace:
        return MoveReplace();
    case TransactionType::CopyReplace:
        return CopyReplace();
    }
}

// applied_ is set only once the operation returns; other exceptions pass without touching
// leftAtTarget_.
template <typename Operation> void FileTransaction::Apply(Operation operation) {
    try {
        operation();
        applied_ = true;
    } catch (const FileSystemError& e) {
        // Only the file operation itself knows whether the file it left there is one it made.
        leftAtTarget_ = e.leftAtTarget();
        throw;
    }
}

void FileTransaction::Move() {
    StartTransaction(TransactionType::Move);
    Apply([this] { Fs::moveFile(fromFilename_, toFilename_); });
}

void FileTransaction::Copy() {
    StartTransaction(TransactionType::Copy);
    Apply([this] { Fs::copyFile(fromFilename_, toFilename_, flush_); });
}

// Should RestoreTemporary throw here, its error replaces the move's and tempFileName_ still names
// the set-aside file.
void FileTransaction::MoveReplace() {
    StartTransaction(TransactionType::MoveReplace);
    SaveTemporary();
    try {
        Apply([this] { Fs::moveFile(fromFilename_, toFilename_); });
    } catch (...) {
        RestoreTemporary();
        throw;
    }
}

void FileTransaction::CopyReplace() {
    StartTransaction(TransactionType::CopyReplace);
    SaveTemporary();
    try {
        Apply([this] { Fs::copyFile(fromFilename_, toFilename_, flush_); });
    } catch (...) {
        RestoreTemporary();
        throw;
    }
}

// If a step throws, inProgress_ stays true and the flags show what was undone, so another call
// resumes from there.
void FileTransaction::Reverse() {
    if (completed_)
        InvalidTransaction(QStringLiteral("Cannot reverse a completed operation"));
    if (!inProgress_)
        return;
    // Each step is recorded as it succeeds, so that a failed reversal can tell where the files are.
    const bool moved =
        transactionType_ == TransactionType::Move || transactionType_ == TransactionType::MoveReplace;
    // A move is undone by moving the file back to its source; a copy by deleting it.
    if (applied_) {
        if (moved)
            Fs::moveFile(toFilename_, fromFilename_);
        else
            Fs::removeFile(toFilename_);
        // Cleared before the restore, so a failed restore still leaves Whereabouts reporting the
        // main step as undone.
        applied_ = false;
    }
    RestoreTemporary();
    inProgress_ = false;
}

// completed_ is set first: even when deleting the set-aside file throws, the operation counts as
// confirmed and Reverse refuses it.
void FileTransaction::Complete() {
    completed_ = true;
    inProgress_ = false;
    if (tempFileName_.isEmpty())
        return;
    Fs::removeFile(tempFileName_, true);
    tempFileName_.clear();
}

QStringList FileTransaction::Whereabouts() const {
    QStringList lines;
    // Nothing is reported before the first start.
    if (!started_)
        return lines;
    const QString from = QDir::toNativeSeparators(fromFilename_);
    const QString to = QDir::toNativeSeparators(toFilename_);
    if (transactionType_ == TransactionType::Move || transactionType_ == TransactionType::MoveReplace)
        lines.append(
            applied_
                ? QCoreApplication::translate("Lodrex::FileTransaction", "%1 is now %2").arg(from, to)
                : QCoreApplication::translate("Lodrex::FileTransaction", "%1 is where it was").arg(from));
    else if (applied_)
        lines.append(
            QCoreApplication::translate("Lodrex::FileTransaction", "A copy of %1 is at %2").arg(from, to));
    // A file left at the target counts only while the step itself is not done.
    if (!applied_ && leftAtTarget_)
        lines.append(QCoreApplication::translate("Lodrex::FileTransaction",
                                                 "A copy of %1 could not be deleted and was left as %2")
                         .arg(from, to));
    if (!tempFileName_.isEmpty())
        lines.append(
            QCoreApplication::translate("Lodrex::FileTransaction", "%1, which was to be replaced, is now %2")
                .arg(to, QDir::toNativeSeparators(tempFileName_)));
    if (!leftAside_.isEmpty())
        lines.append(QCoreApplication::translate(
                         "Lodrex::FileTransaction",
                         "%1, which was to be replaced, is where it was, but its set-aside name "
                         "could not be deleted and was left as %2")
                         .arg(to, QDir::toNativeSeparators(leftAside_)));
    return lines;
}

// Example: "/pics/a.jpg" with n 2 gives "/pics/a.2"; "/pics/README" with n 1 gives
// "/pics/README.1"; ".hidden" loses its whole name, giving ".1".
QString FileTransaction::SetAsideName(const QString& target, int n) {
    const QFileInfo info(target);
    const QString name = info.fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString base = dot < 0 ? name : name.left(dot);
    // The folder is cut from the target string itself, so its separators and relative form are
    // kept.
    const QString folder = target.left(target.size() - name.size());
    return folder + base + QLatin1Char('.') + QString::number(n);
}

void FileTransaction::StartTransaction(TransactionType transaction) {
    if (inProgress_)
        InvalidTransaction(QStringLiteral("Trying to start an operation already in progress"));
    inProgress_ = true;
    started_ = true;
    applied_ = false;
    transactionType_ = transaction;
}

void FileTransaction::SaveTemporary() {
    // Only a file is ever set aside: a folder of the target's name stays where it is.
    if (Fs::kind(toFilename_) == Fs::Kind::Folder)
        throw FileSystemError(
            QCoreApplication::translate("Lodrex::FileTransaction", "Cannot replace %1: it is a folder")
                .arg(QDir::toNativeSeparators(toFilename_)),
            EISDIR);
    // Numbers are tried upwards from 1: with "a.1" taken, "a.jpg" goes to "a.2".
    for (int n = 1;; ++n) {
        const QString candidate = SetAsideName(toFilename_, n);
        if (Fs::exists(candidate))
            continue;
        try {
            Fs::moveFile(toFilename_, candidate);
        } catch (const FileSystemError& e) {
            // Someone took the name between the look and the move: try the next one.
            if (e.code() == EEXIST)
                continue;
            // A move that failed half-way can leave the target under the set-aside name as well.
            try {
                if (Fs::exists(candidate))
                    leftAside_ = candidate;
            } catch (const LodrexError&) {
                // Cannot be told; the move's own message says what it left.
            }
            throw;
        }
        // Recorded only after the move succeeds, so RestoreTemporary and Whereabouts act on a file
        // that is really there.
        tempFileName_ = candidate;
        return;
    }
}

void FileTransaction::RestoreTemporary() {
    if (tempFileName_.isEmpty())
        return;
    // The name is cleared only after the move back succeeds, so a failed restore keeps it for
    // Whereabouts.
    Fs::moveFile(tempFileName_, toFilename_);
    tempFileName_.clear();
}

void FileTransaction::InvalidTransaction(const QString& message) {
    throw ApplicationException(message);
}

} // namespace Lodrex
