// LoadIconA on the program's own icon, the stock icon, and the icon a window is given.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "res/resource.h"
#include "tests/support/builders.h"
#include "tests/support/colours.h"
#include "win32/headless/headless_host.h"
#include "win32/kernel/resources.h"
#include "win32/user/icon.h"
#include "win32/win32.h"

using test_support::PixelIs;

namespace {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> rgba;
    std::uint32_t At(int x, int y) const { return rgba[static_cast<std::size_t>(y) * width + x]; }
};

Image ImageOf(HICON icon, int size) {
    Image image;
    EXPECT_TRUE(win32::IconImage(icon, size, image.width, image.height, image.rgba));
    return image;
}

bool Opaque(std::uint32_t pixel) {
    return pixel >> 24 == 0xFF;
}
bool Transparent(std::uint32_t pixel) {
    return pixel >> 24 == 0;
}

TEST(LoadIcon, TheProgramIconHasItsImages) {
    win32::host::InstallHeadless();
    HICON icon = LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDI_APP));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDI_APP)), icon);

    // Each size in 32 bits with alpha, the 256-pixel PNG passed over.
    for (int size : {16, 20, 24, 32, 40, 48, 64}) {
        SCOPED_TRACE(size);
        const Image image = ImageOf(icon, size);
        ASSERT_EQ(image.width, size);
        ASSERT_EQ(image.height, size);
        ASSERT_EQ(image.rgba.size(), static_cast<std::size_t>(size * size));
        // A rounded tile: the corners show through, the middle is solid, and there is green.
        EXPECT_TRUE(Transparent(image.At(0, 0)));
        EXPECT_TRUE(Transparent(image.At(size - 1, size - 1)));
        EXPECT_TRUE(Opaque(image.At(size / 2, size / 2)));
        EXPECT_TRUE(std::any_of(image.rgba.begin(), image.rgba.end(), [](std::uint32_t p) {
            const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            return Opaque(p) && g > 2 * r && g > 2 * b;
        }));
    }
    // The 16x16 image is drawn pixel by pixel: its top edge, its tile and its food dot.
    const Image small = ImageOf(icon, 16);
    EXPECT_TRUE(PixelIs(small, 2, 0, 0xFF34445Au));
    EXPECT_TRUE(PixelIs(small, 0, 2, 0xFF222C3Au));
    EXPECT_TRUE(PixelIs(small, 14, 4, 0xFFE0392Bu));
    EXPECT_TRUE(PixelIs(small, 10, 4, 0xFFF5F5E6u));

    // The 32-bit 48 is taken over the 256-colour one: its edges are soft.
    const Image large = ImageOf(icon, 48);
    EXPECT_TRUE(std::any_of(large.rgba.begin(), large.rgba.end(),
                            [](std::uint32_t p) { return !Opaque(p) && !Transparent(p); }));

    // Between sizes the next larger image is taken, beyond them the largest.
    EXPECT_EQ(ImageOf(icon, 28).width, 32);
    EXPECT_EQ(ImageOf(icon, 256).width, 64);
}

TEST(LoadIcon, StockAndUnknownIcons) {
    win32::host::InstallHeadless();
    HICON stock = LoadIconA(nullptr, IDI_APPLICATION);
    EXPECT_NE(stock, nullptr);
    EXPECT_EQ(LoadIconA(nullptr, IDI_APPLICATION), stock);
    EXPECT_EQ(LoadIconA(nullptr, MAKEINTRESOURCEA(IDI_APP)), nullptr);
    EXPECT_EQ(LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(999)), nullptr);
    EXPECT_EQ(LoadIconA(GetModuleHandleA(nullptr), "NO_SUCH_ICON"), nullptr);
    // A resource that is no icon group: the dialog has the same number as the icon, the
    // sounds numbers of their own.
    EXPECT_EQ(LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDW_EAT)), nullptr);

    int w = 0, h = 0;
    std::vector<std::uint32_t> rgba;
    EXPECT_FALSE(win32::IconImage(nullptr, 32, w, h, rgba));
    EXPECT_FALSE(
        win32::IconImage(reinterpret_cast<HICON>(std::uintptr_t{0x12345}), 32, w, h, rgba));
    EXPECT_FALSE(win32::IconImage(stock, 32, w, h, rgba));  // no pixels of its own
}

using test_support::Bytes;

