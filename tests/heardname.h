#pragma once

#include <QAccessible>
#include <QString>

// The name a screen reader hears for a control.
inline QString heardName(QObject* control) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
    return accessible ? accessible->text(QAccessible::Name) : QString();
}
