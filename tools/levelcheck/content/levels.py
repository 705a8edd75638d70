"""The level templates (data/templates/Levels/LevelN.json): small streets and yards of a
city in 2038. A level is one street running along +z, cut into stages; each stage has its
player start, covers, crouch zones, enemies behind barriers and in side yards, spawn points
off to the flanks, ammunition points and the next-stage trigger at its far end.

Run: python3 tools/levelcheck/content/levels.py
"""
from scenery import (barricade, bench, box_collider, building, barrel, bus_stop, car, crate, dumpster, fence, ground,
                     group, lamp, mr, obj, prim, solid, tree, wall, write_json)

STREET_HALF = 6.0
ZOMBIE_WAKE_RANGE = 9.0
# Gameplay volumes sit on the layer every shot, sight and blast ray leaves out, so a cover
# spot or a stage trigger never stops a bullet.
TRIGGER_LAYER = "Collider"
# Set by make_content.py: dresses a level (decoration only) just before it is written.
DRESS = None


def cam_setup(height=2.4, distance=4.6, damp=5.0, orbit=0.0, default_exit=False, rain=(0, 5, 7), bounds=True):
    return {"camDamp": damp, "camHeight": height, "camDistance": distance, "camOrbitRotation": orbit,
            "stillCam": None, "stillCamFOV": 60, "followX": False, "followY": False, "followZ": False,
            "setDefaultOnExit": default_exit, "overWriteDefaultCamDamp": 0, "LeftBound": bounds, "RightBound": bounds,
            "TopBound": False, "BottomBound": False, "rainOffset": list(rain), "rainRotation": 0}


def marker(name, material, size=1.6, y=0.03):
    """Where to stand: two low chevrons on the ground pointing at the cover (+z), read at a
    glance as "go here" where a flat disc read as a puddle of paint."""
    arm, half = 0.5 * size, 0.17 * size
    kids = []
    for i, z in enumerate((-half, half)):
        for side, yaw in (("L", -40), ("R", 40)):
            x = (-1 if side == "L" else 1) * arm * 0.38
            kids.append(prim("Chevron%d%s" % (i, side), "Cube", material, (round(x, 3), 0, round(z, 3)),
                             (round(arm, 3), 0.02, round(0.1 * size, 3)), rot=(0, yaw, 0), shadows=False))
    return group(name, (0, y, 0), kids)


