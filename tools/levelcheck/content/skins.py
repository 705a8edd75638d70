"""The player's skins and armour, hung on the player's bone tree.

Each skin is a costume on the chest bone (its silhouette) plus a head accessory of the same
name under the head bone's "HeadAccessory" holder. Armour is a set of plates on separate
holder objects on the bones (shown by scale 1, hidden by scale 0) with, beside each, a
hidden loose copy on a rigid body that is thrown when a hit breaks that tier. Everything
here is added as new objects on the bones, so the body's own pieces stay untouched.
"""
from bodies import bone_path, piece_object, recolour, region_material
from scenery import box_collider, group, obj

# name, jacket, trim, head gear, silhouette extra
PLAYER_SKINS = [
    ("Scout", [0.85, 0.45, 0.15], [0.2, 0.2, 0.22], "cap", "backpack"),
    ("Courier", [0.1, 0.6, 0.65], [0.9, 0.9, 0.9], "helmet", "satchel"),
    ("Medic", [0.92, 0.92, 0.9], [0.8, 0.12, 0.12], "band", "cross"),
    ("Ranger", [0.32, 0.42, 0.22], [0.45, 0.35, 0.2], "hat", "poncho"),
    ("Guardian", [0.18, 0.2, 0.26], [0.2, 0.75, 0.9], "visor", "bulk"),
]
# What each skin wears under the jacket: sleeves, trousers and gloves (the body's "top",
# "bottom" and "hands"); a colour name of the skin's palette or a colour of its own.
SKIN_BODY = {
    "Scout": {"top": "Jacket", "bottom": [0.18, 0.22, 0.33]},
    "Courier": {"top": "Jacket", "bottom": [0.14, 0.14, 0.16], "hands": [0.12, 0.12, 0.12]},
    "Medic": {"top": "Jacket", "bottom": [0.2, 0.5, 0.55]},
    "Ranger": {"top": "Jacket", "bottom": [0.42, 0.37, 0.26]},
    "Guardian": {"top": "Jacket", "bottom": [0.12, 0.13, 0.17], "hands": [0.15, 0.16, 0.2]},
}

ARMOUR_COLORS = {"Plate": [0.64, 0.68, 0.76], "Edge": [0.92, 0.7, 0.18]}

# Tier order: what SetArmourJoints adds at 1, 2, 3, 4 and 5.
TIERS = ["Shoulder", "Knee", "Ankle", "Thigh", "Head"]


def P(name, shape, size, center, color, euler=(0, 0, 0), **form):
    return dict({"name": name, "shape": shape, "size": list(size), "center": list(center), "color": color,
                 "euler": list(euler)}, **form)


def torso_parts(jacket, trim, extra):
    parts = [P("Jacket", "Cube", (0.41, 0.42, 0.28), (0, 0.05, 0), jacket, form="shell"),
             P("Collar", "Cylinder", (0.17, 0.05, 0.15), (0, 0.255, -0.005), trim)]
    if extra == "backpack":
        parts += [P("Pack", "Cube", (0.28, 0.34, 0.16), (0, 0.08, -0.22), trim),
                  P("Roll", "Cylinder", (0.3, 0.08, 0.08), (0, 0.27, -0.22), jacket)]
    elif extra == "satchel":
        parts += [P("Strap", "Cube", (0.06, 0.44, 0.3), (0, 0.08, 0), trim, (0, 0, 38)),
                  P("Satchel", "Cube", (0.1, 0.2, 0.26), (0.24, -0.1, 0.02), trim)]
    elif extra == "cross":
        parts += [P("Cross", "Cube", (0.14, 0.05, 0.02), (0, 0.14, 0.145), trim),
                  P("CrossUp", "Cube", (0.05, 0.14, 0.02), (0, 0.14, 0.145), trim),
                  P("Kit", "Cube", (0.22, 0.16, 0.1), (0, 0.02, -0.19), trim)]
    elif extra == "poncho":
        parts += [P("Poncho", "Cube", (0.58, 0.36, 0.36), (0, 0.07, 0), jacket, form="torn"),
                  P("Fringe", "Cube", (0.5, 0.04, 0.3), (0, -0.085, 0), trim, squareness=2.5)]
    else:
        parts += [P("Chestplate", "Cube", (0.46, 0.38, 0.34), (0, 0.07, 0), jacket, form="shell"),
                  P("Light", "Cube", (0.16, 0.04, 0.02), (0, 0.18, 0.175), trim),
                  P("Tank", "Capsule", (0.12, 0.36, 0.12), (0, 0.08, -0.22), trim)]
    return parts


