#include "lodrexfileset.h"

#include "app/questions.h"
#include "crash/error.h"
#include "exif.h"
#include "filehelpers.h"
#include "fileops.h"
#include "filetransaction.h"
#include "picturebufferpool.h"
#include "picturedecoder.h"

#include <QDir>
#include <QDirIterator>
#include <QImageReader>
#include <QPainter>
#include <QRegularExpression>
#include <QStringDecoder>
#include <vector>

namespace {

QString withExtension(const QString& path, const QString& ext) {
    const QFileInfo info(path);
    const QString folder = path.left(path.size() - info.fileName().size());
    return folder + Lodrex::BaseName(info.fileName()) + ext;
}

QImage transparentThumbnail() {
    QImage t(LodrexFileset::ThumbnailSize, LodrexFileset::ThumbnailSize, QImage::Format_ARGB32_Premultiplied);
    t.fill(Qt::transparent);
    return t;
}

} // namespace

LodrexFileset::LodrexFileset(const QFileInfo& info)
    : fileInfo(info) {}

LodrexFileset::LodrexFileset(const QString& fileName)
    : fileInfo(fileName) {}

QString LodrexFileset::FullName() const {
    std::lock_guard guard(infoMutex_);
    return fileInfo.absoluteFilePath();
}

QString LodrexFileset::Name() const {
    std::lock_guard guard(infoMutex_);
    return fileInfo.fileName();
}

qint64 LodrexFileset::Length() const {
    std::lock_guard guard(infoMutex_);
    return fileInfo.size();
}

QDateTime LodrexFileset::LastWriteTime() const {
    std::lock_guard guard(infoMutex_);
    return fileInfo.lastModified();
}

QString LodrexFileset::CommentFileFor(const QString& picturePath) {
    return withExtension(picturePath, QStringLiteral(".txt"));
}

// ---- Comment ----

std::optional<QString> LodrexFileset::Text() const {
    const QString path = CommentFileFor(FullName());
    if (!Lodrex::Fs::exists(path))
        return std::nullopt;
    return Lodrex::DecodeText(Lodrex::Fs::readFile(path));
}

void LodrexFileset::SetText(const std::optional<QString>& NewText) {
    const QString path = CommentFileFor(FullName());
    if (!NewText || NewText->isEmpty()) {
        if (Lodrex::Fs::exists(path))
            Lodrex::Fs::removeFile(path, true);
        return;
    }
    Lodrex::Fs::writeFileReplacing(path, NewText->toUtf8());
}

// ---- Rename, move, copy, delete ----

bool LodrexFileset::ValidNewname(const QString& newName) {
    static const QRegularExpression startsNonBlank(QStringLiteral("^\\S.*"),
                                                   QRegularExpression::UseUnicodePropertiesOption);
    const QString base = Lodrex::BaseName(newName);
    return !base.isEmpty() && startsNonBlank.match(base).hasMatch();
}

void LodrexFileset::SetName(const QString& NewName, Questions& questions) {
    if (NewName.contains(QLatin1Char('\\')) || NewName.contains(QLatin1Char('/')))
        throw ApplicationException(QStringLiteral("You can't have a directory in the new name"));
    if (!ValidNewname(NewName))
        throw ApplicationException(QStringLiteral("New name must start with a non blank character"));
    Move(NewName, questions);
}

QStringList LodrexFileset::GetRelatedFiles() const {
    const QString comment = CommentFileFor(FullName());
    if (Lodrex::Fs::exists(comment) && !Lodrex::Fs::isDirectory(comment))
        return {comment};
    return {};
}

bool LodrexFileset::CheckForOtherFiles(const QStringList& RelatedFiles) const {
    // On a file system that respects case, a file of the same base name is one spelled exactly
    // alike: IMG_1.png shares IMG_1.txt with IMG_1.jpg, img_1.png has a comment file of its own.
    const QString self = FullName();
    const QString folder = QFileInfo(self).absolutePath();
    const QString prefix = Lodrex::BaseName(QFileInfo(self).fileName()) + QLatin1Char('.');
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System);
    while (it.hasNext()) {
        it.next();
        if (!it.fileName().startsWith(prefix))
            continue;
        const QString path = it.filePath();
        if (path == self || RelatedFiles.contains(path))
            continue;
        return true;
    }
    return false;
}

void LodrexFileset::Move(QString ToFile, Questions& questions) {
    if (QDir::isRelativePath(ToFile))
        ToFile = QFileInfo(FullName()).absoluteDir().filePath(ToFile);
    MoveOrCopy(true, ToFile, questions);
}

void LodrexFileset::Copy(const QString& ToFile, Questions& questions) {
    MoveOrCopy(false, ToFile, questions);
}

