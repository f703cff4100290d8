#!/usr/bin/env bash
# Processor time and peak memory of a whole reachability build, behavioural
# analysis and graph file of the Kanban net, through tessaly-cli as a user
# would run it, for N = 1 to 4 or the N given. The time is the processor's
# (user and system, from /usr/bin/time), so that others' work on a shared
# machine does not count; the arcs are counted in the graph file.
#
#   bench/kanban_memory.sh [BUILD_DIR] [N ...]     (default: build/default 1 2 3 4)
#
# N = 5 takes about 0.7 GB and N = 6 about 2.6 GB; run those alone on a shared machine.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bin="${1:-$root/build/default}/bin"
shift || true
sizes=("${@:-1 2 3 4}")
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

"$bin/reachability_bench" --write-nets="$work"
printf '%-3s %10s %11s %9s %9s %11s %9s %11s\n' N markings arcs "CPU s" "peak MiB" "graph MiB" "B/marking" "B/arc"
for n in ${sizes[*]}; do
  /usr/bin/time -v -o "$work/time$n" "$bin/tessaly-cli" reach "$work/kanban$n.pn2" -o "$work/kanban$n.rag" \
    --limit 100000000 --analyse > "$work/out$n"
  markings=$(head -n 1 "$work/out$n" | sed 's/.*= //')
  # One ";" ends every arc of a marking's line.
  arcs=$(grep '^M' "$work/kanban$n.rag" | tr -cd ';' | wc -c)
  graph=$(stat -c %s "$work/kanban$n.rag")
  user=$(sed -n 's/.*User time (seconds): //p' "$work/time$n")
  system=$(sed -n 's/.*System time (seconds): //p' "$work/time$n")
  peak=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/time$n")
  awk -v n="$n" -v m="$markings" -v a="$arcs" -v u="$user" -v s="$system" -v p="$peak" -v g="$graph" 'BEGIN {
    printf "%-3s %10d %11d %9.2f %9.1f %11.1f %9.1f %11.2f\n", n, m, a, u + s, p / 1024, g / 2^20, p * 1024 / m, p * 1024 / a
  }'
  rm -f "$work/kanban$n.rag"
done
