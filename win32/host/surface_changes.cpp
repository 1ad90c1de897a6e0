// Which pixels of a window have changed since the host last showed them, row by row: a board
// that repaints itself whole on every step changes a few cells, and only those go to the
// display.
#include <algorithm>

#include "win32/host/surface.h"

namespace win32 {
namespace {

// More separate runs than this are shown as their bounding box: each part is one more request
// to the display.
constexpr std::size_t kMostParts = 16;

}  // namespace

void Surface::NoteChanged(int y, int left, int right) {
    if (y < 0 || y >= height || left >= right) {
        return;
    }
    if (changedRows_.size() != static_cast<std::size_t>(height)) {
        changedRows_.assign(static_cast<std::size_t>(height), RowChange{});
    }
    RowChange& row = changedRows_[static_cast<std::size_t>(y)];
    if (row.left >= row.right) {
        row = RowChange{left, right};
    } else {
        row.left = std::min(row.left, left);
        row.right = std::max(row.right, right);
    }
    if (firstChangedRow_ >= endChangedRow_) {
        firstChangedRow_ = y;
        endChangedRow_ = y + 1;
    } else {
        firstChangedRow_ = std::min(firstChangedRow_, y);
        endChangedRow_ = std::max(endChangedRow_, y + 1);
    }
}

std::vector<RECT> Surface::TakeChangedParts() {
    std::vector<RECT> parts;
    const int end = std::min(endChangedRow_, static_cast<int>(changedRows_.size()));
    for (int y = firstChangedRow_; y < end; ++y) {
        RowChange& row = changedRows_[static_cast<std::size_t>(y)];
        if (row.left >= row.right) {
            continue;
        }
        RECT* last = parts.empty() ? nullptr : &parts.back();
        if (last && last->bottom == y) {  // the run goes on
            last->left = std::min<LONG>(last->left, row.left);
            last->right = std::max<LONG>(last->right, row.right);
            last->bottom = y + 1;
        } else {
            parts.push_back(RECT{row.left, y, row.right, y + 1});
        }
        row = RowChange{};
    }
    firstChangedRow_ = endChangedRow_ = 0;
    if (parts.size() > kMostParts) {
        RECT box = parts.front();
        for (const RECT& part : parts) {
            box.left = std::min(box.left, part.left);
            box.right = std::max(box.right, part.right);
        }
        box.bottom = parts.back().bottom;
        parts.assign(1, box);
    }
    return parts;
}

}  // namespace win32
