#pragma once

#include <QMap>
#include <QString>
#include <memory>
#include <optional>

// Where the settings live on this platform. This header is the one place that knows: a per-user
// file of typed values on Linux (and wherever a test points the store at a file), the current
// user's registry hive on Windows.
namespace Lodrex {

// One value as stored. A value that is neither text nor a 32-bit number (a hand-edited line that no
// longer parses, a registry value of another type) is kept as Other with its stored text: either
// typed read reports a type mismatch, and a later save writes it back untouched.
struct StoredValue {
    enum class Type { Text, Integer, Other };
    Type type = Type::Text;
    QString text;      // Text, and the raw stored text of Other
    qint32 number = 0; // Integer

    static StoredValue ofText(QString s) { return {Type::Text, std::move(s), 0}; }
    static StoredValue ofInteger(qint32 n) { return {Type::Integer, {}, n}; }
    static StoredValue ofOther(QString raw) { return {Type::Other, std::move(raw), 0}; }
    bool operator==(const StoredValue&) const = default;
};

using StoredValues = QMap<QString, StoredValue>;
// One handle's unsaved changes: the value to write, or nullopt for a deletion.
using StoredChanges = QMap<QString, std::optional<StoredValue>>;

class SettingsBackend {
public:
    virtual ~SettingsBackend() = default;
    // The file or key, for messages.
    virtual QString location() const = 0;
    // All values as stored now.
    virtual StoredValues load() = 0;
    // Applies the changes over what is stored now, leaving every other value as it is (another
    // handle or process may have saved since this one loaded), and returns the values now stored.
    // Either all changes are stored or none, and a failure raises.
    virtual StoredValues save(const StoredChanges& changes) = 0;
};

// The program key of this platform, or the settings file at fileOverride when that is not empty.
std::unique_ptr<SettingsBackend> openSettingsBackend(const QString& fileOverride);

// The machine-wide service-pack level of the system runtime; absent where there is none.
std::optional<qint32> readMachineServicePack();

} // namespace Lodrex
