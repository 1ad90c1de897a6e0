// The dialog template parser: it ends, never reads outside the bytes, and what it reads is what
// the bytes say (writing the parsed template back and parsing that gives the same template).
#include "fuzz/dialog_template_writer.h"

std::vector<fuzz::Bytes> fuzz::Seeds() {
    return ProgramResourcesOfType(5);  // RT_DIALOG
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using fuzz::Require;
    const auto parsed = win32::user::ParseDialogTemplate({data, size});
    if (!parsed) {
        return 0;
    }
    Require(parsed->items.size() * 18 <= size, "each item takes at least 18 bytes");
    Require((parsed->style >> 16) != 0xFFFF, "the extended form is refused");
    const fuzz::Bytes written = fuzz::WriteDialogTemplate(*parsed);
    const auto again = win32::user::ParseDialogTemplate(written);
    Require(again.has_value(), "a written template parses");
    Require(fuzz::SameTemplate(*parsed, *again),
            "parsing what was written gives the same template");
    for (const auto& item : parsed->items) {
        const std::string name = win32::user::ItemClassName(item.windowClass);
        Require(!item.windowClass.ordinal || name.empty() || name.find('\0') == std::string::npos,
                "a predefined class name is plain text");
    }
    return 0;
}
