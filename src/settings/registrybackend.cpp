/*
 * Keeps the settings in a Windows registry key through QSettings' native format. Each load opens
 * the key anew and turns every value directly under it into a StoredValue by its variant type.
 * Each save opens the key again, applies the changes one by one and flushes them, then returns a
 * fresh load so the caller also sees values other writers stored.
 */
#include "registrybackend.h"

#include "core/error.h"

#include <QCoreApplication>
#include <QSettings>

namespace Lodrex::Registry {
namespace {

// A QString variant becomes Text and an Int variant becomes Integer; any other type is kept as
// Other with its toString() form.
StoredValue fromVariant(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::QString:
        return StoredValue::ofText(v.toString());
    case QMetaType::Int:
        return StoredValue::ofInteger(v.toInt());
    default:
        return StoredValue::ofOther(v.toString());
    }
}

class RegistryBackend : public SettingsBackend {
public:
    explicit RegistryBackend(QString keyPath)
        : keyPath_(std::move(keyPath)) {}

    QString location() const override { return keyPath_; }

    StoredValues load() override {
        QSettings key(keyPath_, QSettings::NativeFormat);
        StoredValues values;
        // childKeys() lists only the values directly under the key, not those of its subkeys.
        const QStringList names = key.childKeys();
        for (const QString& name : names)
            values.insert(name, fromVariant(key.value(name)));
        return values;
    }

    StoredValues save(const StoredChanges& changes) override {
        {
            QSettings key(keyPath_, QSettings::NativeFormat);
            // A nullopt change deletes the name; only Integer and Text values are written, each as
            // its own registry type.
            for (auto it = changes.cbegin(); it != changes.cend(); ++it) {
                if (!it.value())
                    key.remove(it.key());
                else if (it.value()->type == StoredValue::Type::Integer)
                    key.setValue(it.key(), it.value()->number);
                else if (it.value()->type == StoredValue::Type::Text)
                    key.setValue(it.key(), it.value()->text);
            }
            // sync() flushes the writes so that status() can report a failure before the scope
            // closes this object and load() reads the key afresh.
            key.sync();
            if (key.status() != QSettings::NoError)
                throw ApplicationException(
                    QCoreApplication::translate("Lodrex::Registry", "Cannot write to the registry key %1")
                        .arg(keyPath_));
        }
        return load();
    }

private:
    QString keyPath_;
};

} // namespace

std::unique_ptr<SettingsBackend> makeBackend(const QString& keyPath) {
    return std::make_unique<RegistryBackend>(keyPath);
}

// A missing key or value gives an invalid variant, whose type is not Int, so it reads as nullopt
// just like a text value.
std::optional<qint32> readInteger(const QString& keyPath, const QString& name) {
    const QSettings key(keyPath, QSettings::NativeFormat);
    const QVariant v = key.value(name);
    if (v.typeId() != QMetaType::Int)
        return std::nullopt;
    return v.toInt();
}

} // namespace Lodrex::Registry
