#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace Lodrex {

class Questions;
enum class Answer;

// A file size as short text: "512 ", "3 KB", "12 MB".
QString SizeText(qint64 length);

// Asks whether the existing ToFile should be replaced by FromFile. Yes or No; Yes is the default.
// sharedBy names the pictures whose comment file (or XMP sidecar, when `sidecar`) ToFile is, and
// that would lose it.
Answer ConfirmReplace(Questions& questions, const QString& FromFile, const QString& ToFile,
                      const QStringList& sharedBy = {}, bool sidecar = false);

// True if both files hold the same bytes. A missing file makes them differ; a file that cannot be
// read raises a FileSystemError (a failed read never counts as "equal").
bool FilesEqual(const QString& sFile1, const QString& sFile2);

// The nearest existing folder of a path, for a folder dialog to start in when the remembered
// folder has gone. Paths that cannot be examined come back unchanged.
QString VerifyDirectory(const QString& directory);

// A file name without its last extension ("IMG_1.jpg" gives "IMG_1"; a name without a dot is whole).
QString BaseName(const QString& fileName);
// The last extension with its dot (".jpg"), or an empty text.
QString Extension(const QString& fileName);

// A text file's content: UTF-8 unless a byte-order mark names UTF-16; the mark itself is dropped.
QString DecodeText(const QByteArray& bytes);

// A date and time as the user reads them everywhere in the program: the locale's short date and
// its long time (without a time-zone name).
QString FormatDateTime(const QDateTime& dateTime);

} // namespace Lodrex
