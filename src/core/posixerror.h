#pragma once

#include <QString>

// What a system error number means to the program: the kind name a report shows, and the short reason
// a message gives after "Cannot <do what> <path>: ".
namespace Lodrex::Posix {

// What the failed call worked on. Reading a folder names the failures it meets in its own words.
enum class Subject { File, Folder };

QString errorKind(int err);
QString errorText(int err, Subject subject = Subject::File);
// The system's own description, for failures the program has no words of its own for.
QString systemText(int err);

} // namespace Lodrex::Posix
