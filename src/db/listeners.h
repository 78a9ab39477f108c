#pragma once

// Telling a list of listeners, each of which may attach or detach listeners while it is told:
// the list as it was when telling began is told, without a heap copy for the few listeners a
// dataset or data source has (a load tells them for every record).

#include <algorithm>
#include <array>
#include <vector>

namespace db {

template <class Listener, class Tell>
void tellEach(const std::vector<Listener*>& listeners, Tell tell) {
    constexpr std::size_t kFew = 8;
    if (listeners.size() <= kFew) {
        std::array<Listener*, kFew> snapshot{};
        std::copy(listeners.begin(), listeners.end(), snapshot.begin());
        for (std::size_t i = 0; i < listeners.size() && i < kFew; ++i)
            tell(snapshot[i]);
        return;
    }
    const std::vector<Listener*> snapshot = listeners;
    for (Listener* listener : snapshot)
        tell(listener);
}

} // namespace db
