// FindResourceA and friends over the program's embedded resources, the lookup rules (ordinal,
// "#n", names in any case, language 0x0804 first), and malformed files that find nothing.
#include <gtest/gtest.h>

#include <functional>
#include <string_view>

#include "res/resource.h"
#include "tests/win32/dialog_test_support.h"
#include "win32/kernel/embedded_resources.h"
#include "win32/kernel/program_version.h"
#include "win32/kernel/resources.h"

namespace {

using dialog_test::Ord;
using dialog_test::ResEntry;
using dialog_test::ResFile;
using dialog_test::Str;
using win32::kernel::FindResourceData;
using win32::kernel::ResourceId;

// No terminating zero is added, so the sizes checked below are the plain text lengths: "data"
// gives 4 bytes.
std::vector<std::uint8_t> Bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

// The way back from Bytes, so that found data can be compared and printed as text.
std::string Text(std::span<const std::uint8_t> data) {
    return {data.begin(), data.end()};
}

TEST(Resources, TheProgramsResourcesAreFoundAsTheProgramNamesThem) {
    // A name or type is either text or a number carried in the pointer itself. "#70000" is refused
    // because an ordinal has 16 bits and ends at 65535, and "IDW_EAT" in quotes is a text name,
    // not the constant's number.
    const struct {
        LPCSTR name;
        LPCSTR type;
        bool found;
    } cases[] = {
        {MAKEINTRESOURCEA(IDD_HELP), RT_DIALOG, true},
        {MAKEINTRESOURCEA(IDD_GAME_OVER), RT_DIALOG, true},
        {MAKEINTRESOURCEA(IDI_APP), RT_GROUP_ICON, true},
        {MAKEINTRESOURCEA(IDV_VERSION), RT_VERSION, true},
        {MAKEINTRESOURCEA(IDW_EAT), "WAVE", true},
        {MAKEINTRESOURCEA(IDW_EAT), "wave", true},  // type names in any case
        {"#103", "WAVE", true},                     // "#n" is the ordinal n
        {"#0103", "Wave", true},
        {MAKEINTRESOURCEA(999), RT_DIALOG, false},
        {MAKEINTRESOURCEA(IDD_HELP), "DIALOG", false},  // a name is not the ordinal type
        {MAKEINTRESOURCEA(IDW_EAT), RT_RCDATA, false},
        {"IDW_EAT", "WAVE", false},
        {"#", "WAVE", false},
        {"#70000", "WAVE", false},
        {"", "WAVE", false},
        {nullptr, "WAVE", false},
        {MAKEINTRESOURCEA(IDW_EAT), nullptr, false},
    };
    const HMODULE module = GetModuleHandleA(nullptr);
    for (const auto& c : cases) {
        // A number carried in the pointer must not be read as text: making a string of it would
        // read memory at that low address. Such names are shown as their number.
        SCOPED_TRACE(IS_INTRESOURCE(c.name)
                         ? std::to_string(reinterpret_cast<std::uintptr_t>(c.name))
                         : std::string(c.name ? c.name : "(null)"));
        HRSRC resource = FindResourceA(module, c.name, c.type);
        EXPECT_EQ(resource != nullptr, c.found);
        // Rows that expect nothing end here, and so does a row whose lookup failed, since the
        // calls below need a handle.
        if (!resource) {
            continue;
        }
        // A second lookup of the same entry must give the same handle, and not merely another one
        // that works.
        EXPECT_EQ(FindResourceA(nullptr, c.name, c.type), resource) << "NULL is the program";
        HGLOBAL loaded = LoadResource(module, resource);
        ASSERT_NE(loaded, nullptr);
        EXPECT_NE(LockResource(loaded), nullptr);
        EXPECT_GT(SizeofResource(module, resource), 0u);
    }
}

TEST(Resources, MadeUpHandlesAreRefused) {
    HRSRC resource = FindResourceA(nullptr, MAKEINTRESOURCEA(IDD_HELP), RT_DIALOG);
    ASSERT_NE(resource, nullptr);
    HGLOBAL loaded = LoadResource(nullptr, resource);
    // The values are zero, a small number, and near misses beside real handles of both kinds. Each
    // is tried as a resource handle and as a data handle, so a check that only rejects null would
    // not pass.
    for (std::uintptr_t bogus :
         {std::uintptr_t{0}, std::uintptr_t{1}, reinterpret_cast<std::uintptr_t>(resource) + 1,
          reinterpret_cast<std::uintptr_t>(resource) + 4096,
          reinterpret_cast<std::uintptr_t>(loaded) + 2}) {
        EXPECT_EQ(LoadResource(nullptr, reinterpret_cast<HRSRC>(bogus)), nullptr);
        EXPECT_EQ(SizeofResource(nullptr, reinterpret_cast<HRSRC>(bogus)), 0u);
        EXPECT_EQ(LockResource(reinterpret_cast<HGLOBAL>(bogus)), nullptr);
    }
    // A resource handle is not a data handle, nor the other way round.
    EXPECT_EQ(LockResource(reinterpret_cast<HGLOBAL>(resource)), nullptr);
    EXPECT_EQ(SizeofResource(nullptr, reinterpret_cast<HRSRC>(loaded)), 0u);
}

TEST(Resources, TheChineseEntryComesFirstAndAnyOtherLanguageIsTheFallback) {
    // The order of entries matters here. The Chinese "WAVE" stands second, so taking the first
    // match would fail, while type 5 has no Chinese entry and its first one, the German, must win.
    const auto file = ResFile({
        ResEntry(Str("WAVE"), Ord(7), 0x0409, Bytes("english")),
        ResEntry(Str("WAVE"), Ord(7), 0x0804, Bytes("chinese")),
        ResEntry(Str("Tune"), Str("Title"), 0x0409, Bytes("only english")),
        ResEntry(Ord(5), Ord(7), 0x0407, Bytes("german")),
        ResEntry(Ord(5), Ord(7), 0x0409, Bytes("english too")),
    });
    // Type comes before name, as in FindResourceData; FindResourceA takes them the other way
    // round. "WAV" and "WAVES" make sure that a name matches over its whole length and not as a
    // prefix, either way.
    const struct {
        ResourceId type;
        ResourceId name;
        std::string expected;  // empty: not found
    } cases[] = {
        {ResourceId::Name(u"WAVE"), ResourceId::Ordinal(7), "chinese"},
        {ResourceId::Name(u"wave"), ResourceId::Ordinal(7), "chinese"},
        {ResourceId::Name(u"TUNE"), ResourceId::Name(u"title"), "only english"},
        {ResourceId::Ordinal(5), ResourceId::Ordinal(7), "german"},  // the first one
        {ResourceId::Name(u"WAVE"), ResourceId::Ordinal(8), ""},
        {ResourceId::Name(u"WAV"), ResourceId::Ordinal(7), ""},
        {ResourceId::Name(u"WAVES"), ResourceId::Ordinal(7), ""},
    };
    for (const auto& c : cases) {
        auto found = FindResourceData(file, c.type, c.name);
        // Not found and found but empty would look the same here, so every entry above holds some
        // data.
        EXPECT_EQ(found ? Text(*found) : std::string{}, c.expected);
    }
}

// A file of three entries; each case spoils the middle one (or the file) and the middle one
// must not be found, with nothing read outside the bytes (the sanitizer build checks that).
TEST(Resources, MalformedFilesAndEntriesAreNotFound) {
    const auto before = ResEntry(Str("WAVE"), Ord(1), 0x0804, Bytes("before"));
    const auto target = ResEntry(Str("WAVE"), Ord(2), 0x0804, Bytes("the target data"));
    const auto after = ResEntry(Str("WAVE"), Ord(3), 0x0804, Bytes("after"));
    // The file starts with an empty entry of 32 bytes, then the entries follow end to end. From
    // here the target's data size is at +0, its header size at +4 and its type at +8, which the
    // offsets in the cases rely on.
    const std::size_t at = 32 + before.size();  // where the target entry starts
    auto setDword = [](std::vector<std::uint8_t>& file, std::size_t offset, DWORD value) {
        for (int i = 0; i < 4; ++i) {
            // The lowest byte goes first, as resource files store numbers: 0xFFFFFFF0 is written
            // as F0 FF FF FF.
            file[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
        }
    };
    // The cuts fall inside different parts of the target: at + 10 leaves both sizes and one
    // character of the type, at + 6 leaves the data size and half of the header size. beforeFound
    // is false where the start of the file is spoilt or nothing follows the first entry.
    const struct {
        const char* what;
        std::function<void(std::vector<std::uint8_t>&)> spoil;
        bool beforeFound;
    } cases[] = {
        {"no empty first entry", [](auto& f) { f.erase(f.begin(), f.begin() + 32); }, false},
        {"empty first entry of the wrong size", [&](auto& f) { setDword(f, 4, 36); }, false},
        {"cut in the data", [&](auto& f) { f.resize(at + target.size() - 8); }, true},
        {"cut in the header", [&](auto& f) { f.resize(at + 10); }, true},
        {"cut in the sizes", [&](auto& f) { f.resize(at + 6); }, true},
        {"huge data size", [&](auto& f) { setDword(f, at, 0xFFFFFFF0u); }, true},
        {"data size one too many",
         [&](auto& f) { setDword(f, at, static_cast<DWORD>(f.size() - at)); }, true},
        {"huge header size", [&](auto& f) { setDword(f, at + 4, 0xFFFFFFF8u); }, true},
        {"header size too small", [&](auto& f) { setDword(f, at + 4, 8); }, true},
        {"header size one short of the fixed fields", [&](auto& f) { setDword(f, at + 4, 20); },
         true},
        {"header and data sizes both 0 (the walk would stay on the entry)",
         [&](auto& f) {
             // With both sizes 0 the next entry would start where this one does, so a walk that
             // trusted them would not end.
             setDword(f, at, 0);
             setDword(f, at + 4, 0);
         },
         true},
        {"header size 0, data size 4",
         [&](auto& f) {
             // Here a trusting walk would move, but only by 0 + 4 bytes, and would take the middle
             // of this header for a new entry.
             setDword(f, at, 4);
             setDword(f, at + 4, 0);
         },
         true},
        {"header size misaligned", [&](auto& f) { setDword(f, at + 4, 30); }, true},
        {"type string without its end",
         [&](auto& f) {
             // This writes 16 two-byte characters with no zero among them, over the 32 bytes after
             // the two sizes. The sizes stay as they were, so only the unended string is at fault.
             for (std::size_t p = at + 8; p < at + 40; p += 2) {
                 f[p] = 'A';
                 f[p + 1] = 0;
             }
         },
         true},
        {"nothing but the first entry", [&](auto& f) { f.resize(32); }, false},
        {"no bytes at all", [](auto& f) { f.clear(); }, false},
        {"a few bytes", [](auto& f) { f.resize(5); }, false},
    };
    const auto type = ResourceId::Name(u"WAVE");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a newly built file, so damage does not add up from row to row.
        std::vector<std::uint8_t> file = ResFile({before, target, after});
        // The target must be found while the file is whole; otherwise a miss after the damage
        // would prove nothing.
        ASSERT_TRUE(FindResourceData(file, type, ResourceId::Ordinal(2)));
        c.spoil(file);
        file.shrink_to_fit();  // so that a read past the end is a read outside the allocation
        EXPECT_FALSE(FindResourceData(file, type, ResourceId::Ordinal(2)));
        // Damage to the target must not hide the entry ahead of it, which the walk has already
        // passed.
        EXPECT_EQ(FindResourceData(file, type, ResourceId::Ordinal(1)).has_value(), c.beforeFound);

        // The Win32 calls look in this file until the end of the round, so the same miss is
        // checked through FindResourceA too.
        win32::kernel::ScopedResourceFile replaced(file);
        EXPECT_EQ(FindResourceA(nullptr, MAKEINTRESOURCEA(2), "WAVE"), nullptr);
    }
}

TEST(Resources, AnEntryWithAGoodSizeButABadHeaderIsSkippedAndTheRestIsFound) {
    auto spoilt = ResEntry(Str("WAVE"), Ord(2), 0x0804, Bytes("x"));
    // Only the lowest byte of the header size is read, which is enough for a header shorter than
    // 256 bytes, as one with these short names is.
    const std::size_t headerSize = spoilt[4];
    // The two sizes in the first 8 bytes are kept. They still say where the next entry starts,
    // which is what lets the lookup step over this one.
    for (std::size_t p = 8; p < headerSize; p += 2) {
        spoilt[p] = 'A';  // a type name that does not end inside the header
        spoilt[p + 1] = 0;
    }
    const auto file = ResFile({spoilt, ResEntry(Str("WAVE"), Ord(3), 0x0804, Bytes("after"))});
    EXPECT_FALSE(FindResourceData(file, ResourceId::Name(u"WAVE"), ResourceId::Ordinal(2)));
    auto found = FindResourceData(file, ResourceId::Name(u"WAVE"), ResourceId::Ordinal(3));
    ASSERT_TRUE(found);
    EXPECT_EQ(Text(*found), "after");
}

TEST(Resources, HandlesDoNotOutliveTheFileTheyCameFrom) {
    HRSRC program = FindResourceA(nullptr, MAKEINTRESOURCEA(IDD_HELP), RT_DIALOG);
    ASSERT_NE(program, nullptr);
    // Declared outside the block so that the handle can be tried again once its file is gone.
    HRSRC replaced = nullptr;
    {
        const auto file =
            ResFile({ResEntry(Ord(5), Ord(IDD_HELP), 0x0804, Bytes("a test template"))});
        win32::kernel::ScopedResourceFile scope(file);
        // The handle came from the program's own file and is refused while another file stands in
        // for it, although that file has an entry of the same type and name.
        EXPECT_EQ(SizeofResource(nullptr, program), 0u);
        replaced = FindResourceA(nullptr, MAKEINTRESOURCEA(IDD_HELP), RT_DIALOG);
        ASSERT_NE(replaced, nullptr);
        EXPECT_EQ(SizeofResource(nullptr, replaced), 15u);
        EXPECT_EQ(std::string_view(
                      static_cast<const char*>(LockResource(LoadResource(nullptr, replaced))), 15),
                  "a test template");
    }
    // The scope has ended, so its handle is dead even though the program's file has an entry with
    // the same ids.
    EXPECT_EQ(SizeofResource(nullptr, replaced), 0u);
    EXPECT_EQ(LoadResource(nullptr, replaced), nullptr);
    // A new lookup finds the program's own dialog again. Whether the first handle works once more
    // is not asked.
    EXPECT_NE(FindResourceA(nullptr, MAKEINTRESOURCEA(IDD_HELP), RT_DIALOG), nullptr);
}

}  // namespace

