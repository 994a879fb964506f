#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the floors check, ctest (backend), the
# backend tests again under AddressSanitizer + UndefinedBehaviorSanitizer, short fuzzing runs of
# the readers of outside input, Vitest (UI logic),
# and the end-to-end suite against the real program under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
build_dir=${ORVANE_BUILD_DIR:-build}
sanitizer_dir=${ORVANE_SANITIZER_BUILD_DIR:-build-asan}
status=0

echo "== No include runs upwards"
python3 scripts/check_floors.py || status=1

scripts/build.sh

# No test may reach the public relay or poster services: unless a test points them at its own
# fakes, their hosts are a closed port on loopback.
export ORVANE_QUICKCONNECT_GLOBAL_HOST=${ORVANE_QUICKCONNECT_GLOBAL_HOST:-127.0.0.1:9}
export ORVANE_QUICKCONNECT_CONTROL_HOST=${ORVANE_QUICKCONNECT_CONTROL_HOST:-127.0.0.1:9}
export ORVANE_TMDB_API_HOST=${ORVANE_TMDB_API_HOST:-127.0.0.1:9}

echo "== Backend tests (ctest)"
(cd "$build_dir" && ctest --output-on-failure --timeout 300 -j"$(nproc)") || status=1

echo "== Backend tests under AddressSanitizer + UndefinedBehaviorSanitizer"
if [[ ! -f "$sanitizer_dir/build.ninja" ]]; then
  launcher=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  cmake -S . -B "$sanitizer_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" \
    -DORVANE_SANITIZE=ON -DORVANE_EMBED_UI=OFF -DORVANE_BENCHMARKS=OFF
fi
cmake --build "$sanitizer_dir" -j"$(nproc)"
# A report ends the test with an error (leaks are reported too) and stays in the log. The
# instrumented tests run at half the parallelism, and a test that fails without a report (a
# time-out of a few hundred milliseconds missed under the instrumentation's load) gets up to two
# more tries; a report on any try fails the run.
sanitizer_log=$(mktemp)
(
  export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:detect_stack_use_after_return=1}
  export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
  cd "$sanitizer_dir" &&
    ctest --output-on-failure --timeout 300 -j"$((($(nproc) + 1) / 2))" --repeat until-pass:3
) 2>&1 | tee "$sanitizer_log" || status=1
if grep -qE "ERROR: (Address|Leak)Sanitizer|runtime error:" "$sanitizer_log"; then
  echo "A sanitizer reported a fault (see above)."
  status=1
fi
rm -f "$sanitizer_log"

echo "== Fuzzing the readers of outside input (a few seconds each)"
scripts/fuzz.sh 4 || status=1

echo "== UI tests (Vitest)"
# The contract test compares the page's command table with the one this build wrote.
command_table="$(cd "$build_dir" && pwd)/command_table.json"
(cd ui && ORVANE_COMMAND_TABLE="$command_table" npx vitest run) || status=1

if [[ -x tests/e2e/run.sh ]]; then
  echo "== End-to-end tests"
  tests/e2e/run.sh || status=1
fi
exit $status
