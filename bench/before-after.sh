#!/bin/sh
# Before and after in the same run: builds the game at REVISION (an older commit) beside this build, then
# runs the idle, memory and frame benchmarks with both, in turn, round after round, so the two see the
# same machine (the idle one with both builds' floor playing the music too). The frame benchmark's source is this checkout's, built against the old tree too.
#
#   bench/before-after.sh REVISION [BUILD_DIR] [ROUNDS]
#
# BUILD_DIR is this checkout's build folder (build), built already. Needs xvfb-run for the idle figures.
set -eu

revision=$1
build=${2:-build}
rounds=${3:-3}
source=$(cd "$(dirname "$0")/.." && pwd)
old="${TMPDIR:-/tmp}/pawvella-before-$(git -C "$source" rev-parse --short "$revision")"

if [ ! -x "$old/build/bench/bench_screens" ]; then
    rm -rf "$old"
    mkdir -p "$old"
    git -C "$source" archive "$revision" | tar -x -C "$old"
    # The frame benchmark as it is now (it builds against an older stage, see drawEveryFrame), with what it links.
    cp "$source/bench/bench_screens.cpp" "$source/bench/RawQuadProgram.h" "$old/bench/"
    sed -i 's/^pawvella_benchmark(bench_screens bench_screens.cpp game)$/pawvella_benchmark(bench_screens bench_screens.cpp game platform_runtime)/' \
        "$old/bench/CMakeLists.txt"
    # ccache where the machine has it (it is not one of the build's packages).
    launcher=
    command -v ccache > /dev/null && launcher="-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache"
    # shellcheck disable=SC2086
    cmake -S "$old" -B "$old/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo $launcher > "$old/configure.log"
    cmake --build "$old/build" -j "${PAWVELLA_JOBS:-3}" --target pawvella bench_screens > "$old/build.log"
fi
# The old build's floor playing the music, where it has one: it opens the audio device as that build's game does.
floor_before=
if grep -q -- '--music=' "$old/bench/idle_floor.cpp" 2>/dev/null; then
    [ -x "$old/build/bench/idle_floor" ] || cmake --build "$old/build" -j "${PAWVELLA_JOBS:-3}" --target idle_floor >> "$old/build.log"
    floor_before="--floor-before=$old/build/bench/idle_floor"
fi

export SDL_AUDIODRIVER=dummy
echo "== idle, in a window (before: $revision)"
xvfb-run -a -s "-screen 0 1280x1024x24" "$build/bench/bench_idle" --before="$old/build/pawvella" $floor_before --rounds="$rounds"
echo "== peak memory of a play-through"
"$build/bench/bench_memory" --before="$old/build/pawvella" --rounds="$rounds"

echo "== frames, every frame drawn, against one full-frame quad (medians of $rounds rounds)"
results=$(mktemp -d)
for round in $(seq "$rounds"); do
    for size in --frame=640x960 --output=1280x1024 --frame=1440x2560; do
        for side in after before; do
            program="$build/bench/bench_screens"
            [ "$side" = before ] && program="$old/build/bench/bench_screens"
            "$program" "$size" --frames=100 --benchmark_filter='HomeFrame|SpaFrame|SpaRinse' --benchmark_repetitions=1 \
                --benchmark_format=json > "$results/$side$size.$round.json" 2> /dev/null
        done
    done
done
python3 - "$results" <<'EOF'
import glob, json, os, statistics, sys
figures = {}
for path in glob.glob(os.path.join(sys.argv[1], "*.json")):
    side, rest = os.path.basename(path).split("--", 1)
    size = rest.split(".")[0]
    for run in json.load(open(path))["benchmarks"]:
        # Each screen reports the median of its own repetitions.
        if run.get("aggregate_name") != "median":
            continue
        name = run["name"].split("/")[0][3:]
        for counter in ("median_ms", "median_over_full_quad", "median_over_nearest_quad", "still_over_full_quad"):
            if counter in run:
                figures.setdefault((size, name, counter), {}).setdefault(side, []).append(run[counter])
for (size, name, counter), sides in sorted(figures.items()):
    before = statistics.median(sides.get("before", [0]))
    after = statistics.median(sides.get("after", [0]))
    print(f"{size:18} {name:14} {counter:22} before {before:8.3f}   after {after:8.3f}")
EOF
rm -rf "$results"
