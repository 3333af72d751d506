# skip MESSAGE: ends an editor test as skipped (exit status 77) because a tool it needs is
# missing; with QUENDRIX_REQUIRE_EDITORS=1 (as in CI) as failed instead. Sourced by the
# test scripts.
skip() {
    if [ "${QUENDRIX_REQUIRE_EDITORS:-0}" = 1 ]; then
        echo "$1, and QUENDRIX_REQUIRE_EDITORS=1"
        exit 1
    fi
    echo "$1: skipped"
    exit 77
}
