#pragma once

#include <QString>

class QLabel;

namespace Lodrex {

// Lets a screen reader hear the value a label shows, whatever it is at the moment: its accessible
// name is the caption, a colon and the label's text ("File size: 2 MB"), the text alone where there is
// no caption (".jpg"), and the caption alone while the label is empty. A fixed accessible name would
// hide the value. Call it before the label shows any text.
void NameByValue(QLabel* label, const QString& caption = {});

} // namespace Lodrex
