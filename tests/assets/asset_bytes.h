// Reading the committed resource files byte by byte, little endian, with bounds checks.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace asset_test {

inline std::vector<std::uint8_t> readResource(const std::string& name) {
    std::ifstream in(std::string(KORVEL_RES_DIR) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A view of the bytes that answers 0 past the end and remembers that it was asked to, so a
// short or truncated file fails the test instead of being read out of bounds.
class Bytes {
public:
    explicit Bytes(const std::vector<std::uint8_t>& data) : data_(data) {}

    std::size_t size() const { return data_.size(); }
    bool overran() const { return overran_; }

    std::uint32_t u8(std::size_t at) const {
        if (at >= data_.size()) {
            overran_ = true;
            return 0;
        }
        return data_[at];
    }
    std::uint32_t u16(std::size_t at) const { return u8(at) | u8(at + 1) << 8; }
    std::uint32_t u32(std::size_t at) const { return u16(at) | u16(at + 2) << 16; }
    std::string tag(std::size_t at) const {
        std::string s;
        for (std::size_t i = 0; i < 4; ++i) {
            s += static_cast<char>(u8(at + i));
        }
        return s;
    }

private:
    const std::vector<std::uint8_t>& data_;
    mutable bool overran_ = false;
};

}  // namespace asset_test
