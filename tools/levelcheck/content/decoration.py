"""What dresses the levels without touching play: failing street lamps and fire barrels on
the night level, a distant blast when some stages are cleared, the rattle of the yard fence
as the dead climb it. Each piece is a small function applied to a level just before it is
written (make_content.py hooks `dress` into levels.Level.write), so the level functions stay
as they are. Nothing here adds a collider, a trigger or a draw from the game's generator: the
lights flicker from their own generators, particles carry their own seeds and the sounds used
have a single variant. Nothing here shakes the camera: the follow camera keeps the player
inside its picture and first-person shots fly from it, so a shake is part of the fight.
"""
from effects import particles
from scenery import obj

# Sound ids of data/audio/sounds.json played only by decoration.
DISTANT_BLAST = 70
FENCE_RATTLE = 71

# Stage clears followed by a blast down the street: (level, stage index).
BLAST_STAGES = {(2, 1), (4, 1)}
# Barrels of the night level that burn (names in the level's city).
FIRE_BARRELS = {2: ("Barrel0", "Barrel3")}


def dress(level):
    failing_lamps(level)
    fire_barrels(level)
    stage_blasts(level)
    fence_rattle(level)


def child(node, name):
    for c in node.get("children", []):
        if c.get("name") == name:
            return c
    return None


def find(node, path):
    for name in path.split("/"):
        node = child(node, name) if node else None
    return node


def failing_lamps(level):
    """At night every third lit street lamp flickers, the way a failing tube does."""
    if level.atmosphere != "Night":
        return
    lit = [o for o in level.city if o.get("name", "").startswith("Lamp") and child(o, "Light")]
    for lamp in lit[1::3]:
        child(lamp, "Light")["components"].append({"component": "LightScript", "blink": True, "flame": False})


def fire_barrels(level):
    """A fire in an oil drum: flames and smoke from their own seeded emitters, and an orange
    light whose strength wavers like a flame's."""
    for n, name in enumerate(FIRE_BARRELS.get(level.number, ())):
        barrel = next(o for o in level.city if o.get("name") == name)
        # The drum is scaled (0.7, 0.55, 0.7); the fire sits on its rim, counter-scaled.
        fire = obj("Fire", (0, 1.0, 0), None, (1.43, 1.82, 1.43), children=[
            particles("Flames", (0, 0, 0), (-90, 0, 0), looping=True, duration=2, emissionRate=28, maxParticles=40,
                      startLifetime=[0.35, 0.7], startSpeed=[0.8, 1.6], startSize=[0.25, 0.5],
                      startColor=[1.0, 0.5, 0.12, 1], shape="Cone", shapeAngle=12, shapeRadius=0.25,
                      gravityModifier=-0.3, additive=True, seed=31 + n,
                      colorOverLifetime=[{"time": 0, "color": [1, 1, 1, 1]}, {"time": 1, "color": [1, 1, 1, 0]}]),
            particles("Smoke", (0, 0.6, 0), (-90, 0, 0), looping=True, duration=3, emissionRate=5, maxParticles=16,
                      startLifetime=[1.6, 2.4], startSpeed=[0.5, 0.9], startSize=[0.5, 0.9],
                      startColor=[0.18, 0.18, 0.18, 0.5], shape="Cone", shapeAngle=10, shapeRadius=0.2,
                      gravityModifier=-0.05, seed=57 + n,
                      colorOverLifetime=[{"time": 0, "color": [1, 1, 1, 1]}, {"time": 1, "color": [1, 1, 1, 0]}]),
            obj("Glow", (0, 0.5, 0), comps=[
                {"component": "Light", "type": "Point", "color": "#FF8A30", "intensity": 2.2, "range": 7,
                 "shadows": "None"},
                {"component": "LightScript", "blink": False, "flame": True}])])
        barrel.setdefault("children", []).append(fire)


def stage_blasts(level):
    """As the last foe of the stage falls, something goes up further down the street: a dull
    boom and a thump of the pad."""
    for stage in level.stages:
        index = int(stage["name"][len("Stage"):]) - 1
        if (level.number, index) not in BLAST_STAGES:
            continue
        cleared = find(stage, "Events/Cleared")
        cleared["components"] += [
            {"component": "Vibrate", "myHapticType": "HeavyImpact", "vibrationController": None},
            {"component": "PlaySound", "soundInd": DISTANT_BLAST, "makeNoise": None}]


def fence_rattle(level):
    """The goods yard's wire fence rattles as the dead come over it."""
    if level.number != 5:
        return
    event = find(level.stages[0], "StageObjects/Rail/Events/AtFence")
    event["components"] += [
        {"component": "Vibrate", "myHapticType": "LightImpact", "vibrationController": None},
        {"component": "PlaySound", "soundInd": FENCE_RATTLE, "makeNoise": None}]
