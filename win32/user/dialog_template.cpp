// Parsing the plain dialog template. llvm-rc writes the predefined control classes as strings
// ("BUTTON", "STATIC"), windres as ordinals (0x0080, 0x0082): both are read.
#include "win32/user/dialog_template.h"

#include <array>

namespace win32::user {
namespace {

// Little-endian fields read one after another; any read past the end fails the cursor for good.
class Cursor {
public:
    explicit Cursor(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    bool Ok() const { return ok_; }

    WORD Word() {
        if (!Need(2)) {
            return 0;
        }
        WORD value = static_cast<WORD>(bytes_[at_] | bytes_[at_ + 1] << 8);
        at_ += 2;
        return value;
    }
    DWORD Dword() {
        DWORD low = Word();
        DWORD high = Word();
        return low | high << 16;
    }
    short Short() { return static_cast<short>(Word()); }

    std::u16string String() {
        std::u16string text;
        for (WORD unit = Word(); ok_ && unit != 0; unit = Word()) {
            text.push_back(static_cast<char16_t>(unit));
        }
        return text;
    }

    // A menu, class or title field: 0x0000 (none), 0xFFFF + ordinal, or a string.
    TemplateField Field() {
        TemplateField field;
        if (!Need(2)) {
            return field;
        }
        const WORD first = static_cast<WORD>(bytes_[at_] | bytes_[at_ + 1] << 8);
        if (first == 0xFFFF) {
            Word();
            field.ordinal = Word();
        } else {
            field.text = String();
        }
        return field;
    }

    std::vector<std::uint8_t> Bytes(std::size_t count) {
        if (!Need(count)) {
            return {};
        }
        std::vector<std::uint8_t> bytes(bytes_.begin() + static_cast<std::ptrdiff_t>(at_),
                                        bytes_.begin() + static_cast<std::ptrdiff_t>(at_ + count));
        at_ += count;
        return bytes;
    }

    void AlignToDword() {
        const std::size_t aligned = (at_ + 3) & ~static_cast<std::size_t>(3);
        if (aligned > bytes_.size()) {
            // The last item may end right at the end of the data without its padding.
            at_ = bytes_.size();
            return;
        }
        at_ = aligned;
    }

private:
    bool Need(std::size_t count) {
        if (!ok_ || bytes_.size() - at_ < count) {
            ok_ = false;
            return false;
        }
        return true;
    }

    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
    bool ok_ = true;
};

DialogItemTemplate ReadItem(Cursor& cursor) {
    DialogItemTemplate item;
    cursor.AlignToDword();
    item.style = cursor.Dword();
    item.exStyle = cursor.Dword();
    item.x = cursor.Short();
    item.y = cursor.Short();
    item.cx = cursor.Short();
    item.cy = cursor.Short();
    item.id = cursor.Word();
    item.windowClass = cursor.Field();
    item.title = cursor.Field();
    // Creation data: a WORD count of the bytes that follow it.
    const WORD extra = cursor.Word();
    item.creationData = cursor.Bytes(extra);
    return item;
}

}  // namespace

std::optional<DialogTemplate> ParseDialogTemplate(std::span<const std::uint8_t> bytes) {
    Cursor cursor(bytes);
    DialogTemplate dialog;
    dialog.style = cursor.Dword();
    if (cursor.Ok() && (dialog.style >> 16) == 0xFFFF) {
        return std::nullopt;  // the extended template (DLGTEMPLATEEX), which we do not read
    }
    dialog.exStyle = cursor.Dword();
    const WORD count = cursor.Word();
    dialog.x = cursor.Short();
    dialog.y = cursor.Short();
    dialog.cx = cursor.Short();
    dialog.cy = cursor.Short();
    dialog.menu = cursor.Field();
    dialog.windowClass = cursor.Field();
    dialog.title = cursor.String();
    if (dialog.style & DS_SETFONT) {
        dialog.hasFont = true;
        dialog.pointSize = cursor.Word();
        dialog.faceName = cursor.String();
    }
    if (!cursor.Ok()) {
        return std::nullopt;
    }
    // Each item takes at least 18 bytes, so a count beyond what the data can hold fails
    // quickly on the reads instead of reserving room for it.
    for (WORD i = 0; i < count; ++i) {
        DialogItemTemplate item = ReadItem(cursor);
        if (!cursor.Ok()) {
            return std::nullopt;
        }
        dialog.items.push_back(std::move(item));
    }
    return dialog;
}

std::string ItemClassName(const TemplateField& windowClass) {
    if (!windowClass.ordinal) {
        return GbkFromUtf16(windowClass.text);
    }
    static constexpr std::array<const char*, 6> kPredefined = {"button",  "edit",      "static",
                                                               "listbox", "scrollbar", "combobox"};
    const WORD ordinal = *windowClass.ordinal;
    if (ordinal < 0x80 || ordinal >= 0x80 + kPredefined.size()) {
        return {};
    }
    return kPredefined[ordinal - 0x80];
}

}  // namespace win32::user
