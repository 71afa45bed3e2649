#include "conffile.h"

#include "core/error.h"
#include "core/fileops.h"
#include "core/posixerror.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QMutex>
#include <QStandardPaths>
#include <QStorageInfo>

#include <algorithm>
#include <cerrno>

namespace Lodrex::SettingsFile {
namespace {

constexpr char header[] =
    "; Lodrex settings. Text in double quotes, 32-bit numbers as dword: and hexadecimal "
    "digits.\n[Software\\Tamsey\\Lodrex]\n";
constexpr QLatin1StringView dwordPrefix("dword:");

// Another process saving at the same time holds the lock for a moment only; this long means it hangs.
constexpr int lockWaitMs = 10000;

constexpr qint64 maxStoreBytes = 16 * 1024 * 1024;

// Text the program writes is UTF-8 without NUL bytes.
bool isBinary(const QByteArray& content) {
    return content.contains('\0') || QString::fromUtf8(content).toUtf8() != content;
}

void appendQuoted(QString& out, QStringView s) {
    out += QLatin1Char('"');
    for (const QChar c : s) {
        switch (c.unicode()) {
        case '\\':
            out += QLatin1String("\\\\");
            break;
        case '"':
            out += QLatin1String("\\\"");
            break;
        case '\n':
            out += QLatin1String("\\n");
            break;
        case '\r':
            out += QLatin1String("\\r");
            break;
        case '\t':
            out += QLatin1String("\\t");
            break;
        default:
            if (c.unicode() < 0x20 || c.unicode() == 0x7f)
                out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    out += QLatin1Char('"');
}

int hexDigit(QChar c) {
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// Reads a quoted text starting at s[pos] == '"'; on success pos is just past the closing quote.
std::optional<QString> readQuoted(QStringView s, qsizetype& pos) {
    QString out;
    for (qsizetype i = pos + 1; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == QLatin1Char('"')) {
            pos = i + 1;
            return out;
        }
        if (c != QLatin1Char('\\')) {
            out += c;
            continue;
        }
        if (++i >= s.size())
            return std::nullopt;
        switch (s[i].unicode()) {
        case '\\':
        case '"':
            out += s[i];
            break;
        case 'n':
            out += QLatin1Char('\n');
            break;
        case 'r':
            out += QLatin1Char('\r');
            break;
        case 't':
            out += QLatin1Char('\t');
            break;
        case 'x': {
            if (i + 2 >= s.size())
                return std::nullopt;
            const int hi = hexDigit(s[i + 1]), lo = hexDigit(s[i + 2]);
            if (hi < 0 || lo < 0)
                return std::nullopt;
            out += QChar(char16_t(hi * 16 + lo));
            i += 2;
            break;
        }
        default:
            return std::nullopt;
        }
    }
    return std::nullopt;
}

std::optional<qint32> readDword(QStringView s) {
    if (!s.startsWith(dwordPrefix, Qt::CaseInsensitive))
        return std::nullopt;
    const QStringView digits = s.mid(dwordPrefix.size()).trimmed();
    if (digits.isEmpty() || digits.size() > 8)
        return std::nullopt;
    quint32 value = 0;
    for (const QChar c : digits) {
        const int d = hexDigit(c);
        if (d < 0)
            return std::nullopt;
        value = value * 16 + quint32(d);
    }
    return qint32(value);
}

StoredValue readValue(QStringView raw) {
    if (raw.startsWith(QLatin1Char('"'))) {
        qsizetype end = 0;
        if (auto text = readQuoted(raw, end); text && raw.mid(end).trimmed().isEmpty())
            return StoredValue::ofText(*text);
    } else if (const auto number = readDword(raw)) {
        return StoredValue::ofInteger(*number);
    }
    return StoredValue::ofOther(raw.toString());
}

QString nativePath(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// A settings file kept as a link (as dotfile managers do) is written through to its target.
QString writeTarget(const QString& path) {
    const QFileInfo info(path);
    if (info.isSymLink()) {
        const QString target = info.canonicalFilePath();
        if (!target.isEmpty())
            return target;
    }
    return path;
}

class ConfFileBackend : public SettingsBackend {
public:
    explicit ConfFileBackend(QString path)
        : path_(std::move(path)) {}

    QString location() const override { return path_; }

    StoredValues load() override {
        const QFileInfo info(path_);
        // Only a regular file holds settings: a FIFO would keep the read waiting, a device would
        // never end it, and a folder is no file to replace.
        if (info.isDir())
            throw FileSystemError(
                QCoreApplication::translate("Lodrex::ConfFile", "Cannot read %1: it is a folder")
                    .arg(nativePath(path_)),
                EISDIR);
        if (info.exists() && !info.isFile())
            throw FileSystemError(
                QCoreApplication::translate("Lodrex::ConfFile", "Cannot read %1: it is not a regular file")
                    .arg(nativePath(path_)),
                EINVAL);
        // Settings take a few kilobytes: anything this large is some other file, and reading it at
        // every start would stall the window.
        if (info.size() > maxStoreBytes)
            throw FileSystemError(
                QCoreApplication::translate("Lodrex::ConfFile",
                                            "Cannot read %1: it is too large for a settings file")
                    .arg(nativePath(path_)),
                EFBIG);
        QByteArray content;
        try {
            content = Fs::readFile(path_);
        } catch (const FileSystemError& e) {
            if (e.code() == ENOENT)
                return {};
            throw;
        }
        StoredValues values = parse(content);
        // Binary bytes without one readable setting are no settings file (a stray file, or one
        // damaged beyond use): a save would replace them, so they are reported and left alone. Junk
        // among readable settings is a hand edit and reads leniently.
        if (!content.isEmpty() && isBinary(content) &&
            std::none_of(values.cbegin(), values.cend(),
                         [](const StoredValue& v) { return v.type != StoredValue::Type::Other; }))
            throw FileSystemError(
                QCoreApplication::translate("Lodrex::ConfFile",
                                            "Cannot read %1: it holds binary data, not settings")
                    .arg(nativePath(path_)),
                EINVAL);
        return values;
    }

    StoredValues save(const StoredChanges& changes) override {
        // The lock file keeps other processes out; threads of this one queue here, since a lock
        // file is no help between them.
        static QMutex processMutex;
        const QMutexLocker processLock(&processMutex);

        const QString folder = QFileInfo(path_).absolutePath();
        if (!QDir().mkpath(folder)) {
            const int err = errno ? errno : EIO;
            throw FileSystemError(
                QCoreApplication::translate("Lodrex::ConfFile", "Cannot create the folder %1: %2")
                    .arg(nativePath(folder), Posix::systemText(err)),
                err);
        }
        QLockFile lock(path_ + QStringLiteral(".lock"));
        if (!lock.tryLock(lockWaitMs))
            throw ApplicationException(QCoreApplication::translate("Lodrex::ConfFile", "Cannot lock %1: %2")
                                           .arg(nativePath(path_), whyNoLock(lock.error(), folder)));

        // Re-read under the lock: only what this handle changed overrides what others saved.
        StoredValues merged = load();
        for (auto it = changes.cbegin(); it != changes.cend(); ++it) {
            if (it.value())
                merged.insert(it.key(), *it.value());
            else
                merged.remove(it.key());
        }
        Fs::writeFileReplacing(writeTarget(path_), serialize(merged));
        return merged;
    }

private:
    static QString whyNoLock(QLockFile::LockError error, const QString& folder) {
        switch (error) {
        case QLockFile::LockFailedError:
            return QCoreApplication::translate("Lodrex::ConfFile",
                                               "another program is saving the settings and does not finish");
        case QLockFile::PermissionError:
            return QCoreApplication::translate("Lodrex::ConfFile", "access to the folder is denied");
        default:
            // QLockFile gives no reason; a full disk is the usual one.
            if (QStorageInfo(folder).bytesAvailable() == 0)
                return QCoreApplication::translate("Lodrex::ConfFile", "the disk is full");
            return QCoreApplication::translate("Lodrex::ConfFile", "the lock file cannot be written");
        }
    }

    QString path_;
};

} // namespace

StoredValues parse(const QByteArray& content) {
    QString text = QString::fromUtf8(content);
    if (text.startsWith(QChar(0xfeff)))
        text.remove(0, 1);
    StoredValues values;
    for (QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')) ||
            line.startsWith(QLatin1Char('[')))
            continue;
        QString name;
        QStringView rest;
        if (line.startsWith(QLatin1Char('"'))) {
            qsizetype end = 0;
            const auto quoted = readQuoted(line, end);
            if (!quoted)
                continue;
            rest = line.mid(end).trimmed();
            if (!rest.startsWith(QLatin1Char('=')))
                continue;
            name = *quoted;
            rest = rest.mid(1);
        } else {
            // Lenient with a name typed without quotes.
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            if (eq <= 0)
                continue;
            name = line.left(eq).trimmed().toString();
            rest = line.mid(eq + 1);
        }
        values.insert(name, readValue(rest.trimmed()));
    }
    return values;
}

QByteArray serialize(const StoredValues& values) {
    QString out = QString::fromLatin1(header);
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        appendQuoted(out, it.key());
        out += QLatin1Char('=');
        const StoredValue& v = it.value();
        switch (v.type) {
        case StoredValue::Type::Text:
            appendQuoted(out, v.text);
            break;
        case StoredValue::Type::Integer:
            out += dwordPrefix + QStringLiteral("%1").arg(quint32(v.number), 8, 16, QLatin1Char('0'));
            break;
        case StoredValue::Type::Other:
            out += v.text;
            break;
        }
        out += QLatin1Char('\n');
    }
    return out.toUtf8();
}

QString defaultPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Tamsey/Lodrex.conf");
}

std::unique_ptr<SettingsBackend> makeBackend(const QString& path) {
    return std::make_unique<ConfFileBackend>(path);
}

} // namespace Lodrex::SettingsFile
