#!/usr/bin/env python3
"""Peak memory of a played minute beside the same minute left on Home, headless on a fixed
step (the scripted minute of benchmarks/scripted_minute.script):

  measure_memory.py BUILD_DIR [SOURCE_DIR] [--window]

With --window both runs play in a window under Xvfb instead. Each run gets a fresh data folder;
prints both peaks (MiB) and their ratio, with the load average."""
import os
import subprocess
import sys
import tempfile


def peak(cmd, env, cwd):
    # Run in the scratch folder: a script's run leaves its report file in the working folder.
    proc = subprocess.Popen(cmd, env=env, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(proc.pid, 0)
    if os.waitstatus_to_exitcode(status) != 0:
        raise RuntimeError("%s failed" % " ".join(cmd))
    return usage.ru_maxrss / 1024.0


def main():
    args = [a for a in sys.argv[1:] if a != "--window"]
    window = "--window" in sys.argv[1:]
    build = os.path.abspath(args[0] if args else "build/rel")
    source = os.path.abspath(args[1] if len(args) > 1 else ".")
    played = os.path.join(source, "benchmarks", "scripted_minute.script")
    seconds = 0.0
    with open(played) as f:
        for line in f:
            words = line.split()
            if words and words[0] == "wait":
                seconds += float(words[1])
            elif words and words[0] == "drag":
                seconds += float(words[-1])
    game = os.path.join(build, "app", "tallyfold")
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
    xvfb = None
    if window:
        sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
        from measure import start_xvfb
        xvfb, display = start_xvfb()
        env["DISPLAY"] = display
        env.pop("SDL_VIDEODRIVER")
        env.pop("WAYLAND_DISPLAY", None)
    try:
        run(build, played, seconds, game, env, window)
    finally:
        if xvfb:
            xvfb.kill()
            xvfb.wait()


def run(build, played, seconds, game, env, window):
    with tempfile.TemporaryDirectory() as tmp:
        env["XDG_CONFIG_HOME"] = os.path.join(tmp, "config")
        home = os.path.join(tmp, "home.script")
        with open(home, "w") as f:
            f.write("# The same minute left on Home.\nwait %.2f\n" % seconds)
        args = ([] if window else ["--headless"]) + ["--assets", os.path.join(build, "assets"), "--seed", "1"]
        on_home = peak([game] + args + ["--data-dir", os.path.join(tmp, "a"), "--script", home], env, tmp)
        playing = peak([game] + args + ["--data-dir", os.path.join(tmp, "b"), "--script", played], env, tmp)
    print("%s:" % ("in a window under Xvfb" if window else "headless"))
    print("a minute on Home:  %5.1f MiB peak" % on_home)
    print("a played minute:   %5.1f MiB peak  (%.2f x Home)" % (playing, playing / on_home))
    print("load average: %.2f %.2f %.2f" % os.getloadavg())


if __name__ == "__main__":
    main()