namespace {

TEST(Resources, TheProgramsFileWithZeroBytesAfterItIsReadToItsEnd) {
    const auto program = win32::EmbeddedResources();
    const std::size_t count = win32::kernel::ReadResourceFile(program).size();
    ASSERT_GT(count, 0u);
    std::vector<std::uint8_t> file(program.begin(), program.end());
    // resize fills with zeros, and 8 bytes are just the two sizes. A walk that stepped by their
    // sum would stay here for good, and one that took them for an entry would count one too many.
    file.resize(file.size() + 8);  // an entry whose sizes are both 0
    file.shrink_to_fit();
    EXPECT_EQ(win32::kernel::ReadResourceFile(file).size(), count);
}

// The handles of a replaced file are never given out again, yet handles do not run out: more
// records than the old handle range held (262,144) still find, load and lock.
TEST(Resources, HandlesDoNotRunOutAcrossManyReplacedFiles) {
    const auto file = ResFile({ResEntry(Ord(5), Ord(7), 0x0804, Bytes("data"))});
    HRSRC previous = nullptr;
    // Each round replaces the file and looks up once, so 300,000 rounds need more handles than the
    // 262,144 of the old range.
    for (int round = 0; round < 300'000; ++round) {
        win32::kernel::ScopedResourceFile scope(file);
        HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCEA(7), MAKEINTRESOURCEA(5));
        // The first round passes with previous still null, because the size of a null handle is 0.
        // Later rounds need a handle that differs from the last one, and the last one must be
        // refused. A plain test with FAIL stops at the first bad round instead of reporting
        // thousands.
        if (!found || found == previous || SizeofResource(nullptr, previous) != 0) {
            FAIL() << "round " << round << ": handle " << found << " after " << previous;
        }
        previous = found;
    }
    // The last round's scope is over and its handle with it, so the closing checks need a file and
    // a lookup of their own.
    win32::kernel::ScopedResourceFile scope(file);
    HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCEA(7), MAKEINTRESOURCEA(5));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(SizeofResource(nullptr, found), 4u);
    EXPECT_EQ(
        std::string_view(static_cast<const char*>(LockResource(LoadResource(nullptr, found))), 4),
        "data");
}

// The version comes from the program's own version resource (FILEVERSION 1, 0, 0, 1).
TEST(ProgramVersion, ComesFromTheVersionResource) {
    EXPECT_EQ(win32::kernel::ProgramVersion(), "1.0.0.1");
}

}  // namespace
