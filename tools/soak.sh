#!/usr/bin/env bash
# Soak run: plays the players' build (build-rwd/harrowtone, RelWithDebInfo,
# no sanitizers) with random pointer and key input for a while, on a virtual
# X server of its own, to find crashes, hangs and memory that keeps growing.
#
#   bash tools/soak.sh                 # 30 minutes
#   bash tools/soak.sh --minutes 5     # any length
#   bash tools/soak.sh --minutes 60 --run-minutes 4 --seed 42
#
# The time is cut into runs, each starting the game on another screen (the
# splash, the main menu's factory picker, a factory's exterior, rooms and tape
# worlds of randomly picked factories, the hub, the plateau, the credits, the
# test state, then the map and the ending), each in a fresh user folder. A
# game that quits through its own menus is started again in the same folder,
# so it goes on from its save. Every 30 s the game is asked for a screenshot
# (P, as the end-to-end tests do): no picture within 60 s is a hang, and the
# game is killed (after a gdb backtrace of it, when gdb is there). A crash is
# an end by a signal, a non-zero exit, or the crash handler's dump file.
#
# Each 30 s it prints one line: elapsed time, run, the state the log last
# named, resident memory and its peak, crashes, hangs and restarts. At the end
# a summary per game process, with whether memory stayed within 10 % once the
# first 2 minutes were past. Exit status: 0 clean, 1 a crash or a hang, 2 the
# soak itself could not start. Logs, dumps and backtraces stay in the results
# folder it names (--out DIR to choose it). Not run by CI.
#
# Everything runs on one software rasterizer thread, so it can share the
# machine with a test run; one game at a time.
set -uo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
binary="$root/build-rwd/harrowtone"

minutes=30
run_minutes=""
seed=$((RANDOM * 32768 + RANDOM))
out=""
width=640
height=360

readonly REPORT_EVERY=30      # seconds between report lines and hang checks
readonly HANG_SECONDS=60      # no new picture within this is a hang
readonly WARM_UP=120          # memory before this age is not judged
readonly SAMPLE_EVERY=5       # seconds between memory samples
readonly START_SECONDS=90     # for the first window of a new game
readonly QUIT_SECONDS=30      # for the game to end when asked to
readonly DUMP_NAME="DRUV_minidump.dmp"

usage() { sed -n '2,/^set -uo/p' "${BASH_SOURCE[0]}" | sed '$d; s/^# \{0,1\}//'; }

while (($#)); do
    case "$1" in
        --minutes) minutes="${2:-}"; shift 2 ;;
        --run-minutes) run_minutes="${2:-}"; shift 2 ;;
        --seed) seed="${2:-}"; shift 2 ;;
        --out) out="${2:-}"; shift 2 ;;
        -h | --help) usage; exit 0 ;;
        *) echo "soak: unknown argument '$1' (try --help)" >&2; exit 2 ;;
    esac
done
for n in "$minutes" "${run_minutes:-1}"; do
    [[ "$n" =~ ^[0-9]+$ ]] && ((n > 0)) || { echo "soak: '$n' is not a whole number of minutes above 0" >&2; exit 2; }
done
[[ "$seed" =~ ^[0-9]+$ ]] || { echo "soak: the seed '$seed' is not a whole number" >&2; exit 2; }
for tool in Xvfb xdotool python3; do
    command -v "$tool" >/dev/null || { echo "soak: $tool is needed (tools/install-deps.sh)" >&2; exit 2; }
done

total=$((minutes * 60))
# Ten kinds of start make up the default half hour; a shorter soak still gets
# a minute on each screen it reaches rather than seconds on all of them.
if [[ -n "$run_minutes" ]]; then
    run_length=$((run_minutes * 60))
else
    run_length=$((total / 10 > 60 ? total / 10 : 60))
fi
RANDOM=$((seed % 32768))

# --- the build -----------------------------------------------------------