class Stage:
    def __init__(self, level, index, z0, length=36.0):
        self.level = level
        self.index = index
        self.z0 = z0
        self.length = length
        self.name = "Stage%d" % (index + 1)
        self.objects = []      # under StageObjects
        self.root_kids = []    # directly under the stage root
        self.events = []
        self.static_enemy_paths = []

    def path(self, *parts):
        return "/".join([self.name] + list(parts))

    def clear_of_buildings(self, what, x, z, radius=0.5):
        """A character or spawn point inside a building sleeps there out of everyone's reach
        and the fight never ends: refuse to write such a level."""
        for name, x0, x1, z0, z1 in self.level.buildings:
            if x0 - radius < x < x1 + radius and z0 - radius < z < z1 + radius:
                raise ValueError("%s: %s at (%.1f, %.1f) stands inside %s" % (self.path(), what, x, z, name))

    # -- gameplay pieces --------------------------------------------------------------------

    def cover(self, name, x, z, width=2.2, height=1.05, material="ConcreteDark", enemy_side=True, player_side=True):
        """A barrier: solid, enemy cover positions on its far (+z) side, the player's cover
        spot on its near side facing the street ahead."""
        kids = [solid("Block", material, (0, height / 2, 0), (width, height, 0.6))]
        kids.append(prim("Stripe", "Cube", "LampRed", (0, height - 0.12, -0.31), (width * 0.9, 0.06, 0.02), shadows=False))
        if enemy_side:
            pos = [obj("Pos%d" % i, (px, 0, 0.9)) for i, px in enumerate([-width * 0.3, width * 0.3])]
            kids.append(group("CoverPoint", (0, 0, 0), pos, comps=[{"component": "CoverPoint"}]))
        if player_side:
            kids.append(obj("PlayerCover", (0, 0, -0.75), comps=[box_collider((width, 2, 1.0), (0, 1, 0), trigger=True)],
                            children=[marker("Marker", "MarkerCover", 0.9)], tag="Cover", layer=TRIGGER_LAYER))
        self.objects.append(group(name, (x, 0, z), kids))

    def crouch(self, name, x, z, width=3.0):
        """A low wall to duck behind: entering the zone crouches the player."""
        kids = [solid("LowWall", "Brick", (0, 0.4, 0.6), (width, 0.8, 0.35)),
                obj("Zone", (0, 0, -0.3), comps=[box_collider((width, 2, 1.4), (0, 1, 0), trigger=True)],
                    children=[marker("Marker", "MarkerCrouch", 1.0)], tag="Crouch", layer=TRIGGER_LAYER)]
        self.objects.append(group(name, (x, 0, z), kids))

    def vault(self, name, x, z, width=3.2):
        """A waist-high rail the player vaults: the volume faces over it."""
        kids = [solid("Rail", "Metal", (0, 0.45, 0.5), (width, 0.9, 0.12)),
                prim("RailTop", "Cylinder", "GunSteel", (0, 0.92, 0.5), (0.09, width / 2, 0.09), rot=(0, 0, 90)),
                obj("VaultZone", (0, 0, -0.2), comps=[box_collider((width, 2, 1.0), (0, 1, 0), trigger=True)],
                    tag="Vault", layer=TRIGGER_LAYER)]
        self.objects.append(group(name, (x, 0, z), kids))

    def ledge_up(self, name, x, z, top):
        """The foot of a raised dock: the player climbs onto it. The player keeps the ledge
        for the rest of the level, so it is the way to the level's last trigger."""
        start = obj("StartPoint", (0, top, 0.6))
        zone = obj("LedgeZone", (0, 0, 0), comps=[
            box_collider((2.4, 2, 0.8), (0, 1, 0), trigger=True),
            {"component": "Ledge", "startDirection": "Up", "endDirection": "Up",
             "startPoint": self.path("StageObjects", name, "LedgeZone", "StartPoint"), "endPoint": None}],
            children=[start], tag="Ledge", layer=TRIGGER_LAYER)
        self.objects.append(group(name, (x, 0, z), [zone]))

    def grenade_pick(self, name, x, z):
        """A grenade lying on a crate; shown only while the player may carry more."""
        kids = [prim("Crate", "Cube", "AmmoBox", (0, 0.2, 0), (0.5, 0.4, 0.5)),
                prim("Grenade", "Sphere", "GrenadeBody", (0, 0.47, 0), (0.12, 0.14, 0.12)),
                prim("Glow", "Cylinder", "MarkerEnd", (0, 0.02, 0), (1.0, 0.01, 1.0), shadows=False)]
        self.objects.append(obj(name, (x, 0, z), comps=[box_collider((1.0, 2, 1.0), (0, 1, 0), trigger=True),
                                                          {"component": "GrenadePick"}], children=kids,
                                tag="Grenade", layer="AmmoPoint"))

    def weapon_pick(self, name, x, z, types, bag=False):
        """A gun lying on a crate: walking over it puts it in the player's hands until its
        bullets are spent (a bag: each of its guns in turn), then his own comes back.
        `types` are (weapon name, damage, capacity, magazines)."""
        kids = [prim("Crate", "Cube", "AmmoBox", (0, 0.2, 0), (0.9, 0.4, 0.6)),
                prim("Glow", "Cylinder", "MarkerEnd", (0, 0.02, 0), (1.3, 0.01, 1.3), shadows=False)]
        # Fired like the player's own gun, at whatever part of a foe shows over its cover.
        picked = [{"weapon": w, "weaponObj": None, "damage": d, "capacity": c, "magazineCount": m,
                   "dontUseClearShotOnly": True} for w, d, c, m in types]
        self.objects.append(obj(name, (x, 0, z), comps=[box_collider((1.2, 2, 1.2), (0, 1, 0), trigger=True),
                                                          {"component": "WeaponPicker", "bag": bag,
                                                           "makePrimaryWeapon": False, "weaponTypes": picked}],
                                children=kids, tag="Weapon", layer="AmmoPoint"))

    def heavy_gun(self, name, x, z, gun="Hybrid1", damage=6, capacity=40, magazines=3.0, fire_rate=60):
        """A gun on a tripod behind sandbags, facing down the street (-z): the first enemy of
        the stage to take aim runs to it and fires from the hold point behind it."""
        base = self.path("StageObjects", name)
        kids = [solid("Sandbags", "Hedge", (0, 0.45, -0.9), (2.4, 0.9, 0.7)),
                prim("Tripod", "Cylinder", "GunSteel", (0, 0.6, -0.2), (0.12, 0.6, 0.12)),
                obj("Pivot", (0, 1.25, -0.2), children=[
                    {"name": "Gun", "template": "Weapons/" + gun, "scale": [1.6, 1.6, 1.6]}]),
                obj("Hold", (0, 0, 0.6), (0, 180, 0))]
        self.objects.append(group(name, (x, 0, z), kids, comps=[{
            "component": "HeavyWeapon", "equipped": False, "holdPosition": base + "/Hold",
            "aimTransform": base + "/Pivot", "weapon": base + "/Pivot/Gun", "damage": damage,
            "capacity": capacity, "magazineCount": magazines, "fireRatePaternValue": fire_rate}]))

    def fuel_blast(self, name, x, z, trigger_z, zombies):
        """Fuel drums among sleeping zombies: when the player walks past `trigger_z` a spark
        sets them off and the blast takes the listed zombies with it."""
        base = self.path("StageObjects", name)
        drums = [prim("Drum%d" % i, "Cylinder", "CarRed", (dx, 0.45, dz), (0.55, 0.45, 0.55))
                 for i, (dx, dz) in enumerate([(0, 0), (0.6, 0.3), (-0.5, 0.5)])]
        blast = obj("Blast", (0, 0, 0), active=False, comps=[
            {"component": "BlowZombies", "staticZombieSetup": [self.path("StageObjects", "Zombies", zz) for zz in zombies]},
            {"component": "TimelinePlayer", "timeline": "FuelBlast", "playOnAwake": True,
             "bindings": [{"track": "Blow", "object": base + "/Blast"}]}],
            children=[{"name": "Fire", "template": "Explosion", "position": [0, 0.5, 0]}])
        spark = obj("Spark", (-x, 0, trigger_z - z), comps=[
            box_collider((2 * STREET_HALF + 4, 3, 1.0), (0, 1.5, 0), trigger=True),
            {"component": "EventingScript", "eventing": {"activateObjects": [base + "/Blast"],
                                                         "deactivateObjects": [base + "/Drums"]}},
            {"component": "ShakeCamera", "myValue": 0.6}], tag="AO", layer=TRIGGER_LAYER)
        self.objects.append(group(name, (x, 0, z), [group("Drums", (0, 0, 0), drums), blast, spark]))

    def enemy(self, name, x, z, yaw=180, skin="Looter", cover=None, waypoints=None, **kw):
        self.clear_of_buildings(name, x, z)
        for wx, wz in waypoints or []:
            self.clear_of_buildings(name + " waypoint", wx, wz)
        rec = {"enemyType": skin, "preferedSkinIndexes": kw.pop("skins", [])}
        rec.update(kw)
        kids = []
        if waypoints:
            kids = [obj("Way%d" % i, (wx - x, 0, wz - z)) for i, (wx, wz) in enumerate(waypoints)]
            rec["wayPoints"] = [self.path("StageObjects", "Enemies", name, "Way%d" % i) for i in range(len(waypoints))]
        if cover:
            rec["preDefinedCoverPoint"] = cover
        self.enemies.append(obj(name, (x, 0, z), (0, yaw, 0), None,
                                [{"component": "StaticEnemySetup", "staticEnemy": rec}], kids))

    def zombie(self, name, x, z, yaw=180, **kw):
        # A zombie wakes when the player comes this near (or at the first shot): without a
        # range it would sleep beside a player who never fires at sleepers.
        kw.setdefault("targetSeeRange", ZOMBIE_WAKE_RANGE)
        self.clear_of_buildings(name, x, z)
        rec = {"zombieBehaviour": kw.pop("behaviour", "random")}
        rec.update(kw)
        self.zombies.append(obj(name, (x, 0, z), (0, yaw, 0), None,
                                [{"component": "StaticZombieSetup", "staticZombie": rec}]))

    def build(self, player, ammo_points, pre_ammo=True, enemy_spawns=None, zombie_spawns=None, cam=None,
              player_y=0.0, shoot_range=0.0, cam_zone=None, music=0, extra_events=None, cleared=None,
              ammo_magazines=0):
        z0, z1 = self.z0, self.z0 + self.length
        kids = []
        px, pz, pyaw = player
        kids.append(obj("PlayerStart", (px, player_y, pz), (0, pyaw, 0), None, [
            {"component": "PlayerSetup", "dontUsePlayerPosition": self.index > 0, "enemyTargetSeeRange": 16,
             "zombieTargetSeeRange": 10, "overWriteShootRange": shoot_range}]))
        # Next-stage trigger across the street at the far end.
        kids.append(obj("NextStage", (0, 0, z1 - 1.5), comps=[box_collider((2 * STREET_HALF + 4, 3, 2), (0, 1.5, 0), trigger=True)],
                        children=[group("LastStageMarker", (0, 0, 0), [marker("Glow", "MarkerEnd", 3.0),
                                                                          prim("Beacon", "Cylinder", "MarkerEnd", (0, 1.5, 0), (0.25, 1.5, 0.25), shadows=False)]),
                                  group("NextStageMarker", (0, 0, 0), [marker("Glow", "MarkerNext", 3.0),
                                                                       prim("Arrow", "Cone", "MarkerNext", (0, 0.6, 0), (0.8, 0.5, 0.8), rot=(90, 0, 0), shadows=False)])],
                        tag="ST", layer=TRIGGER_LAYER))
        so = list(self.objects)
        so.append(group("Enemies", (0, 0, 0), self.enemies))
        so.append(group("Zombies", (0, 0, 0), self.zombies))
        ammo = [obj("AmmoPoint%d" % i, (ax, 0, az)) for i, (ax, az) in enumerate(ammo_points)]
        so.append(group("Ammo", (0, 0, 0), ammo, comps=[{"component": "AmmoSetup",
                                                         "preSpawnAmmoPoint": self.path("StageObjects", "Ammo", "AmmoPoint0") if pre_ammo else None,
                                                         "ammoMagazine": ammo_magazines}]))
        if enemy_spawns:
            count, skins, points = enemy_spawns
            for sx, sz in points:
                self.clear_of_buildings("enemy spawn", sx, sz)
            so.append(group("SpawnEnemies", (0, 0, 0), [obj("Spawn%d" % i, (sx, 0, sz)) for i, (sx, sz) in enumerate(points)],
                            comps=[{"component": "SpawnEnemySetup", "spawnEnemySkinTypes": skins,
                                    "preferedSkinIndexes": [{"preferedSkinIndexes": []} for _ in skins],
                                    "enemySpawnCount": count, "enemiesHasGrenade": self.level.grenades and self.index >= 2}]))
        if zombie_spawns:
            count, behaviour, points = zombie_spawns
            for sx, sz in points:
                self.clear_of_buildings("zombie spawn", sx, sz)
            so.append(group("SpawnZombies", (0, 0, 0), [obj("Spawn%d" % i, (sx, 0, sz)) for i, (sx, sz) in enumerate(points)],
                            comps=[{"component": "SpawnZombieSetup", "zombieSpawnCount": count, "zombieBehaviour": behaviour,
                                    "dontSpawnWhenDie": False, "ignoreMaxZombieInScene": False,
                                    "overwriteMaxZombieInScene": 0, "spawnOutOffScreen": True}]))
        if cam_zone and self.level.cam_zones:
            cx, cz, w, d, setup = cam_zone
            so.append(obj("CamZone", (cx, 0, cz), comps=[box_collider((w, 3, d), (0, 1.5, 0), trigger=True),
                                                         {"component": "CamControlTrigger", "camSetup": setup}],
                          tag="Cam", layer=TRIGGER_LAYER))
        kids.append(group("StageObjects", (0, 0, 0), so))
        # A sign over the way on that lights up when the stage is cleared. It hangs above the
        # cameras' paths: the follow camera's (about 3.5 m up) flew through it at 3.4 m, the
        # depot's trailing camera (about 5.5 m) at 5.2 m.
        kids.append(group("GoSign", (0, 7.0, z1 - 3.0), [
            prim("Shaft", "Cube", "NeonGreen", (0, 0, -0.35), (0.25, 0.25, 1.1), shadows=False),
            prim("Head", "Cone", "NeonGreen", (0, 0, 0.45), (0.8, 0.5, 0.3), rot=(90, 0, 0), shadows=False),
            obj("Glow", (0, -4.1, 0), comps=[{"component": "Light", "type": "Point", "color": "#60FF80",
                                              "intensity": 1.2, "range": 7, "shadows": "None"}])]))
        cleared_event = {"activateObjects": [self.path("GoSign")], "deactivateObjects": []}
        cleared_event.update(cleared or {})
        events = [obj("Cleared", comps=[{"component": "EventingScript", "eventing": cleared_event}])]
        events += extra_events or []
        kids.append(group("Events", (0, 0, 0), events))
        comps = [
            {"component": "StageSetup", "musicType": music, "nextStageTrigger": self.path("NextStage"),
             "stageObjects": self.path("StageObjects"), "eventing": self.path("Events", "Cleared"),
             "spawnZombiesDiedEvent": None, "spawnEnemiesDiedEvent": None},
            {"component": "CameraSetup", "camSetup": cam or cam_setup()},
        ]
        return group(self.name, (0, 0, 0), kids, comps=comps)


