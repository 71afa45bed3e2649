/*
 * Implements the settings handle on top of a backend chosen from the process-wide file override.
 * At construction the handle loads every stored value into a snapshot. Reads look first in the
 * handle's pending changes, then in the snapshot, so a write or deletion is visible at once, while
 * writes and deletions only record changes. sync() hands all changes to the backend in one save
 * and replaces the snapshot with what it returns. The destructor does the same unless nothing is
 * pending or the store could not be read.
 */
#include "settingsstore.h"

#include "settings/settingsbackend.h"

#include <QCoreApplication>
#include <QDir>
#include <QMutex>
#include <QtDebug>

namespace Lodrex {
namespace {

// The mutex lets setFileOverride run on one thread while a handle opens on another; each handle
// copies the path once, when it is constructed.
QMutex overrideMutex;
QString overridePath;

QString currentOverride() {
    const QMutexLocker lock(&overrideMutex);
    return overridePath;
}

// Whole sentences per pair of types, so that a translation can inflect the types' names.
[[noreturn]] void mismatch(const QString& name, const StoredValue& stored, StoredValue::Type wanted) {
    using Type = StoredValue::Type;
    // The stored type picks the sentence, and the wanted type matters only for Other. Example:
    // reading an Integer as text gives "... is a 32-bit number, not text." QT_TRANSLATE_NOOP only
    // marks the strings, and translate() looks them up under the same context.
    const char* text = nullptr;
    if (stored.type == Type::Text)
        text = QT_TRANSLATE_NOOP("Lodrex::SettingsStore", "The setting %1 is text, not a 32-bit number.");
    else if (stored.type == Type::Integer)
        text = QT_TRANSLATE_NOOP("Lodrex::SettingsStore", "The setting %1 is a 32-bit number, not text.");
    else if (wanted == Type::Text)
        text = QT_TRANSLATE_NOOP("Lodrex::SettingsStore",
                                 "The setting %1 is neither text nor a 32-bit number, not text.");
    else
        text = QT_TRANSLATE_NOOP("Lodrex::SettingsStore",
                                 "The setting %1 is neither text nor a 32-bit number, not a 32-bit number.");
    throw SettingTypeError(QCoreApplication::translate("Lodrex::SettingsStore", text).arg(name));
}

// Example: prefix "Name" and index 3 give "Name3".
QString historyName(const Settings::HistorySetting& h, int index) {
    return QLatin1String(h.prefix) + QString::number(index);
}

} // namespace

// changes overlays values: a name in changes hides the snapshot's entry, and nullopt there means
// deleted.
struct SettingsStore::State {
    std::unique_ptr<SettingsBackend> backend;
    StoredValues values; // as read at opening or at the last sync
    StoredChanges changes;
    std::optional<LodrexError> readError; // the handle opened empty
};

SettingsStore::SettingsStore(IfUnreadable ifUnreadable)
    : d_(std::make_unique<State>()) {
    d_->backend = openSettingsBackend(currentOverride());
    // An error caught here is rethrown under Raise; otherwise it is kept, so the handle stays
    // empty and never saves.
    try {
        reload();
    } catch (const LodrexError& e) {
        if (ifUnreadable == IfUnreadable::Raise)
            throw;
        d_->readError = e;
    }
}

SettingsStore::~SettingsStore() {
    // A handle that opened empty never saves. sync() clears the changes even when it fails, so a
    // failed sync is not tried again here.
    if (d_->changes.isEmpty() || d_->readError)
        return;
    // A destructor must not throw, so every failure is only logged.
    try {
        sync();
    } catch (const LodrexError& e) {
        qWarning().noquote() << e.userText();
    } catch (...) {
        qWarning().noquote() << errorFromCurrentException().userText();
    }
}

const StoredValue* SettingsStore::lookup(const QString& name) const {
    if (const auto c = d_->changes.constFind(name); c != d_->changes.cend())
        return c.value() ? &*c.value() : nullptr;
    const auto v = d_->values.constFind(name);
    return v == d_->values.cend() ? nullptr : &v.value();
}

// insert replaces an earlier change of the same name, so only the last write or deletion of a name
// reaches the save.
void SettingsStore::put(const QString& name, std::optional<StoredValue> value) {
    d_->changes.insert(name, std::move(value));
}

// An Other value raises instead of returning, since SettingValue has no third alternative.
std::optional<SettingValue> SettingsStore::read(const QString& name) const {
    const StoredValue* v = lookup(name);
    if (!v)
        return std::nullopt;
    switch (v->type) {
    case StoredValue::Type::Text:
        return SettingValue(v->text);
    case StoredValue::Type::Integer:
        return SettingValue(v->number);
    case StoredValue::Type::Other:
        break;
    }
    throw SettingTypeError(QCoreApplication::translate("Lodrex::SettingsStore",
                                                       "The setting %1 is neither text nor a 32-bit number.")
                               .arg(name));
}

std::optional<QString> SettingsStore::readText(const QString& name) const {
    const StoredValue* v = lookup(name);
    if (!v)
        return std::nullopt;
    if (v->type != StoredValue::Type::Text)
        mismatch(name, *v, StoredValue::Type::Text);
    return v->text;
}

// The fallback applies only to an absent value; a value of the wrong type still raises.
QString SettingsStore::readText(const QString& name, const QString& fallback) const {
    return readText(name).value_or(fallback);
}

std::optional<qint32> SettingsStore::readInt(const QString& name) const {
    const StoredValue* v = lookup(name);
    if (!v)
        return std::nullopt;
    if (v->type != StoredValue::Type::Integer)
        mismatch(name, *v, StoredValue::Type::Integer);
    return v->number;
}

qint32 SettingsStore::readInt(const QString& name, qint32 fallback) const {
    return readInt(name).value_or(fallback);
}

void SettingsStore::writeText(const QString& name, const QString& value) {
    put(name, StoredValue::ofText(value));
}
void SettingsStore::writeInt(const QString& name, qint32 value) {
    put(name, StoredValue::ofInteger(value));
}
void SettingsStore::remove(const QString& name) {
    put(name, std::nullopt);
}

// QString::fromUtf8 of a null pointer gives an empty string, which is how a table entry without a
// default reads as empty text.
QString SettingsStore::value(const Settings::TextSetting& s) const {
    return readText(QLatin1String(s.name), QString::fromUtf8(s.defaultValue));
}
qint32 SettingsStore::value(const Settings::IntSetting& s) const {
    return readInt(QLatin1String(s.name), s.defaultValue);
}
qint32 SettingsStore::value(const Settings::IntSetting& s, qint32 fallback) const {
    return readInt(QLatin1String(s.name), fallback);
}
std::optional<QString> SettingsStore::find(const Settings::TextSetting& s) const {
    return readText(QLatin1String(s.name));
}
std::optional<qint32> SettingsStore::find(const Settings::IntSetting& s) const {
    return readInt(QLatin1String(s.name));
}
void SettingsStore::write(const Settings::TextSetting& s, const QString& value) {
    writeText(QLatin1String(s.name), value);
}
void SettingsStore::write(const Settings::IntSetting& s, qint32 value) {
    writeInt(QLatin1String(s.name), value);
}
void SettingsStore::remove(const Settings::TextSetting& s) {
    remove(QLatin1String(s.name));
}
void SettingsStore::remove(const Settings::IntSetting& s) {
    remove(QLatin1String(s.name));
}

// Stops at the first index that is absent, deleted in this handle, or not Text. With entries 0, 1
// and 3 stored, it returns two entries.
QStringList SettingsStore::readHistory(const Settings::HistorySetting& h) const {
    QStringList entries;
    for (int i = 0;; ++i) {
        const StoredValue* entry = lookup(historyName(h, i));
        if (!entry || entry->type != StoredValue::Type::Text)
            return entries;
        entries.append(entry->text);
    }
}

// Example: writing two entries over a stored history of five sets 0 and 1 and leaves 2 to 4, which
// readHistory still returns after them.
void SettingsStore::writeHistory(const Settings::HistorySetting& h, const QStringList& entries) {
    for (int i = 0; i < entries.size(); ++i)
        writeText(historyName(h, i), entries[i]);
}

// Unlike readHistory, a non-text entry does not stop the loop, since lookup finds any stored type;
// only the first absent index does, so entries after a gap stay.
void SettingsStore::removeHistory(const Settings::HistorySetting& h) {
    for (int i = 0;; ++i) {
        const QString name = historyName(h, i);
        if (!lookup(name))
            return;
        remove(name);
    }
}

// Replaces only the snapshot; pending changes stay and keep hiding the reloaded values. A backend
// error is wrapped with the location shown in native separators.
void SettingsStore::reload() {
    try {
        d_->values = d_->backend->load();
    } catch (const LodrexError& e) {
        throw ApplicationException(
            QCoreApplication::translate("Lodrex::SettingsStore", "The settings could not be read from %1.")
                .arg(QDir::toNativeSeparators(d_->backend->location())),
            e);
    }
}

void SettingsStore::sync() {
    // A handle that opened empty drops its changes and raises with the original read error as the
    // inner error.
    if (d_->readError) {
        d_->changes.clear();
        throw ApplicationException(
            QCoreApplication::translate("Lodrex::SettingsStore",
                                        "The settings were not saved to %1, since they could not be read.")
                .arg(QDir::toNativeSeparators(d_->backend->location())),
            *d_->readError);
    }
    // With nothing to save, the reload still brings in values that other handles saved.
    if (d_->changes.isEmpty()) {
        reload();
        return;
    }
    try {
        // save returns the whole store after the merge, so the snapshot now includes other
        // writers' values.
        d_->values = d_->backend->save(d_->changes);
    } catch (const LodrexError& e) {
        // The changes are dropped on failure too, so the destructor does not try the same save
        // again.
        d_->changes.clear();
        throw ApplicationException(
            QCoreApplication::translate("Lodrex::SettingsStore", "The settings could not be saved to %1.")
                .arg(QDir::toNativeSeparators(d_->backend->location())),
            e);
    }
    // The changes are cleared only after the snapshot is replaced, so reads of just-saved names
    // never fall back to stale values.
    d_->changes.clear();
}

bool SettingsStore::hasPendingChanges() const {
    return !d_->changes.isEmpty();
}

QString SettingsStore::location() const {
    return d_->backend->location();
}

const LodrexError* SettingsStore::readError() const {
    return d_->readError ? &*d_->readError : nullptr;
}

// Affects only handles opened afterwards; handles already open keep their backend.
void SettingsStore::setFileOverride(const QString& path) {
    const QMutexLocker lock(&overrideMutex);
    overridePath = path;
}

// Only forwards to the platform code, so it is always absent off Windows.
std::optional<qint32> runtimeServicePack() {
    return readMachineServicePack();
}

} // namespace Lodrex