# cmake only rebuilds what changed, so asking is cheap when nothing did.
(
    cd "$root" || exit 1
    if [[ ! -f build-rwd/CMakeCache.txt ]]; then
        nice -n 19 cmake -S . -B build-rwd -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null || exit 1
    fi
    nice -n 19 timeout 3600 cmake --build build-rwd -j2 --target harrowtone >/dev/null
) || { echo "soak: building build-rwd/harrowtone failed" >&2; exit 2; }

# --- where things go -----------------------------------------------------

if [[ -z "$out" ]]; then
    out="$(mktemp -d "${TMPDIR:-/tmp}/harrowtone-soak.XXXXXX")" || exit 2
else
    mkdir -p "$out" || exit 2
    out="$(cd "$out" && pwd)"
fi
report_file="$out/report.txt"
summary_file="$out/processes.txt"
: >"$report_file"
: >"$summary_file"

say() { printf '%s\n' "$*" | tee -a "$report_file"; }

# --- the X server and clean-up ---------------------------------------------

xvfb_pid=""
game_pid=""
game_alive=0

cleanup() {
    trap - EXIT INT TERM
    if ((game_alive)) && [[ -n "$game_pid" ]]; then
        kill -KILL "$game_pid" 2>/dev/null
        wait "$game_pid" 2>/dev/null
    fi
    if [[ -n "$xvfb_pid" ]]; then
        # Asked rather than killed, so that it removes its lock file.
        kill -TERM "$xvfb_pid" 2>/dev/null
        for _ in $(seq 50); do kill -0 "$xvfb_pid" 2>/dev/null || break; sleep 0.1; done
        kill -KILL "$xvfb_pid" 2>/dev/null
        wait "$xvfb_pid" 2>/dev/null
    fi
}
trap cleanup EXIT
trap 'echo "soak: interrupted" >&2; exit 130' INT TERM

# Xvfb picks a free display number itself and says which on a pipe: no race
# with the tests' servers for a number.
display_file="$out/display"
exec 3>"$display_file"
Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp >"$out/xvfb.txt" 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 150); do
    [[ -s "$display_file" ]] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
done
[[ -s "$display_file" ]] || { echo "soak: Xvfb did not start (see $out/xvfb.txt)" >&2; exit 2; }
DISPLAY=":$(head -n 1 "$display_file")"
export DISPLAY

# --- what each run starts --------------------------------------------------

factories=(squareFactory triangleFactory hexFactory cylinderFactory spiralFactory)
# The worlds each factory's tapes open (their warps are reached from them).
declare -A tapes=(
    [squareFactory]="forest road coast"
    [triangleFactory]="arboretum field stream"
    [hexFactory]="orientation train cave"
    [cylinderFactory]="mountain tundra ice"
    [spiralFactory]="alpha beta gamma druv"
)
# Rooms as the factory files list them, so new rooms join in by themselves.
declare -A rooms=()
while read -r section list; do
    rooms[$section]="$list"
done < <(python3 - "$root/res/json/factories" <<'EOF'
import json, pathlib, sys
for path in sorted(pathlib.Path(sys.argv[1]).glob("*.json")):
    data = json.loads(path.read_text())
    print(data["section"], " ".join(data.get("rooms", [])))
EOF
)

kinds=(splash menu factory room tape hub room tape plateau credits test map ending)

pick() { local words; read -r -a words <<<"$1"; echo "${words[RANDOM % ${#words[@]}]}"; }