void LodrexFileset::MoveOrCopy(bool move, const QString& toFile, Questions& questions) {
    const QString from = FullName();
    if (toFile == from)
        return;
    const QStringList related = GetRelatedFiles();
    const bool shared = move && CheckForOtherFiles(related);

    std::vector<FileTransaction> done;
    done.emplace_back(from, toFile);
    if (move)
        done.back().Move();
    else
        done.back().Copy();

    for (const QString& relatedFile : related) {
        try {
            const QString target =
                withExtension(toFile, Lodrex::Extension(QFileInfo(relatedFile).fileName()));
            FileTransaction transaction(relatedFile, target);
            using Type = FileTransaction::TransactionType;
            const bool keepSource = shared || !move;
            if (!Lodrex::Fs::exists(target)) {
                transaction.Perform(keepSource ? Type::Copy : Type::Move);
            } else if (Lodrex::Fs::sameFile(relatedFile, target)) {
                // Another spelling of the same file (a case-only rename on a file system that ignores
                // case): a move changes the spelling, a copy has nothing to do.
                if (!keepSource)
                    transaction.Perform(Type::Move);
            } else if (!Lodrex::FilesEqual(relatedFile, target)) {
                if (Lodrex::ConfirmReplace(questions, relatedFile, target) != Answer::Yes)
                    throw ApplicationException(QStringLiteral("Duplicate file: ") +
                                               QFileInfo(target).fileName());
                transaction.Perform(keepSource ? Type::CopyReplace : Type::MoveReplace);
            } else if (!keepSource) {
                transaction.Perform(Type::MoveReplace);
            }
            done.push_back(std::move(transaction));
        } catch (const LodrexError& failure) {
            for (auto it = done.rbegin(); it != done.rend(); ++it) {
                try {
                    it->Reverse();
                } catch (const LodrexError& reversal) {
                    throw ApplicationException(
                        QStringLiteral("There was an error processing file ") + relatedFile +
                            QStringLiteral(". \nError recovery also failed. Some of the associated files may "
                                           "still be in the new location.\n"),
                        reversal);
                }
            }
            throw ApplicationException(QStringLiteral("Error processing file ") + relatedFile, failure);
        }
    }

    for (auto& transaction : done)
        transaction.Complete();
    if (move) {
        std::lock_guard guard(infoMutex_);
        fileInfo = QFileInfo(toFile);
    }
}

void LodrexFileset::Delete() {
    const QStringList related = GetRelatedFiles();
    const bool shared = CheckForOtherFiles(related);
    Lodrex::Fs::removeFile(FullName(), true);
    if (shared)
        return;
    for (const QString& file : related) {
        try {
            Lodrex::Fs::removeFile(file);
        } catch (const LodrexError& e) {
            throw ApplicationException(QStringLiteral("Error deleting file ") + file, e);
        }
    }
}

// ---- Picture cache and EXIF ----

void LodrexFileset::ApplyPropertyItems(const QString& path) {
    QDateTime date = Lodrex::emptyDate();
    int degrees = 0;
    try {
        const Lodrex::ExifTags tags = Lodrex::readExifTags(path);
        if (tags.dateTimeOriginal)
            date = Lodrex::parseExifDate(*tags.dateTimeOriginal);
        if (tags.orientation) {
            switch (*tags.orientation) {
            case 3:
                degrees = 180;
                break;
            case 6:
                degrees = 90;
                break;
            case 8:
                degrees = 270;
                break;
            default: // upright, mirrored or unknown: the picture stays as stored
                break;
            }
        }
    } catch (const LodrexError&) {
        // Missing or unreadable EXIF data: no date, no turning.
    }
    std::lock_guard guard(stateMutex_);
    DTOrig = date;
    changeOrientation = degrees != 0;
    Orientation = degrees;
    propertiesLoaded = true;
}

void LodrexFileset::LoadPropertyItems() {
    const QString path = FullName();
    // A file the decoder cannot read has no date, even if its metadata would parse; reading the
    // header tells that without decoding every pixel.
    if (!QImageReader(path).size().isValid()) {
        std::lock_guard guard(stateMutex_);
        DTOrig = Lodrex::emptyDate();
        changeOrientation = false;
        propertiesLoaded = true;
        return;
    }
    ApplyPropertyItems(path);
}

QDateTime LodrexFileset::EXIFDateTime() {
    {
        std::lock_guard guard(stateMutex_);
        if (propertiesLoaded)
            return DTOrig;
    }
    LoadPropertyItems();
    std::lock_guard guard(stateMutex_);
    return DTOrig;
}

QDateTime LodrexFileset::EXIFDateTimeNoWait() const {
    std::lock_guard guard(stateMutex_);
    return propertiesLoaded ? DTOrig : Lodrex::emptyDate();
}

