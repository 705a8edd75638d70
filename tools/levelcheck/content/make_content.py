"""Writes all generated content: materials, weapons, effects, characters, levels and the
level scene. With --types-from LEVELCHECK it asks the checker which component types the
game registers and leaves out the others (reported), so the output always loads.

    python3 tools/levelcheck/content/make_content.py [--types-from build/tools/levelcheck/levelcheck]
"""
import subprocess
import sys

import scenery


def main():
    args = sys.argv[1:]
    if "--types-from" in args:
        exe = args[args.index("--types-from") + 1]
        scenery.REGISTERED = set(subprocess.check_output([exe, "--types"], text=True).split())
    import characters
    import effects
    import levels
    import materials
    import scene
    import weapons
    materials.main()
    weapons.main()
    effects.AMMO_INDICATOR = scenery.REGISTERED is None or "AmmoOffScreenIndicator" in scenery.REGISTERED
    effects.main()
    characters.main(scenery.REGISTERED or set())
    levels.level1()
    levels.level2()
    levels.level3()
    levels.level4()
    scene.main()
    if scenery.DROPPED:
        print("left out (not registered yet): " + ", ".join(sorted(scenery.DROPPED)))


if __name__ == "__main__":
    main()