# Sets run_label and run_settings for a kind of run.
plan_run() {
    local kind="$1" factory world room
    factory="$(pick "${factories[*]}")"
    run_settings=""
    case "$kind" in
        splash) run_label="SplashState"; run_settings="START_STATE SplashState" ;;
        menu) run_label="MainMenuState(debug)"; run_settings="START_STATE MainMenuState\rDEBUG_MENU true" ;;
        factory)
            run_label="FactoryState($factory)"
            run_settings="START_STATE FactoryState\rSTART_FACTORY $factory" ;;
        room)
            room="$(pick "${rooms[$factory]:-room_factory0_b0}")"
            run_label="RoomNavigationState($factory/$room)"
            run_settings="START_STATE RoomNavigationState\rSTART_FACTORY $factory\rSTART_ROOM $room" ;;
        tape)
            world="$(pick "${tapes[$factory]}")"
            run_label="TapeWorldState($factory/$world)"
            run_settings="START_STATE TapeWorldState\rSTART_TAPE $world\rSTART_FACTORY $factory" ;;
        hub) run_label="BetweenState"; run_settings="START_STATE BetweenState" ;;
        plateau) run_label="FirstPersonState"; run_settings="START_STATE FirstPersonState" ;;
        credits) run_label="CreditsState"; run_settings="START_STATE CreditsState" ;;
        test) run_label="TestState"; run_settings="START_STATE TestState" ;;
        map) run_label="MapState"; run_settings="START_STATE MapState" ;;
        ending) run_label="EndingState"; run_settings="START_STATE EndingState" ;;
    esac
    run_settings="$run_settings\rRES_W $width\rRES_H $height"
}

# --- the game process ------------------------------------------------------

crashes=0
hangs=0
restarts=0
processes=0
run_dir=""
game_started=0
game_window=""
mem_file=""
last_rss=0
last_hwm=0

xdo() { timeout 10 xdotool "$@" >/dev/null 2>&1; }

# True once the game has ended (a zombie until it is waited for).
game_ended() {
    local stat
    stat="$(cat "/proc/$game_pid/stat" 2>/dev/null)" || return 0
    [[ -z "$stat" || "${stat##*) }" == Z* ]]
}

# The exit status of an ended game, as bash gives it (128 + n: signal n).
reap_game() {
    wait "$game_pid" 2>/dev/null
    local status=$?
    game_alive=0
    return $status
}

find_window() {
    game_window="$(timeout 10 xdotool search --pid "$game_pid" 2>/dev/null | head -n 1)"
    [[ -n "$game_window" ]]
}

latest_log() { ls -t "$run_dir"/_log* 2>/dev/null | head -n 1; }

current_state() {
    local log state=""
    log="$(latest_log)"
    [[ -n "$log" ]] && state="$(grep -a -o 'New State set as current State in StateManager: .*' "$log" | tail -n 1)"
    state="${state#New State set as current State in StateManager: }"
    echo "${state:-(starting)}"
}

# Memory counts from the game's first window on: before it the process is
# still loading its libraries, and a start of a few MB says nothing.
sample_memory() {
    [[ -n "$game_window" ]] || return 0
    local rss hwm
    rss="$(awk '/^VmRSS:/ {print $2}' "/proc/$game_pid/status" 2>/dev/null)"
    hwm="$(awk '/^VmHWM:/ {print $2}' "/proc/$game_pid/status" 2>/dev/null)"
    [[ -n "$rss" && -n "$hwm" ]] || return 0
    last_rss=$rss
    last_hwm=$hwm
    echo "$((SECONDS - game_started)) $rss $hwm" >>"$mem_file"
}

clock_text() { printf '%02d:%02d' $(($1 / 60)) $(($1 % 60)); }

mb() { awk -v k="$1" 'BEGIN { if (k > 0) printf "%.1fMB", k / 1024; else printf "-" }'; }

start_game() {
    processes=$((processes + 1))
    mem_file="$out/memory.$processes"
    : >"$mem_file"
    rm -f "$run_dir"/screen*.png
    (
        cd "$run_dir" || exit 126
        exec env SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe LP_NUM_THREADS=1 \
            TMPDIR="$run_dir/tmp" "$binary" -log
    ) >>"$run_dir/output.txt" 2>&1 &
    game_pid=$!
    game_alive=1
    game_started=$SECONDS
    game_window=""
    last_rss=0
    last_hwm=0
}

