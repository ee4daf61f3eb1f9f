#pragma once
// FNV-1a, 64 bits, over bytes: golden outputs kept as one number each. Not a
// defence against anyone crafting a collision, which no test needs; any change
// the code could make to the bytes moves the digest but for odds of 2^-64.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace ostrel::test {

class Digest {
public:
    void add(const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            state_ ^= bytes[i];
            state_ *= 0x100000001b3ULL;
        }
    }
    void add(std::string_view text) { add(text.data(), text.size()); }
    std::string hex() const {
        char out[17];
        std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(state_));
        return out;
    }

private:
    std::uint64_t state_ = 0xcbf29ce484222325ULL;
};

}  // namespace ostrel::test
