"""Shared materials of the scenery, props, weapons and effects (data/assets/Materials)."""
from scenery import write_json

# name: (base colour, extra fields)
MATERIALS = {
    "Concrete": ("#8E8E8A", {}),
    "ConcreteDark": ("#5E605F", {}),
    "Brick": ("#8A4B3A", {}),
    "BrickDark": ("#5A3A33", {}),
    "Plaster": ("#B8AE9A", {}),
    "Tile": ("#4A5A6A", {}),
    "Metal": ("#6C7278", {}),
    "MetalDark": ("#35393E", {}),
    "Glass": ("#3A5468", {"emission": "#0A1620"}),
    "Window": ("#7A94A8", {"emission": "#3A3018"}),
    "WindowDark": ("#2A3A4A", {}),
    "NeonPink": ("#FF3FA8", {"emission": "#E0208A", "unlit": True}),
    "NeonCyan": ("#30E8FF", {"emission": "#10B8E0", "unlit": True}),
    "NeonGreen": ("#60FF70", {"emission": "#30D040", "unlit": True}),
    "Lamp": ("#FFE8B0", {"emission": "#FFD890", "unlit": True}),
    "LampCyan": ("#A0F4FF", {"emission": "#60E0FF", "unlit": True}),
    "LampRed": ("#FF4030", {"emission": "#E02010", "unlit": True}),
    "Paint": ("#E8E0C0", {"emission": "#202018"}),
    "Tire": ("#1A1A1C", {}),
    "CarRed": ("#A8242A", {}),
    "CarBlue": ("#2A4E8E", {}),
    "CarWhite": ("#D8DCE0", {}),
    "CarYellow": ("#D8A020", {}),
    "ClothRose": ("#A84A68", {}),
    "Wood": ("#8A6238", {}),
    "WoodDark": ("#5A3E24", {}),
    "BarrelRed": ("#A83020", {}),
    "BarrelBlue": ("#24508A", {}),
    "BarrelGreen": ("#3A6A30", {}),
    "Fence": ("#7A8288", {"blend": "Transparent", "baseColor": [0.48, 0.51, 0.53, 0.55], "doubleSided": True}),
    "Grass": ("#4A6A34", {}),
    "Hedge": ("#2E5228", {}),
    "Dumpster": ("#2E6A4A", {}),
    # Stage markers: ground glows the player walks to.
    "MarkerNext": ("#40FF90", {"emission": "#20E070", "unlit": True, "blend": "Transparent",
                               "baseColor": [0.25, 1.0, 0.56, 0.55], "castShadows": False}),
    "MarkerEnd": ("#FFD040", {"emission": "#F0B020", "unlit": True, "blend": "Transparent",
                              "baseColor": [1.0, 0.82, 0.25, 0.6], "castShadows": False}),
    "MarkerCover": ("#50B0FF", {"emission": "#2080E0", "unlit": True, "blend": "Transparent",
                                "baseColor": [0.31, 0.69, 1.0, 0.5], "castShadows": False}),
    "MarkerCrouch": ("#C080FF", {"emission": "#8040E0", "unlit": True, "blend": "Transparent",
                                 "baseColor": [0.75, 0.5, 1.0, 0.5], "castShadows": False}),
    "ViewCone": ("#FF5040", {"unlit": True, "blend": "Transparent", "baseColor": [1.0, 0.35, 0.25, 0.14],
                             "castShadows": False, "receiveShadows": False, "doubleSided": True}),
    # Weapons.
    "GunMetal": ("#2C2F33", {}),
    "GunSteel": ("#8A9098", {}),
    "GunGrip": ("#1A1612", {}),
    "GunWood": ("#6A4424", {}),
    "GunOlive": ("#4A5236", {}),
    "GunTan": ("#A08A60", {}),
    "Blade": ("#C8D0D8", {"emission": "#101418"}),
    "Chrome": ("#D0D4D8", {}),
    "Scope": ("#101418", {"emission": "#041018"}),
    # Effects.
    "Blood": ("#8A0A0A", {"unlit": True}),
    "ZombieBlood": ("#4A6A10", {"unlit": True}),
    "Flash": ("#FFD060", {"unlit": True, "blend": "Additive", "emission": "#FFB030", "castShadows": False}),
    "Fire": ("#FF7020", {"unlit": True, "blend": "Additive", "emission": "#FF5010", "castShadows": False}),
    "Smoke": ("#505050", {"unlit": True, "blend": "Transparent", "baseColor": [0.3, 0.3, 0.3, 0.5],
                          "castShadows": False}),
    "Coin": ("#FFD040", {"emission": "#C09010", "unlit": True}),
    "Rain": ("#A0B8D0", {"unlit": True, "blend": "Transparent", "baseColor": [0.65, 0.75, 0.85, 0.45],
                         "castShadows": False}),
    "Snow": ("#FFFFFF", {"unlit": True, "castShadows": False}),
    "AmmoBox": ("#4A5A2A", {}),
    "AmmoGlow": ("#FFE060", {"emission": "#E0B020", "unlit": True}),
    "GrenadeBody": ("#3A4A2A", {}),
}


def main():
    for name, (color, extra) in MATERIALS.items():
        m = {"name": name, "baseColor": color}
        m.update(extra)
        write_json("assets/Materials/%s.json" % name, m)


if __name__ == "__main__":
    main()