# Saves what tells the story of a failure and prints the log's last lines.
keep_evidence() {
    local what="$1" log
    log="$(latest_log)"
    say "  -- $what in $run_label (process $processes, pid $game_pid); last log lines:"
    [[ -n "$log" ]] && tail -n 15 "$log" | sed 's/^/  | /' | tee -a "$report_file"
    if [[ -s "$run_dir/output.txt" ]]; then
        say "  -- its output:"
        tail -n 10 "$run_dir/output.txt" | sed 's/^/  | /' | tee -a "$report_file"
    fi
    if [[ -f "$run_dir/tmp/$DUMP_NAME" ]]; then
        cp "$run_dir/tmp/$DUMP_NAME" "$out/dump.$processes.txt"
        say "  -- crash dump: $out/dump.$processes.txt"
        head -n 12 "$out/dump.$processes.txt" | sed 's/^/  | /' | tee -a "$report_file"
        rm -f "$run_dir/tmp/$DUMP_NAME"
    fi
}

# Where a hung game is stuck, before it is killed.
backtrace_hung() {
    command -v gdb >/dev/null || return 0
    # The main thread first: it is the one that stopped drawing.
    timeout 90 gdb -p "$game_pid" -batch -nx -ex "thread 1" -ex "bt 30" -ex "thread apply all bt 30" \
        >"$out/hang.$processes.txt" 2>&1
    say "  -- backtrace of every thread: $out/hang.$processes.txt; the main thread's:"
    grep -a -m 12 '^#' "$out/hang.$processes.txt" | sed 's/^/  | /' | tee -a "$report_file"
}

# One line per game process for the summary: its memory and how it ended.
close_process() {
    local ending="$1"
    awk -v n="$processes" -v label="$run_label" -v ending="$ending" -v warm="$WARM_UP" '
        BEGIN { base = ""; up = 0; down = 0 }
        { if (NR == 1) first = $2; last = $2; hwm = $3; age = $1
          if ($1 >= warm) { if (base == "") { base = $2; from = $1 }
                            d = ($2 - base) / base * 100
                            if (d > up) up = d; if (d < down) down = d } }
        END {
            if (NR == 0) { printf "#%d %s: %s; no memory sample\n", n, label, ending; exit }
            if (base == "" || age - from < 30) verdict = "too short to judge (under " warm + 30 " s)"
            else if (up > 10 || down < -10) verdict = sprintf("NOT flat: %+.0f%%..%+.0f%% of %.1fMB", down, up, base / 1024)
            else verdict = sprintf("flat: %+.0f%%..%+.0f%% of %.1fMB", down, up, base / 1024)
            printf "#%d %s: %s after %d s; RSS start %.1fMB end %.1fMB peak %.1fMB; after warm-up %s\n",
                n, label, ending, age, first / 1024, last / 1024, hwm / 1024, verdict
        }' "$mem_file" >>"$summary_file"
}

# A game that stopped drawing: counted, its threads' stacks kept, killed
# and started again.
hung() {
    hangs=$((hangs + 1))
    say "  -- HANG: $1"
    backtrace_hung
    kill -KILL "$game_pid" 2>/dev/null
    reap_game
    keep_evidence "HANG"
    close_process "$2"
    start_game
}

# Ends the game: asked first, killed if it does not go. A game that will not
# end is counted as hung, one that ends badly as crashed.
stop_game() {
    ((game_alive)) || return 0
    kill -TERM "$game_pid" 2>/dev/null
    local deadline=$((SECONDS + QUIT_SECONDS))
    while ! game_ended && ((SECONDS < deadline)); do sleep 0.2; done
    if ! game_ended; then
        if [[ -f "$run_dir/tmp/$DUMP_NAME" ]]; then
            crashes=$((crashes + 1))
            keep_evidence "CRASH while quitting"
            close_process "crashed while quitting"
        else
            hangs=$((hangs + 1))
            say "  -- HANG: did not end within $QUIT_SECONDS s of SIGTERM"
            backtrace_hung
            keep_evidence "HANG while quitting"
            close_process "hung while quitting"
        fi
        kill -KILL "$game_pid" 2>/dev/null
        reap_game
        return 0
    fi
    reap_game
    local status=$?
    if ((status != 0)) || [[ -f "$run_dir/tmp/$DUMP_NAME" ]]; then
        crashes=$((crashes + 1))
        keep_evidence "CRASH while quitting (status $status)"
        close_process "crashed while quitting (status $status)"
    else
        close_process "stopped at the end of its run"
    fi
}

