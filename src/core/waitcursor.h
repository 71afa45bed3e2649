#pragma once

#include <QCursor>
#include <QGuiApplication>

namespace Lodrex {

// Shows the wait cursor for the extent of a scope, however it is left.
class WaitCursor {
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace Lodrex
