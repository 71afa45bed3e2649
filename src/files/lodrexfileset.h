#pragma once

#include "companions.h"
#include "objectlock.h"

#include <QCoreApplication>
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
class RunFolders;

// A file that went along with a picture besides its comment file (an XMP sidecar), and where.
struct CompanionTransfer {
    QString from, to;
    bool copied = false; // another picture uses it: it stayed, and a copy went
};

// What a move or copy of a file set did, as the undo records it and the caller tells the user.
struct TransferOutcome {
    QString oldPicture, newPicture; // equal when there was nothing to do
    // The comment file that went along and where it went; both empty when none did.
    QString oldComment, newComment;
    // Other pictures use the comment file: it stayed, and a copy went (always so for a copy).
    bool commentCopied = false;
    QList<CompanionTransfer> sidecars;
    // Replaced files that could not be deleted and were kept under their set-aside names, one
    // paragraph each for the user.
    QStringList kept;

    // The warning about the kept files, for the caller to show; empty when none was kept.
    QString keptText() const { return kept.join(QStringLiteral("\n\n")); }
    static QString keptCaption() {
        return QCoreApplication::translate("Lodrex::LodrexFileset", "Replaced file kept");
    }
};

// One picture in a folder and its companions: its comment file (same base name, extension .txt)
// and its XMP sidecars (companions.h). Renames, moves and copies them together, all or nothing;
// caches the decoded picture for the display; reads the date taken and the orientation from EXIF.
// The file set is its own lock object: the cached picture is guarded by it.
class LodrexFileset : public LockObject {
public:
    explicit LodrexFileset(const QFileInfo& fileInfo);
    explicit LodrexFileset(const QString& fileName);

    QString FullName() const;
    QString Name() const;
    // Renames the picture (and its comment file) within its folder. A run passes what it carries from
    // picture to picture; see RunFolders.
    TransferOutcome SetName(const QString& NewName, Questions& questions, RunFolders* run = nullptr);

    // The comment, or none when there is no comment file. Writing none or an empty text deletes it.
    std::optional<QString> Text() const;
    void SetText(const std::optional<QString>& NewText);

    // The decoded, upright picture; the caller owns it and the cache is empty afterwards.
    QImage Picture();
    // The cached picture, shared: the cache keeps it. A null image when nothing is cached; waits for
    // a decode into the cache under way.
    QImage CachedPicture();
    // A picture decoded at a fraction of its size to stand in for the full one, upright; see Preview.
    struct Preview {
        QImage picture; // null when the full picture must be decoded instead
        QSize size;     // of the full upright picture
        int denominator = 1;
    };
    // For a cold display: drawnSize gives the size the full upright picture is drawn at, which the
    // preview's pixels must cover. Leaves the cached picture alone and never fails.
    Preview PicturePreview(const std::function<QSize(QSize upright)>& drawnSize);
    // A new thumbnail of side x side pixels (96 x 96 unless the screen's pixels are denser); fully
    // transparent when the picture cannot be read. Never fails.
    QImage Thumbnail(int side = ThumbnailSize);

    // A camera RAW is shown from the preview it embeds; this is the size of the picture its sensor
    // records, as stored (not turned). None for other pictures, or when the RAW does not say.
    std::optional<QSize> SensorSize();

    qint64 Length() const;
    QDateTime LastWriteTime() const;
    // The date taken; the empty date when the picture has none, and for now when its file could not
    // be read as it stands (gone, refused, or renamed or rewritten during the read), which is not kept:
    // the next request reads again.
    QDateTime EXIFDateTime();
    QDateTime EXIFDateTimeNoWait() const;
    // The file was rewritten in place (an editor saved it): its date and orientation are read again
    // when next needed.
    void ForgetPropertyItems();

    // With a pool, the decode reuses a buffer the display let go of.
    void LoadPicture(PictureBufferPool* pool = nullptr);
    // With a pool, the dropped picture's buffer is kept for the next decode.
    void ReleasePicture(PictureBufferPool* pool = nullptr);
    bool hasCachedPicture();

    TransferOutcome Move(QString ToFile, Questions& questions, RunFolders* run = nullptr);
    // In a run, the copies are written to disk at the run's end (RunFolders::flushCopies).
    TransferOutcome Copy(const QString& ToFile, Questions& questions, RunFolders* run = nullptr);
    void Delete(RunFolders* run = nullptr);
    // Moves the picture and its companions (those no other picture shares) into the desktop's Trash,
    // all or none.
    void MoveToTrash(RunFolders* run = nullptr);

    // The paths of the picture's companions on the disk, the comment file first.
    QStringList GetRelatedFiles() const;
    QList<Companion> Companions(RunFolders* run = nullptr) const;
    // Whether other files share the comment file.
    bool CheckForOtherFiles(const QStringList& RelatedFiles, RunFolders* run = nullptr) const;
    static bool ValidNewname(const QString& newName);
    // Why SetName refuses a new name before touching any file, or none when it takes it.
    static std::optional<QString> NameRefusal(const QString& NewName);

    // The comment file that belongs to a picture path.
    static QString CommentFileFor(const QString& picturePath);

    static constexpr int ThumbnailSize = 96;
    // Where a picture of the given upright size is drawn inside a thumbnail square of the given side.
    static QRect ThumbnailGeometry(QSize upright, int side = ThumbnailSize);

private:
    TransferOutcome MoveOrCopy(bool move, const QString& toFile, Questions& questions, RunFolders* run);

    // What the EXIF data say about the picture.
    struct PropertyItems {
        QDateTime date;        // the empty date (never a null one) when there is none
        int degrees = 0;       // the quarter turn clockwise that sets the picture upright
        bool mirrored = false; // a mirrored orientation, which the program does not apply
    };
    // Reads them from the file, and with decodable, also finds a picture the decoder cannot read to
    // have none. None when the read says nothing about the picture: the file could not be opened, or
    // was renamed, moved or rewritten while it was read (a rename of the program, or of another).
    static std::optional<PropertyItems> ReadPropertyItems(const QString& path, bool decodable);
    // As read before, or read now and kept; none as for ReadPropertyItems, and then nothing is kept.
    std::optional<PropertyItems> LoadPropertyItems(const QString& path, bool decodable);
    // Keeps what a read found, unless the file was forgotten since the read began (generation).
    void StorePropertyItems(const PropertyItems& items, quint64 generation);
    quint64 PropertiesGeneration() const;

    // The decoded picture turned upright; raises an error when its orientation could not be read.
    QImage DecodeUpright(const QString& path, PictureBufferPool* pool = nullptr);
    QImage DecodeForThumbnail(const QString& path, int degrees, QSize& upright, int entrySide);
    // The upright picture at the size of a shared cache entry that covers a thumbnail of the given
    // side at most, and the upright size of the whole picture, which places it in the thumbnail.
    QImage ThumbnailSource(const QString& path, const QImage& cached, QSize& upright, int side);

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
    quint64 propertiesGeneration = 0; // counts ForgetPropertyItems

    std::mutex sensorMutex_;
    bool sensorRead_ = false;
    std::optional<QSize> sensor_;
};

} // namespace Lodrex
