// Opens each picture named on the command line as the window and the thumbnail list do: the decoded
// picture, the thumbnail and the EXIF date, through the file set.
//   lodrex-picture [--peak] FILE...
// Prints "open FILE" before and one line after each file: "picture WxH", "refused: MESSAGE" for an
// error the window shows as such, or "escaped: ..." for anything else. A test runs it with a time
// limit and reads a crash or a hang from where the lines stop. With --peak, a last line gives the
// most memory the process ever held: "peak N KB".
#include "core/error.h"
#include "files/lodrexfileset.h"

#include <QGuiApplication>
#include <exception>
#include <sys/resource.h>
#include <unistd.h>

using namespace Lodrex;

namespace {
void say(const QString& text) {
    const QByteArray bytes = text.toLocal8Bit() + '\n';
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(STDOUT_FILENO, data, size_t(left));
        if (n <= 0)
            return;
        data += n;
        left -= n;
    }
}
} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    QStringList files = app.arguments().mid(1);
    const bool peak = !files.isEmpty() && files.first() == QLatin1String("--peak");
    if (peak)
        files.removeFirst();
    for (const QString& file : files) {
        say(QStringLiteral("open ") + file);
        QString result;
        try {
            LodrexFileset set(file);
            set.EXIFDateTime();
            const QImage picture = set.Picture();
            result = QStringLiteral("picture %1x%2").arg(picture.width()).arg(picture.height());
            set.Thumbnail();
        } catch (const LodrexError& e) {
            result = QStringLiteral("refused: ") + e.userText().simplified();
        } catch (const std::exception& e) {
            result = QStringLiteral("escaped: ") + QString::fromLocal8Bit(e.what());
        } catch (...) {
            result = QStringLiteral("escaped: an unknown exception");
        }
        // A picture the window cannot show still gets its (empty) thumbnail in the list.
        if (result.startsWith(QLatin1String("refused")))
            LodrexFileset(file).Thumbnail();
        say(result);
    }
    if (peak) {
        struct rusage usage {};
        ::getrusage(RUSAGE_SELF, &usage);
        say(QStringLiteral("peak %1 KB").arg(usage.ru_maxrss));
    }
    return 0;
}
