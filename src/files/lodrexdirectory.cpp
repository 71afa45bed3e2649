#include "lodrexdirectory.h"

#include "core/error.h"
#include "core/posixerror.h"
#include "core/posixfs.h"

#include <QCollator>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>

#include <algorithm>
#include <cerrno>
#include <numeric>
#include <optional>
#include <sys/stat.h>

namespace Lodrex {
namespace {

const char NotFoundInParent[] =
    QT_TRANSLATE_NOOP("Lodrex::LodrexDirectory", "Error retrieving current directory information!");

// How a failure to read a folder of the walk reads.
QString folderFailure(const QString& folder, int err) {
    return QCoreApplication::translate("Lodrex::LodrexDirectory", "Cannot read folder %1: %2")
        .arg(QDir::toNativeSeparators(folder), Posix::errorText(err, Posix::Subject::Folder));
}

QString childPath(const QString& folder, const QString& name) {
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

// The entry's name, or none when it is not valid UTF-8: a path made of its decoded name would name
// another file, or none, so the program cannot use it.
std::optional<QString> nameOf(const dirent& entry) {
    QString name = QFile::decodeName(entry.d_name);
    if (QFile::encodeName(name) != entry.d_name)
        return std::nullopt;
    return name;
}

// The folder itself is gone (removed, or replaced by a file): unlike a folder that cannot be listed,
// the walk cannot tell where it stood.
bool isGone(const FileSystemError& e) {
    return e.code() == ENOENT || e.code() == ENOTDIR;
}

QString parentOf(const QString& folder) {
    const qsizetype slash = folder.lastIndexOf(QLatin1Char('/'));
    if (slash <= 0)
        return QStringLiteral("/");
    return folder.left(slash);
}

// The folder's subfolders in the walk's sibling order, or none when the folder cannot be listed. A
// folder that is gone still fails.
std::optional<QStringList> listSubfolders(const QString& folder) {
    QStringList subfolders;
    try {
        Posix::FolderReader reader(folder, folderFailure);
        while (const dirent* entry = reader.next()) {
            const std::optional<QString> name = nameOf(*entry);
            if (name && reader.isSameDeviceSubfolder(*entry))
                subfolders.append(childPath(folder, *name));
        }
    } catch (const FileSystemError& e) {
        if (isGone(e))
            throw;
        return std::nullopt;
    }
    TextOrder::Sort(subfolders, [](const QString& path) { return path; });
    return subfolders;
}

// The same, a folder that cannot be listed having no subfolders: the walk goes past it.
QStringList sortedSubfolders(const QString& folder) {
    return listSubfolders(folder).value_or(QStringList());
}

// The position of the folder among its sorted siblings, or -1.
qsizetype findSibling(const QStringList& siblings, const QString& folder) {
    const auto it =
        std::lower_bound(siblings.cbegin(), siblings.cend(), folder,
                         [](const QString& a, const QString& b) { return DirectoryCompare()(a, b) < 0; });
    return it != siblings.cend() && *it == folder ? it - siblings.cbegin() : -1;
}

// A root is where the walk's file system is mounted: "/" or a folder whose parent lies on another
// device. A folder that cannot be examined (gone) is no root: its parent decides what follows.
bool isRoot(const QString& folder) {
    if (folder == QLatin1String("/"))
        return true;
    struct stat self, parent;
    if (::stat(Posix::native(folder).constData(), &self) != 0 ||
        ::stat(Posix::native(parentOf(folder)).constData(), &parent) != 0)
        return false;
    return self.st_dev != parent.st_dev;
}

// Where the folder really lies. A folder opened through a symbolic link is not a subfolder of the
// link's folder in the walk, so the walk goes on from the folder's real place.
QString realLocation(const QString& folder) {
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    if (!canonical.isEmpty())
        return canonical;
    // Gone: keep its name under the real parent, so that the parent tells what happened to it.
    const QString parent = QFileInfo(parentOf(folder)).canonicalFilePath();
    if (parent.isEmpty() || folder == QLatin1String("/"))
        return folder;
    return childPath(parent, QFileInfo(folder).fileName());
}

QCollator& collator() {
    // One collator per thread: QCollator is not safe to share, and building one per comparison is
    // slow. English rules rather than the user's locale keep the order the same everywhere.
    thread_local QCollator instance = [] {
        QCollator c{QLocale(QLocale::English)};
        c.setCaseSensitivity(Qt::CaseSensitive);
        c.setNumericMode(false);
        c.setIgnorePunctuation(false);
        return c;
    }();
    return instance;
}

int sign(int value) {
    return (value > 0) - (value < 0);
}

} // namespace

// ---------------------------------------------------------------------------------------------------

LodrexDirectory::LodrexDirectory(const QString& path) {
    if (path.isEmpty())
        throw ArgumentError(
            QCoreApplication::translate("Lodrex::LodrexDirectory", "The folder path is empty."));
    directory = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

LodrexDirectory::LodrexDirectory(const QFileInfo& entry)
    : LodrexDirectory(entry.filePath()) {}

QString LodrexDirectory::Name() const {
    if (directory == QLatin1String("/"))
        return directory;
    return directory.mid(directory.lastIndexOf(QLatin1Char('/')) + 1);
}

QString LodrexDirectory::FullName() const {
    return directory;
}

QList<QFileInfo> LodrexDirectory::FileList(QString* note) const {
    if (note)
        note->clear();
    // One pass over the folder sorted into one group per extension gives the same result as one
    // listing per extension, at a fraction of the cost on a big folder.
    std::array<QList<QFileInfo>, PictureTypes.size()> groups;
    int leftOut = 0;
    try {
        Posix::FolderReader reader(directory, folderFailure);
        while (const dirent* entry = reader.next()) {
            if (entry->d_type != DT_REG && entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN)
                continue;
            const std::optional<QString> name = nameOf(*entry);
            if (!name) {
                // Its extension is still plain ASCII, so it is known to be a picture.
                if (PicturePosition(QFile::decodeName(entry->d_name)) >= 0 && reader.isRegularFile(*entry))
                    ++leftOut;
                continue;
            }
            const int position = PicturePosition(*name);
            if (position < 0)
                continue;
            QFileInfo info(childPath(directory, *name));
            // The one stat per picture: it settles links and unknown entry types, and QFileInfo keeps
            // the size and times it read for the list.
            if (info.isFile())
                groups[std::size_t(position)].append(std::move(info));
        }
    } catch (const FileSystemError& e) {
        if (!walked || isGone(e))
            throw;
        if (note)
            *note = e.message();
        return {};
    }
    if (note && leftOut > 0)
        *note = QCoreApplication::translate("Lodrex::LodrexDirectory",
                                            "%n pictures left out: their names are not valid UTF-8", nullptr,
                                            leftOut);
    QList<QFileInfo> result;
    result.reserve(std::accumulate(groups.cbegin(), groups.cend(), qsizetype(0),
                                   [](qsizetype n, const QList<QFileInfo>& g) { return n + g.size(); }));
    for (QList<QFileInfo>& group : groups)
        result.append(std::move(group));
    return result;
}

std::shared_ptr<LodrexDirectory> LodrexDirectory::Step(const QString& folder) {
    std::shared_ptr<LodrexDirectory> step(new LodrexDirectory(folder));
    step->walked = true;
    return step;
}

std::shared_ptr<LodrexDirectory> LodrexDirectory::NextDirectory() const {
    const QString here = realLocation(directory);
    const QStringList subfolders = sortedSubfolders(here);
    if (!subfolders.isEmpty())
        return Step(subfolders.first());
    return MoveUpDirectory(here);
}

std::shared_ptr<LodrexDirectory> LodrexDirectory::PrevDirectory() const {
    const QString here = realLocation(directory);
    if (isRoot(here))
        return nullptr;
    const QString parent = parentOf(here);
    const std::optional<QStringList> siblings = listSubfolders(parent);
    // A parent that cannot be listed hides the siblings; it comes before all of them in the walk.
    if (!siblings)
        return Step(parent);
    const qsizetype position = findSibling(*siblings, here);
    // Not among its siblings (gone, renamed): no step, since any guess could land on a wrong folder.
    if (position < 0)
        throw ApplicationException(QCoreApplication::translate("Lodrex::LodrexDirectory", NotFoundInParent));
    if (position == 0)
        return Step(parent);
    return DescendPreviousDirectory((*siblings)[position - 1]);
}

std::shared_ptr<LodrexDirectory> LodrexDirectory::DescendPreviousDirectory(const QString& folder) {
    QString deepest = folder;
    for (QStringList subfolders = sortedSubfolders(deepest); !subfolders.isEmpty();
         subfolders = sortedSubfolders(deepest))
        deepest = subfolders.last();
    return Step(deepest);
}

std::shared_ptr<LodrexDirectory> LodrexDirectory::MoveUpDirectory(const QString& folder) {
    for (QString current = folder; !isRoot(current); current = parentOf(current)) {
        const QStringList siblings = sortedSubfolders(parentOf(current));
        // A parent left without any subfolder lost this one meanwhile; the walk climbs on.
        if (siblings.isEmpty())
            continue;
        const qsizetype position = findSibling(siblings, current);
        if (position < 0)
            throw ApplicationException(
                QCoreApplication::translate("Lodrex::LodrexDirectory", NotFoundInParent));
        if (position + 1 < siblings.size())
            return Step(siblings[position + 1]);
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------------

int TextOrder::Compare(QStringView a, QStringView b) {
    if (const int byCollation = collator().compare(a, b))
        return sign(byCollation);
    return sign(a.compare(b, Qt::CaseSensitive));
}

std::vector<qsizetype> TextOrder::SortedPositions(const QStringList& texts) {
    std::vector<QCollatorSortKey> keys;
    keys.reserve(std::size_t(texts.size()));
    const QCollator& c = collator();
    for (const QString& text : texts)
        keys.push_back(c.sortKey(text));
    std::vector<qsizetype> positions(std::size_t(texts.size()));
    std::iota(positions.begin(), positions.end(), qsizetype(0));
    std::stable_sort(positions.begin(), positions.end(), [&](qsizetype a, qsizetype b) {
        if (const int byKey = keys[std::size_t(a)].compare(keys[std::size_t(b)]))
            return byKey < 0;
        return texts[a].compare(texts[b], Qt::CaseSensitive) < 0;
    });
    return positions;
}

} // namespace Lodrex
