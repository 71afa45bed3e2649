#pragma once

#include <QString>

class QUrl;

// What the program asks of the desktop it runs on: its programs for files and links, the help pages,
// and the scheduling of background threads.
namespace Lodrex::Desktop {

// Opens a file with the program the desktop associates with it, or a link (a web page, a mail
// address) with the desktop's browser or mail program. Both return an empty text on success,
// otherwise what failed and why.
QString openFile(const QString& path);
QString openLink(const QUrl& link);

// Lowers the calling thread's CPU priority for good: the thread gives way to every other.
void lowerCurrentThreadPriority();

} // namespace Lodrex::Desktop

namespace Lodrex::Help {

// The help is a folder of HTML pages beside the program (the desktop has no viewer for compiled help
// files); a topic is a page's path inside it. Both functions return an empty text on success,
// otherwise what failed and why.
QString open(const QString& topic = {});
QString openReadme();

// Where the help pages and the readme are looked for: the program's folder, then the installed
// data folder.
QString helpFolder();
QString readmePath();

} // namespace Lodrex::Help
