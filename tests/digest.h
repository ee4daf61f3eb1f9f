#pragma once
// FNV-1a, 64 bits, over bytes: golden outputs kept as one number each. Not a
// defence against anyone crafting a collision, which no test needs; any change
// the code could make to the bytes moves the digest but for odds of 2^-64.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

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

inline std::string digestOf(std::string_view text) {
    Digest d;
    d.add(text);
    return d.hex();
}

// Where text first differs from the golden digests of its blocks of `block`
// lines (line ends included, the last block maybe shorter): "NAME: lines A-B
// differ from the golden ones; they now read:" and those lines; empty when
// every block matches.
inline std::string firstDifferingLines(const std::string& name, std::string_view text,
                                       const std::vector<std::string>& golden, std::size_t block) {
    std::size_t line = 1, at = 0;
    for (std::size_t b = 0; at < text.size() || b < golden.size(); ++b) {
        std::size_t end = at;
        std::size_t lines = 0;
        while (end < text.size() && lines < block) {
            const std::size_t feed = text.find('\n', end);
            end = feed == std::string_view::npos ? text.size() : feed + 1;
            ++lines;
        }
        const std::string_view part = text.substr(at, end - at);
        if (b >= golden.size() || digestOf(part) != golden[b]) {
            if (b >= golden.size()) {
                return name + ": lines from " + std::to_string(line) + " are beyond the golden ones:\n" +
                       std::string(part);
            }
            if (part.empty()) return name + ": ends at line " + std::to_string(line - 1) + ", before the golden ones";
            return name + ": lines " + std::to_string(line) + "-" + std::to_string(line + lines - 1) +
                   " differ from the golden ones; they now read:\n" + std::string(part);
        }
        at = end;
        line += lines;
    }
    return {};
}

}  // namespace ostrel::test
