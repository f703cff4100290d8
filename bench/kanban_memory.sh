#!/usr/bin/env bash
# Time and peak memory of a whole reachability build, behavioural analysis
# and graph file of the Kanban net, through tessaly-cli as a user would run
# it, for N = 1 to 4 or the N given.
#
#   bench/kanban_memory.sh [BUILD_DIR] [N ...]     (default: build/default 1 2 3 4)
#
# N = 5 takes about 1.5 GB and N = 6 several; run those alone on a shared machine.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bin="${1:-$root/build/default}/bin"
shift || true
sizes=("${@:-1 2 3 4}")
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

"$bin/reachability_bench" --write-nets="$work"
printf '%-3s %10s %12s %10s %16s\n' N markings seconds "peak MiB" "bytes/marking"
for n in ${sizes[*]}; do
  python3 - "$bin/tessaly-cli" "$work/kanban$n.pn2" "$work/kanban$n.rag" "$n" <<'PY'
import resource, subprocess, sys, time
cli, net, rag, n = sys.argv[1:]
start = time.perf_counter()
out = subprocess.run([cli, "reach", net, "-o", rag, "--limit", "100000000", "--analyse"],
                     check=True, capture_output=True, text=True).stdout
seconds = time.perf_counter() - start
peak = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss * 1024
markings = int(out.splitlines()[0].split("= ")[1])
print(f"{n:<3} {markings:>10} {seconds:12.3f} {peak / 2**20:10.1f} {peak / markings:16.1f}")
PY
  rm -f "$work/kanban$n.rag"
done
