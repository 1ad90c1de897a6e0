// The icon decoder and LoadIconA. A fuzzed input is one icon image: the decoder gives width x
// height pixels of a sane size or nothing, and LoadIconA over a group that holds the image
// hands out those very pixels. The input also goes through the group reader.
#include "win32/user/icon.h"
#include "fuzz/fuzz_support.h"

namespace {

// LoadIconA keeps every icon it loaded for the rest of the process (as a module's icons stay),
// so each run uses a new name, and a long run stops loading once this many are kept.
constexpr int kMaxLoadedIcons = 4096;
int loadedIcons = 0;

fuzz::Bytes GroupFor(const win32::IconBitmap& image, std::size_t bytes) {
    fuzz::Bytes group;
    fuzz::PutWord(group, 0);
    fuzz::PutWord(group, 1);
    fuzz::PutWord(group, 1);
    group.push_back(static_cast<std::uint8_t>(image.width));
    group.push_back(static_cast<std::uint8_t>(image.height));
    group.push_back(0);
    group.push_back(0);
    fuzz::PutWord(group, 1);
    fuzz::PutWord(group, static_cast<std::uint32_t>(image.bitCount));
    fuzz::PutDword(group, static_cast<std::uint32_t>(bytes));
    fuzz::PutWord(group, 1);  // the RT_ICON id
    return group;
}

}  // namespace

std::vector<fuzz::Bytes> fuzz::Seeds() {
    std::vector<Bytes> seeds = ProgramResourcesOfType(3);  // RT_ICON
    for (Bytes& group : ProgramResourcesOfType(14)) {      // RT_GROUP_ICON
        seeds.push_back(std::move(group));
    }
    return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using fuzz::Require;
    const std::span<const std::uint8_t> bytes(data, size);
    if (const auto group = win32::ParseIconGroup(bytes)) {
        Require(!group->empty() && 6 + group->size() * 14 <= size, "every entry is in the bytes");
        for (const auto& entry : *group) {
            Require(
                entry.width >= 1 && entry.width <= 256 && entry.height >= 1 && entry.height <= 256,
                "an entry's size is 1 to 256");
        }
    }
    const auto image = win32::DecodeIconImage(bytes);
    if (!image) {
        return 0;
    }
    Require(image->width >= 1 && image->width <= 256 && image->height >= 1 && image->height <= 256,
            "a decoded image is 1 to 256 pixels each way");
    Require(image->pixels.size() == static_cast<std::size_t>(image->width) * image->height,
            "width x height pixels");
    Require(!win32::IsPngIconImage(bytes), "a PNG image is not decoded as a DIB");
    if (loadedIcons >= kMaxLoadedIcons) {
        return 0;
    }

    const std::string name = "FUZZ" + std::to_string(loadedIcons);
    const fuzz::Bytes file = fuzz::ResFile(
        {{fuzz::Ordinal(3), fuzz::Ordinal(1), fuzz::Bytes(bytes.begin(), bytes.end())},
         {fuzz::Ordinal(14), fuzz::ResId{false, 0, name}, GroupFor(*image, size)}});
    win32::kernel::ScopedResourceFile scope(file);
    HICON icon = LoadIconA(GetModuleHandleA(nullptr), name.c_str());
    Require(icon != nullptr, "a group holding a decodable image loads");
    ++loadedIcons;
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> rgba;
    Require(win32::IconImage(icon, image->width, width, height, rgba), "the icon has its image");
    Require(width == image->width && height == image->height && rgba == image->pixels,
            "LoadIconA's image is the decoded one");
    return 0;
}
