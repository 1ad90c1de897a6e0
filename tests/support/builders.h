// Builders of the binary files the tests feed the layer: little-endian words, compiled .res
// images, dialog templates, WAV images, DIB icon images and icon groups. Every test that needs
// such bytes builds them here, so each format is written down once.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "win32/win32.h"

namespace test_support {

using Bytes = std::vector<std::uint8_t>;

// ---- Little-endian words

inline void PutU16(Bytes& out, unsigned value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}
inline void PutU32(Bytes& out, std::uint32_t value) {
    PutU16(out, value & 0xFFFF);
    PutU16(out, value >> 16);
}
inline void PutTag(Bytes& out, const char* tag) {  // four characters, as RIFF writes them
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<std::uint8_t>(tag[i]));
    }
}
inline void PadTo4(Bytes& out) {
    while (out.size() % 4) {
        out.push_back(0);
    }
}

// ---- Compiled resource files (.res)

// A TYPE or NAME field of a .res entry: an ordinal, or a string (ASCII is enough here).
struct ResId {
    bool ordinal = true;
    WORD value = 0;
    std::string text;
};
inline ResId Ord(WORD value) {
    return ResId{true, value, {}};
}
inline ResId Str(std::string text) {
    return ResId{false, 0, std::move(text)};
}
inline void PutResId(Bytes& out, const ResId& id) {
    if (id.ordinal) {
        PutU16(out, 0xFFFF);
        PutU16(out, id.value);
        return;
    }
    for (char c : id.text) {
        PutU16(out, static_cast<unsigned char>(c));
    }
    PutU16(out, 0);
}

// One entry as a resource compiler writes it: header, data, padding to four bytes.
inline Bytes ResEntry(const ResId& type, const ResId& name, WORD language,
                      std::span<const std::uint8_t> data) {
    Bytes entry;
    PutU32(entry, static_cast<std::uint32_t>(data.size()));
    PutU32(entry, 0);  // header size, filled in below
    PutResId(entry, type);
    PutResId(entry, name);
    PadTo4(entry);
    PutU32(entry, 0);       // DataVersion
    PutU16(entry, 0x1030);  // MemoryFlags
    PutU16(entry, language);
    PutU32(entry, 0);  // Version
    PutU32(entry, 0);  // Characteristics
    const std::uint32_t headerSize = static_cast<std::uint32_t>(entry.size());
    for (int i = 0; i < 4; ++i) {
        entry[4 + i] = static_cast<std::uint8_t>(headerSize >> (8 * i));
    }
    entry.insert(entry.end(), data.begin(), data.end());
    PadTo4(entry);
    return entry;
}

// A 32-bit .res file: the empty entry that starts every such file, then `entries`.
inline Bytes ResFile(const std::vector<Bytes>& entries) {
    Bytes file = ResEntry(Ord(0), Ord(0), 0, {});
    for (const Bytes& entry : entries) {
        file.insert(file.end(), entry.begin(), entry.end());
    }
    return file;
}

// ---- Dialog templates

// A template written the way windres writes one: classes as ordinals, a title as an ordinal,
// creation data, no font. The first item is a button (ordinal 0x80) unless told otherwise.
inline Bytes OrdinalClassTemplate(WORD firstClass = 0x0080) {
    Bytes t;
    PutU32(t, WS_POPUP);
    PutU32(t, 0);
    PutU16(t, 2);  // items
    for (int v : {1, 2, 30, 40}) {
        PutU16(t, static_cast<WORD>(v));
    }
    PutU16(t, 0);  // menu
    PutU16(t, 0);  // class
    PutU16(t, 'T');
    PutU16(t, 0);  // title "T"
    for (WORD classOrdinal : {firstClass, WORD{0x0082}}) {
        PadTo4(t);
        PutU32(t, WS_CHILD | WS_VISIBLE | WS_TABSTOP);
        PutU32(t, 0);
        for (int v : {3, 4, 10, 8}) {
            PutU16(t, static_cast<WORD>(v));
        }
        PutU16(t, 77);
        PutU16(t, 0xFFFF);
        PutU16(t, classOrdinal);
        PutU16(t, 0xFFFF);
        PutU16(t, 5);  // title: the ordinal 5
        PutU16(t, 3);  // three bytes of creation data
        t.push_back(0xAA);
        t.push_back(0xBB);
        t.push_back(0xCC);
    }
    return t;
}

// ---- WAV images

// A WAV image to taste: the fields of the "fmt " chunk, the data, and corruptions to apply.
struct WavSpec {
    unsigned formatTag = 1;
    unsigned channels = 1;
    std::uint32_t rate = 8000;
    unsigned bits = 8;
    int blockAlignDelta = 0;
    int byteRateDelta = 0;
    std::uint32_t dataBytes = 800;   // of silence (0x80), unless `samples` is given
    Bytes samples = {};              // the data chunk's bytes, if not empty
    std::int64_t dataSizeDelta = 0;  // added to the data chunk's declared size
    std::int64_t riffSizeDelta = 0;  // added to the RIFF chunk's declared size
    unsigned formatBytes = 16;       // declared and present size of "fmt "
    bool withFact = true;
    bool extraOddChunk = false;  // an odd-sized "LIST" chunk before "data" (pad byte)
    bool dataBeforeFormat = false;
    bool withData = true;
    const char* waveTag = "WAVE";
};

inline void PutChunk(Bytes& out, const char* tag, const Bytes& body, std::uint32_t declared) {
    PutTag(out, tag);
    PutU32(out, declared);
    out.insert(out.end(), body.begin(), body.end());
    if (body.size() % 2 != 0) {
        out.push_back(0);
    }
}

