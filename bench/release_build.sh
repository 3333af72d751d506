# Sourced by the benchmark scripts: build_release BUILD_DIR TARGET... configures the
# static Release build that the benchmarks measure (as the example preset builds the
# programs) in BUILD_DIR and builds the named targets there.
build_release() {
  local build=$1
  shift
  local repo generator=()
  repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
  [ -f "$build/CMakeCache.txt" ] || ! command -v ninja >/dev/null || generator=(-G Ninja)
  cmake -S "$repo" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release -DQUENDRIX_STATIC=ON \
    -DQUENDRIX_BUILD_TESTS=OFF -DQUENDRIX_BUILD_BENCH=ON >/dev/null
  cmake --build "$build" --target "$@" >/dev/null
}