int LodrexFileset::UprightTurn(const QString& path) {
    bool loaded;
    {
        std::lock_guard guard(stateMutex_);
        loaded = propertiesLoaded;
    }
    if (!loaded)
        ApplyPropertyItems(path);
    std::lock_guard guard(stateMutex_);
    return changeOrientation ? Orientation : 0;
}

QImage LodrexFileset::DecodeUpright(const QString& path, PictureBufferPool* pool) {
    QImage decoded = Lodrex::decodePictureFile(path, pool);
    const int degrees = UprightTurn(path);
    if (degrees != 0) {
        QImage turned = Lodrex::turnPicture(decoded, degrees);
        if (pool)
            pool->give(std::move(decoded));
        decoded = std::move(turned);
    }
    return decoded;
}

void LodrexFileset::LoadPicture(PictureBufferPool* pool) {
    ObjectLock lock(*this, ObjectLock::DefaultTimeout);
    if (!image.isNull())
        return;
    const QString path = FullName();
    try {
        QImage decoded = DecodeUpright(path, pool);
        Lodrex::toCachedFormat(decoded, path);
        image = std::move(decoded);
    } catch (...) {
        image = QImage();
        throw;
    }
}

QImage LodrexFileset::Picture() {
    ObjectLock lock(*this, ObjectLock::DefaultTimeout);
    if (image.isNull())
        LoadPicture();
    return std::exchange(image, QImage());
}

void LodrexFileset::ReleasePicture(PictureBufferPool* pool) {
    ObjectLock lock(*this, ObjectLock::DefaultTimeout);
    QImage dropped = std::exchange(image, QImage());
    if (pool)
        pool->give(std::move(dropped));
}

bool LodrexFileset::hasCachedPicture() {
    ObjectLock lock(*this, ObjectLock::DefaultTimeout);
    return !image.isNull();
}

QRect LodrexFileset::ThumbnailGeometry(QSize upright) {
    const int width = upright.width(), height = upright.height();
    float s = width > height ? float(ThumbnailSize) / float(width) : float(ThumbnailSize) / float(height);
    if (s > 1.0f)
        s = 1.0f;
    // The products are rounded to single precision before truncation, so a 1600 x 1200 picture
    // fills the whole width (96 x 72) rather than losing a column to the last bit of s.
    const int w = static_cast<int>(static_cast<float>(float(width) * s));
    const int h = static_cast<int>(static_cast<float>(float(height) * s));
    return QRect((ThumbnailSize - w) / 2, ThumbnailSize - h, w, h);
}

QImage LodrexFileset::DecodeForThumbnail(const QString& path) {
    const int degrees = UprightTurn(path);
    const bool quarter = degrees == 90 || degrees == 270;
    // Decoded straight at the drawn size (as stored, then turned): the same pixels as drawing the
    // full picture smoothly into the thumbnail, for a fraction of the work.
    QImage picture;
    try {
        picture = Lodrex::decodePictureFileScaled(path, [quarter](QSize stored) {
            const QSize drawn = ThumbnailGeometry(quarter ? stored.transposed() : stored).size();
            return quarter ? drawn.transposed() : drawn;
        });
    } catch (const LodrexError&) {
        // A picture that cannot be decoded has no date, whatever its metadata say.
        std::lock_guard guard(stateMutex_);
        DTOrig = Lodrex::emptyDate();
        changeOrientation = false;
        throw;
    }
    if (picture.isNull())
        return {};
    if (degrees != 0)
        picture = Lodrex::turnPicture(picture, degrees);
    return picture;
}

QImage LodrexFileset::Thumbnail() {
    QImage result = transparentThumbnail();
    try {
        auto draw = [&result](const QImage& source) {
            if (source.isNull())
                return;
            const QRect where = ThumbnailGeometry(source.size());
            if (where.isEmpty())
                return;
            QPainter painter(&result);
            if (source.size() == where.size()) {
                painter.drawImage(where.topLeft(), source);
            } else {
                painter.drawImage(where.topLeft(), source.scaled(where.size(), Qt::IgnoreAspectRatio,
                                                                 Qt::SmoothTransformation));
            }
        };
        ObjectLock lock(*this, ObjectLock::DefaultTimeout);
        // The cached picture is shared, not copied: the lock is needed only to take hold of it, and
        // scaling it down never keeps the display waiting for the cache.
        const QImage cached = image;
        lock.UnLock();
        draw(cached.isNull() ? DecodeForThumbnail(FullName()) : cached);
    } catch (...) {
        result = transparentThumbnail();
    }
    std::lock_guard guard(stateMutex_);
    thumbnail = result;
    return result;
}
