// Reading the program's resources the way the program reads them, for the dialog tests.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "tests/support/builders.h"
#include "win32/win32.h"

namespace dialog_test {

// The .res and template builders are the shared ones.
using test_support::Ord;
using test_support::OrdinalClassTemplate;
using test_support::ResEntry;
using test_support::ResFile;
using test_support::Str;

// The bytes of one of the program's resources, read the way the program reads them.
inline std::vector<std::uint8_t> ProgramResource(LPCSTR name, LPCSTR type) {
    HMODULE module = GetModuleHandleA(nullptr);
    HRSRC resource = FindResourceA(module, name, type);
    if (!resource) {
        return {};
    }
    const auto* data =
        static_cast<const std::uint8_t*>(LockResource(LoadResource(module, resource)));
    if (!data) {
        return {};
    }
    return {data, data + SizeofResource(module, resource)};
}

}  // namespace dialog_test
