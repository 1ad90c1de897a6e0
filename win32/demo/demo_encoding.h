// What the demo writer and reader share of the bytes: zigzag for signed numbers and which input
// events carry a point or a key.
#pragma once

#include <cstdint>
#include <string>

#include "win32/host/host.h"

namespace win32::host::demo::encoding {

constexpr int kInputKinds = static_cast<int>(InputEvent::Kind::QuitRequest) + 1;

inline bool HasPoint(InputEvent::Kind kind) {
    using K = InputEvent::Kind;
    return kind == K::MouseMove || kind == K::MouseDown || kind == K::MouseUp || kind == K::Moved;
}

inline bool HasKey(InputEvent::Kind kind) {
    return kind == InputEvent::Kind::KeyDown || kind == InputEvent::Kind::KeyUp;
}

inline std::uint64_t ZigZag(std::int64_t v) {
    return (static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63);
}

inline std::int64_t UnZigZag(std::uint64_t v) {
    return static_cast<std::int64_t>(v >> 1) ^ -static_cast<std::int64_t>(v & 1);
}

inline bool Printable(const std::string& text) {
    for (unsigned char c : text) {
        if (c < 0x20 || c > 0x7E) {
            return false;
        }
    }
    return true;
}

}  // namespace win32::host::demo::encoding
