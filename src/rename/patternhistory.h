#pragma once

namespace Lodrex {

// Deletes the stored bulk-rename pattern history (Pattern0, Pattern1, ... up to the first missing
// entry). The bulk-rename dialog owns the history; the main window's Clear History calls this too, so
// the stored entries are cleared in one place. A store that cannot be read or saved is left as it is:
// clearing a history is not worth a message.
void ClearPatternHistory();

} // namespace Lodrex