class Level:
    # grenades: enemies throw them, from the third stage on (earlier stages teach the cover
    # play first; a grenade there cost the early days most of their losses).
    def __init__(self, number, title, atmosphere, weather, grenades=False, magazines=3, cam_zones=True):
        self.number = number
        self.title = title
        self.atmosphere = atmosphere
        self.weather = weather
        self.grenades = grenades
        self.magazines = magazines
        self.cam_zones = cam_zones
        self.stages = []
        self.city = []
        self.buildings = []  # (name, x0, x1, z0, z1) footprints street_city put up

    def stage(self, index, z0, length=36.0):
        s = Stage(self, index, z0, length)
        s.enemies, s.zombies = [], []
        return s

    def write(self, enemy_weapons):
        if DRESS:
            DRESS(self)
        name = "Level%d" % self.number
        root = group(name, (0, 0, 0), [group("City", (0, 0, 0), self.city)] + self.stages, comps=[{
            "component": "LevelManager", "noItemOffer": False, "atmosphere": self.atmosphere,
            "weather": self.weather, "playerStartMagazineCount": self.magazines,
            "enemyWeapons": enemy_weapons, "stageIndex": 0,
            "levelStages": [s["name"] for s in self.stages]}])
        write_json("templates/Levels/%s.json" % name, root,
                   header="%s: %s. Generated by tools/levelcheck/content/levels.py; edit there." % (name, self.title))


def street_city(level, z_from, z_to, seed, materials=("Brick", "Plaster", "BrickDark", "Concrete"),
                signs=("NeonPink", "NeonCyan", "NeonGreen"), yards=(), lamps=True):
    """Buildings along both sides of the street with gaps where yards open up, pavements,
    lamps, and end walls so the route has a clear start and finish."""
    c = level.city
    # The street runs on well behind the start: the camera glides in from behind the player.
    c.append(ground("Ground", -STREET_HALF - 14, STREET_HALF + 14, z_from - 16, z_to + 6))
    rnd = seed
    for side in (-1, 1):
        z = z_from - 16
        i = 0
        while z < z_to + 4:
            rnd = (rnd * 1103515245 + 12345) & 0x7FFFFFFF
            d = 8 + rnd % 7
            h = 7 + (rnd >> 4) % 12
            in_yard = any(side == ys and z + d > y0 and z < y1 for ys, y0, y1 in yards)
            if in_yard:
                z += d
                continue
            w = 7
            x = side * (STREET_HALF + 3 + w / 2)
            m = materials[(rnd >> 8) % len(materials)]
            sign = signs[(rnd >> 3) % len(signs)] if (rnd >> 6) % 3 == 0 else None
            name = "Bldg%s%d" % ("L" if side < 0 else "R", i)
            c.append(building(name, x, z + d / 2, w, d - 0.4, h, m, facing=-side, sign=sign))
            level.buildings.append((name, x - w / 2, x + w / 2, z + 0.2, z + d - 0.2))
            z += d
            i += 1
    # Yards: a back wall and side fences so they read as enclosed courtyards.
    for n, (side, y0, y1) in enumerate(yards):
        depth = 10
        xb = side * (STREET_HALF + 3 + depth)
        c.append(wall("YardBack%d" % n, xb, (y0 + y1) / 2, 0.4, 3.2, d=y1 - y0, material="BrickDark"))
        c.append(fence("YardFenceA%d" % n, side * (STREET_HALF + 3 + depth / 2), y0, depth, height=2.0))
        c.append(fence("YardFenceB%d" % n, side * (STREET_HALF + 3 + depth / 2), y1, depth, height=2.0))
        c.append(prim("YardFloor%d" % n, "Cube", "ConcreteDark", (side * (STREET_HALF + 3 + depth / 2), 0.02, (y0 + y1) / 2),
                      (depth, 0.04, y1 - y0), shadows=False))
    for n, (side, y0, y1) in enumerate(yards):
        xi = side * (STREET_HALF + 3 + 7.5)
        c.append(dumpster("YardDumpster%d" % n, xi, y0 + 2.2, yaw=90 * side))
        c.append(crate("YardCrate%d" % n, xi - side * 1.5, y1 - 2.0, 1.1, 15 * n))
        c.append(crate("YardCrateB%d" % n, xi - side * 1.5, y1 - 2.0, 0.8, 40 + 15 * n, y=1.5))
        c.append(barrel("YardBarrel%d" % n, xi + side * 0.6, (y0 + y1) / 2 + 1.5, "BarrelBlue"))
    c.append(wall("StartWall", 0, z_from - 16, 2 * STREET_HALF + 20, 4, material="ConcreteDark"))
    c.append(wall("EndWall", 0, z_to + 6, 2 * STREET_HALF + 20, 4, material="ConcreteDark"))
    c.append(prim("EndBillboard", "Cube", signs[0], (0, 5.5, z_to + 5.7), (8, 2.2, 0.1), shadows=False))
    if lamps:
        z = z_from
        k = 0
        while z < z_to:
            c.append(lamp("LampL%d" % k, -STREET_HALF - 0.6, z, facing=1, light=k % 2 == 0))
            c.append(lamp("LampR%d" % k, STREET_HALF + 0.6, z + 6, facing=-1, light=k % 2 == 1))
            z += 12
            k += 1


