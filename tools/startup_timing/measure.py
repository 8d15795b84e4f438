#!/usr/bin/env python3
"""Start-up time, headless: median of 10 runs of the game beside the bare SDL program, each pair
measured in the same run.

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


def timed(cmd, env):
    """Seconds from just before the process starts to the frame it reports as drawn."""
    start = time.monotonic()  # CLOCK_MONOTONIC, the clock both programs report on
    out = subprocess.run(cmd, env=env, check=True, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                         text=True).stdout
    for line in out.splitlines():
        if line.startswith("FRAME_DRAWN "):
            return float(line.split()[1]) - start
    raise RuntimeError("%s reported no drawn frame" % cmd[0])


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/rel")
    probe = os.path.join(build, "tools", "startup_timing", "tallyfold-startup-probe")
    bare = os.path.join(build, "tools", "startup_timing", "bare-sdl-frame")
    assets = os.path.join(build, "assets")
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
    with tempfile.TemporaryDirectory() as tmp:
        env["XDG_CONFIG_HOME"] = os.path.join(tmp, "config")

        def game(data, scene):
            return [probe, "--headless", "--assets", assets, "--data-dir", data, "--quit-on-scene", scene]

        splash, home, bare_times = [], [], []
        for i in range(RUNS):
            data = os.path.join(tmp, "run%d" % i)
            bare_times.append(timed([bare], env))
            splash.append(timed(game(data, "Splash"), env))
            # Let the first start finish its wait and store the profile, then give it a country.
            subprocess.run(game(data, "Home"), env=env, check=True, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)
            with sqlite3.connect(os.path.join(data, "db.sqlite")) as db:
                db.execute("update UserProfile set country = 'Canada'")
            home.append(timed(game(data, "Home"), env))
        b = statistics.median(bare_times)
        s = statistics.median(splash)
        h = statistics.median(home)
        print("bare SDL window and one frame: %.1f ms" % (b * 1000))
        print("first frame of Splash:         %.1f ms  (%.2f x bare)" % (s * 1000, s / b))
        print("first frame of Home, 2nd start: %.1f ms  (%.2f x bare)" % (h * 1000, h / b))


if __name__ == "__main__":
    main()
