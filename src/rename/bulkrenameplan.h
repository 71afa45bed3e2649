#pragma once

#include "rename/namegenerator.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <set>
#include <vector>

namespace Lodrex {

enum class BulkRenameMode { Pattern, Brackets };

// The name one picture is to get, as the run renames it.
struct PlannedName {
    // The new file name with its extension; none when the picture keeps its name without being
    // renamed (bracket mode, no number in brackets to pad).
    std::optional<QString> newName;
    // The pattern made this base name for an earlier picture too: it got " (2)", " (3)" ...
    bool numbered = false;
};

// Names the pictures of one bulk-rename run, one at a time in the order of the run. The run and the
// dialog's preview both name pictures through it, so that OK renames to exactly the names the
// preview shows.
class BulkRenamePlanner {
public:
    BulkRenamePlanner(BulkRenameMode mode, std::vector<NameComponent> Patterns, int digits);

    // Whether the names depend on the date a picture was taken.
    bool needsDates() const { return mode == BulkRenameMode::Pattern && generator.needsDates(); }

    // The next picture's name, from its current file name and date taken (the empty date when it has
    // none, or when needsDates() is false). Numbers advance. A number field that would leave the
    // 32-bit range raises ApplicationException.
    PlannedName next(const QString& currentName, const QDateTime& dateTaken);

    // Stores the auto-number's state, if the pattern has one.
    void SaveAutoNum() { generator.SaveAutoNum(); }

private:
    BulkRenameMode mode;
    NameGenerator generator;
    int digits;
};

// How the preview marks a picture's new name.
enum class PreviewMark {
    Rename,    // renamed to the new name
    Numbered,  // renamed, with a number in brackets because another picture gets the same name
    Unchanged, // keeps its name
    Clash,     // the new name is taken when its turn comes: the run asks to retry or skip it
    Refused,   // no valid new name: the run asks to retry or skip it
    Pending,   // the date taken is still being read
    NoName,    // no pattern to name it by: the pattern is empty or refused
};

struct PreviewPicture {
    quintptr id = 0;
    QString path; // full path of the picture
    // The date taken, the empty date when it has none; none while it is still being read.
    std::optional<QDateTime> dateTaken;
};

struct PreviewRow {
    quintptr id = 0;
    QString currentName;
    QString newName; // the name the picture has after the run if all goes as planned
    PreviewMark mark = PreviewMark::Rename;
    QString note; // for the user: why the mark, or what the run will ask
};

// What a run would do to each picture, in the order of the run, without changing the disk: names
// come from the planner; folderFiles holds the full paths of the files in the pictures' folders before
// the run, so that a name still taken when its turn comes shows as a clash. Each rename that would
// succeed frees its old name and takes its new one, and moves or copies its comment file and
// sidecars, as the run does.
std::vector<PreviewRow> previewBulkRename(BulkRenamePlanner& planner,
                                          const std::vector<PreviewPicture>& pictures,
                                          const std::set<QString>& folderFiles);

} // namespace Lodrex
