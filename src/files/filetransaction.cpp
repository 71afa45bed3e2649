#include "filetransaction.h"

#include "crash/error.h"
#include "fileops.h"

#include <QFileInfo>
#include <cerrno>

FileTransaction::FileTransaction(QString fromFilename, QString toFilename)
    : fromFilename_(std::move(fromFilename))
    , toFilename_(std::move(toFilename)) {}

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

void FileTransaction::Move() {
    StartTransaction(TransactionType::Move);
    Lodrex::Fs::moveFile(fromFilename_, toFilename_);
}

void FileTransaction::Copy() {
    StartTransaction(TransactionType::Copy);
    Lodrex::Fs::copyFile(fromFilename_, toFilename_);
}

void FileTransaction::MoveReplace() {
    StartTransaction(TransactionType::MoveReplace);
    SaveTemporary();
    try {
        Lodrex::Fs::moveFile(fromFilename_, toFilename_);
    } catch (...) {
        RestoreTemporary();
        throw;
    }
}

void FileTransaction::CopyReplace() {
    StartTransaction(TransactionType::CopyReplace);
    SaveTemporary();
    try {
        Lodrex::Fs::copyFile(fromFilename_, toFilename_);
    } catch (...) {
        RestoreTemporary();
        throw;
    }
}

void FileTransaction::Reverse() {
    if (completed_)
        InvalidTransaction(QStringLiteral("Cannot reverse a completed operation"));
    if (!inProgress_)
        return;
    switch (transactionType_) {
    case TransactionType::Move:
        Lodrex::Fs::moveFile(toFilename_, fromFilename_);
        break;
    case TransactionType::Copy:
        Lodrex::Fs::removeFile(toFilename_);
        break;
    case TransactionType::MoveReplace:
        Lodrex::Fs::moveFile(toFilename_, fromFilename_);
        RestoreTemporary();
        break;
    case TransactionType::CopyReplace:
        Lodrex::Fs::removeFile(toFilename_);
        RestoreTemporary();
        break;
    }
    inProgress_ = false;
}

void FileTransaction::Complete() {
    if (!tempFileName_.isEmpty())
        Lodrex::Fs::removeFile(tempFileName_, true);
    completed_ = true;
    inProgress_ = false;
}

QString FileTransaction::SetAsideName(const QString& target, int n) {
    const QFileInfo info(target);
    const QString name = info.fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString base = dot < 0 ? name : name.left(dot);
    const QString folder = target.left(target.size() - name.size());
    return folder + base + QLatin1Char('.') + QString::number(n);
}

void FileTransaction::StartTransaction(TransactionType transaction) {
    if (inProgress_)
        InvalidTransaction(QStringLiteral("Trying to start an operation already in progress"));
    inProgress_ = true;
    transactionType_ = transaction;
}

void FileTransaction::SaveTemporary() {
    for (int n = 1;; ++n) {
        const QString candidate = SetAsideName(toFilename_, n);
        if (Lodrex::Fs::exists(candidate))
            continue;
        try {
            Lodrex::Fs::moveFile(toFilename_, candidate);
        } catch (const FileSystemError& e) {
            // Someone took the name between the look and the move: try the next one.
            if (e.code() == EEXIST)
                continue;
            throw;
        }
        tempFileName_ = candidate;
        return;
    }
}

void FileTransaction::RestoreTemporary() {
    if (tempFileName_.isEmpty())
        return;
    Lodrex::Fs::moveFile(tempFileName_, toFilename_);
    tempFileName_.clear();
}

void FileTransaction::InvalidTransaction(const QString& message) {
    throw ApplicationException(message);
}
