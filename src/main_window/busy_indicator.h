#pragma once

// The window while an action works: the wait cursor, its controls off (a progress dialog lets
// events through), and the focus back where it was afterwards. A dialog the action shows pauses
// it, so that the user answers in a window that looks and feels normal.

#include <QPointer>

class QMainWindow;
class QWidget;

namespace main_window {

class BusyIndicator {
public:
    explicit BusyIndicator(QMainWindow& window)
        : window_(window) {}

    // Busy while it lives; scopes nest.
    class Scope {
    public:
        explicit Scope(BusyIndicator& indicator);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        BusyIndicator& indicator_;
    };

    // The widget that takes the keyboard when the window is no longer busy, in place of the one
    // that had it when the action began (a grid that now shows a file just opened).
    void focusAfterwards(QWidget* widget) { focus_ = widget; }

    // Not busy while it lives (a dialog is up); nothing when the window is not busy.
    class Pause {
    public:
        explicit Pause(BusyIndicator* indicator);
        ~Pause();
        Pause(const Pause&) = delete;
        Pause& operator=(const Pause&) = delete;

    private:
        BusyIndicator* indicator_;
        bool paused_ = false;
    };

private:
    void show(bool busy);

    QMainWindow& window_;
    int depth_ = 0;
    bool shown_ = false;
    QPointer<QWidget> focus_;
};

} // namespace main_window
