#!/usr/bin/python3
"""Our steady-state solve of the Kanban chain beside SciPy's sparse solvers.

    /usr/bin/python3 bench/scipy_steady.py build/default/bin/markov_bench [N ...]

(the system interpreter, where python3-scipy installs; N = 2 unless given)

For each N, runs markov_bench --export-system --kanban=N, which writes the
augmented system (Matrix Market) with our answer, and prints our processor
seconds and peak memory: Gauss for N <= 2, the Seidel run (Seidel, then
BiCGSTAB) beyond. Then solves the same system with SciPy's sparse direct
solver (scipy.sparse.linalg.spsolve, SuperLU) in a process of its own, so
that its peak memory is its own (and at most CPU_LIMIT_SECONDS of
processor time), and compares the answers. The conversion
to compressed columns is outside SciPy's timing. Needs python3-scipy (scripts/deps.sh --bench).
"""

import os
import resource
import signal
import subprocess
import sys
import tempfile

# SuperLU's fill on the larger Kanban chains takes longer than anyone waits.
CPU_LIMIT_SECONDS = 600

SOLVE = r"""
import resource, sys, time
import numpy as np, scipy, scipy.io, scipy.sparse.linalg
system = sys.argv[1]
a = scipy.io.mmread(system).tocsc()
answer = np.loadtxt(system + ".answer")
n = a.shape[0]
b = np.zeros(n)
b[-1] = 1.0
runs = 5 if n < 10000 else 1
best = float("inf")
for _ in range(runs):
    start = time.process_time()
    x = scipy.sparse.linalg.spsolve(a, b)
    best = min(best, time.process_time() - start)
print("scipy", scipy.__version__)
print("seconds", best)
print("peak_MB", resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1024)
print("difference", np.max(np.abs(x - answer)))
print("largest", np.max(x))
print("residual_ours", np.max(np.abs(a @ answer - b)))
print("residual_scipy", np.max(np.abs(a @ x - b)))
"""


def figures(text):
    return dict(line.split(None, 1) for line in text.splitlines() if line.strip())


def compare(bench, n, folder):
    system = os.path.join(folder, f"kanban{n}.mtx")
    ours = figures(subprocess.run([bench, "--export-system=" + system, f"--kanban={n}"], check=True,
                                  capture_output=True, text=True).stdout)
    print(f"Kanban N = {n}: {ours['markings']} markings")
    print(f"  tessaly {ours['method']:<18} {float(ours['solve_seconds']):9.3f} s CPU  {float(ours['peak_MB']):8.1f} MB peak")
    limit = CPU_LIMIT_SECONDS

    def capped():
        resource.setrlimit(resource.RLIMIT_CPU, (limit, limit))

    run = subprocess.run([sys.executable, "-c", SOLVE, system], capture_output=True, text=True, preexec_fn=capped)
    if run.returncode == -signal.SIGXCPU or run.returncode == -signal.SIGKILL:
        peak = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss / 1024
        print(f"  scipy spsolve            did not finish within {limit} s CPU (peak of the runs so far {peak:.1f} MB)")
        return
    if run.returncode != 0:
        print(f"  scipy spsolve failed: {run.stderr.strip().splitlines()[-1] if run.stderr.strip() else run.returncode}")
        return
    theirs = figures(run.stdout)
    print(f"  scipy {theirs['scipy']} spsolve      {float(theirs['seconds']):9.3f} s CPU  "
          f"{float(theirs['peak_MB']):8.1f} MB peak (the matrix read included)")
    print(f"  ratio (ours/scipy)       {float(ours['solve_seconds']) / float(theirs['seconds']):9.2f}")
    print(f"  max |difference|         {float(theirs['difference']):9.3g}   (max probability {float(theirs['largest']):.3g})")
    print(f"  residual |Ax-b|          ours {float(theirs['residual_ours']):.3g}, scipy {float(theirs['residual_scipy']):.3g}")


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    sizes = [int(n) for n in sys.argv[2:]] or [2]
    with tempfile.TemporaryDirectory() as folder:
        for n in sizes:
            compare(sys.argv[1], n, folder)


if __name__ == "__main__":
    main()
