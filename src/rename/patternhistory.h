#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace Lodrex {

// The bulk-rename pattern history, most recent first, shared by every bulk-rename dialog of the
// program run and kept in the settings store (Pattern0, Pattern1, ...). The list is read from the
// store when it is first needed, and again after it has been cleared. Window thread only.
namespace PatternHistory {

inline constexpr int maxSavedPatterns = 20;

// The shared list, read from the store if it is not held yet.
QStringList patterns();

// A pattern that is about to run: it becomes the last pattern, moves to the top (other copies of it
// leave the list), the list keeps at most maxSavedPatterns, and the whole list is written to the
// store. Returns the new list.
QStringList remember(const QString& pattern);

// The pattern of the last pattern run of this program run; it is not stored and outlives Clear
// History.
std::optional<QString> lastPattern();

} // namespace PatternHistory

// Deletes the stored bulk-rename pattern history (Pattern0, Pattern1, ... up to the first missing
// entry) and drops the shared list, so that the next dialog reads the now empty store. The main
// window's Clear History calls this too. A store that cannot be read or saved is left as it is:
// clearing a history is not worth a message.
void ClearPatternHistory();

} // namespace Lodrex
