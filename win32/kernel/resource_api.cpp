// FindResourceA, LoadResource, LockResource and SizeofResource over the program's resources.
//
// The program has one module, so the module argument names nothing more (NULL included). A found
// resource is a record in a table; HRSRC and HGLOBAL are opaque values that name a record, so a
// stale or made-up handle is refused. Finding the same resource again gives the same handles.
#include <map>
#include <utility>

#include "win32/kernel/embedded_resources.h"
#include "win32/kernel/resources.h"

namespace win32::kernel {
namespace {

constexpr std::uintptr_t kResourceHandleBase = 0x00E00000;
constexpr std::uintptr_t kDataHandleBase = 0x00F00000;
constexpr std::uintptr_t kHandleStep = 4;
constexpr std::uintptr_t kMaxRecords = 0x100000 / kHandleStep;

struct ResourceTable {
    std::optional<std::span<const std::uint8_t>> replacement;  // a test's file
    std::vector<std::span<const std::uint8_t>> records;
    // Numbers every record ever handed out, so that a table cleared for another file does not
    // give an old handle a new meaning.
    std::uintptr_t firstSerial = 0;
};

ResourceTable& Table() {
    static ResourceTable table;
    return table;
}

std::span<const std::uint8_t> ProgramFile() {
    const auto& table = Table();
    return table.replacement ? *table.replacement : EmbeddedResources();
}

void ForgetRecords() {
    auto& table = Table();
    table.firstSerial += table.records.size();
    table.records.clear();
}

std::optional<std::size_t> RecordIndex(std::uintptr_t handle, std::uintptr_t base) {
    auto& table = Table();
    if (handle < base || (handle - base) % kHandleStep != 0) {
        return std::nullopt;
    }
    const std::uintptr_t serial = (handle - base) / kHandleStep;
    if (serial < table.firstSerial || serial - table.firstSerial >= table.records.size()) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(serial - table.firstSerial);
}

std::uintptr_t HandleOf(std::size_t index, std::uintptr_t base) {
    return base + (Table().firstSerial + index) * kHandleStep;
}

const std::span<const std::uint8_t>* RecordOfResource(HRSRC resource) {
    auto index = RecordIndex(reinterpret_cast<std::uintptr_t>(resource), kResourceHandleBase);
    return index ? &Table().records[*index] : nullptr;
}

}  // namespace

std::optional<std::span<const std::uint8_t>> FindProgramResource(LPCSTR type, LPCSTR name) {
    auto typeId = ResourceId::FromArgument(type);
    auto nameId = ResourceId::FromArgument(name);
    if (!typeId || !nameId) {
        return std::nullopt;
    }
    return FindResourceData(ProgramFile(), *typeId, *nameId);
}

ScopedResourceFile::ScopedResourceFile(std::span<const std::uint8_t> file)
    : previous_(Table().replacement) {
    ForgetRecords();
    Table().replacement = file;
}

ScopedResourceFile::~ScopedResourceFile() {
    ForgetRecords();
    Table().replacement = previous_;
}

}  // namespace win32::kernel

using namespace win32::kernel;

HRSRC WINAPI FindResourceA(HMODULE, LPCSTR name, LPCSTR type) {
    auto data = FindProgramResource(type, name);
    if (!data) {
        return nullptr;
    }
    auto& records = Table().records;
    std::size_t index = 0;
    while (index < records.size() &&
           (records[index].data() != data->data() || records[index].size() != data->size())) {
        ++index;
    }
    if (index == records.size()) {
        if (Table().firstSerial + records.size() >= kMaxRecords) {
            return nullptr;  // handles would run into the next range
        }
        records.push_back(*data);
    }
    return reinterpret_cast<HRSRC>(HandleOf(index, kResourceHandleBase));
}

HGLOBAL WINAPI LoadResource(HMODULE, HRSRC resource) {
    auto index = RecordIndex(reinterpret_cast<std::uintptr_t>(resource), kResourceHandleBase);
    return index ? reinterpret_cast<HGLOBAL>(HandleOf(*index, kDataHandleBase)) : nullptr;
}

LPVOID WINAPI LockResource(HGLOBAL data) {
    auto index = RecordIndex(reinterpret_cast<std::uintptr_t>(data), kDataHandleBase);
    if (!index) {
        return nullptr;
    }
    // Read-only bytes, as a module's resources are on the platform.
    return const_cast<std::uint8_t*>(Table().records[*index].data());
}

DWORD WINAPI SizeofResource(HMODULE, HRSRC resource) {
    const auto* record = RecordOfResource(resource);
    return record ? static_cast<DWORD>(record->size()) : 0;
}
