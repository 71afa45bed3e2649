#pragma once

#include "core/fileops.h"

#include <QString>
#include <QStringList>
#include <cstdint>

namespace Lodrex {

// One reversible move or copy of one file. A replacing operation first sets the existing target
// aside (same name, extension replaced by the first free number), so that Reverse can put it back
// and Complete discards it. A transaction owns no open file: dropping one in progress leaves the
// files as they are.
class FileTransaction {
public:
    enum class TransactionType : std::int32_t { Move = 0, Copy = 1, MoveReplace = 2, CopyReplace = 3 };

    // A copy with Fs::Flush::Later reaches the disk with the caller's flush of its file system.
    FileTransaction(QString fromFilename, QString toFilename, Fs::Flush flush = Fs::Flush::Now);

    void Move();
    void Copy();
    void MoveReplace();
    void CopyReplace();
    void Perform(TransactionType type);

    // Undoes the steps of the operation that were done; a step that failed is not undone.
    void Reverse();
    // Confirms the operation, which is done from then on. Should the set-aside file not go, its error
    // is raised all the same and tempFileName still names it.
    void Complete();

    // Where the files of a started, unfinished operation are, one line each, for a user whose files
    // could not all be put back.
    QStringList Whereabouts() const;

    bool inProgress() const { return inProgress_; }
    bool completed() const { return completed_; }
    TransactionType transactionType() const { return transactionType_; }
    const QString& tempFileName() const { return tempFileName_; }
    const QString& fromFilename() const { return fromFilename_; }
    const QString& toFilename() const { return toFilename_; }

    // The path a target is set aside under: its extension replaced by n.
    static QString SetAsideName(const QString& target, int n);

private:
    void StartTransaction(TransactionType transaction);
    void SaveTemporary();
    void RestoreTemporary();
    [[noreturn]] static void InvalidTransaction(const QString& message);
    // Runs the move or copy itself; when it fails and leaves a file at a target that was free (a copy
    // that could not be deleted), remembers it so that Whereabouts names it.
    template <typename Operation> void Apply(Operation operation);

    QString tempFileName_;
    QString fromFilename_;
    QString toFilename_;
    bool inProgress_ = false;
    bool completed_ = false;
    bool started_ = false;
    bool applied_ = false; // the move or copy itself is done (and not reversed)
    bool leftAtTarget_ = false;
    // Setting the target aside failed but left it under the set-aside name as well.
    QString leftAside_;
    TransactionType transactionType_ = TransactionType::Move;
    Fs::Flush flush_ = Fs::Flush::Now;
};

} // namespace Lodrex
