// LoadIconA and the icon handles: each handle stands for an entry in a table of decoded icons.
// Icons are shared, as the platform shares icons loaded from resources: loading the same one
// again gives the same handle, and they live until the program ends.
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "win32/user/icon.h"
#include "win32/user/user_state.h"

namespace win32 {
namespace {

constexpr WORD kApplicationIconId = 32512;  // IDI_APPLICATION
// Icon handles are this base plus four times the table index: a null handle, a small integer
// or a GDI handle (whose low two bits are 1 or 2) is never taken for an icon.
constexpr std::uintptr_t kHandleBase = 0x1C000003;
constexpr std::uintptr_t kHandleStep = 4;

std::vector<std::unique_ptr<Icon>>& Icons() {
    return user::State().icons;
}

HICON HandleOf(std::size_t index) {
    const std::size_t serial = user::State().firstIconSerial + index;
    return reinterpret_cast<HICON>(kHandleBase + serial * kHandleStep);
}

const Icon* Lookup(HICON handle) {
    const auto value = reinterpret_cast<std::uintptr_t>(handle);
    if (value < kHandleBase || (value - kHandleBase) % kHandleStep != 0) {
        return nullptr;
    }
    const std::size_t serial = (value - kHandleBase) / kHandleStep;
    const std::size_t first = user::State().firstIconSerial;
    if (serial < first || serial - first >= Icons().size()) {
        return nullptr;
    }
    return Icons()[serial - first].get();
}

WORD OrdinalOf(LPCSTR name) {
    return static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name));
}

std::string KeyOf(LPCSTR name) {
    if (IS_INTRESOURCE(name)) {
        return "#" + std::to_string(OrdinalOf(name));
    }
    return name;
}

std::span<const std::uint8_t> ResourceBytes(HMODULE module, LPCSTR name, LPCSTR type) {
    HRSRC resource = FindResourceA(module, name, type);
    if (resource == nullptr) {
        return {};
    }
    HGLOBAL loaded = LoadResource(module, resource);
    const void* data = loaded != nullptr ? LockResource(loaded) : nullptr;
    if (data == nullptr) {
        return {};
    }
    return {static_cast<const std::uint8_t*>(data), SizeofResource(module, resource)};
}

// The images of an icon group. A missing or damaged image spoils the icon; PNG images are
// passed over, since this layer does not decode them.
std::optional<std::vector<IconBitmap>> LoadGroup(HINSTANCE instance, LPCSTR name) {
    const auto group = ParseIconGroup(ResourceBytes(instance, name, RT_GROUP_ICON));
    if (!group) {
        return std::nullopt;
    }
    std::vector<IconBitmap> images;
    for (const IconGroupEntry& entry : *group) {
        const auto bytes = ResourceBytes(instance, MAKEINTRESOURCEA(entry.imageId), RT_ICON);
        if (IsPngIconImage(bytes)) {
            continue;
        }
        auto image = DecodeIconImage(bytes);
        if (!image) {
            return std::nullopt;
        }
        images.push_back(std::move(*image));
    }
    if (images.empty()) {
        return std::nullopt;
    }
    return images;
}

HICON Remember(HINSTANCE instance, std::string key, std::vector<IconBitmap> images) {
    auto icon = std::make_unique<Icon>();
    icon->instance = instance;
    icon->name = std::move(key);
    icon->images = std::move(images);
    Icons().push_back(std::move(icon));
    return HandleOf(Icons().size() - 1);
}

const IconBitmap* BestImage(const Icon& icon, int preferredSize) {
    const IconBitmap* exact = nullptr;
    const IconBitmap* larger = nullptr;
    const IconBitmap* largest = nullptr;
    for (const IconBitmap& image : icon.images) {
        if (image.width == preferredSize && (!exact || image.bitCount > exact->bitCount)) {
            exact = &image;
        }
        if (image.width > preferredSize && (!larger || image.width < larger->width)) {
            larger = &image;
        }
        if (!largest || image.width > largest->width) {
            largest = &image;
        }
    }
    return exact ? exact : larger ? larger : largest;
}

}  // namespace

bool IconImage(HICON icon, int preferredSize, int& width, int& height,
               std::vector<std::uint32_t>& rgba) {
    const Icon* found = Lookup(icon);
    if (!found) {
        return false;
    }
    const IconBitmap* image = BestImage(*found, preferredSize);
    if (!image) {
        return false;
    }
    width = image->width;
    height = image->height;
    rgba = image->pixels;
    return true;
}

void ApplyClassIcon(HICON icon, host::SurfaceId surface) {
    const Icon* found = Lookup(icon);
    if (!host::Installed() || !found) {
        return;
    }
    // Each size once, the deepest colours of it, smallest first.
    std::vector<host::IconPicture> pictures;
    std::vector<int> sizes;
    for (const IconBitmap& image : found->images) {
        sizes.push_back(image.width);
    }
    std::sort(sizes.begin(), sizes.end());
    sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
    for (int size : sizes) {
        const IconBitmap* image = BestImage(*found, size);
        pictures.push_back({image->width, image->height, image->pixels});
    }
    host::Current().SetSurfaceIcons(surface, pictures);
}

}  // namespace win32

HICON WINAPI LoadIconA(HINSTANCE instance, LPCSTR name) {
    using namespace win32;
    if (name == nullptr) {
        return nullptr;
    }
    const std::string key = KeyOf(name);
    for (std::size_t i = 0; i < Icons().size(); ++i) {
        if (Icons()[i]->instance == instance && Icons()[i]->name == key) {
            return HandleOf(i);
        }
    }
    // The system's own icons come with no instance; the application icon is the only one used.
    // It has no images here, so a window given it keeps the host's default icon.
    if (instance == nullptr) {
        if (!IS_INTRESOURCE(name) || OrdinalOf(name) != kApplicationIconId) {
            return nullptr;
        }
        return Remember(nullptr, key, {});
    }
    auto images = LoadGroup(instance, name);
    if (!images) {
        return nullptr;
    }
    return Remember(instance, key, std::move(*images));
}
