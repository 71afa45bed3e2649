/*
 * Plans the names a bulk rename gives and plays the run through on a set of paths, so that the
 * preview can mark each picture as the run will meet it. BulkRenamePlanner turns one current name
 * into a planned name, and its generator keeps state from call to call, so it must be called once
 * per picture in run order. previewBulkRename makes those calls and, after each planned rename,
 * updates a FolderIndex of taken paths and a map of which picture holds which path. Later rows
 * therefore see the names that earlier rows freed or took.
 */
#include "bulkrenameplan.h"

#include "core/error.h"
#include "files/commentsharing.h"
#include "files/exif.h"
#include "files/filehelpers.h"
#include "files/lodrexfileset.h"
#include "rename/bulkrenamerules.h"

#include <QCoreApplication>
#include <QHash>

namespace Lodrex {

BulkRenamePlanner::BulkRenamePlanner(BulkRenameMode mode, std::vector<NameComponent> Patterns, int digits)
    : mode(mode)
    , generator(std::move(Patterns), digits)
    , digits(digits) {}

// Bracket mode never reports a numbered name. Pattern mode puts the current name's extension after
// the generated base and asks the generator whether it had to number this name.
PlannedName BulkRenamePlanner::next(const QString& currentName, const QDateTime& dateTaken) {
    if (mode == BulkRenameMode::Brackets)
        return {paddedBracketName(currentName, digits), false};
    const QString base = generator.GenerateName(currentName, dateTaken);
    return {base + Extension(currentName), generator.lastWasNumbered()};
}

namespace {

// Keeps the trailing slash, so "a/b/c.jpg" gives "a/b/". A path with no slash gives an empty
// string, because lastIndexOf returns -1.
QString folderOf(const QString& path) {
    return path.left(path.lastIndexOf(QLatin1Char('/')) + 1);
}

// "a/b/c.jpg" gives "c.jpg"; a path with no slash comes back whole.
QString nameOf(const QString& path) {
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

} // namespace

std::vector<PreviewRow> previewBulkRename(BulkRenamePlanner& planner,
                                          const std::vector<PreviewPicture>& pictures,
                                          const std::set<QString>& folderFiles) {
    FolderIndex existing(folderFiles);
    std::vector<PreviewRow> rows;
    rows.reserve(pictures.size());
    // Which picture of the run holds a path at this point of the run.
    QHash<QString, qsizetype> holder;
    // Each picture starts out holding its own path; the end of the loop moves it to its target. If
    // two entries share a path, the later one holds it.
    for (qsizetype i = 0; i < qsizetype(pictures.size()); ++i)
        holder.insert(pictures[size_t(i)].path, i);

    for (qsizetype i = 0; i < qsizetype(pictures.size()); ++i) {
        const PreviewPicture& picture = pictures[size_t(i)];
        PreviewRow& row = rows.emplace_back();
        row.id = picture.id;
        row.currentName = nameOf(picture.path);
        // A pending row still goes through next() so the generator's numbering keeps its place.
        const bool pending = planner.needsDates() && !picture.dateTaken;
        PlannedName planned;
        try {
            // A picture whose date is still being read is named all the same, so that the numbers of
            // the pictures after it stay right.
            planned = planner.next(row.currentName, picture.dateTaken.value_or(emptyDate()));
        } catch (const LodrexError& e) {
            row.mark = PreviewMark::Refused;
            row.note = e.message();
            continue;
        }
        if (pending) {
            row.mark = PreviewMark::Pending;
            row.note = QCoreApplication::translate("Lodrex::BulkRename", "Reading the date taken...");
            continue;
        }
        // With no planned name, the picture keeps its current name and nothing in the index
        // changes.
        if (!planned.newName) {
            row.newName = row.currentName;
            row.mark = PreviewMark::Unchanged;
            row.note = QCoreApplication::translate("Lodrex::BulkRename", "No number in brackets");
            continue;
        }
        row.newName = *planned.newName;
        if (const std::optional<QString> refusal = LodrexFileset::NameRefusal(row.newName)) {
            row.mark = PreviewMark::Refused;
            row.note = *refusal;
            continue;
        }
        // A name that stays the same takes no path and frees none.
        if (row.newName == row.currentName) {
            row.mark = PreviewMark::Unchanged;
            continue;
        }
        const QString folder = folderOf(picture.path);
        const QString target = folder + row.newName;
        // The index still holds the paths of pictures not yet renamed. Example: a.jpg→b.jpg and
        // then b.jpg→c.jpg: row 0 finds b.jpg held by picture 1, so the note is "Taken by b.jpg
        // until its turn".
        if (existing.contains(target)) {
            row.mark = PreviewMark::Clash;
            // -1 means no picture of the run holds the path: it is a file of its own in the
            // folder.
            const qsizetype other = holder.value(target, -1);
            if (other < 0)
                row.note = QCoreApplication::translate("Lodrex::BulkRename", "A file of this name is there");
            else if (other < i)
                row.note = QCoreApplication::translate("Lodrex::BulkRename", "%1 gets this name first")
                               .arg(nameOf(pictures[size_t(other)].path));
            else
                row.note = QCoreApplication::translate("Lodrex::BulkRename", "Taken by %1 until its turn")
                               .arg(nameOf(pictures[size_t(other)].path));
            continue;
        }
        row.mark = planned.numbered ? PreviewMark::Numbered : PreviewMark::Rename;
        if (planned.numbered)
            row.note = QCoreApplication::translate("Lodrex::BulkRename", "Numbered: name given before");

        // The comment file and the sidecars go along: their new names are taken, and their old ones
        // freed unless other pictures use them.
        for (const Companion& companion : companionsIn(picture.path, existing)) {
            const QString newPath = companionTarget(companion, target);
            // A companion that already sits at its target path does not count as a clash.
            if (existing.contains(newPath) && newPath != companion.path) {
                if (!row.note.isEmpty())
                    row.note += QStringLiteral("; ");
                row.note += nameOf(newPath) +
                            QCoreApplication::translate("Lodrex::BulkRename",
                                                        " is there already: you will be asked whether to "
                                                        "replace it");
            }
            // On a failed check the companion counts as shared, so its old path stays taken.
            bool shared = true;
            try {
                shared = !companionSharers(picture.path, companion.kind, existing, Sharers::First).isEmpty();
            } catch (const LodrexError&) {
                // The run finds out; until then the companion is taken to stay.
            }
            if (!shared)
                existing.erase(companion.path);
            existing.insert(newPath);
        }
        // The old path is freed before the target is taken, so a later picture may plan the name
        // this one leaves.
        existing.erase(picture.path);
        existing.insert(target);
        holder.remove(picture.path);
        holder.insert(target, i);
    }
    return rows;
}

} // namespace Lodrex
