// Pixel writes for one DC: logical coordinates in, clipped surface writes out. Every write goes
// through here, so nothing is ever written outside the DC's clip or the surface.
#pragma once

#include <algorithm>
#include <cstdint>

#include "win32/gdi/dc_table.h"
#include "win32/host/surface.h"

namespace win32::gdi {

class Canvas {
public:
    // A canvas for the DC's target; empty (draws nothing) without a surface or with no clip.
    explicit Canvas(const DeviceContext& dc);

    bool Empty() const { return clipLeft_ >= clipRight_ || clipTop_ >= clipBottom_; }

    // The clip in logical coordinates (left/top inclusive, right/bottom exclusive).
    std::int64_t ClipLeft() const { return clipLeft_ - originX_; }
    std::int64_t ClipTop() const { return clipTop_ - originY_; }
    std::int64_t ClipRight() const { return clipRight_ - originX_; }
    std::int64_t ClipBottom() const { return clipBottom_ - originY_; }

    // Fills pixels x0 <= x < x1 of row y.
    void FillRow(std::int64_t y, std::int64_t x0, std::int64_t x1, std::uint32_t pixel) {
        y += originY_;
        if (y < clipTop_ || y >= clipBottom_) {
            return;
        }
        std::int64_t from = std::max<std::int64_t>(x0 + originX_, clipLeft_);
        std::int64_t to = std::min<std::int64_t>(x1 + originX_, clipRight_);
        if (from >= to) {
            return;
        }
        std::uint32_t* row = &surface_->pixels[static_cast<std::size_t>(y) * surface_->width];
        // Pixels that keep their value are not counted as changed (nor written).
        std::uint32_t* first = row + from;
        std::uint32_t* end = row + to;
        while (first != end && *first == pixel) {
            ++first;
        }
        if (first == end) {
            return;
        }
        while (end[-1] == pixel) {
            --end;
        }
        std::fill(first, end, pixel);
        surface_->NoteChanged(static_cast<int>(y), static_cast<int>(first - row),
                              static_cast<int>(end - row));
    }

    void FillBox(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom,
                 std::uint32_t pixel) {
        std::int64_t from = std::max(top, ClipTop());
        std::int64_t to = std::min(bottom, ClipBottom());
        for (std::int64_t y = from; y < to; ++y) {
            FillRow(y, left, right, pixel);
        }
    }

    // Mixes `pixel` over what is there with coverage 0..255.
    void Blend(std::int64_t x, std::int64_t y, std::uint32_t pixel, unsigned coverage) {
        x += originX_;
        y += originY_;
        if (x < clipLeft_ || x >= clipRight_ || y < clipTop_ || y >= clipBottom_ || coverage == 0) {
            return;
        }
        std::uint32_t& target = surface_->pixels[static_cast<std::size_t>(y) * surface_->width +
                                                 static_cast<std::size_t>(x)];
        const std::uint32_t mixed = Mix(target, pixel, coverage);
        if (mixed != target) {
            target = mixed;
            surface_->NoteChanged(static_cast<int>(y), static_cast<int>(x),
                                  static_cast<int>(x) + 1);
        }
    }

    bool Get(std::int64_t x, std::int64_t y, std::uint32_t& pixel) const {
        x += originX_;
        y += originY_;
        if (x < clipLeft_ || x >= clipRight_ || y < clipTop_ || y >= clipBottom_) {
            return false;
        }
        pixel = surface_->pixels[static_cast<std::size_t>(y) * surface_->width +
                                 static_cast<std::size_t>(x)];
        return true;
    }

    static std::uint32_t Mix(std::uint32_t under, std::uint32_t over, unsigned coverage) {
        if (coverage >= 255) {
            return over;
        }
        std::uint32_t result = 0;
        for (int shift = 0; shift <= 16; shift += 8) {
            unsigned a = (under >> shift) & 0xFFu;
            unsigned b = (over >> shift) & 0xFFu;
            unsigned mixed = (a * (255 - coverage) + b * coverage + 127) / 255;
            result |= mixed << shift;
        }
        return result;
    }

private:
    Surface* surface_ = nullptr;
    std::int64_t originX_ = 0;
    std::int64_t originY_ = 0;
    // The clip in surface coordinates, inside the surface.
    std::int64_t clipLeft_ = 0;
    std::int64_t clipTop_ = 0;
    std::int64_t clipRight_ = 0;
    std::int64_t clipBottom_ = 0;
};

inline Canvas::Canvas(const DeviceContext& dc) {
    surface_ = dc.target.surface.get();
    if (!surface_ ||
        surface_->pixels.size() != static_cast<std::size_t>(std::max(surface_->width, 0)) *
                                       static_cast<std::size_t>(std::max(surface_->height, 0))) {
        surface_ = nullptr;
        return;
    }
    originX_ = dc.target.origin.x;
    originY_ = dc.target.origin.y;
    clipLeft_ = std::max<std::int64_t>(dc.target.clip.left, 0);
    clipTop_ = std::max<std::int64_t>(dc.target.clip.top, 0);
    clipRight_ = std::min<std::int64_t>(dc.target.clip.right, surface_->width);
    clipBottom_ = std::min<std::int64_t>(dc.target.clip.bottom, surface_->height);
}

}  // namespace win32::gdi
