// The browser build's resource file travels packed (cmake/web/pack_resources.js): each sound
// the program can make itself as its name, the samples of any other coded by linear prediction,
// every other byte as it is. Unpacking gives back the compiled resource file byte for byte, so
// the layer reads it exactly as on the desktop; the sounds to be made are made only when first
// read, or one at a time while the program is idle, since making them all costs more than the
// rest of the start.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// The WAV file tools/make_sounds.cpp writes as `file` ("eat.wav"), made by that same code (built
// into the program with KORVEL_SOUNDS_ONLY); empty for a name it does not make.
std::string KorvelSynthesizedSound(const std::string& file);
// Whether that maker makes `file`, without making it.
bool KorvelMakesSound(const std::string& file);

namespace win32::host {

// The unpacked file: every stored byte at once, each sound to be made in its place, zeros until
// it is made. The bytes never move, so an address into them stays good for the program's life
// (the page keys the sounds it has converted by their samples' address).
class UnpackedResources {
public:
    // Nullopt for a packed file that is damaged (a bad header, a run or predictor that does not
    // fit, a sample out of its range, a size that disagrees, a sound the maker does not make).
    // Never reads outside `packed`.
    static std::optional<UnpackedResources> Unpack(std::span<const std::uint8_t> packed);

    std::span<const std::uint8_t> Bytes() const { return bytes_; }
    bool AllMade() const { return waiting_ == 0; }
    // Makes each sound not made yet that shares a byte with `part` (bytes elsewhere share none).
    // False if one comes out other than the packer saw it (its size or CRC-32).
    bool Ready(std::span<const std::uint8_t> part);
    // Makes the first sound not made yet, if any; false as Ready's.
    bool MakeNext();

private:
    struct MadeSound {
        std::string name;
        std::size_t offset = 0;
        std::uint32_t size = 0;
        std::uint32_t crc = 0;
        bool made = false;
    };
    bool Make(MadeSound& sound);

    std::vector<std::uint8_t> bytes_;
    std::vector<MadeSound> sounds_;
    std::size_t waiting_ = 0;
};

// The program's own file (the embedded one): makes one sound still waiting to be made, if any,
// and says whether it did. A sound that comes out wrong ends the program.
bool MakeOneWaitingSound();

}  // namespace win32::host
