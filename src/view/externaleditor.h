#pragma once

#include <QString>


namespace Lodrex {
class Questions;

// Opens a picture in the image editor the user chose (the settings value Editor), or without one in
// the desktop's default program for its type, and returns at once. The path is handed to the editor
// as its one argument, without a shell and without added quotes, so nothing in the path or in
// Editor can run another command. When the start fails the user is told ("Error starting editor")
// and false is returned.
bool StartEditor(const QString& picturePath, Questions& questions);

} // namespace Lodrex
