#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace Lodrex {

class LodrexFileset;
class Questions;
class RunFolders;
struct TransferOutcome;

// What identifies a file as an action left it: another size, time, inode or device means the file
// was changed or replaced since.
struct FileIdentity {
    qint64 size = 0;
    qint64 mtimeNs = 0;
    quint64 inode = 0;
    quint64 device = 0;
    bool operator==(const FileIdentity&) const = default;

    // The identity of the file at path; none when nothing is there or it cannot be examined.
    static std::optional<FileIdentity> of(const QString& path);
};

// A sidecar that went with a picture: where it was and where the action left it.
struct UndoCompanion {
    QString oldPath, newPath;
    std::optional<FileIdentity> identity; // at newPath
    // Other pictures shared it: it stayed where it was and a copy went along.
    bool copied = false;
};

// One file set's share of an undoable action: where its picture, comment file and sidecars were and
// where the action left them.
struct UndoStep {
    QString oldPicture, newPicture;
    std::optional<FileIdentity> picture; // none: could not be examined after the action
    // The comment file that went with the picture; both empty when none did.
    QString oldComment, newComment;
    std::optional<FileIdentity> comment;
    // Other pictures shared the comment file: it stayed where it was and a copy went along.
    bool commentCopied = false;
    std::vector<UndoCompanion> sidecars;

    // The comment file (when one went along) and the sidecars, as one list.
    std::vector<UndoCompanion> companions() const;
};

enum class UndoKind { Rename, BulkRename, Move };

// Notes what renames and moves of file sets did. The operations may run on a worker thread while
// the notes are read on another once the run has ended.
class UndoRecorder {
public:
    // Notes the step when the move or rename gave the picture a new path.
    void record(LodrexFileset& file, const TransferOutcome& outcome);
    // Runs an operation that does not say what it did on the file set and, when it succeeds and the
    // picture has a new path, notes the step as the files show it: a companion still at its old
    // place was shared, and only a copy went. Errors of the operation pass through; nothing is noted
    // then.
    void record(LodrexFileset& file, const std::function<void()>& operation);
    // The step noted for the file set, if it moved.
    std::optional<UndoStep> stepFor(const LodrexFileset& file) const;

private:
    mutable std::mutex mutex_;
    QHash<const LodrexFileset*, UndoStep> steps_;
};

// The last undoable action since the program started: a single rename, a bulk-rename run or a
// move of checked pictures. Undo puts back every file of it, all or nothing.
class RenameUndo {
public:
    // A new action replaces the record; one that moved nothing leaves it as it was.
    void record(UndoKind kind, std::vector<UndoStep> steps);
    void clear();
    // Forgets the action when one of the paths is a file it left behind (a delete removed it).
    void forgetIfTouches(const QStringList& paths);

    bool canUndo() const { return !steps_.empty(); }
    UndoKind kind() const { return kind_; }
    const std::vector<UndoStep>& steps() const { return steps_; }
    // Counts the actions recorded and cleared, so that a caller can tell whether the record changed.
    int generation() const { return generation_; }

    // Why the action cannot be undone now (the first file that changed, and how); empty when it can.
    // With a run, a name its index of the folder does not hold in any spelling is free without a
    // look at the disk: should another program take it meanwhile, the move that never replaces
    // refuses, and the undo puts everything back.
    QString check(RunFolders* run = nullptr) const;

    struct Outcome {
        bool undone = false;
        // False only when a failure could not be fully reverted: some files moved.
        bool unchanged = true;
        QString message;             // for the user when not undone
        std::vector<UndoStep> steps; // the steps put back, in the action's order
        // Replaced files that could not be deleted and were kept under their set-aside names (one
        // paragraph each), for the caller to tell.
        QStringList kept;
    };
    // The file set to work on for a picture path: the caller's own (a list entry) or a new one.
    using Resolve = std::function<std::shared_ptr<LodrexFileset>(const QString& path)>;
    // Puts every file back through the file sets' own moves, the last step first, as one run (each
    // folder read once). Refuses when check() finds a change. When a step fails, the steps already
    // put back are moved forward again, so the files are as before the undo. The record is cleared
    // once the undo succeeded.
    Outcome undo(Questions& questions, const Resolve& resolve = {});

private:
    UndoKind kind_ = UndoKind::Rename;
    std::vector<UndoStep> steps_;
    int generation_ = 0;
};

} // namespace Lodrex