# Head parts sit relative to the head bone: the head is about 0.19 x 0.24 x 0.21 about (0, 0.11, 0.01).
def head_parts(jacket, trim, head):
    if head == "cap":
        return [P("Cap", "Sphere", (0.215, 0.2, 0.235), (0, 0.15, 0.005), trim, form="cap", rise=0.05, rim=0.12),
                P("Peak", "Sphere", (0.17, 0.025, 0.11), (0, 0.175, 0.13), trim, (-8, 0, 0))]
    if head == "helmet":
        return [P("Helmet", "Sphere", (0.24, 0.24, 0.265), (0, 0.15, -0.005), trim, form="cap", rise=0.35, rim=0.1),
                P("Stripe", "Sphere", (0.05, 0.1, 0.27), (0, 0.225, -0.005), jacket)]
    if head == "band":
        return [P("Band", "Sphere", (0.205, 0.05, 0.225), (0, 0.17, 0.012), trim, squareness=3.0),
                P("Knot", "Sphere", (0.05, 0.09, 0.04), (0, 0.14, -0.1), trim, (20, 0, 0))]
    if head == "hat":
        return [P("Brim", "Cylinder", (0.46, 0.02, 0.46), (0, 0.22, 0), trim),
                P("Crown", "Cylinder", (0.22, 0.12, 0.22), (0, 0.28, 0), trim)]
    return [P("Hood", "Sphere", (0.235, 0.27, 0.26), (0, 0.115, -0.012), jacket, form="cap", rise=0.9, rim=0.05),
            P("Visor", "Cube", (0.19, 0.05, 0.04), (0, 0.14, 0.105), trim, squareness=3.0)]


# One plate per holder: (tier, bone, holder name, pivot on the bone, plate parts about the pivot).
def armour_plates():
    plates = []
    for side, sgn in (("L", -1), ("R", 1)):
        arm = ("Left" if sgn < 0 else "Right") + "UpperArm"
        lower = ("Left" if sgn < 0 else "Right") + "LowerLeg"
        upper = ("Left" if sgn < 0 else "Right") + "UpperLeg"
        foot = ("Left" if sgn < 0 else "Right") + "Foot"
        plates.append(("Shoulder", arm, "ShoulderArmor" + side, (0.07 * sgn, 0.07, 0),
                       [P("Pad", "Cube", (0.2, 0.09, 0.2), (0, 0, 0), "Plate"),
                        P("Rim", "Cube", (0.21, 0.025, 0.21), (0, -0.05, 0), "Edge")]))
        plates.append(("Knee", lower, "KneeArmor" + side, (0, -0.03, 0.07),
                       [P("Cap", "Cube", (0.13, 0.13, 0.05), (0, 0, 0), "Plate"),
                        P("Stud", "Sphere", (0.06, 0.06, 0.04), (0, 0, 0.03), "Edge")]))
        plates.append(("Ankle", foot, "AnkleArmor" + side, (0, 0.05, 0),
                       [P("Guard", "Cube", (0.15, 0.08, 0.15), (0, 0, 0), "Plate")]))
        plates.append(("Thigh", upper, "ThighArmor" + side, (0, -0.2, 0.02),
                       [P("Plate", "Cube", (0.17, 0.24, 0.17), (0, 0, 0), "Plate"),
                        P("Strap", "Cube", (0.18, 0.03, 0.18), (0, 0.08, 0), "Edge")]))
    plates.append(("Head", "Head", "HeadArmor", (0, 0.17, 0),
                   [P("Helmet", "Sphere", (0.27, 0.22, 0.29), (0, 0.02, -0.01), "Plate"),
                    P("Brow", "Cube", (0.24, 0.04, 0.05), (0, -0.01, 0.13), "Edge"),
                    P("Crest", "Cube", (0.04, 0.05, 0.26), (0, 0.12, -0.01), "Edge")]))
    return plates


