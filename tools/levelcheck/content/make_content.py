"""Writes all generated content: materials, weapons, effects, characters, levels, the
level scene and the main menu's interface. With --types-from LEVELCHECK it asks the checker
which component types the game registers and leaves out the others (reported), so the
output always loads. With --check it writes into a scratch folder instead and fails, naming
the files, when the committed data differs from what it would write: run it without --check
and commit. Character meshes it no longer writes are removed (and named by --check).

    python3 tools/levelcheck/content/make_content.py [--types-from build/tools/levelcheck/levelcheck] [--check]
"""
import filecmp
import os
import subprocess
import sys
import tempfile

import scenery


def main():
    args = sys.argv[1:]
    if "--check" in args:
        with tempfile.TemporaryDirectory(prefix="dayfall-content-") as scratch:
            scenery.OUT = scratch
            generate(args)
            stale = [rel for rel in scenery.WRITTEN
                     if not os.path.exists(os.path.join(scenery.DATA, rel))
                     or not filecmp.cmp(os.path.join(scratch, rel), os.path.join(scenery.DATA, rel), shallow=False)]
        stale += [rel for rel in leftover_meshes(set(scenery.WRITTEN))]
        if stale:
            print("generated content is out of date (run tools/levelcheck/content/make_content.py and commit):")
            for rel in sorted(set(stale)):
                print("  data/" + rel)
            sys.exit(1)
        print("generated content matches data/ (%d files)" % len(set(scenery.WRITTEN)))
        return
    generate(args)
    # Meshes of pieces that are gone or renamed would linger unread: remove them.
    for rel in leftover_meshes(set(scenery.WRITTEN)):
        os.remove(os.path.join(scenery.DATA, rel))
        print("removed " + rel)


def leftover_meshes(written):
    """Mesh files under data/assets/Meshes that this run did not write."""
    top = os.path.join(scenery.DATA, "assets", "Meshes")
    out = []
    for folder, _, files in os.walk(top):
        for f in files:
            rel = os.path.relpath(os.path.join(folder, f), scenery.DATA)
            if f.endswith(".json") and rel not in written:
                out.append(rel)
    return sorted(out)


def generate(args):
    if "--types-from" in args:
        exe = args[args.index("--types-from") + 1]
        scenery.REGISTERED = set(subprocess.check_output([exe, "--types"], text=True).split())
    import characters
    import depot
    import effects
    import levels
    import lineup
    import materials
    import menus
    import scene
    import weaponmenu
    import weapons
    materials.main()
    weapons.main()
    effects.AMMO_INDICATOR = scenery.REGISTERED is None or "AmmoOffScreenIndicator" in scenery.REGISTERED
    effects.main()
    characters.main(scenery.REGISTERED or set())
    dress_levels(levels)
    levels.level1()
    levels.level2()
    levels.level3()
    levels.level4()
    levels.level5()
    depot.level6()
    scene.main()
    menus.main()
    lineup.main()
    weaponmenu.main()
    if scenery.DROPPED:
        print("left out (not registered yet): " + ", ".join(sorted(scenery.DROPPED)))


def dress_levels(levels):
    """Lamps, fires and distant blasts: decoration laid over the levels as they are written."""
    import decoration
    levels.DRESS = decoration.dress


if __name__ == "__main__":
    main()
