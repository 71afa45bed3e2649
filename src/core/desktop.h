#pragma once

#include <QString>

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
