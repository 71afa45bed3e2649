#include "patternhistory.h"

#include "settings/settingsstore.h"

namespace Lodrex {

namespace {

struct SharedHistory {
    std::optional<QStringList> list;
    std::optional<QString> last;
};

SharedHistory& shared() {
    static SharedHistory h;
    return h;
}

QString entryName(int index) {
    return QLatin1String(Settings::PatternHistory.prefix) + QString::number(index);
}

QStringList readStored() {
    QStringList list;
    try {
        const SettingsStore store;
        for (int i = 0;; ++i) {
            const std::optional<SettingValue> value = store.read(entryName(i));
            if (!value)
                break;
            // A number put there by hand still reads as its text.
            if (const QString* text = std::get_if<QString>(&*value))
                list.append(*text);
            else
                list.append(QString::number(std::get<qint32>(*value)));
        }
    } catch (const LodrexError&) {
        // An unreadable store offers no history; the next run writes a fresh one.
    }
    return list;
}

} // namespace

namespace PatternHistory {

QStringList patterns() {
    SharedHistory& h = shared();
    if (!h.list)
        h.list = readStored();
    return *h.list;
}

QStringList remember(const QString& pattern) {
    SharedHistory& h = shared();
    h.last = pattern;
    QStringList list = patterns();
    list.removeAll(pattern);
    while (list.size() >= maxSavedPatterns)
        list.removeLast();
    list.prepend(pattern);
    h.list = list;
    try {
        SettingsStore store;
        store.writeHistory(Settings::PatternHistory, list);
        store.sync();
    } catch (const LodrexError&) {
        // The run matters more than its history; the list in memory still has the pattern.
    }
    return list;
}

std::optional<QString> lastPattern() {
    return shared().last;
}

} // namespace PatternHistory

void ClearPatternHistory() {
    shared().list.reset();
    try {
        SettingsStore store;
        store.removeHistory(Settings::PatternHistory);
        store.sync();
    } catch (const LodrexError&) {
    }
}

} // namespace Lodrex