WEAPONS_L1 = [{"weapon": "Pistol1", "damage": 8, "capacity": 12, "melee": False},
              {"weapon": "Uzi1", "damage": 5, "capacity": 30, "melee": False}]
WEAPONS_L2 = [{"weapon": "Infantry1", "damage": 7, "capacity": 30, "melee": False},
              {"weapon": "Shotgun1", "damage": 14, "capacity": 6, "melee": False}]
WEAPONS_L3 = [{"weapon": "Rifle1", "damage": 9, "capacity": 20, "melee": False},
              {"weapon": "Hybrid1", "damage": 7, "capacity": 30, "melee": False}]


def level1():
    """Day, clear sky: a shopping street and a back yard; looters, then the first zombies."""
    L = Level(1, "Market Street, a clear morning", "Day", "Beauty", grenades=False, magazines=3)
    street_city(L, 0, 108, 7, yards=[(1, 14, 30), (-1, 50, 64), (1, 84, 98)])
    c = L.city
    # The last car stands past the last barrier: beside it, it closed the barrier's right end
    # and held a player in the pocket between them.
    c += [car("ParkedCar0", 4.2, 6, 0, "CarBlue"), car("ParkedCar1", -4.4, 40, 180, "CarWhite"),
          car("Wreck0", 1.5, 70, 35, "CarRed"), car("ParkedCar2", 4.6, 101.5, 0, "CarYellow")]
    c += [barrel("Barrel0", 7.2, 12), barrel("Barrel1", 7.6, 13.2, "BarrelBlue"), crate("Crate0", -7.5, 22),
          crate("Crate1", -7.4, 23.2, 0.8, 20), barrel("Barrel2", -7.0, 58, "BarrelGreen"), crate("Crate2", 7.3, 76, 1.2, 10)]
    c += [tree("Tree0", -7.8, 4), tree("Tree1", 7.8, 44), tree("Tree2", -7.8, 80), tree("Tree3", 7.8, 104),
          bench("Bench0", -7.9, 33, 90), bus_stop("BusStop0", 7.9, 66, -90, "NeonPink"),
          barricade("Barricade0", -1.5, 52, 10), barricade("Barricade1", 3.5, 88, -15)]

    s = L.stage(0, 0)
    s.cover("Cover0", -2.5, 9)
    s.cover("Cover1", 3.0, 16, width=2.6)
    s.crouch("Crouch0", -4.0, 21)
    s.cover("Cover2", 1.0, 26)
    s.enemy("Looter0", -2.0, 24, skin="Looter", skins=[0])
    s.enemy("Looter1", 3.5, 29, skin="Looter", waypoints=[(3.5, 29), (0.0, 31)])
    s.enemy("Looter2", 11.0, 22, yaw=-90, skin="Looter", targetSeeRange=18)  # in the yard: flanks from the right
    L.stages.append(s.build((0, 2, 0), [(5.0, 12), (-5.0, 27)],
                            enemy_spawns=(1, ["Looter"], [(12, 26), (-5.5, 34)]),
                            cam_zone=(9, 22, 8, 14, cam_setup(3.4, 6.0, 4.0, orbit=-20, default_exit=True))))

    s = L.stage(1, 36)
    s.vault("Vault0", 0, 42, width=4.0)
    s.cover("Cover0", -3.0, 48)
    s.cover("Cover1", 3.2, 55, width=2.4)
    s.crouch("Crouch0", 4.5, 61)
    s.cover("Cover2", -1.5, 63)
    s.enemy("Looter0", -3.0, 60, skin="Looter")
    s.enemy("Hazmat0", 2.5, 66, skin="Hazmat")
    s.enemy("Looter1", -11.0, 57, yaw=90, skin="Looter")  # left yard
    s.zombie("Zombie0", -12.0, 62, yaw=90)
    L.stages.append(s.build((0, 37, 0), [(-5.2, 52), (5.2, 64)],
                            enemy_spawns=(1, ["Looter", "Hazmat"], [(-12, 52), (5.5, 70)])))

    s = L.stage(2, 72)
    s.cover("Cover0", 2.5, 80)
    s.cover("Cover1", -3.0, 87)
    s.crouch("Crouch0", -4.5, 93)
    s.cover("Cover2", 2.0, 97)
    s.weapon_pick("RiflePick", -2.2, 75.5, [("Infantry0", 20, 30, 3)])
    s.zombie("Zombie0", 1.0, 92)
    s.zombie("Zombie1", 11.5, 90, yaw=-90, behaviour="walking")
    s.zombie("Zombie2", -2.5, 100, behaviour="running")
    s.enemy("Hazmat0", 3.0, 101, skin="Hazmat")
    L.stages.append(s.build((0, 73, 0), [(4.8, 84), (-5.0, 99)],
                            zombie_spawns=(2, "random", [(12, 95), (-4, 104), (4, 104)]), music=1))
    L.write(WEAPONS_L1)


def dock(level, x, z, w, d, top, gap=2.6):
    """A raised loading dock with rails on three sides and along its front but for the gap
    where the ledge is climbed."""
    c = level.city
    c.append(solid("Dock", "ConcreteDark", (x, top / 2, z), (w, top, d)))
    c.append(prim("DockEdge", "Cube", "CarYellow", (x, top + 0.01, z - d / 2 + 0.15), (w, 0.02, 0.3), shadows=False))
    c.append(prim("DockStripes", "Cube", "CarYellow", (x, top * 0.5, z - d / 2 - 0.01), (gap, 0.15, 0.02), shadows=False))
    c.append(fence("DockRailL", x - w / 2, z, d, yaw=90, height=1.0, material="Metal"))
    c.append(fence("DockRailR", x + w / 2, z, d, yaw=90, height=1.0, material="Metal"))
    side = (w - gap) / 2
    for n, sx in (("DockRailFL", x - w / 2 + side / 2), ("DockRailFR", x + w / 2 - side / 2)):
        f = fence(n, sx, z - d / 2, side, height=1.0, material="Metal")
        f["position"][1] = top
        c.append(f)
    c.append(group("DockCrates", (0, 0, 0), [crate("DockCrate0", x - w / 2 + 0.8, z + d / 2 - 0.8, 1.0, 10, y=top + 0.5),
                                               crate("DockCrate1", x + w / 2 - 0.9, z + d / 2 - 0.7, 0.9, -20,
                                                     y=top + 0.45)]))


