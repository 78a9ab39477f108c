#pragma once

// Counts the steps of long work (records read, rows converted) and tells the user how far it got
// every few thousand steps, so that a short run costs nothing.

#include "rtl/user_interaction.h"

namespace rtl {

class ProgressSteps {
public:
    // Without a user nothing is told.
    ProgressSteps(UserInteraction* user, int total)
        : user_(user)
        , total_(total) {}

    void step() {
        if (++done_ % kInterval == 0 && user_ != nullptr)
            user_->showProgress(done_, total_);
    }

private:
    static constexpr int kInterval = 4096;
    UserInteraction* user_;
    int total_;
    int done_ = 0;
};

} // namespace rtl
