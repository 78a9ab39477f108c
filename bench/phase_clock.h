#pragma once

// Phase times and sizes as the whole-process helpers print them.

#include <chrono>
#include <cstdint>
#include <cstdio>

namespace bench {

using Clock = std::chrono::steady_clock;

inline double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

inline double megabytes(std::uint64_t bytes) {
    return static_cast<double>(bytes) / (1024.0 * 1024.0);
}

// A phase's time and the fresh memory it touched, as the whole-process script reads them.
struct Phase {
    const char* name;
    double milliseconds;
    std::uint64_t pageFaults;
};

// "<first>: T ms, N page faults, RSS after <what> M MiB", "<second>: ...", "peak RSS: ...".
inline void reportPhases(const Phase& first, const char* after, std::uint64_t rssAfterFirst,
                         const Phase& second, std::uint64_t peakRss) {
    std::fprintf(stderr,
                 "%s: %.1f ms, %llu page faults, RSS after %s %.1f MiB\n"
                 "%s: %.1f ms, %llu page faults\n"
                 "peak RSS: %.1f MiB\n",
                 first.name, first.milliseconds, static_cast<unsigned long long>(first.pageFaults),
                 after, megabytes(rssAfterFirst), second.name, second.milliseconds,
                 static_cast<unsigned long long>(second.pageFaults), megabytes(peakRss));
}

} // namespace bench
