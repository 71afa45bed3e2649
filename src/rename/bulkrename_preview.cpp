// The Bulk Rename dialog's preview: each checked picture's current and new name, with the names that
// would be numbered, clash or be refused marked, planned exactly as the run will name them.
#include "bulkrename.h"

#include "core/error.h"
#include "core/fileops.h"
#include "files/exif.h"
#include "files/lodrexfileset.h"
#include "files/workerpool.h"
#include "rename/bulkrenameplan.h"
#include "rename/bulkrenamerules.h"
#include "rename/patternparser.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QStyle>
#include <QThreadPool>
#include <QTimer>
#include <QTreeWidget>
#include <atomic>
#include <condition_variable>
#include <mutex>

namespace Lodrex {

// Reads the dates taken of the pictures on a worker, for a pattern with a date field: the first
// reading of EXIF data over hundreds of pictures would hold up typing. Everything else the preview
// needs is computed on the window thread from names alone, besides one listing of each folder.
struct BulkRename::DateReader {
    std::atomic<bool> cancel{false};
    std::mutex mutex;
    std::condition_variable cv;
    bool finished = false;
};

void BulkRename::schedulePreview() {
    if (loaded)
        previewTimer->start();
}

void BulkRename::loadDates() {
    // Running, or done with every picture; and never beside a run, which renames the pictures.
    if (dateReader || runUnderway)
        return;
    std::vector<std::pair<quintptr, std::shared_ptr<LodrexFileset>>> pictures;
    for (const FilesetWork& work : FileList) {
        if (work.fileset)
            pictures.emplace_back(work.id, work.fileset);
    }
    auto reader = std::make_shared<DateReader>();
    dateReader = reader;
    QPointer<BulkRename> self(this);
    workerPool()->start([reader, pictures = std::move(pictures), self] {
        for (const auto& [id, file] : pictures) {
            if (reader->cancel)
                break;
            const QDateTime date = file->EXIFDateTime();
            // Delivered to the dialog's thread, where a closed dialog drops it. A date read before
            // the reader was stopped is kept, but makes no new preview: that would start a reader
            // again, in the middle of the run that stopped this one.
            QMetaObject::invokeMethod(self.data(), [self, reader, id, date] {
                if (!self)
                    return;
                self->datesTaken.insert(id, date);
                if (!reader->cancel && !self->previewTimer->isActive())
                    self->previewTimer->start();
            });
        }
        const std::lock_guard guard(reader->mutex);
        reader->finished = true;
        reader->cv.notify_all();
    });
}

void BulkRename::stopLoadingDates() {
    // A run must not rename a picture while its EXIF data are being read under its old path.
    const std::shared_ptr<DateReader> reader = std::exchange(dateReader, nullptr);
    if (!reader)
        return;
    reader->cancel = true;
    {
        std::unique_lock lock(reader->mutex);
        reader->cv.wait(lock, [&reader] { return reader->finished; });
    }
    // Whatever it read is kept; a later preview reads the rest (what was read already is cached).
}

void BulkRename::updatePreview() {
    if (!folderFiles) {
        folderFiles.emplace();
        QStringList folders;
        for (const FilesetWork& work : FileList) {
            if (!work.fileset)
                continue;
            const QString folder = QFileInfo(work.fileset->FullName()).absolutePath();
            if (folders.contains(folder))
                continue;
            folders << folder;
            try {
                for (const QString& name : Fs::listFolder(folder))
                    folderFiles->insert(QDir(folder).filePath(name));
            } catch (const LodrexError&) {
                // Names taken in a folder that cannot be read show up only when the run meets them.
            }
        }
    }

    std::optional<BulkRenamePlanner> planner;
    QString status;
    const DigitsCheck digits = Lodrex::ValidateDigits(tbDigits->text());
    if (rbRename->isChecked()) {
        const QString pattern = newname->currentText();
        if (!pattern.isEmpty()) {
            ParsedPattern parsed = ParseNewname(pattern);
            if (parsed.result)
                planner.emplace(BulkRenameMode::Pattern, std::move(parsed.Patterns),
                                digits.value.value_or(1));
            else if (!parsed.messages.isEmpty())
                status = parsed.messages.first().text;
        }
    } else if (digits.value) {
        planner.emplace(BulkRenameMode::Brackets, std::vector<NameComponent>(), *digits.value);
    }
    if (!digits.value && (planner || !rbRename->isChecked()))
        status = digits.message;

    std::vector<PreviewRow> rows;
    if (planner) {
        const bool needsDates = planner->needsDates();
        if (needsDates)
            loadDates();
        std::vector<PreviewPicture> pictures;
        pictures.reserve(FileList.size());
        for (const FilesetWork& work : FileList) {
            if (!work.fileset)
                continue;
            PreviewPicture& p = pictures.emplace_back();
            p.id = work.id;
            p.path = work.fileset->FullName();
            if (const auto date = datesTaken.constFind(work.id); date != datesTaken.cend())
                p.dateTaken = *date;
            else if (!needsDates)
                p.dateTaken = emptyDate();
        }
        rows = previewBulkRename(*planner, pictures, *folderFiles);
    } else {
        for (const FilesetWork& work : FileList) {
            if (work.fileset)
                rows.push_back({work.id, work.fileset->Name(), QString(), PreviewMark::NoName, QString()});
        }
    }
    if (planner && status.isEmpty()) {
        int failing = 0;
        for (const PreviewRow& row : rows)
            failing += row.mark == PreviewMark::Clash || row.mark == PreviewMark::Refused;
        if (failing == 1)
            status = QStringLiteral(
                "1 picture cannot get its new name: the run asks whether to retry or skip it.");
        else if (failing > 1)
            status = QString::number(failing) +
                     QStringLiteral(
                         " pictures cannot get their new names: the run asks whether to retry or skip each.");
    }
    showPreviewRows(rows, status);
}

void BulkRename::showPreviewRows(const std::vector<PreviewRow>& rows, const QString& status) {
    preview->setUpdatesEnabled(false);
    while (preview->topLevelItemCount() > int(rows.size()))
        delete preview->takeTopLevelItem(preview->topLevelItemCount() - 1);
    while (preview->topLevelItemCount() < int(rows.size()))
        preview->addTopLevelItem(new QTreeWidgetItem);
    const QPalette pal = palette();
    for (int i = 0; i < int(rows.size()); ++i) {
        const PreviewRow& row = rows[size_t(i)];
        QTreeWidgetItem* item = preview->topLevelItem(i);
        item->setText(0, row.currentName);
        item->setText(1, row.newName);
        item->setText(2, row.note);
        item->setToolTip(1, row.note);
        item->setToolTip(2, row.note);
        item->setData(0, Qt::UserRole, int(row.mark));
        QIcon icon;
        QBrush text = pal.text();
        switch (row.mark) {
        case PreviewMark::Clash:
            icon = style()->standardIcon(QStyle::SP_MessageBoxWarning);
            text = QColor(0xb0, 0x40, 0x00);
            break;
        case PreviewMark::Refused:
            icon = style()->standardIcon(QStyle::SP_MessageBoxCritical);
            text = QColor(0xc0, 0x00, 0x00);
            break;
        case PreviewMark::Numbered:
            icon = style()->standardIcon(QStyle::SP_MessageBoxInformation);
            break;
        case PreviewMark::Unchanged:
        case PreviewMark::Pending:
        case PreviewMark::NoName:
            text = pal.placeholderText();
            break;
        case PreviewMark::Rename:
            break;
        }
        item->setIcon(1, icon);
        item->setForeground(1, text);
        item->setForeground(2, text);
    }
    preview->setUpdatesEnabled(true);
    previewStatus->setText(status);
    previewStatus->setVisible(!status.isEmpty());
}

} // namespace Lodrex
