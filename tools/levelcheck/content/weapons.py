"""Weapon templates (data/templates/Weapons/<WpTypeName>.json), built from primitives.

A weapon's local frame: +z along the barrel, +y up, the grip at the origin (where the hand
holds it). Children by index, as the Weapon component expects: 0 the model, 1 the muzzle
holder whose child 0 is the muzzle point, 2 the shell ejection point.
"""
from scenery import group, obj, prim, write_json


def part(name, mesh, material, pos, scale, rot=None):
    return prim(name, mesh, material, pos, scale, rot, shadows=True)


def barrel(name, z0, length, radius, material="GunMetal", y=0.0):
    return part(name, "Cylinder", material, (0, y, z0 + length / 2), (radius * 2, length / 2, radius * 2), rot=(90, 0, 0))


def pistol(body="GunMetal", slide="GunSteel", long=False, revolver=False):
    L = 0.24 if long else 0.19
    parts = [
        part("Slide", "Cube", slide, (0, 0.055, 0.05 + L / 2 - 0.1), (0.032, 0.04, L)),
        part("Frame", "Cube", body, (0, 0.025, 0.04), (0.03, 0.03, L * 0.8)),
        part("Grip", "Cube", "GunGrip", (0, -0.04, -0.02), (0.03, 0.11, 0.045), rot=(-15, 0, 0)),
        part("Guard", "Cube", body, (0, -0.005, 0.035), (0.012, 0.03, 0.05)),
    ]
    if revolver:
        parts[0] = barrel("Barrel", 0.03, 0.2, 0.012, "Chrome", y=0.06)
        parts.append(part("Cylinder", "Cylinder", "Chrome", (0, 0.045, 0.02), (0.045, 0.025, 0.045), rot=(90, 0, 0)))
        muzzle = 0.24
    else:
        muzzle = L - 0.04
    return parts, (0, 0.055, muzzle), (0, 0.07, 0.02)


def smg(body="GunMetal", stubby=False):
    parts = [
        part("Body", "Cube", body, (0, 0.04, 0.06), (0.045, 0.07, 0.24 if not stubby else 0.2)),
        part("Grip", "Cube", "GunGrip", (0, -0.05, -0.01), (0.032, 0.11, 0.045), rot=(-10, 0, 0)),
        part("Mag", "Cube", "GunMetal", (0, -0.08, 0.08), (0.026, 0.16, 0.035), rot=(5, 0, 0)),
        barrel("Barrel", 0.18, 0.08, 0.01),
        part("Stock", "Cube", "GunMetal", (0, 0.03, -0.14), (0.02, 0.02, 0.16)),
    ]
    return parts, (0, 0.04, 0.27), (0, 0.08, 0.05)


def rifle(body="GunMetal", furniture="GunOlive", scope=False, long_barrel=0.32, curved_mag=True, wood=False,
          drum=False):
    f = "GunWood" if wood else furniture
    parts = [
        part("Receiver", "Cube", body, (0, 0.05, 0.1), (0.05, 0.085, 0.38)),
        part("Handguard", "Cube", f, (0, 0.05, 0.38), (0.055, 0.06, 0.22)),
        barrel("Barrel", 0.49, long_barrel, 0.011),
        part("Stock", "Cube", f, (0, 0.02, -0.22), (0.04, 0.11, 0.28)),
        part("Grip", "Cube", "GunGrip", (0, -0.05, -0.02), (0.032, 0.11, 0.045), rot=(-15, 0, 0)),
        part("Sight", "Cube", body, (0, 0.105, 0.3), (0.012, 0.03, 0.02)),
    ]
    if drum:
        parts.append(part("Drum", "Cylinder", "GunMetal", (0, -0.07, 0.14), (0.14, 0.04, 0.14), rot=(0, 0, 90)))
    elif curved_mag:
        parts.append(part("Mag", "Cube", "GunMetal", (0, -0.08, 0.14), (0.03, 0.17, 0.05), rot=(18, 0, 0)))
    else:
        parts.append(part("Mag", "Cube", "GunMetal", (0, -0.06, 0.14), (0.03, 0.1, 0.06)))
    if scope:
        parts.append(part("Scope", "Cylinder", "Scope", (0, 0.13, 0.12), (0.04, 0.1, 0.04), rot=(90, 0, 0)))
        parts.append(part("ScopeMount", "Cube", body, (0, 0.1, 0.12), (0.02, 0.03, 0.06)))
    return parts, (0, 0.05, 0.49 + long_barrel + 0.01), (0.03, 0.09, 0.1)


