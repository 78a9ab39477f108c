#include "main_window/busy_indicator.h"

#include <QApplication>
#include <QMainWindow>

namespace main_window {

BusyIndicator::Scope::Scope(BusyIndicator& indicator)
    : indicator_(indicator) {
    if (indicator_.depth_++ == 0) {
        indicator_.focus_ = QApplication::focusWidget();
        indicator_.show(true);
    }
}

BusyIndicator::Scope::~Scope() {
    if (--indicator_.depth_ == 0)
        indicator_.show(false);
}

BusyIndicator::Pause::Pause(BusyIndicator* indicator)
    : indicator_(indicator) {
    if (indicator_ != nullptr && indicator_->shown_) {
        indicator_->show(false);
        paused_ = true;
    }
}

BusyIndicator::Pause::~Pause() {
    if (paused_)
        indicator_->show(true);
}

void BusyIndicator::show(bool busy) {
    if (busy == shown_)
        return;
    shown_ = busy;
    QWidget* controls = window_.centralWidget();
    if (busy) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        if (controls != nullptr)
            controls->setEnabled(false);
        return;
    }
    if (controls != nullptr)
        controls->setEnabled(true);
    QApplication::restoreOverrideCursor();
    // A dialog the action showed has taken the window's activation and focus meanwhile: without
    // the activation back, the window's own keys (Ctrl+Z, Ctrl+F) would not reach it.
    if (window_.isVisible())
        window_.activateWindow();
    // The focus was taken when the action began.
    if (focus_ && focus_->isVisible())
        focus_->setFocus();
}

} // namespace main_window