def dress(nodes, add, costume, mats_for, prefix=""):
    """Hangs skins and armour on a built player body; returns the SkinChange component, its
    references prefixed by the body's path from the template's root."""
    pal = {}
    body_colours = {}
    for name, jacket, trim, _, _ in PLAYER_SKINS:
        pal[name + "Jacket"] = jacket
        pal[name + "Trim"] = trim
        body_colours[name] = {}
        for region, c in SKIN_BODY[name].items():
            if isinstance(c, str):
                body_colours[name][region] = name + c
            else:
                pal[name + region.capitalize()] = c
                body_colours[name][region] = name + region.capitalize()
    skin_mat = mats_for("PlayerSkins", pal)
    armour_mat = {k: region_material("PlayerArmour", k, c) for k, c in ARMOUR_COLORS.items()}

    skins, accessories = [], []
    for name, _, _, head, extra in PLAYER_SKINS:
        skins.append(costume(name, torso_parts(name + "Jacket", name + "Trim", extra), skin_mat, "PlayerSkins/" + name))
        skins[-1]["components"].append(recolour(nodes, body_colours[name], skin_mat, prefix))
        accessories.append(group(name, (0, 0, 0), [piece_object(p, skin_mat(p["color"]), "PlayerSkins/" + name)
                                                   for p in head_parts(name + "Jacket", name + "Trim", head)]))
        accessories[-1]["active"] = False
    # As written, the body wears the first skin and no armour: what a new player looks like
    # wherever nothing has set it up (the character line-up).
    skins[0]["active"] = True
    accessories[0]["active"] = True
    add(nodes, "Chest", group("Skins", (0, 0, 0), skins))
    add(nodes, "Head", group("HeadAccessory", (0, 0, 0), accessories))

    joints = {t: [] for t in TIERS}
    loose = {t: [] for t in TIERS}
    for tier, bone, name, pivot, parts in armour_plates():
        # Small plates, mostly hidden (scale 0) or flying: coarse rounding will do.
        parts = [dict(p, segments=8, rings=5) for p in parts]
        meshes = [piece_object(p, armour_mat[p["color"]], "PlayerArmour/" + name) for p in parts]
        add(nodes, bone, obj(name, pivot, None, (0, 0, 0), None, meshes))
        thrown = obj(name + "Loose", pivot, None, None, [
            {"component": "Rigidbody", "mass": 1, "useGravity": True, "isKinematic": False},
            box_collider(tuple(parts[0]["size"])),
            {"component": "ArmourPieceFade", "lieTime": 3, "fadeTime": 0.8}],
            [piece_object(p, armour_mat[p["color"]], "PlayerArmour/" + name) for p in parts], layer="Default",
            active=False)
        add(nodes, bone, thrown)
        joints[tier].append(bone_path(bone, prefix) + "/" + name)
        loose[tier].append(bone_path(bone, prefix) + "/" + name + "Loose")

    records = [{"name": name, "armours": [{"name": t, "armours": loose[t]} for t in TIERS],
                "skin": bone_path("Chest", prefix) + "/Skins/" + name} for name, _, _, _, _ in PLAYER_SKINS]
    return {"component": "SkinChange", "CharacterSkins": records,
            "headAcsesuarJoint": bone_path("Head", prefix) + "/HeadAccessory",
            "headArmorJoint": joints["Head"][0],
            "shArmorJoints": joints["Shoulder"], "thArmorJoints": joints["Thigh"],
            "kneeArmorJoints": joints["Knee"], "ankleArmorJoints": joints["Ankle"]}
