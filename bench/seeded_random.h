#pragma once

// splitmix64: a fixed seed gives the same data on every machine and every run, which
// std::default_random_engine with its distributions does not promise across libraries.

#include <QString>
#include <QStringList>
#include <array>
#include <cstddef>
#include <cstdint>

namespace bench {

class Random {
public:
    explicit Random(std::uint64_t seed)
        : state_(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    int below(int bound) { return static_cast<int>(next() % static_cast<std::uint64_t>(bound)); }
    bool chance(int percent) { return below(100) < percent; }
    template <typename T, std::size_t N>
    const T& pick(const std::array<T, N>& items) {
        return items[static_cast<std::size_t>(below(static_cast<int>(N)))];
    }
    const QString& pick(const QStringList& items) {
        return items[below(static_cast<int>(items.size()))];
    }

private:
    std::uint64_t state_;
};

} // namespace bench