def level2():
    """Night in the rain with thunder: the industrial quarter, a loading dock and yards;
    soldiers hold the street and zombies come out of the yards."""
    L = Level(2, "Foundry Row, a stormy night", "Night", "RainAndThunder", grenades=True, magazines=3.5)
    street_city(L, 0, 108, 23, materials=("ConcreteDark", "BrickDark", "Metal", "Concrete"),
                yards=[(-1, 18, 32), (1, 46, 60), (-1, 78, 94)])
    c = L.city
    dock(L, 0, 106.0, 8, 5, 1.2)
    c += [car("Van0", -4.5, 12, 0, "CarWhite"), car("Wreck0", 3.0, 33, -25, "CarBlue"),
          car("Wreck1", -2.0, 74, 160, "CarRed"), car("Parked0", 4.4, 100, 0, "CarYellow")]
    c += [barrel("Barrel0", 7.0, 8), barrel("Barrel1", 7.5, 9.1, "BarrelGreen"), barrel("Barrel2", -7.2, 44),
          crate("Crate0", 7.4, 38, 1.2), crate("Crate1", 7.2, 39.3, 0.9, 15), crate("Crate2", -7.3, 66),
          barrel("Barrel3", 7.1, 86, "BarrelBlue")]
    c += [dumpster("Dumpster0", -7.6, 36, 90), dumpster("Dumpster1", 7.6, 70, -90), barricade("Barricade0", 2.0, 40, 5),
          barricade("Barricade1", -3.0, 76, -10), bus_stop("BusStop0", -7.9, 100, 90, "NeonGreen")]

    s = L.stage(0, 0)
    s.cover("Cover0", 2.5, 11)
    s.cover("Cover1", -2.5, 17, width=2.6)
    s.crouch("Crouch0", 4.5, 22)
    s.cover("Cover2", 0.5, 27)
    s.enemy("Soldier0", 2.0, 26, skin="Soldier")
    s.enemy("Soldier1", -3.5, 30, skin="Soldier", waypoints=[(-3.5, 30), (-0.5, 32), (2.5, 30)])
    s.zombie("Zombie0", -12.5, 24, yaw=90)
    L.stages.append(s.build((0, 2, 0), [(-5.0, 14), (5.2, 29)],
                            enemy_spawns=(1, ["Soldier"], [(-12, 28), (5.5, 34)]),
                            cam=cam_setup(2.6, 4.8, 5.0, rain=(0, 5, 6))))

    s = L.stage(1, 36)
    s.cover("Cover0", -2.8, 44)
    s.cover("Cover1", 2.8, 50)
    s.vault("Vault0", 0, 56, width=4.0)
    s.cover("Cover2", -1.0, 62)
    s.crouch("Crouch0", -4.5, 66)
    s.grenade_pick("GrenadePick0", -5.0, 40)
    s.heavy_gun("HeavyGun0", -3.5, 67.5)
    s.enemy("Soldier0", -1.5, 60, skin="Soldier", skins=[1])
    s.enemy("Expert0", 3.0, 68, skin="Expert")
    s.enemy("Soldier1", 12.0, 55, yaw=-90, skin="Soldier", targetSeeRange=20)  # right yard
    s.zombie("Zombie0", 12.0, 50, yaw=-90, behaviour="running")
    L.stages.append(s.build((0, 37, 0), [(5.0, 46), (-5.2, 64)],
                            enemy_spawns=(2, ["Soldier", "Expert"], [(12.5, 58), (-5.5, 70), (5.5, 70)]),
                            cam_zone=(-6, 62, 6, 10, cam_setup(3.6, 6.2, 4.0, orbit=15, default_exit=True)), music=1))

    s = L.stage(2, 72)
    s.cover("Cover0", 3.0, 79)
    s.cover("Cover1", -2.5, 85)
    s.crouch("Crouch0", 4.0, 90)
    s.cover("Cover2", 1.0, 95)
    s.zombie("Zombie0", -11.5, 84, yaw=90)
    s.zombie("Zombie1", -12.0, 90, yaw=90, behaviour="walking")
    # A fat boss that charges; five-fold health and a spare life on top made it outlast the
    # ammunition the stage gives.
    s.zombie("Boss0", 0.0, 99, fatBoss=True, lives=[])
    s.enemy("Expert0", -2.5, 98, skin="Expert")
    s.ledge_up("Ledge0", 0, 102.9, 1.2)  # up onto the dock, where the level ends
    L.stages.append(s.build((0, 73, 0), [(-5.0, 82), (5.0, 97)],
                            zombie_spawns=(2, "walking", [(-12, 88), (5.5, 100), (-5.5, 100)]), music=2))
    L.write(WEAPONS_L2)


