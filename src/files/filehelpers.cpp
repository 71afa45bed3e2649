/*
 * Gives the user-facing text for sizes and dates, asks whether to replace an existing file, finds
 * the nearest folder that still exists, splits names at their last dot, and decodes text files by
 * their byte-order mark. No function keeps state between calls. Each works only from its arguments
 * and the file system, except ConfirmReplace, which also asks through the Questions it is given.
 */
#include "filehelpers.h"

#include "core/fileops.h"
#include "core/questions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QStringDecoder>

namespace Lodrex {

// Rounds to the nearest unit. 1,572,864 bytes gives (1572864 + 524288) / 1048576 = 2 MB. Exactly
// 1048576 is not above the bound, so it shows as (1048576 + 512) / 1024 = 1024 KB.
QString SizeText(qint64 length) {
    if (length > 1048576)
        return QString::number((length + 524288) / 1048576) + QStringLiteral(" MB");
    if (length > 1024)
        return QString::number((length + 512) / 1024) + QStringLiteral(" KB");
    return QString::number(length) + QLatin1Char(' ');
}

Answer ConfirmReplace(Questions& questions, const QString& FromFile, const QString& ToFile,
                      const QStringList& sharedBy, bool sidecar) {
    const auto existing = Fs::status(ToFile);
    const auto replacing = Fs::status(FromFile);
    QString text =
        QCoreApplication::translate("Lodrex::FileHelpers",
                                    "This folder already contains a file named %1\n\nWould you like "
                                    "to replace the existing file: \nSize: %2   Modified: %3\n\nWith "
                                    "this one:\nSize: %4   Modified: %5")
            .arg(QFileInfo(ToFile).fileName(), QString::number(existing.size),
                 FormatDateTime(existing.lastWriteTime), QString::number(replacing.size),
                 FormatDateTime(replacing.lastWriteTime));
    // Both texts are only marked for translation here. They are translated at use with the count
    // of sharing pictures, so the plural form matches. Index 1 is the sidecar text.
    static const char* const alsoTexts[] = {
        QT_TRANSLATE_N_NOOP("Lodrex::FileHelpers", "%1 is also the comment file of %2: replacing it "
                                                   "replaces those pictures' comment too."),
        QT_TRANSLATE_N_NOOP("Lodrex::FileHelpers", "%1 is also the XMP sidecar of %2: replacing it "
                                                   "replaces those pictures' XMP sidecar too."),
    };
    if (!sharedBy.isEmpty())
        text += QStringLiteral("\n\n") +
                QCoreApplication::translate("Lodrex::FileHelpers", alsoTexts[sidecar ? 1 : 0], nullptr,
                                            int(sharedBy.size()))
                    .arg(QFileInfo(ToFile).fileName(), sharedBy.join(QStringLiteral(", ")));
    return questions.ask({text,
                          QCoreApplication::translate("Lodrex::FileHelpers", "Confirm File Replacement"),
                          Buttons::YesNo, MessageIcon::Question, Answer::Yes});
}

bool FilesEqual(const QString& sFile1, const QString& sFile2) {
    return Fs::sameContent(sFile1, sFile2);
}

QString VerifyDirectory(const QString& directory) {
    if (directory.isEmpty())
        return directory;
    if (Fs::isDirectory(directory))
        return directory;
    // A relative path climbs within the working folder, so that where none of its parts exists, the
    // working folder is the nearest one. On Linux every root is "/".
    QString path = QDir::cleanPath(QDir::current().absoluteFilePath(directory));
    // Climbs one parent at a time. When QFileInfo gives a path as its own parent, the root has
    // been reached without finding a folder, and the input comes back unchanged.
    while (!Fs::isDirectory(path)) {
        const QString parent = QFileInfo(path).path();
        if (parent == path)
            return directory;
        path = parent;
    }
    // Only a found ancestor is turned to native separators. A path that already named a folder
    // returns as given.
    return QDir::toNativeSeparators(path);
}

QString BaseName(const QString& fileName) {
    // Splits at the last dot only: "a.tar.gz" gives "a.tar", and ".hidden" gives an empty base
    // name.
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? fileName : fileName.left(dot);
}

QString Extension(const QString& fileName) {
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    // Matches BaseName's split, so BaseName + Extension always rebuilds the name. For ".hidden"
    // the whole name is the extension.
    return dot < 0 ? QString() : fileName.mid(dot);
}

QString DecodeText(const QByteArray& bytes) {
    auto encoding = QStringConverter::Utf8;
    // Only UTF-16 marks are checked. A UTF-8 mark, or no mark, decodes as UTF-8.
    if (bytes.startsWith("\xFF\xFE"))
        encoding = QStringConverter::Utf16LE;
    else if (bytes.startsWith("\xFE\xFF"))
        encoding = QStringConverter::Utf16BE;
    QStringDecoder decoder(encoding); // its default flags drop a leading byte-order mark
    return decoder.decode(bytes);
}

QString FormatDateTime(const QDateTime& dateTime) {
    const QLocale locale = QLocale::system();
    // The long time format may name the time zone ('t'); the program shows times without it.
    QString timeFormat;
    bool quoted = false;
    // Toggles on each quote so that a 't' inside quoted literal text is kept and only the unquoted
    // zone letter is dropped. The later trim removes the space the dropped zone leaves behind.
    for (const QChar c : locale.timeFormat(QLocale::LongFormat)) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (!quoted && c == QLatin1Char('t'))
            continue;
        timeFormat += c;
    }
    return locale.toString(dateTime.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
           locale.toString(dateTime.time(), timeFormat.trimmed());
}

} // namespace Lodrex
