// Handle values for GDI objects and DCs: a serial number that is never reused, with the kind in
// the low bits so that a DC handle is never taken for an object and the other way round.
#pragma once

#include <cstdint>

namespace win32::gdi {

enum class HandleKind : std::uintptr_t { Object = 1, DeviceContext = 2 };

class HandleIds {
public:
    explicit HandleIds() = default;
    std::uintptr_t Next(HandleKind kind) {
        // Serials start high so that small integers cast to handles never name anything.
        return (next_++ << 2) | static_cast<std::uintptr_t>(kind);
    }

private:
    std::uintptr_t next_ = 0x10000;
};

template <typename Handle>
Handle HandleFromId(std::uintptr_t id) {
    return reinterpret_cast<Handle>(id);
}

template <typename Handle>
std::uintptr_t IdFromHandle(Handle handle) {
    return reinterpret_cast<std::uintptr_t>(handle);
}

}  // namespace win32::gdi
