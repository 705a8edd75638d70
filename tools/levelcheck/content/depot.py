"""Level 6, the quarry depot at nightfall (data/templates/Levels/Level6.json and its cut
scene, data/anim/timelines/DepotArrival.json). The player sneaks up the haul road past a
patrol, a guard dozing by his brazier and a second patrol, gun held: in stealth play a
blow from behind kills, and a guard who sees the player shoots him at once. At the depot gate a cut
scene follows the crew's truck in under the gate searchlight; the crew jumps off, the dead
in the truck's cage break out once the crew is down.

Run through make_content.py.
"""
from levels import Level, TRIGGER_LAYER, cam_setup, rail_event, street_city
from scenery import (barrel, box_collider, car, crate, fence, obj, prim, solid, group, write_json)

WEAPONS_L6 = [{"weapon": "Infantry1", "damage": 7, "capacity": 30, "melee": False},
              {"weapon": "Uzi1", "damage": 5, "capacity": 30, "melee": False}]

S1 = "Stage1/StageObjects/"
S2 = "Stage2/StageObjects/"


def brazier(name, x, z):
    """A fire drum the dozing guard warms himself at: its flame light flickers."""
    return group(name, (x, 0, z), [
        solid("Drum", "MetalDark", (0, 0.45, 0), (0.6, 0.9, 0.6), mesh="Cylinder"),
        prim("Embers", "Cylinder", "LampRed", (0, 0.92, 0), (0.5, 0.04, 0.5), shadows=False),
        obj("Flame", (0, 1.3, 0), comps=[
            {"component": "Light", "type": "Point", "color": "#FF9A3C", "intensity": 2.2, "range": 6, "shadows": "None"},
            {"component": "LightScript", "blink": False, "flame": True}])])


def searchlight(name, x, z, aim):
    """A lamp on a mast whose head turns to keep its beam on `aim`."""
    head = obj("Head", (0, 4.2, 0), comps=[{"component": "LookAtObject", "lookAtObj": aim, "damp": 3.0}], children=[
        prim("Housing", "Cylinder", "MetalDark", (0, 0, 0.2), (0.35, 0.3, 0.35), rot=(90, 0, 0)),
        prim("Lens", "Cylinder", "NeonCyan", (0, 0, 0.52), (0.3, 0.02, 0.3), rot=(90, 0, 0), shadows=False),
        obj("Beam", (0, 0, 0.6), comps=[{"component": "Light", "type": "Spot", "color": "#D8F0FF", "intensity": 3.0,
                                         "range": 22, "shadows": "None"}])])
    return group(name, (x, 0, z), [solid("Mast", "Metal", (0, 2.0, 0), (0.22, 4.0, 0.22)), head])


def cage(name, at, w, h, d):
    """The zombie cage on the truck's bed: a steel frame with bars all round, solid enough to
    read as a cage (not a glass box) from behind and from the side."""
    x0, y0, z0 = at
    kids = [prim("Roof", "Cube", "MetalDark", (0, h, 0), (w, 0.08, d))]
    for i, (cx, cz) in enumerate([(-1, -1), (1, -1), (-1, 1), (1, 1)]):
        kids.append(prim("Post%d" % i, "Cube", "MetalDark", (cx * (w / 2 - 0.04), h / 2, cz * (d / 2 - 0.04)),
                         (0.08, h, 0.08)))
    bars = 7
    for i in range(bars):
        z = -d / 2 + (i + 1) * d / (bars + 1)
        for side in (-1, 1):
            kids.append(prim("Bar%s%d" % ("L" if side < 0 else "R", i), "Cube", "Metal", (side * (w / 2 - 0.03), h / 2, z),
                             (0.04, h, 0.04), shadows=False))
    for i in range(4):
        x = -w / 2 + (i + 1) * w / 5
        kids.append(prim("BarBack%d" % i, "Cube", "Metal", (x, h / 2, -d / 2 + 0.03), (0.04, h, 0.04), shadows=False))
    kids.append(prim("Rail", "Cube", "MetalDark", (0, h * 0.5, -d / 2 + 0.03), (w, 0.06, 0.06)))
    return group(name, (x0, y0, z0), kids)


