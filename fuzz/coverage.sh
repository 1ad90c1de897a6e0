#!/usr/bin/env bash
# Line coverage of each harness over its corpus: builds the replay programs with clang's
# source-based coverage (build-cov/), replays BUILD/fuzz/corpus/<harness>/ and the regressions,
# and prints the line coverage of the layer's sources that the harness is about.
#
#   fuzz/coverage.sh [FUZZ_BUILD]   (default build-fuzz, whose corpus "make fuzz" grew)
set -euo pipefail
fuzzbuild=${1:-build-fuzz}
harnesses=(resource_file dialog_template dialog_box messagebox wav icon codepage wsprintf demo)
declare -A sources=(
  [resource_file]="win32/kernel/resource_file.cpp win32/kernel/resource_api.cpp"
  [dialog_template]="win32/user/dialog_template.cpp"
  [dialog_box]="win32/user/dialog_box.cpp win32/user/dialog_run.cpp win32/user/dialog_keys.cpp win32/user/modal_loop.cpp win32/user/button.cpp win32/user/static_control.cpp"
  [messagebox]="win32/user/messagebox.cpp win32/user/messagebox_icon.cpp"
  [wav]="win32/winmm/wav_format.cpp win32/sdl/audio_player.cpp"
  [icon]="win32/user/icon_decode.cpp win32/user/icon_table.cpp"
  [codepage]="win32/kernel/codepage.cpp"
  [wsprintf]="win32/user/wsprintf.cpp"
  [demo]="win32/demo/demo_reader.cpp win32/demo/demo_writer.cpp win32/demo/demo_format.cpp"
)
CC=clang-14 CXX=clang++-14 cmake -S . -B build-cov -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS="-fprofile-instr-generate -fcoverage-mapping" \
  -DCMAKE_EXE_LINKER_FLAGS="-fprofile-instr-generate" >/dev/null
targets=()
for h in "${harnesses[@]}"; do targets+=("fuzz_${h}_replay"); done
cmake --build build-cov -j "$(nproc)" --target "${targets[@]}" >/dev/null
mkdir -p build-cov/profiles
for h in "${harnesses[@]}"; do
  program=build-cov/fuzz/fuzz_${h}_replay
  LLVM_PROFILE_FILE=build-cov/profiles/$h.profraw "$program" \
    "$fuzzbuild/fuzz/corpus/$h" "fuzz/regressions/$h" >/dev/null 2>&1
  llvm-profdata-14 merge -sparse build-cov/profiles/$h.profraw -o build-cov/profiles/$h.profdata
  files=()
  for f in ${sources[$h]}; do files+=("$PWD/$f"); done
  inputs=$(find "$fuzzbuild/fuzz/corpus/$h" -type f 2>/dev/null | wc -l)
  llvm-cov-14 report "$program" -instr-profile=build-cov/profiles/$h.profdata "${files[@]}" |
    awk -v h="$h" -v n="$inputs" '/^TOTAL/ { printf "coverage %-16s lines %s (regions %s) over %s inputs\n", h, $10, $4, n }'
done