// RIFF "WAVE" with the chunks "fmt ", "fact" and "data", each padded to an even length.
inline Bytes MakeWav(const WavSpec& s) {
    const unsigned blockAlign = s.channels * s.bits / 8 + s.blockAlignDelta;
    const Bytes data = s.samples.empty() ? Bytes(s.dataBytes, 0x80) : s.samples;
    const auto dataBytes = static_cast<std::uint32_t>(data.size());
    Bytes format;
    PutU16(format, s.formatTag);
    PutU16(format, s.channels);
    PutU32(format, s.rate);
    PutU32(format, s.rate * blockAlign + s.byteRateDelta);
    PutU16(format, blockAlign);
    PutU16(format, s.bits);
    format.resize(s.formatBytes, 0);
    Bytes body;
    PutTag(body, s.waveTag);
    auto putData = [&] {
        if (s.withData) {
            PutChunk(body, "data", data, static_cast<std::uint32_t>(dataBytes + s.dataSizeDelta));
        }
    };
    if (s.dataBeforeFormat) {
        putData();
    }
    PutChunk(body, "fmt ", format, s.formatBytes);
    if (s.withFact) {
        Bytes fact;
        PutU32(fact, blockAlign ? dataBytes / blockAlign : 0);
        PutChunk(body, "fact", fact, 4);
    }
    if (s.extraOddChunk) {
        PutChunk(body, "LIST", Bytes(5, 'x'), 5);
    }
    if (!s.dataBeforeFormat) {
        putData();
    }
    Bytes file;
    PutTag(file, "RIFF");
    PutU32(file, static_cast<std::uint32_t>(body.size() + s.riffSizeDelta));
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

// ---- Icons

// A DIB icon image. `pixels` holds, top row first, palette indices (up to 8 bits) or
// 0xAARRGGBB values (24 and 32 bits); `transparent` the mask, top row first.
struct DibSpec {
    int width = 3;
    int height = 2;
    int bits = 4;
    std::vector<std::uint32_t> palette{0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
    std::vector<std::uint32_t> pixels{1, 2, 3, 0, 1, 2};
    std::vector<bool> transparent{false, false, false, true, false, false};
    std::uint32_t headerSize = 40;
    unsigned planes = 1;
    std::uint32_t compression = 0;
    int headerHeight = 0;  // 0: twice the height
    bool withMask = true;
};

inline Bytes DibRow(int width, int bits) {  // rows are padded to four bytes
    return Bytes((width * bits + 31) / 32 * 4, 0);
}

// The image bottom row first, as icon resources store it: header, palette, colours, mask.
inline Bytes MakeDib(const DibSpec& d) {
    Bytes b;
    PutU32(b, d.headerSize);
    PutU32(b, static_cast<std::uint32_t>(d.width));
    PutU32(b, static_cast<std::uint32_t>(d.headerHeight ? d.headerHeight : 2 * d.height));
    PutU16(b, d.planes);
    PutU16(b, d.bits);
    PutU32(b, d.compression);
    PutU32(b, 0);  // image size
    PutU32(b, 0);
    PutU32(b, 0);
    PutU32(b, static_cast<std::uint32_t>(d.palette.size()));
    PutU32(b, 0);
    b.resize(d.headerSize, 0);
    for (std::uint32_t rgb : d.palette) {
        b.push_back(rgb & 0xFF);
        b.push_back((rgb >> 8) & 0xFF);
        b.push_back((rgb >> 16) & 0xFF);
        b.push_back(0);
    }
    for (int y = d.height - 1; y >= 0; --y) {
        Bytes row = DibRow(d.width, d.bits);
        for (int x = 0; x < d.width; ++x) {
            const std::uint32_t v = d.pixels[y * d.width + x];
            if (d.bits <= 8) {
                const int bit = x * d.bits;
                row[bit / 8] |= static_cast<std::uint8_t>(v << (8 - d.bits - bit % 8));
            } else {
                const int at = x * d.bits / 8;
                row[at] = v & 0xFF;
                row[at + 1] = (v >> 8) & 0xFF;
                row[at + 2] = (v >> 16) & 0xFF;
                if (d.bits == 32) {
                    row[at + 3] = v >> 24;
                }
            }
        }
        b.insert(b.end(), row.begin(), row.end());
    }
    if (d.withMask) {
        for (int y = d.height - 1; y >= 0; --y) {
            Bytes row = DibRow(d.width, 1);
            for (int x = 0; x < d.width; ++x) {
                if (d.transparent[y * d.width + x]) {
                    row[x / 8] |= 0x80 >> (x % 8);
                }
            }
            b.insert(b.end(), row.begin(), row.end());
        }
    }
    return b;
}

// One entry of an icon group (GRPICONDIRENTRY): a side of 0 stands for 256.
struct IconGroupItem {
    std::uint8_t width = 32;
    std::uint8_t height = 32;
    std::uint8_t colours = 16;
    WORD planes = 1;
    WORD bits = 4;
    std::uint32_t bytes = 744;
    WORD imageId = 1;
};

// An icon group resource (RT_GROUP_ICON): the header declares `count` entries, `items` follow.
inline Bytes MakeIconGroup(WORD reserved, WORD type, WORD count,
                           const std::vector<IconGroupItem>& items) {
    Bytes b;
    PutU16(b, reserved);
    PutU16(b, type);
    PutU16(b, count);
    for (const IconGroupItem& item : items) {
        b.insert(b.end(), {item.width, item.height, item.colours, 0});
        PutU16(b, item.planes);
        PutU16(b, item.bits);
        PutU32(b, item.bytes);
        PutU16(b, item.imageId);
    }
    return b;
}

}  // namespace test_support