def level3():
    """Winter, snowing: a residential block with front gardens and a playground yard; a
    mixed squad of experts and hazmat troops, then a horde."""
    L = Level(3, "Linden Close, first snow", "Winter", "Snow", grenades=True, magazines=3)
    street_city(L, 0, 144, 41, materials=("Plaster", "Brick", "Concrete"),
                signs=("NeonCyan", "NeonPink"), yards=[(1, 10, 26), (-1, 40, 56), (1, 76, 92), (-1, 110, 126)])
    c = L.city
    c += [car("Snowed0", -4.3, 8, 0, "CarWhite"), car("Snowed1", 4.4, 30, 180, "CarBlue"),
          car("Crash0", 0.8, 66, 80, "CarRed"), car("Snowed2", -4.3, 104, 0, "CarYellow"),
          car("Snowed3", 4.3, 132, 0, "CarWhite")]
    for i, (hx, hz) in enumerate([(-7.5, 20), (7.5, 46), (-7.5, 88), (7.5, 118)]):
        c.append(solid("Hedge%d" % i, "Hedge", (hx, 0.6, hz), (1.2, 1.2, 5)))
    c += [crate("Crate0", 7.3, 34), barrel("Barrel0", -7.2, 62), barrel("Barrel1", -7.4, 63.1, "BarrelBlue"),
          crate("Crate1", 7.2, 98, 1.1, 30)]
    c += [tree("Tree%d" % i, x, z, snow=True) for i, (x, z) in enumerate([(-7.8, 30), (7.8, 60), (-7.8, 70), (7.8, 108), (-7.8, 136)])]
    c += [bench("Bench0", 7.9, 20, -90), bench("Bench1", -7.9, 100, 90), barricade("Barricade0", -2.0, 112, 8),
          bus_stop("BusStop0", -7.9, 14, 90, "NeonCyan")]

    s = L.stage(0, 0)
    s.cover("Cover0", -2.0, 9)
    s.cover("Cover1", 3.0, 15)
    s.crouch("Crouch0", -4.5, 20)
    s.cover("Cover2", 0.0, 26)
    s.enemy("Hazmat0", 1.0, 25, skin="Hazmat")
    s.enemy("Hazmat1", -3.0, 30, skin="Hazmat", waypoints=[(-3.0, 30), (3.0, 31)])
    s.enemy("Expert0", 12.0, 20, yaw=-90, skin="Expert")  # garden on the right flank
    L.stages.append(s.build((0, 2, 0), [(5.0, 12), (-5.0, 28)],
                            enemy_spawns=(1, ["Hazmat"], [(12, 24), (-5.5, 34)])))

    s = L.stage(1, 36)
    s.cover("Cover0", 2.5, 43)
    s.cover("Cover1", -3.0, 49)
    s.vault("Vault0", 0, 55, width=4.0)
    s.crouch("Crouch0", 4.5, 60)
    s.cover("Cover2", 0.0, 64)
    s.grenade_pick("GrenadePick0", 5.0, 40)
    s.weapon_pick("GunBag", -5.2, 41, [("Uzi2", 16, 30, 2), ("Infantry2", 22, 30, 2)], bag=True)
    s.enemy("Expert0", -1.0, 62, skin="Expert")
    s.enemy("Soldier0", 3.5, 67, skin="Soldier")
    s.enemy("Hazmat0", -12.0, 50, yaw=90, skin="Hazmat")  # left playground yard
    L.stages.append(s.build((0, 37, 0), [(-5.0, 46), (5.0, 63)],
                            enemy_spawns=(2, ["Expert", "Soldier"], [(-12, 52), (5.5, 70)]),
                            cam_zone=(-8, 48, 6, 12, cam_setup(3.8, 6.4, 4.0, orbit=-15, default_exit=True))))

    s = L.stage(2, 72)
    s.cover("Cover0", -2.5, 80)
    s.cover("Cover1", 3.0, 86)
    s.crouch("Crouch0", -4.5, 92)
    s.cover("Cover2", 0.5, 98)
    s.zombie("Zombie0", 12.0, 84, yaw=-90)
    s.zombie("Zombie1", 12.5, 88, yaw=-90, behaviour="walking")
    s.zombie("Zombie2", 1.0, 102, behaviour="running")
    s.zombie("Zombie3", -3.0, 104)
    L.stages.append(s.build((0, 73, 0), [(4.8, 84), (-5.0, 100)],
                            zombie_spawns=(2, "walking", [(12, 90), (-4, 106), (4, 106)]), music=1))

    s = L.stage(3, 108)
    s.cover("Cover0", 2.5, 116)
    s.cover("Cover1", -2.5, 122)
    s.crouch("Crouch0", 4.5, 128)
    s.cover("Cover2", 0.0, 134)
    s.enemy("Expert0", -2.0, 132, skin="Expert")
    s.enemy("Expert1", 3.0, 138, skin="Expert", waypoints=[(3, 138), (-2, 140)])
    s.enemy("Soldier0", -12.0, 118, yaw=90, skin="Soldier")
    s.zombie("Boss0", 0.0, 140, boss=True, lives=[{"spawnEnemyType": "zombie", "forceSpawnOne": True,
                                                   "eventingScripts": []}])
    # The first boss meets the day's six-shot revolver: a crate of the usual one and a half
    # magazines held nine rounds, short of one of its lives, and every trip for more walked
    # the player past it.
    L.stages.append(s.build((0, 109, 0), [(-5.0, 118), (5.0, 136)],
                            enemy_spawns=(1, ["Soldier"], [(-12, 124), (5.5, 142)]), music=2, ammo_magazines=3.0))
    L.write(WEAPONS_L3)


WEAPONS_L4 = [{"weapon": "Uzi2", "damage": 5, "capacity": 30, "melee": False},
              {"weapon": "Infantry0", "damage": 7, "capacity": 30, "melee": False}]


def level4():
    """Overcast and raining: the old market quarter, stalls and courtyards; looters and
    soldiers squabble over it while the dead wander in from the yards."""
    L = Level(4, "Old Market, grey rain", "Cloudy", "Rain", grenades=True, magazines=3)
    street_city(L, 0, 108, 59, materials=("Plaster", "BrickDark", "Brick", "Concrete"),
                signs=("NeonGreen", "NeonPink"), yards=[(-1, 10, 26), (1, 34, 50), (-1, 64, 80), (1, 88, 102)])
    c = L.city
    c += [car("Abandoned0", 3.8, 8, 15, "CarYellow"), car("Abandoned1", -4.2, 30, 185, "CarBlue"),
          car("Burnt0", 0.5, 58, 95, "MetalDark"), car("Parked0", 4.4, 84, 0, "CarWhite")]
    for i, (x, z) in enumerate([(-7.6, 4), (7.6, 22), (-7.6, 46), (7.6, 62), (-7.6, 94)]):
        c.append(group("Stall%d" % i, (x, 0, z), [
            solid("Counter", "Wood", (0, 0.5, 0), (1.2, 1.0, 2.6)),
            # Cloth, not neon: the first stall stands beside the camera's path at the start, where
            # a glowing awning filled a corner of the view.
            prim("Awning", "Cube", ["ClothRose", "CarRed", "CarBlue", "CarYellow", "BarrelGreen"][i], (0.3, 2.4, 0),
                 (1.8, 0.08, 2.8), rot=(0, 0, 12 if x > 0 else -12)),
            prim("PoleA", "Cylinder", "Metal", (0, 1.2, -1.3), (0.06, 1.2, 0.06)),
            prim("PoleB", "Cylinder", "Metal", (0, 1.2, 1.3), (0.06, 1.2, 0.06)),
            crate("Goods", 0, 0.6, 0.5, 20 * i, y=1.25)]))
    c += [barrel("Barrel0", 7.3, 30), barrel("Barrel1", -7.2, 70, "BarrelBlue"), dumpster("Dumpster0", 7.6, 76, -90),
          bench("Bench0", -7.9, 56, 90), tree("Tree0", 7.8, 98)]

    s = L.stage(0, 0)
    s.cover("Cover0", -2.0, 10)
    s.crouch("Crouch0", 4.5, 15)
    s.cover("Cover1", 2.0, 20, width=2.6)
    s.cover("Cover2", -2.5, 27)
    s.enemy("Looter0", 1.5, 24, skin="Looter", skins=[1])
    s.enemy("Looter1", -3.0, 31, skin="Looter", waypoints=[(-3, 31), (2, 32)])
    s.zombie("Zombie0", -12.0, 18, yaw=90)
    s.zombie("Zombie1", -13.0, 22, yaw=90)
    s.fuel_blast("FuelDrums", -13.5, 20, 13, ["Zombie0", "Zombie1"])
    L.stages.append(s.build((0, 2, 0), [(5.0, 9), (-5.0, 24)],
                            zombie_spawns=(2, "walking", [(-12, 14), (-13, 24), (4, 34)])))

    s = L.stage(1, 36)
    s.cover("Cover0", 2.5, 44)
    s.cover("Cover1", -2.5, 51)
    s.vault("Vault0", 0, 57, width=4.0)
    s.crouch("Crouch0", 4.5, 62)
    s.cover("Cover2", 0.5, 65)
    s.grenade_pick("GrenadePick0", -5.0, 41)
    s.enemy("Soldier0", -1.0, 63, skin="Soldier")
    s.enemy("Soldier1", 12.5, 44, yaw=-90, skin="Soldier", targetSeeRange=20)
    s.enemy("Looter0", 3.0, 69, skin="Looter")
    L.stages.append(s.build((0, 37, 0), [(-5.0, 46), (5.0, 60)],
                            enemy_spawns=(2, ["Soldier", "Looter"], [(13, 48), (-5.5, 70), (5.5, 70)]),
                            cam_zone=(8, 44, 6, 12, cam_setup(3.6, 6.2, 4.0, orbit=-18, default_exit=True)), music=1))

    s = L.stage(2, 72)
    s.cover("Cover0", -2.5, 80)
    s.cover("Cover1", 3.0, 87)
    s.crouch("Crouch0", -4.5, 92)
    s.cover("Cover2", 0.0, 97)
    s.zombie("Zombie0", -12.0, 72, yaw=90, behaviour="running")
    s.zombie("Zombie1", 12.0, 94, yaw=-90)
    s.zombie("Boss0", 1.0, 102, fatBoss=True, lives=[])
    s.enemy("Hazmat0", -2.0, 100, skin="Hazmat")
    L.stages.append(s.build((0, 73, 0), [(5.0, 82), (-5.0, 98)],
                            zombie_spawns=(2, "walking", [(-12, 76), (12, 96), (-4, 104)]), music=2))
    L.write(WEAPONS_L4)