def shotgun(pump=True, double=False):
    parts = [
        part("Receiver", "Cube", "GunMetal", (0, 0.05, 0.08), (0.05, 0.08, 0.26)),
        barrel("Barrel", 0.2, 0.5, 0.014, y=0.07),
        part("Stock", "Cube", "GunWood", (0, 0.02, -0.24), (0.045, 0.12, 0.32), rot=(-6, 0, 0)),
        part("Grip", "Cube", "GunWood", (0, -0.04, -0.03), (0.034, 0.1, 0.045), rot=(-20, 0, 0)),
    ]
    if double:
        parts.append(barrel("Barrel2", 0.2, 0.5, 0.014, y=0.04))
    else:
        parts.append(barrel("Tube", 0.2, 0.4, 0.011, y=0.035))
    if pump:
        parts.append(part("Pump", "Cube", "GunWood", (0, 0.035, 0.38), (0.05, 0.045, 0.14)))
    return parts, (0, 0.07, 0.71), (0.03, 0.08, 0.08)


def crossbow():
    parts = [
        part("Stock", "Cube", "GunWood", (0, 0.03, 0.05), (0.05, 0.06, 0.6)),
        part("Butt", "Cube", "GunWood", (0, 0.0, -0.28), (0.05, 0.12, 0.1)),
        part("Grip", "Cube", "GunGrip", (0, -0.05, -0.03), (0.032, 0.1, 0.045), rot=(-15, 0, 0)),
        part("LimbL", "Cube", "GunMetal", (-0.18, 0.05, 0.34), (0.36, 0.025, 0.04), rot=(0, 18, 0)),
        part("LimbR", "Cube", "GunMetal", (0.18, 0.05, 0.34), (0.36, 0.025, 0.04), rot=(0, -18, 0)),
        part("String", "Cube", "Chrome", (0, 0.05, 0.22), (0.66, 0.005, 0.005)),
        part("Bolt", "Cylinder", "GunSteel", (0, 0.07, 0.22), (0.012, 0.2, 0.012), rot=(90, 0, 0)),
        part("Scope", "Cylinder", "Scope", (0, 0.11, 0.05), (0.035, 0.08, 0.035), rot=(90, 0, 0)),
    ]
    return parts, (0, 0.07, 0.44), (0, 0.06, 0.1)


def knife():
    return [part("Handle", "Cube", "GunGrip", (0, 0, 0), (0.025, 0.03, 0.11)),
            part("Guard", "Cube", "GunSteel", (0, 0, 0.06), (0.06, 0.015, 0.012)),
            part("Blade", "Cube", "Blade", (0, 0.004, 0.16), (0.006, 0.035, 0.19)),
            part("Tip", "Cube", "Blade", (0, 0.0, 0.255), (0.006, 0.024, 0.03), rot=(35, 0, 0))]


def axe():
    return [part("Handle", "Cylinder", "GunWood", (0, 0, 0.22), (0.035, 0.3, 0.035), rot=(90, 0, 0)),
            part("Head", "Cube", "GunSteel", (0, 0.06, 0.47), (0.02, 0.15, 0.09)),
            part("Edge", "Cube", "Blade", (0, 0.14, 0.47), (0.012, 0.03, 0.13))]


def bat():
    return [part("Handle", "Cylinder", "GunGrip", (0, 0, 0.04), (0.03, 0.09, 0.03), rot=(90, 0, 0)),
            part("Taper", "Cylinder", "GunWood", (0, 0, 0.3), (0.045, 0.18, 0.045), rot=(90, 0, 0)),
            part("Barrel", "Cylinder", "GunWood", (0, 0, 0.6), (0.065, 0.14, 0.065), rot=(90, 0, 0)),
            part("Knob", "Cylinder", "GunGrip", (0, 0, -0.06), (0.045, 0.01, 0.045), rot=(90, 0, 0))]


def katana():
    return [part("Handle", "Cube", "GunGrip", (0, 0, 0.05), (0.028, 0.032, 0.24)),
            part("Tsuba", "Cylinder", "GunTan", (0, 0, 0.18), (0.08, 0.006, 0.08), rot=(90, 0, 0)),
            part("Blade", "Cube", "Blade", (0, 0.01, 0.55), (0.006, 0.03, 0.72), rot=(-2, 0, 0)),
            part("Tip", "Cube", "Blade", (0, 0.025, 0.925), (0.006, 0.02, 0.04), rot=(30, 0, 0))]


