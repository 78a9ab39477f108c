#pragma once

// The one place where the window catches what a dataset, file or conversion operation throws and
// shows it to the user, so that no exception crosses Qt's event loop.

#include <exception>
#include <functional>

class QString;

namespace main_window {

class ErrorBoundary {
public:
    explicit ErrorBoundary(std::function<void(const QString&)> show);

    // Runs the action; when it throws, the user sees the message and the result is false.
    bool run(const std::function<void()>& action) const noexcept;
    // The message a failure shows.
    static QString messageOf(const std::exception& error);

private:
    std::function<void(const QString&)> show_;
};

} // namespace main_window
