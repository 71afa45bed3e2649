#include "runfolders.h"

#include "core/error.h"
#include "core/fileops.h"
#include "core/posixfs.h"

#include <QFileInfo>

namespace Lodrex {

namespace {

QString childPath(const QString& folder, const QString& name) {
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

} // namespace

void RunFolders::catchUp() {
    changes_.take([this](FolderChanges::Kind kind, const QString& folder, const QString& name) {
        const auto it = indexes_.find(folder);
        if (it == indexes_.end())
            return;
        switch (kind) {
        case FolderChanges::Kind::Added:
            it->second.insert(childPath(folder, name));
            break;
        case FolderChanges::Kind::Removed:
            it->second.erase(childPath(folder, name));
            break;
        case FolderChanges::Kind::Lost:
            // Read again, and followed again, when next asked about.
            indexes_.erase(it);
            break;
        }
    });
}

const FolderIndex* RunFolders::index(const QString& folder, bool fresh) {
    if (unfollowed_.contains(folder))
        return nullptr;
    auto it = indexes_.find(folder);
    if (fresh || it == indexes_.end()) {
        catchUp();
        it = indexes_.find(folder);
    }
    if (it != indexes_.end())
        return &it->second;
    if (!changes_.follow(folder)) {
        unfollowed_.insert(folder);
        return nullptr;
    }
    // Followed before it is read: a change while it is read comes in with catchUp below, after the
    // reading, so that the last word on each name is the latest.
    FolderIndex index;
    for (const QString& name : Fs::listFolder(folder))
        index.insert(childPath(folder, name));
    ++reads_;
    it = indexes_.emplace(folder, std::move(index)).first;
    catchUp();
    // Lost again at once (the folder moved away meanwhile): this time it is read by the rule itself.
    it = indexes_.find(folder);
    return it != indexes_.end() ? &it->second : nullptr;
}

QHash<QString, QString> RunFolders::flushCopies(const QStringList& copies) {
    // One folder of each file system stands for it.
    QHash<dev_t, QString> fileSystems;
    QHash<dev_t, QStringList> copiesOn;
    for (const QString& copy : copies) {
        const QString folder = QFileInfo(copy).absolutePath();
        struct stat st {};
        const dev_t device = ::stat(Posix::native(folder).constData(), &st) == 0 ? st.st_dev : dev_t(0);
        fileSystems.insert(device, folder);
        copiesOn[device].append(copy);
    }
    QHash<QString, QString> failed;
    for (auto it = fileSystems.cbegin(); it != fileSystems.cend(); ++it) {
        try {
            if (it.key() == 0)
                throw FileSystemError(QString(), 0);
            Fs::flushFileSystem(it.value());
        } catch (const LodrexError&) {
            // The file system reports a failure since it was last asked, maybe of another program's
            // file: each copy says whether it is one of them.
            for (const QString& copy : copiesOn.value(it.key())) {
                try {
                    Fs::flushFile(copy);
                } catch (const LodrexError& e) {
                    failed.insert(copy, e.message());
                }
            }
        }
    }
    return failed;
}

} // namespace Lodrex
