#pragma once

#include "rename/namecomponent.h"

#include <QList>
#include <QString>
#include <vector>

namespace Lodrex {

// A message for the user about a pattern, with the title of its message box.
struct PatternMessage {
    QString text;
    QString title;
    bool operator==(const PatternMessage&) const = default;
};

// A pattern cut into components. When result is false the pattern is refused and messages holds
// what to show, in order (one problem can lead to a second message); the components are then of no
// use.
struct ParsedPattern {
    bool result = true;
    std::vector<NameComponent> Patterns;
    bool bHaveAutoNum = false;
    QList<PatternMessage> messages;
};

// Cuts a bulk-rename pattern into literal text and fields. Runs on the window thread: a counter
// field reads the settings store.
ParsedPattern ParseNewname(const QString& pattern);

} // namespace Lodrex
