#!/usr/bin/env bash
# Time and peak memory of a whole reachability build and behavioural analysis
# of the Kanban net for N = 1 to 4, through tessaly-cli as a user would run it.
#
#   bench/kanban_memory.sh [BUILD_DIR]      (default: build/default)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bin="${1:-$root/build/default}/bin"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

"$bin/reachability_bench" --write-nets="$work"
printf '%-3s %10s %12s %10s\n' N markings seconds "peak MiB"
for n in 1 2 3 4; do
  python3 - "$bin/tessaly-cli" "$work/kanban$n.pn2" "$work/kanban$n.rag" "$n" <<'PY'
import resource, subprocess, sys, time
cli, net, rag, n = sys.argv[1:]
start = time.perf_counter()
out = subprocess.run([cli, "reach", net, "-o", rag, "--limit", "999999", "--analyse"],
                     check=True, capture_output=True, text=True).stdout
seconds = time.perf_counter() - start
peak = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss / 1024
markings = out.splitlines()[0].split("= ")[1]
print(f"{n:<3} {markings:>10} {seconds:12.3f} {peak:10.1f}")
PY
done
