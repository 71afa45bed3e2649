#pragma once

#include "core/error.h"
#include "settings/settingskeys.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <variant>

namespace Lodrex {

struct StoredValue;

// A value read as the other type: a number stored as text, text stored as a number, or a value that
// is neither (edited by hand). Readers that treat several values as one block catch it around the block.
class SettingTypeError : public LodrexError {
public:
    explicit SettingTypeError(QString message)
        : LodrexError(std::move(message), QStringLiteral("InvalidCastException")) {}
};

using SettingValue = std::variant<QString, qint32>;

// The program's settings key, opened for one task: open it where a value is needed, read and write,
// and let it go. The handle reads the store when it is opened and keeps its writes and deletions
// until sync() or its destruction, so a batch of writes is one save. A save re-reads the store under
// a lock and applies only this handle's changes, so handles of this or another process never lose
// each other's values. A failed save leaves the stored settings as they were.
//
// Not for sharing between threads; open one handle per thread instead.
class SettingsStore {
public:
    enum class IfUnreadable {
        Raise,
        // The handle opens empty, so every read gives its default, and readError() tells why. It
        // never saves: a store that could not be read is never replaced by what the handle holds.
        OpenEmpty,
    };

    // Opens the key, reading the store. A store that exists but cannot be read (a folder or a file
    // that is not the program's, a refused access, a failing disk) raises an ApplicationException
    // unless the handle opens empty; a missing one is empty and is created by the first save.
    explicit SettingsStore(IfUnreadable ifUnreadable = IfUnreadable::Raise);
    // Saves what is pending unless a sync() already tried; a failure is logged, not raised.
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // By name. An absent value reads as nullopt, or as the fallback. Reading a value stored with
    // the other type raises SettingTypeError.
    std::optional<SettingValue> read(const QString& name) const; // either type
    std::optional<QString> readText(const QString& name) const;
    QString readText(const QString& name, const QString& fallback) const;
    std::optional<qint32> readInt(const QString& name) const;
    qint32 readInt(const QString& name, qint32 fallback) const;
    // A write replaces any earlier value of the name, type included.
    void writeText(const QString& name, const QString& value);
    void writeInt(const QString& name, qint32 value);
    void remove(const QString& name);

    // By the table of settingskeys.h: value() falls back to the table's default (empty text when it
    // has none), find() gives nullopt for an absent value. Type mismatches raise SettingTypeError.
    QString value(const Settings::TextSetting& s) const;
    qint32 value(const Settings::IntSetting& s) const;
    qint32 value(const Settings::IntSetting& s, qint32 fallback) const; // a default known only at run time
    std::optional<QString> find(const Settings::TextSetting& s) const;
    std::optional<qint32> find(const Settings::IntSetting& s) const;
    void write(const Settings::TextSetting& s, const QString& value);
    void write(const Settings::IntSetting& s, qint32 value);
    void remove(const Settings::TextSetting& s);
    void remove(const Settings::IntSetting& s);

    // Histories: entries 0, 1, 2, ... up to the first absent index. An entry that is not text (edited
    // by hand) ends the history there, as a gap does: the entries before it stay usable. Writing sets
    // entries 0..n-1 and leaves higher indices alone; removing deletes 0, 1, 2, ... up to the first
    // absent index.
    QStringList readHistory(const Settings::HistorySetting& h) const;
    void writeHistory(const Settings::HistorySetting& h, const QStringList& entries);
    void removeHistory(const Settings::HistorySetting& h);

    // Saves the pending changes (then the handle sees the whole store as saved), or with nothing
    // pending reads the store again. A failed save raises an ApplicationException whose inner error
    // says what failed, and drops the changes: the caller reports that outcome, so closing the handle
    // must not save them after all. A handle that opened empty raises without saving.
    void sync();
    bool hasPendingChanges() const;
    // The settings file or registry key, for messages.
    QString location() const;
    // Why a handle that opened empty could not read the store; null when it read it.
    const LodrexError* readError() const;

    // Points every handle opened from now on at this settings file instead of the user's store, on
    // every platform; empty restores the user's store. For tests.
    static void setFileOverride(const QString& path);

private:
    void reload();
    const StoredValue* lookup(const QString& name) const;
    void put(const QString& name, std::optional<StoredValue> value);

    struct State;
    std::unique_ptr<State> d_;
};

// The service-pack level of the system runtime from the machine-wide store; absent where the system
// has no such value (always on Linux).
std::optional<qint32> runtimeServicePack();

} // namespace Lodrex