WEAPONS_L5 = [{"weapon": "Uzi1", "damage": 5, "capacity": 30, "melee": False},
              {"weapon": "Infantry1", "damage": 7, "capacity": 30, "melee": False}]


def window_house(name, x, z0, z1, windows, sill=1.0, top=2.3, height=3.6, depth=2.6, material="Plaster", post_depth=1.1):
    """A ground-floor flat open to the street through windows: a sill to waist height, piers
    between the openings, a lintel, side walls and a roof. `windows` are (z_from, z_to).
    Each window has a post ("Post<i>/Pos") a gunman holds, standing, `post_depth` behind the
    sill: without one he looks for cover or a rush spot he cannot reach from the room, and
    ends up behind a pier."""
    kids = [solid("Sill", material, (0, sill / 2, (z0 + z1) / 2), (0.3, sill, z1 - z0)),
            solid("Lintel", material, (0, (top + height) / 2, (z0 + z1) / 2), (0.3, height - top, z1 - z0)),
            solid("SideA", material, (depth / 2, height / 2, z0), (depth, height, 0.3)),
            solid("SideB", material, (depth / 2, height / 2, z1), (depth, height, 0.3)),
            solid("Back", "BrickDark", (depth, height / 2, (z0 + z1) / 2), (0.3, height, z1 - z0)),
            prim("Roof", "Cube", "ConcreteDark", (depth / 2, height + 0.05, (z0 + z1) / 2), (depth + 0.4, 0.1, z1 - z0 + 0.4)),
            prim("Floor", "Cube", "Wood", (depth / 2, 0.02, (z0 + z1) / 2), (depth, 0.04, z1 - z0), shadows=False)]
    edges = [z0] + [e for w in windows for e in w] + [z1]
    for i in range(0, len(edges), 2):
        a, b = edges[i], edges[i + 1]
        if b - a > 0.05:
            kids.append(solid("Pier%d" % (i // 2), material, (0, (sill + top) / 2, (a + b) / 2), (0.3, top - sill, b - a)))
    for i, (a, b) in enumerate(windows):
        kids.append(prim("Frame%d" % i, "Cube", "Wood", (-0.16, sill + 0.04, (a + b) / 2), (0.06, 0.08, b - a), shadows=False))
        kids.append(obj("Glow%d" % i, (1.2, 2.6, (a + b) / 2), comps=[
            {"component": "Light", "type": "Point", "color": "#FFC98A", "intensity": 0.8, "range": 4, "shadows": "None"}]))
        kids.append(group("Post%d" % i, (0, 0, (a + b) / 2), [obj("Pos", (post_depth, 0, 0))],
                          comps=[{"component": "CoverPoint", "_dontCover": True}]))
    return group(name, (x, 0, 0), kids)


def low_fence(name, x, z0, z1, height=1.0):
    """A sagging wire fence between the yard and the street: no collider, the dead climb
    straight over it."""
    kids = [prim("Wire", "Cube", "Fence", (0, height / 2, (z0 + z1) / 2), (0.05, height, z1 - z0), shadows=False),
            prim("Rail", "Cube", "Metal", (0, height, (z0 + z1) / 2), (0.08, 0.06, z1 - z0))]
    z = z0
    i = 0
    while z <= z1 + 0.01:
        kids.append(prim("Post%d" % i, "Cylinder", "Metal", (0, height / 2, z), (0.06, height / 2, 0.06)))
        z += 2.0
        i += 1
    return group(name, (x, 0, 0), kids)


def rail_point(name, pos, yaw, **fields):
    comp = {"component": "FPSfollowPath", "MoveSpeed": 2.2, "RotateSpeed": 2.0, "TargetYPos": 1.45}
    comp.update(fields)
    return obj(name, pos, (0, yaw, 0), comps=[comp])


def rail_event(name, **eventing):
    return obj(name, comps=[{"component": "EventingScript", "eventing": eventing}])


def level5():
    """Dusk, clear: the rail yard behind the goods station. The player rides a cart down the
    yard lane: gunmen hold the windows of the lamp-room on the right, then the dead come over
    the wire fence of the yard on the left; on foot again, the street past the station."""
    L = Level(5, "Goods Yard, dusk", "Cloudy", "Beauty", grenades=False, magazines=3)
    street_city(L, 0, 72, 71, materials=("BrickDark", "Brick", "Concrete"), signs=("NeonCyan", "NeonGreen"),
                yards=[(-1, 12, 28), (1, 4, 16), (-1, 53, 61)])
    c = L.city
    c += [car("Wreck0", 3.8, 44, 25, "CarWhite"), car("Parked0", -4.4, 60, 180, "CarBlue")]
    c += [barrel("Barrel0", -7.2, 38, "BarrelGreen"), crate("Crate0", 7.3, 50), crate("Crate1", 7.2, 51.2, 0.8, 20),
          tree("Tree0", 7.8, 66), bench("Bench0", -7.9, 48, 90)]
    # Sleepers and rails of the yard lane the cart runs on.
    c.append(group("Track", (0, 0, 0), [prim("RailL", "Cube", "GunSteel", (-0.6, 0.05, 17), (0.08, 0.1, 30), shadows=False),
                                        prim("RailR", "Cube", "GunSteel", (0.6, 0.05, 17), (0.08, 0.1, 30), shadows=False)]
             + [prim("Sleeper%d" % i, "Cube", "Wood", (0, 0.03, 2.5 + i * 1.5), (1.8, 0.06, 0.3), shadows=False)
                for i in range(20)]))

    s = L.stage(0, 0)
    st = "Stage1/StageObjects/"
    s.objects.append(window_house("LampRoom", 6.6, 5.0, 15.0, [(6.5, 8.7), (10.3, 12.6)]))
    s.objects.append(low_fence("YardFence", -6.4, 12.5, 27.5))
    s.enemy("Window0", 7.7, 7.6, yaw=-90, skin="Soldier", targetSeeRange=18, maximizeTargetSeeRange=True,
            cover=st + "LampRoom/Post0/Pos")
    s.enemy("Window1", 7.7, 11.45, yaw=-90, skin="Looter", targetSeeRange=18, maximizeTargetSeeRange=True,
            cover=st + "LampRoom/Post1/Pos")
    # From the back of the yard: the cart has stopped at the fence before they reach it.
    for i, (zx, zz) in enumerate([(-16.5, 15.5), (-17.5, 20.0), (-16.5, 24.5)]):
        s.zombie("Climber%d" % i, zx, zz, yaw=90, behaviour="walking", deactiveOnStart=True)
    enemies = [st + "Enemies/Window0", st + "Enemies/Window1"]
    zombies = [st + "Zombies/Climber%d" % i for i in range(3)]
    # The cart: the carrier, the height holder the rail raises and lowers, and the aim plane
    # the crosshair moves in, ahead of the player.
    cart = obj("Cart", (0, 0, 2), children=[
        obj("AimHeight", (0, 1.45, 0), children=[
            obj("AimPlane", (0, 0, 7), comps=[{
                "component": "FPSTarget", "clampValue": [5.5, 2.6], "dynamicCrouch": False, "dynamicCrouchValue": -2.0,
                "animatorMask": "UpperBody", "headLookAtWeight": 0.6, "colliderCenter": [0, 1, 0], "colliderHeight": 2,
                "idleOverride": None, "deathOverride": None, "backToNormal": None,
                "followObject": st + "Rail/Cart", "followPaths": st + "Rail"}])]),
        prim("Bed", "Cube", "MetalDark", (0, 0.2, 0), (1.6, 0.12, 2.2)),
        prim("Rail", "Cube", "CarYellow", (0, 0.75, 1.05), (1.6, 0.08, 0.08))])
    points = [
        rail_point("Start", (0, 0, 5.5), 0, waitTime=0.5),
        rail_point("Windows", (0, 0, 9.5), 90, waitTime=0.8, targetLookatPoint=st + "LampRoom/Pier1",
                   waitEnemiesDies=enemies, arrivedEvent=st + "Rail/Events/AtWindows",
                   enemiesDiedEvent=st + "Rail/Events/WindowsClear"),
        rail_point("Fence", (0, 0, 19.5), -90, waitTime=0.8, TargetYPos=1.25, targetLookatPoint=st + "YardFence/Post4",
                   waitZombiesDies=zombies, arrivedEvent=st + "Rail/Events/AtFence"),
        # At the end of the lane the player steps off, just short of the way on.
        rail_point("End", (0, 0, 31.5), 0, waitForNextTrigger=True, arrivedEvent=st + "Rail/Events/StepOff"),
    ]
    events = group("Events", (0, 0, 0), [
        rail_event("AtWindows", activateObjects=[st + "LampRoom/Glow0", st + "LampRoom/Glow1"]),
        rail_event("WindowsClear", deactivateObjects=[st + "LampRoom/Glow0", st + "LampRoom/Glow1"]),
        # The dead heard the shooting: they come out of the yard and over the wire.
        rail_event("AtFence", activateZombies=zombies),
        rail_event("StepOff", exitFPSMode=True)])
    s.objects.append(group("Rail", (0, 0, 0), [cart, events] + points, comps=[
        {"component": "FPSFollowPaths", "nextStageTrigger": "Stage1/NextStage"}]))
    # Stepping onto the cart plays a short cut scene over the yard (the lamp-room lights come
    # on), whose last signal puts the player in first-person play on the cart.
    s.objects.append(obj("BoardCart", (0, 0, 2), comps=[
        box_collider((3, 2, 3), (0, 1, 0), trigger=True),
        {"component": "EventingScript", "eventing": {}},
        {"component": "CutSceneScript", "exitCutScene": False, "cutScene": st + "Intro",
         "camSetup": cam_setup(5.0, 9.0, 2.5, orbit=35, bounds=False)}], tag="AO", layer=TRIGGER_LAYER))
    s.objects.append(obj("Intro", comps=[
        {"component": "TimelinePlayer", "timeline": "CartIntro", "playOnAwake": False,
         "bindings": [{"track": "Steps", "object": st + "Intro"}, {"track": "Lamp", "object": st + "LampRoom/Glow0"}]},
        {"component": "TimeLineEvents"}], children=[
        obj("Board", comps=[{"component": "EventingScript", "eventing": {"enterFPSMode": True}},
                            {"component": "CutSceneScript", "exitCutScene": True, "cutScene": None,
                             "camSetup": cam_setup()}])]))
    write_json("anim/timelines/FuelBlast.json", {"name": "FuelBlast", "length": 0.5, "tracks": [
        {"type": "signal", "binding": "Blow", "signals": [{"t": 0.05, "handler": "BlowThem"}]}]},
        header="The market yard's fuel drums going up. Generated by tools/levelcheck/content/levels.py; edit there.")
    write_json("anim/timelines/CartIntro.json", {"name": "CartIntro", "length": 3.0, "tracks": [
        {"type": "activation", "binding": "Lamp", "active": [{"start": 0.6, "end": 2.6}]},
        {"type": "signal", "binding": "Steps", "signals": [{"t": 2.9, "handler": "ExecuteNextEvent"}]}]},
        header="The goods-yard cut scene. Generated by tools/levelcheck/content/levels.py; edit there.")
    # Turning toward the windows and the fence turns the camera with the player.
    s.objects.append(obj("CamRide", (0, 0, 4.2), comps=[box_collider((3, 3, 1.5), (0, 1.5, 0), trigger=True),
                                                      {"component": "CamControlTrigger",
                                                       "camSetup": cam_setup(2.2, 3.4, 6.0, bounds=False)}],
                         tag="Cam", layer=TRIGGER_LAYER))
    for name, z, orbit in (("CamWindows", 9.5, 60), ("CamFence", 19.5, -60)):
        s.objects.append(obj(name, (0, 0, z), comps=[box_collider((3, 3, 3), (0, 1.5, 0), trigger=True),
                                                      {"component": "CamControlTrigger",
                                                       "camSetup": cam_setup(2.2, 3.4, 6.0, orbit=orbit, default_exit=True, bounds=False)}],
                             tag="Cam", layer=TRIGGER_LAYER))
    L.stages.append(s.build((0, 2, 0), [(5.0, 30)], pre_ammo=False, cam=cam_setup(2.2, 3.4, 6.0, bounds=False)))

    s = L.stage(1, 36)
    s.cover("Cover0", -2.5, 44)
    s.cover("Cover1", 3.0, 51, width=2.6)
    s.crouch("Crouch0", -4.5, 57)
    s.cover("Cover2", 1.0, 62)
    s.enemy("Looter0", -2.0, 60, skin="Looter")
    s.enemy("Soldier0", 3.5, 66, skin="Soldier", waypoints=[(3.5, 66), (0.0, 67)])
    # It waits in the side yard at 53-61; a building there once walled it in out of reach.
    s.zombie("Zombie0", -11.5, 56, yaw=90, behaviour="walking", deactiveOnStart=True)
    # Once both gunmen of the street are down, the shooting draws a zombie out of the side yard.
    st2 = "Stage2/StageObjects/"
    s.objects.append(obj("GunmenDown", comps=[
        {"component": "EnemiesDiedCallbackEvent", "enemies": [st2 + "Enemies/Looter0", st2 + "Enemies/Soldier0"],
         "eventingScript": st2 + "GunmenDown/Event"}], children=[
        rail_event("Event", activateZombies=[st2 + "Zombies/Zombie0"])]))
    # Both supply points on the right: one beside the side yard put a player out of bullets
    # into the arms of the zombie coming out of it.
    L.stages.append(s.build((0, 37, 0), [(5.0, 48), (5.0, 63)],
                            enemy_spawns=(1, ["Looter"], [(-5.5, 70), (5.5, 70)]), music=1))
    L.write(WEAPONS_L5)


if __name__ == "__main__":
    level5()
    level1()
    level2()
    level3()
    level4()
