#!/usr/bin/env bash
# Installs what is missing, builds every test with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs them all, then runs the GL and
# end-to-end tests again on the build players run (RelWithDebInfo, as
# tools/play.sh builds it), where optimisation shows faults the sanitized
# Debug build hides. Needs no display: the GL tests run on Mesa's software
# rasterizer inside a virtual X server, sound on SDL's dummy driver.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

# How long each step took, printed last whether the run passed or not, so
# that a slow run shows where its time went.
timings=""
step_start=$SECONDS
step() {
  timings="$timings $1 $((SECONDS - step_start)) s;"
  step_start=$SECONDS
}
background=""
finish() {
  if [ -n "$background" ]; then kill -- "-$background" 2>/dev/null || true; fi
  echo "tools/test.sh on $(nproc) cores:$timings the rest $((SECONDS - step_start)) s"
  # The background's own milestones, counted from the start like the steps.
  for milestone in "${built_flag:-}" "${walk_status:-}" "${road_status:-}"; do
    if [ -n "$milestone" ] && [ -s "$milestone.at" ]; then
      echo "$(basename "$milestone") at $(cat "$milestone.at") s"
    fi
  done
}
trap finish EXIT

bash tools/install-deps.sh
step "installing"

jobs="$(nproc)"
# One rasterizer thread for each GL test and each game a test starts, and
# one processor reserved for it. A game's frame is nearly all llvmpipe's
# fragment work, about the same processor time on one thread as on two; on
# two threads a game kept one and a half processors busy while ctest held
# two for it, so half as many games ran at once on a machine a third idle.
# On one thread each game draws a little fewer of its ten frames a second,
# and with them the whole run does less work.
threads=1
# The players' build (RelWithDebInfo, without sanitizers) compiles what its
# tests run beside the sanitized build, at the same priority: the road's
# links, one long chain of games that cannot run side by side, start as
# soon as the game and their program are built, and started after the
# sanitized build they would end the run alone, many minutes after
# everything else. What no test waits for, the ThreadSanitizer build (the
# worker threads' suites only, built on the floors below the game's objects;
# tests/CMakeLists.txt) and the benchmarks (which measure the players' build
# and so stay off the sanitized build's way), compiles after it at the
# lowest priority, beside the players' tests, so that the players' tests
# need not wait for them.
mkdir -p build-test
# Every build compiles its files in batches (see the top CMakeLists.txt).
batched=(-DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=16)
log="$root/build-test/background-builds.log"
# The players' optimisation with line tables only: gcc makes the same code
# whatever the debugging information, and tracking every variable through
# the optimised code took about a third of each file's compile time, on
# processors the sanitized tests need.
players_flags="-O2 -g1 -DNDEBUG"
# The road's links, played one after another from a new game, start as soon
# as the game and their own program are built, beside both other builds:
# the chain mostly waits on its games' clocks, and it is the longest thing
# the run does. The players' build's two other long walks, through the
# first two factories and the plateau into the credits, start once its
# other tests are built, beside the sanitized tests.
walk='^(ShippedWorldEndToEnd|FirstPersonEndToEnd)\.'
# The road runs on the players' build only: the sanitized games are several
# times slower, and its links, each a whole sitting of play, would hold up
# the sanitized tests' end for many minutes. Each of its steps is played in
# the sanitized build by the separate tests it shares its helpers with.
road='^RoadEndToEnd\.'
walk_log="$root/build-test/players-walk.log"
walk_status="$root/build-test/players-walk.status"
road_log="$root/build-test/players-road.log"
road_status="$root/build-test/players-road.status"
built_flag="$root/build-test/background-builds.done"
rest_status="$root/build-test/background-rest.status"
rm -f "$walk_status" "$road_status" "$built_flag" "$rest_status" "$walk_status.at" "$road_status.at" \
  "$built_flag.at"