def truck(name, z, active=None):
    """The crew's flatbed: cab, bed and the zombie cage on the back."""
    body = group("Body", (0, 0, 0), [
        prim("Chassis", "Cube", "MetalDark", (0, 0.55, 0), (2.2, 0.5, 6.0)),
        prim("Cab", "Cube", "CarYellow", (0, 1.5, 2.1), (2.2, 1.5, 1.8)),
        prim("Glass", "Cube", "Window", (0, 1.8, 3.02), (1.9, 0.6, 0.04), shadows=False),
        cage("Cage", (0, 0.8, -1.2), 2.1, 1.6, 3.4),
        obj("Headlights", (0, 1.0, 3.2), comps=[{"component": "Light", "type": "Spot", "color": "#FFF2C8",
                                                 "intensity": 2.5, "range": 16, "shadows": "None"}])]
        + [prim("Wheel%d" % i, "Cylinder", "Tire", (wx, 0.45, wz), (0.9, 0.25, 0.9), rot=(0, 0, 90))
           for i, (wx, wz) in enumerate([(-1.1, 2.0), (1.1, 2.0), (-1.1, -1.9), (1.1, -1.9)])])
    return group(name, (0, 0, z), [body], active=active)


def crusher(name, x, z):
    """The stone crusher at the back of the yard: turning rollers, and the gap between them
    kills whoever walks in."""
    rollers = [obj("Roller%d" % i, (dx, 0.9, 0), comps=[{"component": "RotateScript", "rotateValue": [0, 0, spin]}],
                   children=[prim("Drum", "Cylinder", "GunSteel", (0, 0, 0), (0.9, 1.3, 0.9), rot=(90, 0, 0))])
               for i, (dx, spin) in enumerate([(-0.55, 240), (0.55, -240)])]
    return group(name, (x, 0, z), rollers + [
        solid("HopperL", "CarYellow", (-1.6, 1.2, 0), (0.4, 2.4, 2.8)),
        solid("HopperR", "CarYellow", (1.6, 1.2, 0), (0.4, 2.4, 2.8)),
        solid("Back", "MetalDark", (0, 1.2, 1.3), (3.6, 2.4, 0.3)),
        prim("Hazard", "Cube", "LampRed", (0, 0.02, -1.6), (3.0, 0.02, 0.6), shadows=False),
        obj("Jaws", (0, 0, -0.2), comps=[box_collider((1.8, 2, 1.6), (0, 1, 0), trigger=True),
                                         {"component": "KillPlayer"}], layer=TRIGGER_LAYER)])


