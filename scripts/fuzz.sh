#!/usr/bin/env bash
# Builds the libFuzzer targets (preset fuzz, clang) and runs each for SECONDS (60 unless given),
# all at once, from its committed corpus in fuzz/corpus/<target>. New inputs go to a scratch
# folder, so the committed corpus stays as it is. A crash, a leak or a hang (10 s for one input)
# fails the run and leaves the input in build/fuzz/findings/.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
seconds=${1:-60}
source scripts/setup.sh
giftpin_install
giftpin_install "${giftpin_fuzz_packages[@]}"
giftpin_build fuzz
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy
findings=build/fuzz/findings
rm -rf "$findings" build/fuzz/scratch
mkdir -p "$findings"
pids=()
for target in level prefs script; do
    mkdir -p "build/fuzz/scratch/$target"
    dict=()
    [ -f "fuzz/$target.dict" ] && dict=(-dict="fuzz/$target.dict")
    "build/fuzz/giftpin-fuzz-$target" "build/fuzz/scratch/$target" "fuzz/corpus/$target" \
        "${dict[@]}" -max_total_time="$seconds" -timeout=10 -close_fd_mask=3 \
        -print_final_stats=1 -artifact_prefix="$findings/$target-" \
        >"build/fuzz/$target.log" 2>&1 &
    pids+=($!)
done
failed=0
for i in "${!pids[@]}"; do
    target=$(sed -n "$((i + 1))p" <<<$'level\nprefs\nscript')
    if wait "${pids[$i]}"; then status=ok; else status=FAILED; failed=1; fi
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "build/fuzz/$target.log" | tail -1)
    echo "fuzz $target: ${runs:-?} executions, $status"
    [ "$status" = ok ] || tail -40 "build/fuzz/$target.log"
done
echo "fuzz findings: $(find "$findings" -type f | wc -l) crashes"
exit "$failed"
