#include "patternhistory.h"

#include "settings/settingsstore.h"

namespace Lodrex {

void ClearPatternHistory() {
    try {
        SettingsStore store;
        store.removeHistory(Settings::PatternHistory);
        store.sync();
    } catch (const LodrexError&) {
    }
}

} // namespace Lodrex