# After the game ended by itself: a crash, or a quit through its menus.
# Returns 0 when it is worth starting again.
game_went() {
    reap_game
    local status=$? lived=$((SECONDS - game_started))
    if ((status != 0)) || [[ -f "$run_dir/tmp/$DUMP_NAME" ]]; then
        crashes=$((crashes + 1))
        local how="exit status $status"
        ((status > 128)) && how="signal $((status - 128)) ($(kill -l $((status - 128)) 2>/dev/null))"
        say "  -- CRASH: the game ended with $how"
        keep_evidence "CRASH"
        close_process "CRASHED with $how"
        return 0
    fi
    restarts=$((restarts + 1))
    close_process "quit by itself"
    quick_quits=$((lived < 10 ? quick_quits + 1 : 0))
    # A game that will not stay up on this screen is not played there.
    ((quick_quits < 3))
}

# --- input ---------------------------------------------------------------

keys=(w a s d Up Down Left Right Escape Return space Tab m)
walk_keys=(w a s d Up Down Left Right)

random_point() {
    local geometry w=$width h=$height
    geometry="$(timeout 10 xdotool getwindowgeometry --shell "$game_window" 2>/dev/null)"
    [[ "$geometry" =~ WIDTH=([0-9]+) ]] && w=${BASH_REMATCH[1]}
    [[ "$geometry" =~ HEIGHT=([0-9]+) ]] && h=${BASH_REMATCH[1]}
    px=$((RANDOM % (w > 0 ? w : 1)))
    py=$((RANDOM % (h > 0 ? h : 1)))
}

nap() { sleep "0.$((RANDOM % 9 + 1))"; }

# A few seconds of what a restless player does; every event goes to the
# game's own window, never to anything else on the display.
play_a_little() {
    local action px py key
    for _ in 1 2 3 4; do
        action=$((RANDOM % 100))
        if ((action < 25)); then
            random_point
            xdo mousemove --window "$game_window" "$px" "$py"
        elif ((action < 45)); then
            random_point
            xdo mousemove --window "$game_window" "$px" "$py"
            xdo mousedown --window "$game_window" 1
            nap
            xdo mouseup --window "$game_window" 1
        elif ((action < 55)); then
            random_point
            xdo mousemove --window "$game_window" "$px" "$py"
            xdo mousedown --window "$game_window" 1
            for _ in 1 2 3 4; do
                random_point
                xdo mousemove --window "$game_window" "$px" "$py"
                sleep 0.1
            done
            xdo mouseup --window "$game_window" 1
        elif ((action < 75)); then
            key="${walk_keys[RANDOM % ${#walk_keys[@]}]}"
            xdo keydown --window "$game_window" "$key"
            sleep "$((RANDOM % 2)).$((RANDOM % 10))"
            xdo keyup --window "$game_window" "$key"
        else
            # Held over a frame or two: a press between two frames is lost.
            key="${keys[RANDOM % ${#keys[@]}]}"
            xdo keydown --window "$game_window" "$key"
            sleep 0.15
            xdo keyup --window "$game_window" "$key"
        fi
        nap
    done
}

# --- hang check --------------------------------------------------------------

have_picture() { compgen -G "$run_dir/screen*.png" >/dev/null; }

# 0: a new picture came; 1: none within HANG_SECONDS; 2: the game ended;
# 3: the game is still starting (its first window is judged on its own).
# The key is held until the picture shows and pressed again if it does not,
# as the end-to-end tests take theirs: a busy frame can take seconds.
drawing() {
    rm -f "$run_dir"/screen*.png
    local deadline=$((SECONDS + HANG_SECONDS)) held
    while ((SECONDS < deadline)); do
        game_ended && return 2
        if [[ -z "$game_window" ]] && ! find_window; then
            ((SECONDS - game_started < START_SECONDS)) && return 3
            sleep 0.5
            continue
        fi
        xdo keydown --window "$game_window" p
        held=$((SECONDS + 5))
        while ((SECONDS < held)) && ! have_picture && ! game_ended; do sleep 0.1; done
        xdo keyup --window "$game_window" p
        if have_picture; then
            sleep 0.5
            rm -f "$run_dir"/screen*.png
            return 0
        fi
        # A window found before the game replaced it (a resolution change).
        find_window
        sleep 0.3
    done
    game_ended && return 2
    return 1
}