def level6():
    L = Level(6, "Quarry Depot, nightfall", "Night", "Beauty", grenades=False, magazines=4)
    street_city(L, 0, 84, 97, materials=("ConcreteDark", "Concrete", "Metal"), signs=("NeonCyan",),
                yards=[(-1, 54, 70), (1, 50, 66)])
    c = L.city
    c += [car("Wreck0", -4.3, 8, 190, "MetalDark"), barrel("Barrel0", 7.0, 20, "BarrelGreen"),
          crate("Crate0", -7.3, 34, 1.2, 10), barrel("Barrel1", 7.3, 46), crate("Crate1", 7.4, 74, 1.1, 25)]
    # The depot gate the truck drives in through: two posts and a lintel over the road, high
    # as a quarry gantry, so the cut scene's camera trailing the truck at 5 m passes under it
    # with the beam already above the picture.
    c += [solid("GatePostL", "CarYellow", (-4.8, 3.8, 48.5), (0.5, 7.6, 0.5)),
          solid("GatePostR", "CarYellow", (4.8, 3.8, 48.5), (0.5, 7.6, 0.5)),
          prim("GateBeam", "Cube", "CarYellow", (0, 7.7, 48.5), (10.1, 0.4, 0.5))]

    # ---- stage 1: the approach, in stealth -------------------------------------------------
    s = L.stage(0, 0, length=40.0)
    s.crouch("Crouch0", -3.5, 9)
    s.objects.append(group("Stack0", (3.2, 0, 17), [solid("Crates", "Wood", (0, 0.6, 0), (1.6, 1.2, 1.2))]))
    s.objects.append(group("Stack1", (-2.8, 0, 27), [solid("Crates", "Wood", (0, 0.7, 0), (1.4, 1.4, 1.4))]))
    s.objects.append(brazier("Brazier", -4.6, 22.6))
    # A patrol up and down the road, a guard asleep on his crate by the fire, and a patrol up at
    # the gate. They see a player in front of them within 5 m and shoot at once.
    s.enemy("Patrol0", -1.5, 16, yaw=180, skin="Soldier", waypoints=[(-1.5, 16), (-1.0, 22)], angleSee=True,
            targetSeeRange=5)
    s.enemy("Dozer", -4.6, 24, yaw=160, skin="Looter", passive=True)
    s.enemy("Patrol1", 1.5, 31, yaw=180, skin="Soldier", waypoints=[(1.5, 31), (1.0, 37)],
            angleSee=True, targetSeeRange=5)
    # Stepping off the start puts the player into stealth play with the gun held: a shot
    # would bring every guard in view down on him, so the guards are taken down by hand.
    sneak = obj("Sneak", (0, 0, 2), comps=[box_collider((8, 2, 3), (0, 1, 0), trigger=True),
                                            {"component": "EventingScript", "eventing": {"dontShoot": True, "enterStealthMode": True}}],
                tag="AO", layer=TRIGGER_LAYER)
    s.objects.append(sneak)
    L.stages.append(s.build((0, 1.5, 0), [(4.5, 20)], pre_ammo=False, cam=cam_setup(2.6, 4.8, 5.0),
                            cleared={"activateObjects": [s.path("GoSign")], "canShoot": True, "exitStealthMode": True}))

    # ---- stage 2: the gate, the cut scene and the fight ------------------------------------
    s = L.stage(1, 40, length=44.0)
    s.cover("Cover0", -2.5, 48)
    s.cover("Cover1", 3.0, 55, width=2.6)
    s.crouch("Crouch0", -4.5, 61)
    s.cover("Cover2", 1.0, 66)
    crew = ["Crew0", "Crew1"]
    # Off the truck and at the barriers by the time the camera is back.
    s.enemy("Crew0", -2.0, 64, skin="Soldier", deactiveOnStart=True)
    s.enemy("Crew1", 3.5, 70, skin="Expert", deactiveOnStart=True, waypoints=[(3.5, 70), (0.0, 71)])
    caged = ["Caged0", "Caged1"]
    s.zombie("Caged0", -1.0, 73.5, behaviour="walking", deactiveOnStart=True)
    s.zombie("Caged1", 1.0, 73.5, behaviour="walking", deactiveOnStart=True)
    crew_paths = [S2 + "Enemies/" + n for n in crew]
    caged_paths = [S2 + "Zombies/" + n for n in caged]
    # The truck drives itself in (its driver holds the lane; the stick only nudges it within
    # half a metre; the car's lag leaves it about 0.3 of its top speed, near 8 m/s), under
    # the searchlight whose lit spot rides along with it.
    s.objects.append(obj("Truck", (0, 0, 46.5), active=False, comps=[
        {"component": "CarController", "_sase": S2 + "Truck/Body", "_lookAtTarget": S2 + "Truck/Ahead",
         "_limit": 0.5, "_speed": 0, "_maxSpeed": 28}], children=[truck("Body", 0)["children"][0],
                                                                 obj("Ahead", (0, 0, 5))]))
    s.objects.append(obj("LitSpot", (0, 0.05, 46.5), active=False, comps=[{"component": "FollowTransform", "positionObj": S2 + "Truck",
                                                           "rotationObj": S2 + "Truck"}], children=[
        prim("Pool", "Cylinder", "MarkerNext", (0, 0, 0), (3.0, 0.01, 3.0), shadows=False)]))
    s.objects.append(searchlight("GateLight", 5.6, 49.5, S2 + "LitSpot"))
    # The camera of the cut scene trails the truck.
    s.objects.append(obj("RoadCam", (0, 5.5, 34), (22, 0, 0), comps=[
        {"component": "VehicleCamFollow", "_player": S2 + "Truck", "_distanceToTarget": 9.0, "_heightOffset": 5.0,
         "_damp": 2.5}]))
    # Where the truck stops: it stands parked there, and the depot's alarm lamps start to blink.
    alarm = [obj("Alarm%d" % i, (ax, 3.2, 48.3), comps=[
        {"component": "Light", "type": "Point", "color": "#FF3020", "intensity": 2.5, "range": 8, "shadows": "None"},
        {"component": "LightScript", "blink": True, "flame": False}],
        children=[prim("Bulb", "Sphere", "LampRed", (0, 0, 0), (0.3, 0.3, 0.3), shadows=False)])
        for i, ax in enumerate([-4.8, 4.8])]
    s.objects.append(group("Parked", (0, 0, 0), [truck("Truck", 77.5)] + alarm, comps=[
        {"component": "ActivateObject", "objects": [S2 + "Parked/Truck", S2 + "Parked/Alarm0", S2 + "Parked/Alarm1"],
         "animator": None}]))
    s.objects.append(obj("CageSpawner", comps=[{"component": "ZombieSpawner"}]))
    # At the gate: the cut scene.
    s.objects.append(obj("AtGate", (0, 0, 44), comps=[
        box_collider((12, 2, 2), (0, 1, 0), trigger=True),
        {"component": "EventingScript", "eventing": {"standPlayer": True}},
        {"component": "CutSceneScript", "exitCutScene": False, "cutScene": S2 + "Arrival",
         "camSetup": dict(cam_setup(), stillCam=S2 + "RoadCam", stillCamFOV=55)}], tag="AO", layer=TRIGGER_LAYER))
    s.objects.append(obj("Arrival", comps=[
        {"component": "TimelinePlayer", "timeline": "DepotArrival", "playOnAwake": False,
         "bindings": [{"track": "Truck", "object": S2 + "Truck"}, {"track": "Spot", "object": S2 + "LitSpot"},
                      {"track": "Parked", "object": S2 + "Parked"},
                      {"track": "Cage", "object": S2 + "CageSpawner"}, {"track": "Steps", "object": S2 + "Arrival"}]},
        {"component": "TimeLineEvents"}], children=[
        # The crew jumps off and runs for cover while the camera still watches.
        obj("CrewOff", comps=[{"component": "EventingScript", "eventing": {"activateEnemies": crew_paths}}]),
        # Control comes back, and the camera comes back behind the player.
        obj("Fight", comps=[{"component": "EventingScript", "eventing": {"activateObjects": [S2 + "CamBack"]}},
            {"component": "CutSceneScript", "exitCutScene": True, "cutScene": None, "camSetup": cam_setup()}])]))
    s.objects.append(obj("CamBack", (0, 0, 62), comps=[box_collider((20, 4, 46), (0, 2, 0), trigger=True),
                                                      {"component": "CamControlTrigger", "camSetup": cam_setup()}],
                         tag="Cam", layer=TRIGGER_LAYER))
    write_json("anim/timelines/DepotArrival.json", {"name": "DepotArrival", "length": 6.0, "tracks": [
        {"type": "activation", "binding": "Truck", "active": [{"start": 0.0, "end": 3.9}]},
        {"type": "activation", "binding": "Spot", "active": [{"start": 0.0, "end": 3.9}]},
        {"type": "signal", "binding": "Parked", "signals": [{"t": 3.9, "handler": "ActivateObjects"}]},
        {"type": "signal", "binding": "Cage", "signals": [{"t": 5.0, "handler": "SpawnZombie", "int": 1}]},
        {"type": "signal", "binding": "Steps", "signals": [{"t": 4.0, "handler": "ExecuteNextEvent"},
                                                           {"t": 5.8, "handler": "ExecuteNextEvent"}]}]},
        header="The quarry-depot cut scene. Generated by tools/levelcheck/content/depot.py; edit there.")
    # With the crew down the dead in the cage break out and come down the road.
    s.objects.append(obj("CrewDown", comps=[
        {"component": "EnemiesDiedCallbackEvent", "enemies": crew_paths, "eventingScript": S2 + "CrewDown/Event"}],
        children=[rail_event("Event", activateZombies=caged_paths)]))
    # Once the two from the cage are down, a supply point lights up back by the gate; a
    # marker at the screen's edge points to it.
    resupply = [
        obj("Checkpoint", (-5.0, 0, 51), comps=[box_collider((2, 2, 2), (0, 1, 0), trigger=True),
                                                {"component": "CheckPointOffScreenIndicator"}],
            children=[prim("Beacon", "Cylinder", "MarkerEnd", (0, 1.2, 0), (0.2, 1.2, 0.2), shadows=False)],
            tag="CP", layer=TRIGGER_LAYER),
        obj("Supplies", (-5.0, 0, 51), comps=[box_collider((2, 2, 2), (0, 1, 0), trigger=True),
                                              {"component": "EventingScript", "eventing": {"pickAmmo": True}}],
            children=[prim("Box", "Cube", "AmmoBox", (0, 0.25, 0), (0.8, 0.5, 0.5))], tag="AO", layer=TRIGGER_LAYER)]
    s.objects += resupply
    s.objects.append(obj("CageDown", comps=[
        {"component": "ZombiesDiedCallbackEvent", "zombies": caged_paths, "eventingScript": S2 + "CageDown/Event"}],
        children=[rail_event("Event", activateObjects=[S2 + "Checkpoint", S2 + "Supplies"])]))
    s.objects.append(crusher("Crusher", 13.5, 60))
    s.objects.append(fence("CrusherRail", 10.5, 57, 4.0, height=1.0, material="Metal"))
    L.stages.append(s.build((0, 41, 0), [(5.0, 55), (-5.0, 70)],
                            zombie_spawns=(1, "walking", [(-3, 84), (3, 84)]), music=2))
    L.write(WEAPONS_L6)
