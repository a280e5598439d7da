#!/usr/bin/env bash
# Installs what is needed, builds the test build and runs all tests.
#
#   ./test.sh [CTEST-ARGS...]
#
# The test build (build-test/) is a Debug build with AddressSanitizer and
# UndefinedBehaviorSanitizer, tests and benchmarks. The PostgreSQL tests use
# the server named by ORBEL_TEST_PG (host:port:user, trust authentication);
# when it is not set, a throw-away server is started for the run and removed
# afterwards. Extra arguments are passed to ctest (e.g. -R money).
# Exits with ctest's exit status.
set -euo pipefail

ROOT=$(cd -- "$(dirname -- "${BASH_SOURCE[0]}")" && pwd -P)

die() {
  echo "error: $*" >&2
  exit 1
}

# shellcheck source=scripts/packages.sh
source "$ROOT/scripts/packages.sh"
# shellcheck source=scripts/pg_throwaway.sh
source "$ROOT/scripts/pg_throwaway.sh"

ensure_packages "${TEST_PACKAGES[@]}" || die "could not install the needed packages"

# Let ccache reuse objects built from another clone of the repository, and
# objects built with the precompiled Qt headers; it takes the headers a file
# read from the compiler's own list (depend mode), so a file not in the
# cache costs no extra preprocessor run.
export CCACHE_BASEDIR="$ROOT" CCACHE_NOHASHDIR=true CCACHE_DEPEND=true
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime

# -g1: line tables only; sanitizer reports keep their files and lines, and
# the build writes a fraction of the debug data.
cmake -S "$ROOT" -B "$ROOT/build-test" -G Ninja \
  -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS_DEBUG=-g1 \
  -DORBEL_SANITIZE=ON \
  -DORBEL_SHARED_LIBS=ON \
  -DORBEL_BUILD_TESTS=ON \
  -DORBEL_BUILD_BENCH=ON || die "cmake could not configure build-test/"
cmake --build "$ROOT/build-test" || die "the test build failed"

if [[ -n ${ORBEL_TEST_PG:-} ]]; then
  echo "Using the PostgreSQL server from ORBEL_TEST_PG: $ORBEL_TEST_PG" >&2
else
  # Stop the server and remove its folder however this script ends.
  trap pg_throwaway_stop EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM
  trap 'exit 129' HUP
  pg_throwaway_start || die "could not start a PostgreSQL server for the tests"
fi
export ORBEL_TEST_PG

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export LSAN_OPTIONS="suppressions=$ROOT/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

status=0
# A test program that fails is run once more: the leak checker's tracer now
# and then crashes at exit while a system library's thread (printing, fonts)
# is still ending ("Tracer caught signal 11"), on a loaded machine. A test
# that fails twice fails the run, and ctest's summary names every retry.
ctest --test-dir "$ROOT/build-test" --output-on-failure -j2 --repeat until-pass:2 "$@" || status=$?

pg_throwaway_stop
exit "$status"
