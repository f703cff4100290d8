#!/usr/bin/python3
"""Gauss on the Kanban N = 2 chain beside SciPy's sparse direct solver.

    /usr/bin/python3 bench/scipy_steady.py build/default/bin/markov_bench

(the system interpreter, where python3-scipy installs)

Runs markov_bench --export-system, which writes the augmented system
(Matrix Market) with our answer and prints our best time of five; then solves
the same system with scipy.sparse.linalg.spsolve (best of five, the
conversion to compressed columns outside the timing), checks that the answers
agree and prints both times and their ratio. Needs python3-scipy.
"""

import os
import subprocess
import sys
import tempfile
import time

import numpy as np
import scipy
import scipy.io
import scipy.sparse.linalg


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    bench = sys.argv[1]
    with tempfile.TemporaryDirectory() as folder:
        system = os.path.join(folder, "kanban2.mtx")
        out = subprocess.run([bench, "--export-system=" + system], check=True, capture_output=True, text=True).stdout
        figures = dict(line.split() for line in out.splitlines() if line.strip())
        ours = float(figures["gauss_seconds"])
        a = scipy.io.mmread(system).tocsc()
        answer = np.loadtxt(system + ".answer")
    n = a.shape[0]
    b = np.zeros(n)
    b[-1] = 1.0
    best = float("inf")
    for _ in range(5):
        start = time.perf_counter()
        x = scipy.sparse.linalg.spsolve(a, b)
        best = min(best, time.perf_counter() - start)
    print(f"markings            {n}")
    print(f"scipy {scipy.__version__} spsolve  {best * 1000:.2f} ms")
    print(f"tessaly Gauss       {ours * 1000:.2f} ms")
    print(f"ratio (ours/scipy)  {ours / best:.2f}")
    print(f"max |difference|    {np.max(np.abs(x - answer)):.3g}   (max probability {np.max(x):.3g})")
    print(f"residual |Ax-b|     ours {np.max(np.abs(a @ answer - b)):.3g}, scipy {np.max(np.abs(a @ x - b)):.3g}")


if __name__ == "__main__":
    main()
