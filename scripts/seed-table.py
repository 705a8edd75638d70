#!/usr/bin/env python3
"""Plays days 1..N in order under many seeds with the autoplay bot and prints a table per day:
seeds that reached the day, wins, median time to win, player deaths, where losses happened,
and every quiet stretch (a living target, nobody hurt) of 30 s or more.

  scripts/seed-table.py [--seeds 1-20] [--days 10] [--jobs 2] [--game build/release/src/app/dayfall]

A run stops at its first lost day (`--days` does), so later days count only the seeds that
got there. Each run is one headless game at the fixed step; at most --jobs run at once.
"""
import argparse
import os
import re
import statistics
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

QUIET = re.compile(r"^day (\d+) quiet for ([\d.]+) s at stage (\d+) near \(([-\d.]+), ([-\d.]+)\)$")
QUIET_LIMIT = 30.0
LINE = re.compile(r"^day (\d+) (won|lost|out of time) in ([\d.]+) s(?: at stage (\d+) of (\d+)( \(cleared\))? near \(([-\d.]+), ([-\d.]+)\): (.*))?$")


def seeds_from(text):
    seeds = []
    for part in text.split(","):
        if "-" in part:
            a, b = part.split("-")
            seeds.extend(range(int(a), int(b) + 1))
        else:
            seeds.append(int(part))
    return seeds


def play(game, data, seed, days):
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy", ALSOFT_DRIVERS="null")
    # A fresh save folder per run: every run starts a new player on day 1.
    with tempfile.TemporaryDirectory(prefix="dayfall-seed-%d-" % seed) as save:
        cmd = [game, "--data", data, "--save-dir", save, "--headless", "--fixed-dt", "--autoplay", "--no-analytics",
               "--level", "1", "--days", str(days), "--seed", str(seed)]
        try:
            out = subprocess.run(cmd, env=env, capture_output=True, text=True, timeout=1800).stdout
        except subprocess.TimeoutExpired as e:
            out = e.stdout.decode() if isinstance(e.stdout, bytes) else (e.stdout or "")
    rows = []
    quiet = []
    for line in out.splitlines():
        m = LINE.match(line.strip())
        if m:
            stage = m.group(4) and m.group(4) + ("+" if m.group(6) else "")  # "4+": the last stage cleared
            rows.append((int(m.group(1)), m.group(2), float(m.group(3)), stage, m.group(7), m.group(8), m.group(9)))
        q = QUIET.match(line.strip())
        if q and float(q.group(2)) >= QUIET_LIMIT:
            quiet.append((int(q.group(1)), float(q.group(2)), q.group(3), q.group(4), q.group(5)))
    return seed, rows, quiet


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--seeds", default="1-20")
    ap.add_argument("--days", type=int, default=10)
    ap.add_argument("--jobs", type=int, default=2)
    ap.add_argument("--game", default="build/release/src/app/dayfall")
    ap.add_argument("--data", default="data")
    a = ap.parse_args()
    seeds = seeds_from(a.seeds)
    with ThreadPoolExecutor(max_workers=max(1, min(a.jobs, 2))) as pool:
        played = list(pool.map(lambda s: play(a.game, a.data, s, a.days), seeds))
    runs = [(seed, rows) for seed, rows, _ in played]
    print("day  tried  wins  median-win-s  deaths  losses (seed: stage, place, doing)")
    for day in range(1, a.days + 1):
        rows = [(seed, r) for seed, rs in runs for r in rs if r[0] == day]
        wins = [r[2] for _, r in rows if r[1] == "won"]
        deaths = sum(1 for _, r in rows if r[1] == "lost")
        losses = [f"{seed}: {'timeout ' if r[1] != 'lost' else ''}st{r[3]} ({r[4]},{r[5]}) {r[6]}" for seed, r in rows if r[1] != "won"]
        median = f"{statistics.median(wins):.1f}" if wins else "-"
        print(f"{day:>3}  {len(rows):>5}  {len(wins):>4}  {median:>12}  {deaths:>6}  {'; '.join(losses)}")
    complete = [seed for seed, rs in runs if len(rs) == a.days and all(r[1] == "won" for r in rs)]
    quiet = [f"seed {seed} day {d}: {s:.1f} s st{st} ({x},{z})" for seed, _, qs in played for d, s, st, x, z in qs]
    print(f"quiet stretches of {QUIET_LIMIT:.0f} s or more: {'; '.join(quiet) if quiet else 'none'}")
    print(f"all {a.days} days won under {len(complete)} of {len(seeds)} seeds: {' '.join(map(str, complete))}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
