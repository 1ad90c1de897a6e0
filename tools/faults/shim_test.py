#!/usr/bin/env python3
"""The fault shim itself, under a headless whole-program test: it counts the program's uses,
fires at exactly the k-th one and no other (or at every one from the k-th on), makes the call fail as documented (operator new
throws, so an uncaught failure aborts), refuses a name it does not know, and keeps itself out of
the programs the program starts.

    shim_test.py libkorvel_faults.so program_tests
"""
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from fault_driver import read_stats  # noqa: E402

SHIM, TESTS = (os.path.abspath(p) for p in sys.argv[1:3])
FILTER = "--gtest_filter=FlowTest.TheStartEntry*"
failures = 0


def run(fault=None, args=(FILTER,)):
    with tempfile.TemporaryDirectory() as work:
        stats = os.path.join(work, "stats")
        env = dict(os.environ, LD_PRELOAD=SHIM, KORVEL_FAULT_STATS=stats)
        if fault:
            env["KORVEL_FAULT"] = fault
        done = subprocess.run([TESTS, *args], env=env, capture_output=True, text=True,
                              errors="replace")
        counts, fired = read_stats(stats)
    return done, counts, fired


def check(what, ok, detail=""):
    global failures
    print(("ok: " if ok else "FAIL: ") + what + ("" if ok else f" ({detail})"))
    failures += 0 if ok else 1


done, counts, fired = run()
check("a run without a fault passes and fires nothing", done.returncode == 0 and not fired,
      done.stdout[-300:])
check("the program's uses are counted", counts.get("FT_Load_Glyph", 0) > 1 and
      counts.get("iconv_open", 0) >= 1 and counts.get("operator_new", 0) > 10, counts)
check("the display's calls are not made headless", counts.get("SDL_CreateWindow", 0) == 0, counts)

last = counts.get("FT_Load_Glyph", 0)
done, after, fired = run(f"FT_Load_Glyph:{last}")
# After the failure the program may try again: more uses, never fewer.
check("the last use fires", fired and after.get("FT_Load_Glyph", 0) >= last, after)
done, after, fired = run(f"FT_Load_Glyph:{last + 1}")
check("a use beyond the last does not", not fired, after)

# Persistent: every use from the k-th on fails. A converter that failed to open is opened again
# at its next use: once, that open succeeds and is kept; from the first use on, every use opens.
opens = counts.get("iconv_open", 0)
_, once, fired_once = run("iconv_open:1")
_, always, fired_always = run("iconv_open:1+")
check("a failure at the k-th use costs one more use", fired_once and
      once.get("iconv_open") == opens + 1, (opens, once.get("iconv_open")))
check("a failure from the k-th use on fails every use after it", fired_always and
      always.get("iconv_open", 0) > opens + 1, (opens, always.get("iconv_open")))
_, _, fired = run(f"FT_Load_Glyph:{last + 1}+")
check("a persistent failure beyond the last use does not fire", not fired)

done, _, fired = run("operator_new:1")
check("operator new fails by throwing: uncaught, it aborts", fired and (
    done.returncode == -6 or "bad_alloc" in done.stderr), done.stderr[-300:])

for setting in ("SDL_CreateWidnow:2", "iconv:0+", "iconv:3x", "iconv:+"):
    done, _, _ = run(setting)
    check(f"{setting} is refused (exit 125), not taken for a fault never reached",
          done.returncode == 125 and "KORVEL_FAULT" in done.stderr, done.returncode)

# A program started from the program runs without the shim: its environment is clean.
with tempfile.TemporaryDirectory() as work:
    env = dict(os.environ, LD_PRELOAD=SHIM, KORVEL_FAULT="iconv:1",
               KORVEL_FAULT_STATS=os.path.join(work, "stats"))
    done = subprocess.run(["sh", "-c", "echo \"[$LD_PRELOAD][$KORVEL_FAULT]\""], env=env,
                          capture_output=True, text=True)
    check("what the program starts does not inherit the shim", done.stdout.strip() == "[][]",
          done.stdout)

sys.exit(1 if failures else 0)