set -m
(
  # One process group with the builds and games started below, which the
  # exit trap's kill then reaches.
  set +m
  players() {
    SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe xvfb-run -a -s "-screen 0 1920x1080x24" \
      ctest --test-dir build-rwd --output-on-failure --timeout 600 "$@"
  }
  cmake -S . -B build-rwd -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHARROWTONE_BENCH=ON "${batched[@]}" \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$players_flags" \
    -DHARROWTONE_LOGIC_TESTS=OFF -DHARROWTONE_RASTERIZER_THREADS="$threads" &&
    cmake --build build-rwd -j"$jobs" --target harrowtone road_tests harrowtone_frame_pacer || exit
  (
    played=0
    players -R "$road" >"$road_log" 2>&1 || played=$?
    echo "$played" >"$road_status"
    echo "$SECONDS" >"$road_status.at"
  ) &
  cmake --build build-rwd -j"$jobs" --target gl_tests harrowtone_swap_recorder || exit
  touch "$built_flag"
  echo "$SECONDS" >"$built_flag.at"
  (
    rest=0
    { nice -n 19 cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=Debug -DHARROWTONE_TSAN=ON -DHARROWTONE_BENCH=OFF \
        "${batched[@]}" -DCMAKE_CXX_FLAGS_DEBUG=-g1 &&
      nice -n 19 cmake --build build-tsan -j"$jobs" --target thread_tests &&
      nice -n 19 cmake --build build-rwd -j"$jobs"; } || rest=$?
    echo "$rest" >"$rest_status"
  ) &
  walked=0
  players -j2 -R "$walk" >"$walk_log" 2>&1 || walked=$?
  echo "$walked" >"$walk_status"
  echo "$SECONDS" >"$walk_status.at"
  wait
) >"$log" 2>&1 &
background=$!
set +m

# Line tables are all the sanitizers' reports need; the full debugging
# information took an eighth of this build's time. Made to yield to the
# players' build, it ended 100 s later for the players' 24 s sooner.
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DHARROWTONE_SANITIZE=ON -DHARROWTONE_BENCH=OFF "${batched[@]}" \
  -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DHARROWTONE_RASTERIZER_THREADS="$threads"
cmake --build build-test -j"$jobs"
step "the sanitized build"

export SDL_AUDIODRIVER=dummy
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LIBGL_ALWAYS_SOFTWARE=1
export GALLIUM_DRIVER=llvmpipe

# Every test has a time limit, so a hang fails instead of blocking CI. ctest
# counts each GL test as many processors as its rasterizer has threads (see
# tests/CMakeLists.txt), so -j of all the cores keeps the machine full
# without oversubscribing it.
xvfb-run -a -s "-screen 0 1920x1080x24" \
  ctest --test-dir build-test --output-on-failure -j"$jobs" --timeout 300 -E "$road"
step "the sanitized tests"

# The players' build is done when its flag appears; the walks may still be
# running then, and are waited for after the players' other tests.
while [ ! -e "$built_flag" ] && kill -0 "$background" 2>/dev/null; do sleep 1; done
built=0
if [ ! -e "$built_flag" ]; then
  wait "$background" || built=$?
  background=""
  if [ "$built" -eq 0 ]; then built=1; fi
fi
step "the rest of the players' build"
if [ "$built" -ne 0 ]; then
  tail -n 200 "$log"
  echo "The players' build failed (the whole output: $log)."
  exit "$built"
fi

# The players' build, with the GL and end-to-end tests again: a fault that
# shows only when optimised shows in what runs the game.
xvfb-run -a -s "-screen 0 1920x1080x24" \
  ctest --test-dir build-rwd --output-on-failure -j"$jobs" --timeout 300 -E "$walk|$road"
step "the players' build's tests"
wait "$background" || true
background=""
rest="$(cat "$rest_status" 2>/dev/null || echo missing)"
if [ "$rest" != 0 ]; then
  tail -n 200 "$log"
  echo "The thread build or the benchmarks failed (status $rest; the whole output: $log)."
  exit 1
fi
step "the rest of the walk, the thread build and the benchmarks"

# The worker threads (resource manager, music loader) and the mixer's
# channel reports, under ThreadSanitizer.
TSAN_OPTIONS="halt_on_error=1:suppressions=$root/tests/tsan.supp" \
  timeout 600 build-tsan/tests/thread_tests
step "the thread tests"

for played in "$walk_status:$walk_log" "$road_status:$road_log"; do
  status="$(cat "${played%%:*}" 2>/dev/null || echo missing)"
  if [ "$status" != 0 ]; then
    cat "${played#*:}" 2>/dev/null || true
    echo "The players' build's walks failed (status $status; their output: ${played#*:})."
    exit 1
  fi
done
