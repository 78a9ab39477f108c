/*
 * Turns anything an action throws into a message for the user and a false result: run catches the
 * exception, messageOf chooses the text by its type, and the show callback given at construction
 * displays it.
 */
#include "main_window/error_boundary.h"

#include "rtl/errors.h"

#include <QString>
#include <new>

namespace main_window {

ErrorBoundary::ErrorBoundary(std::function<void(const QString&)> show)
    : show_(std::move(show)) {}

QString ErrorBoundary::messageOf(const std::exception& error) {
    if (const auto* known = dynamic_cast<const rtl::Error*>(&error))
        return known->message();
    if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr)
        return QStringLiteral("Недостатньо пам'яті для цієї дії");
    return QStringLiteral("Дію перервано: %1").arg(QString::fromUtf8(error.what()));
}

bool ErrorBoundary::run(const std::function<void()>& action) const noexcept {
    QString message;
    try {
        action();
        return true;
    } catch (const std::exception& error) {
        message = messageOf(error);
    } catch (...) {
        message = QStringLiteral("Дію перервано через невідому помилку");
    }
    // Showing is guarded on its own so that run, being noexcept, still returns false rather than
    // terminating when the callback throws.
    try {
        show_(message);
    } catch (...) {
        // Showing failed too; the action has ended either way.
    }
    return false;
}

} // namespace main_window