// A compiled resource file holding the given (type, id, data) entries, all in 0x0804.
struct Entry {
    WORD type;
    WORD id;
    Bytes data;
};
Bytes MakeResourceFile(const std::vector<Entry>& entries) {
    std::vector<Bytes> compiled;
    for (const Entry& e : entries) {
        compiled.push_back(test_support::ResEntry(test_support::Ord(e.type),
                                                  test_support::Ord(e.id), 0x0804, e.data));
    }
    return test_support::ResFile(compiled);
}

// A group of 32x32 16-colour entries naming `imageIds`, its header declaring `count` of them.
Bytes MakeGroup(WORD type, const std::vector<WORD>& imageIds, WORD count) {
    std::vector<test_support::IconGroupItem> items;
    for (WORD id : imageIds) {
        items.push_back({.imageId = id});
    }
    return test_support::MakeIconGroup(0, type, count, items);
}

// The first image of the program's icon group (32x32, 16 colours), as stored.
Bytes ProgramIconImage() {
    auto group = win32::kernel::FindProgramResource(RT_GROUP_ICON, MAKEINTRESOURCEA(IDI_APP));
    EXPECT_TRUE(group.has_value());
    const auto entries = win32::ParseIconGroup(*group);
    EXPECT_TRUE(entries.has_value());
    auto image =
        win32::kernel::FindProgramResource(RT_ICON, MAKEINTRESOURCEA(entries->at(0).imageId));
    EXPECT_TRUE(image.has_value());
    return {image->begin(), image->end()};
}

TEST(LoadIcon, DamagedIconGroupsGiveNoIcon) {
    constexpr WORD kIcon = 3, kGroup = 14;
    win32::host::InstallHeadless();
    const Bytes image = ProgramIconImage();
    const Bytes cut(image.begin(), image.begin() + image.size() / 2);
    const Bytes png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    // Each case has a group number of its own: an icon once loaded is shared from then on.
    const struct {
        const char* name;
        std::vector<WORD> groupImages;
        unsigned groupType;
        unsigned groupCount;
        std::vector<Entry> images;
        bool loads;
    } cases[] = {
        {"good", {1}, 1, 1, {{kIcon, 1, image}}, true},
        {"a cursor group", {1}, 2, 1, {{kIcon, 1, image}}, false},
        {"more entries than bytes", {1}, 1, 2, {{kIcon, 1, image}}, false},
        {"image missing", {1, 2}, 1, 2, {{kIcon, 1, image}}, false},
        {"image cut short", {1}, 1, 1, {{kIcon, 1, cut}}, false},
        {"only PNG", {1}, 1, 1, {{kIcon, 1, png}}, false},
        {"PNG passed over", {1, 2}, 1, 2, {{kIcon, 1, png}, {kIcon, 2, image}}, true},
    };
    WORD groupId = 200;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ++groupId;
        std::vector<Entry> resources = c.images;
        resources.push_back({kGroup, groupId, MakeGroup(c.groupType, c.groupImages, c.groupCount)});
        const Bytes file = MakeResourceFile(resources);
        win32::kernel::ScopedResourceFile scoped(file);
        HICON icon = LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(groupId));
        if (!c.loads) {
            EXPECT_EQ(icon, nullptr);
            continue;
        }
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(ImageOf(icon, 32).width, 32);
        EXPECT_EQ(ImageOf(icon, 16).width, 32);  // the only image
    }
}

TEST(LoadIcon, AWindowIsGivenEachSizeOnce) {
    auto& host = win32::host::InstallHeadless();
    const auto& given = host.IconLog();
    HICON icon = LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDI_APP));
    ASSERT_NE(icon, nullptr);

    win32::ApplyClassIcon(icon, 7);
    win32::ApplyClassIcon(nullptr, 8);
    win32::ApplyClassIcon(LoadIconA(nullptr, IDI_APPLICATION), 9);
    // The resource's, smallest first, each the deepest image of its size; not the PNG.
    const int sizes[] = {16, 20, 24, 32, 40, 48, 64};
    ASSERT_EQ(given.size(), std::size(sizes));
    for (std::size_t i = 0; i < given.size(); ++i) {
        EXPECT_EQ(given[i].surface, 7u);
        EXPECT_EQ(given[i].width, sizes[i]);
        EXPECT_EQ(given[i].height, sizes[i]);
        EXPECT_EQ(given[i].pixels, ImageOf(icon, sizes[i]).rgba) << sizes[i];
    }
    win32::host::Uninstall();
}

}  // namespace
