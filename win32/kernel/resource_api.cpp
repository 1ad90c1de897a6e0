// FindResourceA, LoadResource, LockResource and SizeofResource over the program's resources.
//
// The program has one module, so the module argument names nothing more (NULL included). A found
// resource is a record in a table; HRSRC and HGLOBAL are opaque values that name a record, so a
// stale or made-up handle is refused. Finding the same resource again gives the same handles.
#include <cstdint>
#include <utility>

#include "win32/kernel/embedded_resources.h"
#include "win32/kernel/resources.h"
#include "win32/report.h"

namespace win32::kernel {
namespace {

// Record number n is the resource handle kHandleBase + 8n and the data handle 4 above it, so the
// two kinds never meet and the numbers do not run out in any run of the program.
constexpr std::uintptr_t kHandleBase = 0x00E00000;
constexpr std::uintptr_t kHandleStep = 8;
constexpr std::uintptr_t kResourceOffset = 0;
constexpr std::uintptr_t kDataOffset = 4;
constexpr std::uintptr_t kMaxSerials = (UINTPTR_MAX - kHandleBase) / kHandleStep;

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

void ForgetRecords() {
    auto& table = Table();
    table.firstSerial += table.records.size();
    table.records.clear();
}

std::optional<std::size_t> RecordIndex(std::uintptr_t handle, std::uintptr_t offset) {
    auto& table = Table();
    const std::uintptr_t base = kHandleBase + offset;
    if (handle < base || (handle - base) % kHandleStep != 0) {
        return std::nullopt;
    }
    const std::uintptr_t serial = (handle - base) / kHandleStep;
    if (serial < table.firstSerial || serial - table.firstSerial >= table.records.size()) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(serial - table.firstSerial);
}

std::uintptr_t HandleOf(std::size_t index, std::uintptr_t offset) {
    return kHandleBase + (Table().firstSerial + index) * kHandleStep + offset;
}

const std::span<const std::uint8_t>* RecordOfResource(HRSRC resource) {
    auto index = RecordIndex(reinterpret_cast<std::uintptr_t>(resource), kResourceOffset);
    return index ? &Table().records[*index] : nullptr;
}

}  // namespace

std::optional<std::span<const std::uint8_t>> FindProgramResource(LPCSTR type, LPCSTR name) {
    auto typeId = ResourceId::FromArgument(type);
    auto nameId = ResourceId::FromArgument(name);
    if (!typeId || !nameId) {
        return std::nullopt;
    }
    const auto& table = Table();
    if (table.replacement) {
        return FindResourceData(*table.replacement, *typeId, *nameId);
    }
    // The entries' headers are ready from the start; the data found may not be yet.
    auto data = FindResourceData(EmbeddedResources(), *typeId, *nameId);
    if (data) {
        ReadyEmbeddedResources(*data);
    }
    return data;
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
        if (Table().firstSerial + records.size() >= kMaxSerials) {
            // Not reached in practice (2^61 records on a 64-bit machine), but never silent.
            win32::Report(win32::Trouble::NoResourceHandles,
                          "no resource handles are left; resources cannot be found");
            return nullptr;
        }
        records.push_back(*data);
    }
    return reinterpret_cast<HRSRC>(HandleOf(index, kResourceOffset));
}

HGLOBAL WINAPI LoadResource(HMODULE, HRSRC resource) {
    auto index = RecordIndex(reinterpret_cast<std::uintptr_t>(resource), kResourceOffset);
    return index ? reinterpret_cast<HGLOBAL>(HandleOf(*index, kDataOffset)) : nullptr;
}

LPVOID WINAPI LockResource(HGLOBAL data) {
    auto index = RecordIndex(reinterpret_cast<std::uintptr_t>(data), kDataOffset);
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
