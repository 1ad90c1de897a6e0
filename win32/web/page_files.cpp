/*
 * Copies a page file into a static map at the first successful ask and answers later asks from
 * that copy, since the page forgets its bytes once read.
 */
#include "win32/web/page_files.h"

#include <map>
#include <vector>

// What the page offers (korvel_host.js).
extern "C" {
int korvel_page_file_size(const char* name);                        // -1: no such file (yet)
void korvel_page_file_read(const char* name, std::uint8_t* bytes);  // all of it, then forgotten
}

namespace win32::host {

std::optional<std::span<const std::uint8_t>> PageFile(const std::string& name) {
    static std::map<std::string, std::vector<std::uint8_t>> copies;
    // Misses are not kept, so a later ask tries the page again.
    if (const auto kept = copies.find(name); kept != copies.end()) {
        return std::span<const std::uint8_t>(kept->second);
    }
    const int size = korvel_page_file_size(name.c_str());
    if (size < 0) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    korvel_page_file_read(name.c_str(), bytes.data());
    // Map entries stay put as others are added, so earlier spans remain good.
    return std::span<const std::uint8_t>(copies.emplace(name, std::move(bytes)).first->second);
}

}  // namespace win32::host
