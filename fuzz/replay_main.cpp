// Runs a harness outside libFuzzer: over its seeds and every file of the folders (or files) named
// on the command line, so the plain and the sanitizer builds replay what fuzzing once found.
// "--write-seeds DIR" writes the seeds to DIR instead (the fuzz build's starting corpus).
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "fuzz/fuzz_support.h"

namespace {

fuzz::Bytes ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return fuzz::Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int Run(const fuzz::Bytes& input) {
    return LLVMFuzzerTestOneInput(input.data(), input.size());
}

}  // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    if (argc == 3 && std::string(argv[1]) == "--write-seeds") {
        fs::create_directories(argv[2]);
        int n = 0;
        for (const fuzz::Bytes& seed : fuzz::Seeds()) {
            std::ofstream out(fs::path(argv[2]) / ("seed-" + std::to_string(n++)),
                              std::ios::binary);
            out.write(reinterpret_cast<const char*>(seed.data()),
                      static_cast<std::streamsize>(seed.size()));
        }
        std::printf("%d seeds written to %s\n", n, argv[2]);
        return 0;
    }
    int runs = 0;
    for (const fuzz::Bytes& seed : fuzz::Seeds()) {
        Run(seed);
        ++runs;
    }
    for (int i = 1; i < argc; ++i) {
        std::vector<fs::path> files;
        if (fs::is_directory(argv[i])) {
            for (const auto& entry : fs::directory_iterator(argv[i])) {
                if (entry.is_regular_file()) {
                    files.push_back(entry.path());
                }
            }
        } else if (fs::exists(argv[i])) {
            files.push_back(argv[i]);
        }
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files) {
            std::printf("replaying %s\n", file.c_str());
            std::fflush(stdout);
            Run(ReadFile(file));
            ++runs;
        }
    }
    std::printf("%d inputs replayed, every property held\n", runs);
    return 0;
}