# name: (family builder output, holster type, melee, shoot clip, loop, fire rate, heavy-hit range)
def weapons():
    W = {}
    W["Pistol1"] = (pistol(), 0, False, "Shoot/PistolSingle", False, 0.35, 4)
    W["Pistol2"] = (pistol("GunTan", "GunMetal"), 0, False, "Shoot/PistolSingle", False, 0.3, 4)
    W["Beretta"] = (pistol("GunSteel", "Chrome", long=True), 0, False, "Shoot/PistolSingle", False, 0.28, 4)
    W["Revolver"] = (pistol(revolver=True), 0, False, "Shoot/RevolverSingle", False, 0.55, 6)
    W["Uzi1"] = (smg(), 0, False, "Shoot/SmgAuto", True, 0.09, 3)
    W["Uzi2"] = (smg("GunOlive", stubby=True), 0, False, "Shoot/SmgAuto", True, 0.08, 3)
    W["Infantry0"] = (rifle(wood=True), 1, False, "Shoot/RifleAuto", True, 0.12, 5)
    W["Infantry1"] = (rifle(), 1, False, "Shoot/RifleAuto", True, 0.11, 5)
    W["Infantry2"] = (rifle(furniture="GunTan", curved_mag=False), 1, False, "Shoot/RifleAuto", True, 0.1, 5)
    W["Infantry3"] = (rifle(furniture="GunMetal", scope=True), 1, False, "Shoot/RifleAuto", True, 0.1, 6)
    W["Infantry4"] = (rifle(furniture="GunOlive", long_barrel=0.26, curved_mag=False), 1, False, "Shoot/RifleAuto", True, 0.09, 5)
    W["Infantry5"] = (rifle(body="GunSteel", furniture="GunMetal", scope=True, curved_mag=False), 1, False, "Shoot/RifleAuto", True, 0.09, 6)
    W["Hybrid1"] = (rifle(drum=True, long_barrel=0.38), 1, False, "Shoot/HeavyAuto", True, 0.08, 5)
    W["Hybrid2"] = (rifle(body="GunOlive", drum=True, long_barrel=0.42, scope=True), 1, False, "Shoot/HeavyAuto", True, 0.07, 5)
    W["Shotgun1"] = (shotgun(), 1, False, "Shoot/ShotgunSingle", False, 0.8, 7)
    W["Shotgun2"] = (shotgun(pump=False, double=True), 1, False, "Shoot/ShotgunSingle", False, 0.6, 7)
    W["Rifle1"] = (rifle(wood=True, scope=True, long_barrel=0.5, curved_mag=False), 1, False, "Shoot/SniperSingle", False, 1.1, 12)
    W["Rifle2"] = (rifle(body="GunMetal", furniture="GunTan", scope=True, long_barrel=0.56, curved_mag=False), 1, False,
                   "Shoot/SniperSingle", False, 1.2, 14)
    W["CrossBow"] = (crossbow(), 1, False, "Shoot/SniperSingle", False, 1.0, 10)
    W["HuntingKnife"] = ((knife(), None, None), 0, True, None, False, 0.6, 1.5)
    W["Axe"] = ((axe(), None, None), 0, True, None, False, 0.8, 1.5)
    W["Bat"] = ((bat(), None, None), 0, True, None, False, 0.8, 1.5)
    W["Katana"] = ((katana(), None, None), 0, True, None, False, 0.7, 1.8)
    return W


MELEE_ANIMS = {
    "HuntingKnife": ("Player/WMeleeKnifeFront", "Player/WMeleeKnifeBack"),
}


def main():
    names = ["Pistol1", "Pistol2", "Beretta", "Revolver", "Uzi1", "Uzi2", "Infantry0", "Infantry1", "Infantry2",
             "Infantry3", "Infantry4", "Infantry5", "Hybrid1", "Hybrid2", "Shotgun1", "Shotgun2", "Rifle1", "Rifle2",
             "CrossBow", "HuntingKnife", "Axe", "Bat", "Katana"]
    W = weapons()
    assert sorted(W) == sorted(names)
    for name in names:
        (parts, muzzle, shells), holster, melee, clip, loop, rate, heavy = W[name]
        front, back = MELEE_ANIMS.get(name, ("Player/WMeleeHitFront", "Player/WMeleeHitBack"))
        comp = {"component": "Weapon", "_weaponType": holster, "_silence": name == "CrossBow", "melee": melee,
                "_weaponMeleeFrontAnims": [{"attakAnimation": front, "reactionAnimation": "Enemy/WMeleeReactFront",
                                            "animSpeeed": 1.0, "offsetDist": 0.9}] if melee else [],
                "_weaponMeleeBackAnims": [{"attakAnimation": back, "reactionAnimation": "Enemy/WMeleeReactBack",
                                           "animSpeeed": 1.0, "offsetDist": 0.8}] if melee else [],
                "_shootAnimation": clip, "_shootAnimSpeed": 1.0, "_loopSound": loop,
                "_fireRate": rate, "_heavyHitRange": heavy}
        if not melee:
            # Casings a few centimetres long (the component's own default is a metre), enough
            # alive for a burst from an automatic.
            comp.update({"_bulletParticleSize": 0.05 if name.startswith("Shotgun") else 0.035,
                         "_bulletParticleCount": 8 if loop else 1})
        kids = [group("Model", (0, 0, 0), parts)]
        if not melee:
            kids.append(group("Muzzle", (0, 0, 0), [obj("MuzzlePoint", muzzle)]))
            kids.append(obj("ShellPoint", shells, rot=(0, 90, 0)))
        write_json("templates/Weapons/%s.json" % name, group(name, (0, 0, 0), kids, comps=[comp]),
                   header="Weapon %s. Generated by tools/levelcheck/content/weapons.py; edit there." % name)


if __name__ == "__main__":
    main()
