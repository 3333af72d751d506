#!/usr/bin/env bash
# Builds the fastest release program: a Release build (optimised across files at link
# time) laid out by profile feedback. A first build records how a training set runs:
# every benchmark shape at a small size and the bundled examples; the second build uses
# that record. Both stages run in the same build folder, which keeps the profile.
#
#   bench/build_release.sh BUILD_FOLDER
#
# Needs GCC; with another compiler it makes a plain Release build and says so. The
# program it builds gives exactly the output of any other build: the profile changes
# only how the code is laid out and inlined.
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
[ $# = 1 ] || { echo "usage: bench/build_release.sh BUILD_FOLDER" >&2; exit 2; }
build=$(realpath -m "$1")
profile=$build/profile
generator=()
[ -f "$build/CMakeCache.txt" ] || ! command -v ninja >/dev/null || generator=(-G Ninja)

configure() {
  cmake -S "$repo" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release \
    -DQUENDRIX_BUILD_TESTS=OFF -DQUENDRIX_BUILD_BENCH=ON -DQUENDRIX_STATIC=ON -DQUENDRIX_PROFILE="$1" \
    -DQUENDRIX_PROFILE_DIR="$profile" >/dev/null
  generator=()
}
build_targets() {
  cmake --build "$build" --target quendrix quendrix_bench_gen quendrix_bench_time >/dev/null
}

configure ""
compiler=$(sed -n 's/^set(CMAKE_CXX_COMPILER_ID "\(.*\)")$/\1/p' \
  "$build"/CMakeFiles/*/CMakeCXXCompiler.cmake | head -1)
if [ "$compiler" != GNU ]; then
  echo "Profile feedback needs GCC: a plain Release build instead." >&2
  build_targets
  exit 0
fi

# Stage 1: a program that records its profile.
configure GENERATE
build_targets
rm -rf "$profile"
mkdir -p "$profile"
train=$(mktemp -d)
trap 'rm -rf "$train"' EXIT
gen=$build/bench/quendrix_bench_gen
for shape in "program 20000" "labels 10000" "forward-branch 5000" "forward-long 5000" \
             "forward-jump 5000" "forward-word 5000" "forward-mov 5000" "locals 10000" \
             "long-lines 2000" "wide-db 1000" "rom-patch 1000 /H rom.bin"; do
  read -r name count options <<<"$shape"
  mkdir -p "$train/$name"
  "$gen" "$name" "$count" "$train/$name" >/dev/null
  # shellcheck disable=SC2086
  (cd "$train/$name" && "$build/src/quendrix" main.s out.bin $options >/dev/null)
done
for example in "$repo"/examples/*.s; do
  (cd "$repo/examples" && "$build/src/quendrix" "$(basename "$example")" "$train/example.bin" /L \
     >/dev/null 2>&1) || true # an example may show an error on purpose
done

# Stage 2: the program built for that profile.
configure USE
build_targets
