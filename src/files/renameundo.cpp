/*
 * Records what a rename, bulk rename or move did to each file set, meaning its picture, comment
 * file and sidecars, and puts it back. UndoRecorder gathers one UndoStep per file set under a
 * mutex, taking each moved file's identity (size, change time, inode, device) right after the
 * move. RenameUndo keeps the steps of the last action, and generation_ rises on every change of
 * that record. Before anything moves, check plays the steps back last first on paper, tracking
 * which names each would give up and take, and refuses if a file changed or a name is held again.
 * undo then moves the file sets back in the same order; on a failure it moves the ones already put
 * back forward again.
 */
#include "renameundo.h"

#include "companions.h"
#include "core/error.h"
#include "core/fileops.h"
#include "core/posixfs.h"
#include "lodrexfileset.h"
#include "runfolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <algorithm>

namespace Lodrex {

namespace {

QString shown(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// Each value indexes a column of the texts table in sinceText, so the order here must follow the
// table's columns.
enum class Since { NotExamined, Changed, NewComment, NewSidecar };

// Whole sentences per action, so that a translation can place and inflect the action's name.
QString sinceText(UndoKind kind, Since what) {
    static const char* const texts[][4] = {
        {QT_TRANSLATE_NOOP("Lodrex::RenameUndo", "%1 could not be examined after the rename."),
         QT_TRANSLATE_NOOP("Lodrex::RenameUndo", "%1 was changed since the rename."),
         QT_TRANSLATE_NOOP("Lodrex::RenameUndo",
                           "The comment file %1 is new since the rename and would go along with %2."),
         QT_TRANSLATE_NOOP("Lodrex::RenameUndo",
                           "The XMP sidecar %1 is new since the rename and would go along with %2.")},
        {QT_TRANSLATE_NOOP("Lodrex::RenameUndo", "%1 could not be examined after the bulk rename."),
         QT_TRANSLATE_NOOP("Lodrex::RenameUndo", "%1 was changed since the bulk rename."),
         QT_TRANSLATE_NOOP("Lodrex::RenameUndo",
                           "The comment file %1 is new since the bulk rename and would go along with %2."),
         QT_TRANSLATE_NOOP("Lodrex::RenameUndo",
                           "The XMP sidecar %1 is new since the bulk rename and would go along with %2.")},
        {QT_TRANSLATE_NOOP("Lodrex::RenameUndo", "%1 could not be examined after the move."),
         QT_TRANSLATE_NOOP("Lodrex::RenameUndo", "%1 was changed since the move."),
         QT_TRANSLATE_NOOP("Lodrex::RenameUndo",
                           "The comment file %1 is new since the move and would go along with %2."),
         QT_TRANSLATE_NOOP("Lodrex::RenameUndo",
                           "The XMP sidecar %1 is new since the move and would go along with %2.")},
    };
    // Rename takes row 0 and BulkRename row 1; any other kind takes row 2, the move's texts.
    const int row = kind == UndoKind::Rename ? 0 : kind == UndoKind::BulkRename ? 1 : 2;
    return QCoreApplication::translate("Lodrex::RenameUndo", texts[row][int(what)]);
}

QString nothingUndone() {
    // Starts with a newline so that it sits on its own line after the reason it is appended to.
    return QLatin1Char('\n') + QCoreApplication::translate("Lodrex::RenameUndo", "Nothing was undone.");
}

// Something other than the file itself (which a case-only rename may see under both spellings)
// holds the name.
bool takenByAnother(const QString& name, const QString& file) {
    return Fs::exists(name) && !Fs::sameFile(name, file);
}

// A sidecar the undo's move would take along with the step's picture that the action did not leave
// there: on the disk now, or put there by a step undone before it, and not given up by one.
QString newSidecar(const UndoStep& step, const QSet<QString>& taken, const QSet<QString>& freed,
                   RunFolders* run) {
    // Sidecars the action itself moved to the new name are expected there and never count as new.
    QSet<QString> recorded;
    for (const UndoCompanion& sidecar : step.sidecars)
        recorded.insert(sidecar.newPath);
    QStringList here;
    // What lies beside the picture on the disk now; comment files are left out, since check
    // examines them on their own.
    for (const Companion& companion : companionsOf(step.newPicture, run)) {
        if (companion.kind != CompanionKind::Comment)
            here << companion.path;
    }
    // Adds the spellings that a step undone earlier will have put beside the picture by then,
    // although they are not on the disk yet.
    for (const CompanionKind kind : {CompanionKind::Sidecar, CompanionKind::NamedSidecar}) {
        for (const QString& path : sidecarSpellings(step.newPicture, kind)) {
            if (taken.contains(path))
                here << path;
        }
    }
    for (const QString& path : here) {
        // A name a step undone earlier gives up will be gone by then, unless another such step
        // takes it again.
        if (!recorded.contains(path) && (taken.contains(path) || !freed.contains(path)))
            return path;
    }
    return {};
}

} // namespace

// Gives none when stat fails or the path is no regular file (a folder, say), so a vanished or
// replaced file never matches a recorded identity.
std::optional<FileIdentity> FileIdentity::of(const QString& path) {
    struct stat st {};
    if (::stat(Posix::native(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    // The change time is packed into nanoseconds: 5 s and 20 ns give 5000000020.
    return FileIdentity{qint64(st.st_size), qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
                        quint64(st.st_ino), quint64(st.st_dev)};
}

// ---- UndoRecorder ----

void UndoRecorder::record(LodrexFileset& file, const TransferOutcome& outcome) {
    // A file set that kept its name has nothing to undo and gets no step.
    if (outcome.newPicture == outcome.oldPicture)
        return;
    UndoStep step{
        outcome.oldPicture, outcome.newPicture, FileIdentity::of(outcome.newPicture), {}, {}, {}, false, {}};
    // Comment fields are filled only when the action gave the comment file a new path.
    if (!outcome.newComment.isEmpty()) {
        step.oldComment = outcome.oldComment;
        step.newComment = outcome.newComment;
        step.comment = FileIdentity::of(step.newComment);
        step.commentCopied = outcome.commentCopied;
    }
    for (const CompanionTransfer& sidecar : outcome.sidecars)
        step.sidecars.push_back({sidecar.from, sidecar.to, FileIdentity::of(sidecar.to), sidecar.copied});
    // Only the map insert holds the lock, keyed by the file set's address; the stat calls above
    // run outside it.
    std::lock_guard guard(mutex_);
    steps_.insert(&file, step);
}

void UndoRecorder::record(LodrexFileset& file, const std::function<void()>& operation) {
    TransferOutcome outcome;
    outcome.oldPicture = file.FullName();
    // Taken before the operation, because afterwards the companions would be looked for beside the
    // new name.
    const QList<Companion> related = file.Companions();
    operation();
    outcome.newPicture = file.FullName();
    if (outcome.newPicture != outcome.oldPicture) {
        for (const Companion& companion : related) {
            const QString target = companionTarget(companion, outcome.newPicture);
            // A companion still at its old path, and not the same file as its target, was copied
            // rather than moved; undo then treats it as a copy of that file.
            const bool copied = Fs::exists(companion.path) && !Fs::sameFile(companion.path, target);
            if (companion.kind == CompanionKind::Comment) {
                outcome.oldComment = companion.path;
                outcome.newComment = target;
                outcome.commentCopied = copied;
            } else {
                outcome.sidecars.append({companion.path, target, copied});
            }
        }
    }
    record(file, outcome);
}

// Hands back a copy taken under the lock, or none for a file set with no recorded step.
std::optional<UndoStep> UndoRecorder::stepFor(const LodrexFileset& file) const {
    std::lock_guard guard(mutex_);
    const auto it = steps_.constFind(&file);
    if (it == steps_.cend())
        return std::nullopt;
    return *it;
}

// The comment file comes first, then the sidecars; the comment is included only when it was given
// a new path.
std::vector<UndoCompanion> UndoStep::companions() const {
    std::vector<UndoCompanion> all;
    if (!newComment.isEmpty())
        all.push_back({oldComment, newComment, comment, commentCopied});
    all.insert(all.end(), sidecars.begin(), sidecars.end());
    return all;
}

// ---- RenameUndo ----

void RenameUndo::record(UndoKind kind, std::vector<UndoStep> steps) {
    // An empty record leaves the previous undo and its generation as they were.
    if (steps.empty())
        return;
    kind_ = kind;
    steps_ = std::move(steps);
    ++generation_;
}

void RenameUndo::clear() {
    // Clearing an empty record does not raise the generation.
    if (steps_.empty())
        return;
    steps_.clear();
    ++generation_;
}

// One touched step drops the whole record, not just that step.
void RenameUndo::forgetIfTouches(const QStringList& paths) {
    for (const UndoStep& step : steps_) {
        const std::vector<UndoCompanion> companions = step.companions();
        if (paths.contains(step.newPicture) ||
            std::any_of(companions.cbegin(), companions.cend(),
                        [&paths](const UndoCompanion& c) { return paths.contains(c.newPath); })) {
            clear();
            return;
        }
    }
}

QString RenameUndo::check(RunFolders* run) const {
    // Free by the index: not there in any spelling as the folder stood when first looked at.
    auto freeByIndex = [run](const QString& name) {
        // With no run folders, or no index for the folder, the name counts as not free here and
        // the disk decides.
        const FolderIndex* index = run ? run->index(QFileInfo(name).absolutePath(), false) : nullptr;
        return index && !index->containsAnySpelling(name);
    };
    const QString nothing = nothingUndone();
    // The steps go back last first: a name one of them gives up is free for the steps after it, a
    // name one of them takes is not.
    QSet<QString> freed, taken;
    try {
        for (auto it = steps_.rbegin(); it != steps_.rend(); ++it) {
            const UndoStep& step = *it;
            // Gives an empty text when the file is there with its recorded identity; otherwise it
            // reports in this order: gone, not examined after the action, changed.
            auto unchanged = [&](const QString& path,
                                 const std::optional<FileIdentity>& recorded) -> QString {
                const std::optional<FileIdentity> now = FileIdentity::of(path);
                if (!now)
                    return QCoreApplication::translate("Lodrex::RenameUndo", "%1 is no longer there.")
                        .arg(shown(path));
                if (!recorded)
                    return sinceText(kind_, Since::NotExamined).arg(shown(path));
                if (*now != *recorded)
                    return sinceText(kind_, Since::Changed).arg(shown(path));
                return {};
            };
            // Held by a step undone earlier, or held on the disk by another file when neither a
            // step undone earlier nor the index has it free.
            auto takenAgain = [&](const QString& name, const QString& file) {
                return taken.contains(name) ||
                       (!freed.contains(name) && !freeByIndex(name) && takenByAnother(name, file));
            };
            if (const QString why = unchanged(step.newPicture, step.picture); !why.isEmpty())
                return why + nothing;
            if (takenAgain(step.oldPicture, step.newPicture))
                return QCoreApplication::translate("Lodrex::RenameUndo", "The name %1 is taken again.")
                           .arg(shown(step.oldPicture)) +
                       nothing;
            const QString commentHere = LodrexFileset::CommentFileFor(step.newPicture);
            // When the action moved no comment file, one that now sits beside the new picture
            // would be taken along by the undo's move, so it must not be there.
            if (step.newComment.isEmpty()) {
                // The file set's move takes the comment file beside the picture with it.
                if (taken.contains(commentHere) ||
                    (!freed.contains(commentHere) && !freeByIndex(commentHere) &&
                     Fs::kind(commentHere) == Fs::Kind::File))
                    return sinceText(kind_, Since::NewComment)
                               .arg(shown(commentHere), shown(step.newPicture)) +
                           nothing;
            }
            // So it does with every sidecar beside it, as the undo's move would find them then.
            if (const QString sidecar = newSidecar(step, taken, freed, run); !sidecar.isEmpty())
                return sinceText(kind_, Since::NewSidecar).arg(shown(sidecar), shown(step.newPicture)) +
                       nothing;
            const std::vector<UndoCompanion> companions = step.companions();
            for (const UndoCompanion& companion : companions) {
                if (const QString why = unchanged(companion.newPath, companion.identity); !why.isEmpty())
                    return why + nothing;
                // A copied companion must still have its source, and the source must match the
                // copy byte for byte.
                if (companion.copied) {
                    // The copy goes back onto the shared file, which must still say the same.
                    if (!Fs::exists(companion.oldPath))
                        return QCoreApplication::translate("Lodrex::RenameUndo", "%1 is no longer there.")
                                   .arg(shown(companion.oldPath)) +
                               nothing;
                    if (!Fs::sameContent(companion.oldPath, companion.newPath))
                        return sinceText(kind_, Since::Changed).arg(shown(companion.oldPath)) + nothing;
                } else if (takenAgain(companion.oldPath, companion.newPath)) {
                    return QCoreApplication::translate("Lodrex::RenameUndo", "The name %1 is taken again.")
                               .arg(shown(companion.oldPath)) +
                           nothing;
                }
            }
            // Once a step passes, its old names are taken and its new names freed for the steps
            // checked after it. With steps b→c then a→b, undoing a→b first frees b, so c→b passes
            // although b is on the disk at check time.
            QStringList olds{step.oldPicture}, news{step.newPicture};
            for (const UndoCompanion& companion : companions) {
                olds << companion.oldPath;
                news << companion.newPath;
            }
            for (const QString& path : olds) {
                freed.remove(path);
                taken.insert(path);
            }
            for (const QString& path : news) {
                taken.remove(path);
                freed.insert(path);
            }
        }
    } catch (const LodrexError& e) {
        // A file system error while checking is reported like a refusal, with nothing moved.
        return e.userText() + nothing;
    }
    return {};
}

RenameUndo::Outcome RenameUndo::undo(Questions& questions, const Resolve& resolve) {
    Outcome outcome;
    if (steps_.empty())
        return outcome;
    // The same run folders serve the check and every move, so the moves see the folders as the
    // check did.
    RunFolders run;
    // The check refuses before a single file moves, leaving the record as it was.
    if (const QString why = check(&run); !why.isEmpty()) {
        outcome.message = why;
        return outcome;
    }
    struct Done {
        const UndoStep* step;
        std::shared_ptr<LodrexFileset> file;
    };
    std::vector<Done> done;
    const auto note = [&outcome](const TransferOutcome& moved) { outcome.kept += moved.kept; };
    for (auto it = steps_.rbegin(); it != steps_.rend(); ++it) {
        // The caller's live file set for the path is used when it has one; otherwise a new one is
        // made for the path.
        std::shared_ptr<LodrexFileset> file = resolve ? resolve(it->newPicture) : nullptr;
        if (!file)
            file = std::make_shared<LodrexFileset>(it->newPicture);
        try {
            note(file->Move(it->oldPicture, questions, &run));
            // The pointers into steps_ stay valid, since steps_ is not changed while the loop
            // runs.
            done.push_back({&*it, std::move(file)});
        } catch (const LodrexError& e) {
            outcome.message = QCoreApplication::translate("Lodrex::RenameUndo", "Could not put back %1:")
                                  .arg(shown(it->oldPicture)) +
                              QLatin1Char('\n') + e.userText();
            // The files put back so far go forward again, newest first, so that the user is left
            // with the state before the undo.
            QStringList stuck;
            // Moves forward again newest first, the reverse of how they came back.
            for (auto back = done.rbegin(); back != done.rend(); ++back) {
                try {
                    note(back->file->Move(back->step->newPicture, questions, &run));
                } catch (const LodrexError& again) {
                    stuck += again.userText();
                }
            }
            // Every file went forward again, so the record is kept; the identities are refreshed
            // so that a later check compares against the files as they stand now.
            if (stuck.isEmpty()) {
                outcome.message += nothingUndone();
                // A move back across file systems makes new files: the record follows them.
                for (UndoStep& step : steps_) {
                    step.picture = FileIdentity::of(step.newPicture);
                    if (!step.newComment.isEmpty())
                        step.comment = FileIdentity::of(step.newComment);
                    for (UndoCompanion& sidecar : step.sidecars)
                        sidecar.identity = FileIdentity::of(sidecar.newPath);
                }
            } else {
                // Some files stay where the undo put them, so the steps no longer describe the
                // disk and the record is dropped.
                outcome.unchanged = false;
                outcome.message +=
                    QLatin1Char('\n') +
                    QCoreApplication::translate("Lodrex::RenameUndo",
                                                "Some of the files put back before it could not go to "
                                                "where they were again:") +
                    QLatin1Char('\n') + stuck.join(QLatin1Char('\n'));
                clear();
            }
            return outcome;
        }
    }
    outcome.undone = true;
    outcome.unchanged = false;
    // On success the steps go to the caller, the record is left empty and the generation rises.
    outcome.steps = std::move(steps_);
    steps_.clear();
    ++generation_;
    return outcome;
}

} // namespace Lodrex
