#!/usr/bin/env python3
"""What a second of the game costs in a real window, under Xvfb (Mesa's software GL):

  measure.py BUILD_DIR [PHASE_SECONDS]

Runs the bare SDL window that clears and presents every 16 ms, then the game driven through
Home, the game screen with the block descending, and the game screen paused, all on one Xvfb
server. Prints each phase's share of one core (the whole process, and its main thread), the
frames drawn, and the descent's ratio to the bare window, with the load average."""
import os
import subprocess
import sys
import tempfile


def start_xvfb():
    r, w = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                            pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(w)
    with os.fdopen(r) as f:
        display = f.readline().strip()
    if not display:
        xvfb.kill()
        raise RuntimeError("Xvfb did not start")
    return xvfb, ":" + display


def lines(cmd, env, prefix):
    out = subprocess.run(cmd, env=env, check=True, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                         text=True).stdout
    return [l.split()[1:] for l in out.splitlines() if l.startswith(prefix + " ")]


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/rel")
    seconds = sys.argv[2] if len(sys.argv) > 2 else "5"
    tools = os.path.join(build, "tools", "frame_cost")
    xvfb, display = start_xvfb()
    try:
        env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy")
        env.pop("SDL_VIDEODRIVER", None)
        env.pop("WAYLAND_DISPLAY", None)
        with tempfile.TemporaryDirectory() as tmp:
            env["XDG_CONFIG_HOME"] = os.path.join(tmp, "config")
            wall, cpu, frames = (float(v) for v in lines([os.path.join(tools, "bare-sdl-loop"), seconds], env,
                                                         "BARE")[0])
            bare = cpu / wall
            print("bare window, redrawn every 16 ms: %5.1f %% of a core, %d frames in %.1f s" % (
                bare * 100, frames, wall))
            phases = lines([os.path.join(tools, "tallyfold-frame-cost-probe"), "--assets",
                            os.path.join(build, "assets"), "--data-dir", os.path.join(tmp, "data"),
                            "--phase-seconds", seconds], env, "PHASE")
        for name, wall, cpu, main_cpu, frames in phases:
            wall, cpu, main_cpu = float(wall), float(cpu), float(main_cpu)
            extra = "  (%.2f x bare)" % (cpu / wall / bare) if name == "descent" else ""
            print("%-8s %6.2f %% of a core (main thread %5.2f %%), %4d frames drawn in %.1f s%s" % (
                name, cpu / wall * 100, main_cpu / wall * 100, int(frames), wall, extra))
        print("load average: %.2f %.2f %.2f" % os.getloadavg())
    finally:
        xvfb.kill()
        xvfb.wait()


if __name__ == "__main__":
    main()
