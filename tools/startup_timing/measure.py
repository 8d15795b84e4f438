#!/usr/bin/env python3
"""Start-up time and peak memory, headless: median of 10 runs of the game beside a bare headless
program doing the same kinds of work (offscreen surface, software renderer, one TTF text, one
SQLite read, one frame, no window), and beside a bare program that opens a window (and so loads
the whole GL stack), all measured in the same run.

  measure.py BUILD_DIR

First figure: process start to the first drawn frame of "Splash" (a fresh data folder each run).
Second figure: process start to the first frame of "Home" on a second start whose stored profile
already has a country (so the splash's country wait does not apply)."""
import os
import sqlite3
import statistics
import subprocess
import sys
import tempfile
import time

RUNS = 10


PEAKS = {}


def timed(cmd, env, kind=None):
    """Seconds from just before the process starts to the frame it reports as drawn; the
    process's peak resident memory (MiB) is kept under `kind`."""
    start = time.monotonic()  # CLOCK_MONOTONIC, the clock both programs report on
    proc = subprocess.Popen(cmd, env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    out = proc.stdout.read()
    _, status, usage = os.wait4(proc.pid, 0)
    proc.returncode = os.waitstatus_to_exitcode(status)
    if proc.returncode != 0:
        raise RuntimeError("%s failed (%d)" % (cmd[0], proc.returncode))
    if kind:
        PEAKS.setdefault(kind, []).append(usage.ru_maxrss / 1024.0)
    for line in out.splitlines():
        if line.startswith("FRAME_DRAWN "):
            return float(line.split()[1]) - start
    raise RuntimeError("%s reported no drawn frame" % cmd[0])


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/rel")
    probe = os.path.join(build, "tools", "startup_timing", "tallyfold-startup-probe")
    bare = os.path.join(build, "tools", "startup_timing", "bare-sdl-frame")
    headless = os.path.join(build, "tools", "startup_timing", "bare-headless-frame")
    font = os.path.join(build, "assets", "fonts", "DejaVuSans.ttf")
    if not os.path.exists(font):
        font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
    assets = os.path.join(build, "assets")
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
    with tempfile.TemporaryDirectory() as tmp:
        env["XDG_CONFIG_HOME"] = os.path.join(tmp, "config")

        def game(data, scene):
            return [probe, "--headless", "--assets", assets, "--data-dir", data, "--quit-on-scene", scene]

        splash, home, bare_times, headless_times = [], [], [], []
        for i in range(RUNS):
            data = os.path.join(tmp, "run%d" % i)
            bare_times.append(timed([bare], env, "window"))
            splash.append(timed(game(data, "Splash"), env, "splash"))
            # Let the first start finish its wait and store the profile, then give it a country.
            subprocess.run(game(data, "Home"), env=env, check=True, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)
            with sqlite3.connect(os.path.join(data, "db.sqlite")) as db:
                db.execute("update UserProfile set country = 'Canada'")
            home.append(timed(game(data, "Home"), env, "home"))
            headless_times.append(timed([headless, font, os.path.join(data, "db.sqlite")], env, "headless"))
        b = statistics.median(bare_times)
        hb = statistics.median(headless_times)
        s = statistics.median(splash)
        h = statistics.median(home)
        mem = {k: statistics.median(v) for k, v in PEAKS.items()}
        print("bare headless frame:            %6.1f ms  %5.1f MiB" % (hb * 1000, mem["headless"]))
        print("bare SDL window and one frame:  %6.1f ms  %5.1f MiB" % (b * 1000, mem["window"]))
        print("first frame of Splash:          %6.1f ms  %5.1f MiB  (%.2f x / %.2f x headless, %.2f x window)" % (
            s * 1000, mem["splash"], s / hb, mem["splash"] / mem["headless"], s / b))
        print("first frame of Home, 2nd start: %6.1f ms  %5.1f MiB  (%.2f x / %.2f x headless, %.2f x window)" % (
            h * 1000, mem["home"], h / hb, mem["home"] / mem["headless"], h / b))
        print("load average: %.2f %.2f %.2f" % os.getloadavg())


if __name__ == "__main__":
    main()
