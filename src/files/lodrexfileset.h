#pragma once

#include "objectlock.h"

#include <QDateTime>
#include <QFileInfo>
#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>
#include <mutex>
#include <optional>

namespace Lodrex {

class PictureBufferPool;
class Questions;

// One picture in a folder and its comment file (same base name, extension .txt). Renames, moves and
// copies both together, all or nothing; caches the decoded picture for the display; reads the date
// taken and the orientation from EXIF. The file set is its own lock object: the cached picture is
// guarded by it.
class LodrexFileset : public LockObject {
public:
    explicit LodrexFileset(const QFileInfo& fileInfo);
    explicit LodrexFileset(const QString& fileName);

    QString FullName() const;
    QString Name() const;
    // Renames the picture (and its comment file) within its folder.
    void SetName(const QString& NewName, Questions& questions);

    // The comment, or none when there is no comment file. Writing none or an empty text deletes it.
    std::optional<QString> Text() const;
    void SetText(const std::optional<QString>& NewText);

    // The decoded, upright picture; the caller owns it and the cache is empty afterwards.
    QImage Picture();
    // A picture decoded at a fraction of its size to stand in for the full one, upright; see Preview.
    struct Preview {
        QImage picture; // null when the full picture must be decoded instead
        QSize size;     // of the full upright picture
        int denominator = 1;
    };
    // For a cold display: drawnSize gives the size the full upright picture is drawn at, which the
    // preview's pixels must cover. Leaves the cached picture alone and never fails.
    Preview PicturePreview(const std::function<QSize(QSize upright)>& drawnSize);
    // A new 96 x 96 thumbnail; fully transparent when the picture cannot be read. Never fails.
    QImage Thumbnail();

    // A camera RAW is shown from the preview it embeds; this is the size of the picture its sensor
    // records, as stored (not turned). None for other pictures, or when the RAW does not say.
    std::optional<QSize> SensorSize();

    qint64 Length() const;
    QDateTime LastWriteTime() const;
    QDateTime EXIFDateTime();
    QDateTime EXIFDateTimeNoWait() const;

    // With a pool, the decode reuses a buffer the display let go of.
    void LoadPicture(PictureBufferPool* pool = nullptr);
    // With a pool, the dropped picture's buffer is kept for the next decode.
    void ReleasePicture(PictureBufferPool* pool = nullptr);
    bool hasCachedPicture();

    void Move(QString ToFile, Questions& questions);
    void Copy(const QString& ToFile, Questions& questions);
    void Delete();
    // Moves the picture and its comment file (unless other pictures share it) into the desktop's
    // Trash, both or neither.
    void MoveToTrash();

    QStringList GetRelatedFiles() const;
    bool CheckForOtherFiles(const QStringList& RelatedFiles) const;
    static bool ValidNewname(const QString& newName);
    // Why SetName refuses a new name before touching any file, or none when it takes it.
    static std::optional<QString> NameRefusal(const QString& NewName);

    // The comment file that belongs to a picture path.
    static QString CommentFileFor(const QString& picturePath);

    static constexpr int ThumbnailSize = 96;
    // Where a picture of the given upright size is drawn inside the thumbnail square.
    static QRect ThumbnailGeometry(QSize upright);

private:
    void MoveOrCopy(bool move, const QString& toFile, Questions& questions);
    void LoadPropertyItems();
    void ApplyPropertyItems(const QString& path);
    QImage DecodeUpright(const QString& path, PictureBufferPool* pool = nullptr);
    QImage DecodeForThumbnail(const QString& path, int degrees, QSize& upright);
    // The upright picture at the shared cache's normal size at most, and the upright size of the
    // whole picture, which places it in the thumbnail.
    QImage ThumbnailSource(const QString& path, const QImage& cached, QSize& upright);
    // The quarter turn (degrees clockwise) that sets the picture upright, reading EXIF first if needed.
    int UprightTurn(const QString& path);

    mutable std::mutex infoMutex_; // fileInfo can change (a move) while workers read the name
    QFileInfo fileInfo;
    QImage image;
    QImage thumbnail;

    mutable std::mutex stateMutex_; // EXIF fields and the latest thumbnail
    QDateTime DTOrig;
    bool propertiesLoaded = false;
    bool changeOrientation = false;
    int Orientation = 0;   // degrees clockwise
    bool mirrored = false; // a mirrored EXIF orientation, which the program does not apply

    std::mutex sensorMutex_;
    bool sensorRead_ = false;
    std::optional<QSize> sensor_;
};

} // namespace Lodrex