# --- the soak ----------------------------------------------------------------

say "soak: $minutes min, runs of $((run_length / 60)) min $((run_length % 60)) s, seed $seed, display $DISPLAY"
say "soak: binary $binary"
say "soak: results in $out"

# The clock starts now: the build check and the server's start are not soak.
SECONDS=0
run_number=0
next_report=$REPORT_EVERY
next_sample=0
run_label=""

while ((SECONDS < total)); do
    kind="${kinds[run_number % ${#kinds[@]}]}"
    run_number=$((run_number + 1))
    plan_run "$kind"
    run_dir="$out/run$run_number"
    mkdir -p "$run_dir/user" "$run_dir/tmp"
    ln -s "$root/res" "$run_dir/res"
    printf '%b' "$run_settings" >"$run_dir/user/settings"
    run_end=$((SECONDS + run_length > total ? total : SECONDS + run_length))
    say "[$(clock_text $SECONDS)] run $run_number: $run_label"
    quick_quits=0
    start_game

    while ((SECONDS < run_end)); do
        if ! ((game_alive)); then
            break
        fi
        if game_ended; then
            game_went || { say "  -- the game keeps quitting at once here; on to the next run"; break; }
            start_game
            continue
        fi
        if [[ -f "$run_dir/tmp/$DUMP_NAME" ]]; then
            # The crash handler is waiting on its question box; the dump is
            # already whole (it is written and synced before asking).
            crashes=$((crashes + 1))
            say "  -- CRASH: the crash handler wrote its dump"
            kill -KILL "$game_pid" 2>/dev/null
            reap_game
            keep_evidence "CRASH"
            close_process "CRASHED (dump written)"
            start_game
            continue
        fi
        if ((SECONDS >= next_sample)); then
            sample_memory
            next_sample=$((SECONDS + SAMPLE_EVERY))
        fi
        if ((SECONDS >= next_report)); then
            drawing
            case $? in
                1) hung "no new picture within $HANG_SECONDS s" "HUNG" ;;
                2) continue ;;
            esac
            sample_memory
            say "$(printf '[%s] run %-2d %-44s state=%-22s rss=%-9s peak=%-9s crashes=%d hangs=%d restarts=%d' \
                "$(clock_text $SECONDS)" "$run_number" "$run_label" "$(current_state)" \
                "$(mb "$last_rss")" "$(mb "$last_hwm")" "$crashes" "$hangs" "$restarts")"
            next_report=$((next_report + REPORT_EVERY))
            while ((next_report <= SECONDS)); do next_report=$((next_report + REPORT_EVERY)); done
            continue
        fi
        if [[ -z "$game_window" ]]; then
            if ! find_window; then
                if ((SECONDS - game_started > START_SECONDS)); then
                    hung "no window within $START_SECONDS s of the start" "HUNG before its window"
                fi
                sleep 0.5
                continue
            fi
        fi
        play_a_little
    done
    stop_game
    rm -f "$run_dir"/screen*.png
done

say ""
say "==== summary: $run_number runs, $processes game processes, $restarts restarts after quitting by itself"
say "crashes: $crashes"
say "hangs:   $hangs"
say "memory per game process (samples every $SAMPLE_EVERY s; judged after the first $WARM_UP s, within 10 %):"
sed 's/^/  /' "$summary_file" | tee -a "$report_file"
if grep -q 'NOT flat' "$summary_file"; then
    say "memory: grew or shrank more than 10 % after warm-up in $(grep -c 'NOT flat' "$summary_file") process(es)"
else
    say "memory: no process judged left the 10 % band"
fi
say "results: $out"
((crashes + hangs == 0))
