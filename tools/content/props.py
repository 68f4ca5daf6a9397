"""Props: explosive barrels, breakable crates, camera-facing signs, the gate of the last stage
and the scenery the levels are dressed with."""

import math

from common import (LAYER_DEBRIS, LAYER_IGNORE_RAYCAST, LOOSE_TIME_TO_SLEEP, box_collider,
                    capsule_collider, comp, material, node, rigidbody, shape, sphere_collider, write_json)


def mat(name, colour, **extra):
    return material("Props/Materials/" + name, colour, **extra)


def explosive_barrel(m):
    pieces = []
    for i in range(8):
        angle = i * 2 * math.pi / 8
        x, z = 0.22 * math.cos(angle), 0.22 * math.sin(angle)
        y = 0.3 if i % 2 == 0 else 0.85
        pieces.append(node("Piece%d" % i, (x, y, z), (0, -math.degrees(angle), 0), None, [
            rigidbody(2.0, time_to_sleep=LOOSE_TIME_TO_SLEEP), box_collider((0.16, 0.4, 0.3))], [
            shape("Mesh", "Box", m["barrel"] if i % 3 else m["stripe"], size=(0.16, 0.4, 0.3))],
            active=False, layer=LAYER_DEBRIS))
    write_json("Props/ExplosiveBarrel", node("ExplosiveBarrel", children=[
        node("Barrel", (0, 0.6, 0), components=[
            comp("Explation", OriginalMesh="Barrel", DestructMesh=["Debris/" + p["name"] for p in pieces],
                 ExplationForce=42.0, ExplationRadius=4.0, UpwardsModifier=1.2,
                 forceMode="Impulse", ParticlePoint="FxPoint", vFXID="FireDeath"),
            capsule_collider(0.36, 1.2)], children=[
            shape("Drum", "Cylinder", m["barrel"], size=(0.7, 0.6, 0.7)),
            shape("StripeTop", "Cylinder", m["stripe"], (0, 0.36, 0), (0.72, 0.05, 0.72)),
            shape("StripeBottom", "Cylinder", m["stripe"], (0, -0.36, 0), (0.72, 0.05, 0.72)),
            shape("Lid", "Cylinder", m["dark"], (0, 0.6, 0), (0.6, 0.01, 0.6)),
            shape("Sign", "Box", m["sign"], (0, 0.05, 0.351), (0.26, 0.26, 0.01), (0, 0, 45)),
        ]),
        node("Debris", children=pieces),
        node("FxPoint", (0, 0.9, 0)),
    ]))


def breakable_crate(m):
    fragments = []
    size = 0.9
    half = size / 4
    for i in range(8):
        offset = ((i & 1) * 2 - 1) * half, ((i >> 1 & 1) * 2 - 1) * half, ((i >> 2 & 1) * 2 - 1) * half
        # Each fragment's pivot is the crate's centre and its shape sits away from it, so the
        # push from the pivot throws it outwards.
        fragments.append(node("Fragment%d" % i, components=[
            rigidbody(1.5, time_to_sleep=LOOSE_TIME_TO_SLEEP),
            box_collider((size / 2 - 0.02,) * 3, offset)], children=[
            shape("Mesh", "Box", m["crate"] if i % 2 else m["crateDark"], offset,
                  (size / 2 - 0.02,) * 3)], layer=LAYER_DEBRIS))
    write_json("Props/BreakableCrate", node("BreakableCrate", components=[
        comp("ExplosionController", SingleMeshObject="Whole", FracturedObject="Fragments",
             ExplosionForce=320.0, ExplosionRadius=2.0)], children=[
        node("Whole", (0, size / 2, 0), layer=LAYER_IGNORE_RAYCAST,
             components=[box_collider((size, size, size))], children=[
            shape("Box", "Box", m["crate"], size=(size, size, size)),
            shape("BandA", "Box", m["crateDark"], (0, 0, 0), (size + 0.02, 0.08, size + 0.02)),
            shape("BandB", "Box", m["crateDark"], (0, 0, 0), (0.08, size + 0.02, size + 0.02)),
        ]),
        node("Fragments", (0, size / 2, 0), active=False, children=fragments),
        # Enemies that walk into the crate break it.
        node("Trigger", (0, 0.6, 0), layer=LAYER_IGNORE_RAYCAST, components=[
            box_collider((1.8, 1.2, 1.8), trigger=True),
            comp("PropTrigger", explosionController=".")]),
    ]))


def signs(m):
    # Round faces on a post that always turn to the camera.
    for name, disc, features in (("SmileySign", m["yellow"], m["dark"]),
                                 ("FrownSign", m["pink"], m["dark"])):
        frown = name == "FrownSign"
        mouth = [shape("Mouth%d" % i, "Box", features,
                       (x, (-0.2 + 0.06 * (abs(x) / 0.2) ** 2 * (-1 if frown else 1) * 2), 0.04),
                       (0.09, 0.04, 0.02)) for i, x in enumerate((-0.2, -0.1, 0, 0.1, 0.2))]
        write_json("Props/" + name, node(name, children=[
            shape("Post", "Cylinder", m["wood"], (0, 0.9, 0), (0.08, 0.9, 0.08)),
            node("Face", (0, 2.3, 0), components=[comp("LookAtCamera")], children=[
                shape("Disc", "Cylinder", disc, (0, 0, 0), (1.0, 0.02, 1.0), (90, 0, 0)),
                shape("EyeL", "Sphere", features, (-0.17, 0.12, 0.03), (0.1, 0.16, 0.04)),
                shape("EyeR", "Sphere", features, (0.17, 0.12, 0.03), (0.1, 0.16, 0.04)),
            ] + mouth),
        ]))
    write_json("Props/StarSign", node("StarSign", children=[
        shape("Post", "Cylinder", m["wood"], (0, 1.0, 0), (0.08, 1.0, 0.08)),
        node("Star", (0, 2.5, 0), components=[comp("LookAtCamera")], children=[
            shape("Ray%d" % i, "Box", m["gold"], (0, 0, 0), (0.22, 1.1, 0.04), (0, 0, i * 36))
            for i in range(5)] + [shape("Core", "Cylinder", m["gold"], (0, 0, 0),
                                        (0.5, 0.03, 0.5), (90, 0, 0))]),
    ]))


def gate(m):
    clip_closed = "Animations/Props/GateClosed"
    clip_open = "Animations/Props/GateOpen"
    write_json(clip_closed, {"length": 0.1, "loop": False, "tracks": [
        {"path": "PivotL", "property": "rotation", "keys": [{"time": 0, "value": [0, 0, 0]}]},
        {"path": "PivotR", "property": "rotation", "keys": [{"time": 0, "value": [0, 0, 0]}]}]})
    write_json(clip_open, {"length": 1.6, "loop": False, "tracks": [
        {"path": "PivotL", "property": "rotation",
         "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1.6, "value": [0, -110, 0]}]},
        {"path": "PivotR", "property": "rotation",
         "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1.6, "value": [0, 110, 0]}]}]})
    controller = "Animations/Props/GateController"
    write_json(controller, {
        "parameters": [{"name": "Gate", "type": "trigger"}],
        "states": [{"name": "Closed", "clip": clip_closed}, {"name": "Open", "clip": clip_open}],
        "defaultState": "Closed",
        "transitions": [{"from": "Closed", "to": "Open",
                         "conditions": [{"parameter": "Gate", "is": "set"}]}],
    })
    width = 6.0
    door = width / 2
    write_json("Props/Gate", node("Gate", components=[
        comp("AnimationController", Controller=controller)], children=[
        shape("PostL", "Box", m["stone"], (-width / 2 - 0.3, 1.75, 0), (0.6, 3.5, 0.6),
              components=[box_collider((1, 1, 1))]),
        shape("PostR", "Box", m["stone"], (width / 2 + 0.3, 1.75, 0), (0.6, 3.5, 0.6),
              components=[box_collider((1, 1, 1))]),
        shape("Beam", "Box", m["stone"], (0, 3.7, 0), (width + 1.4, 0.5, 0.7)),
        shape("CapL", "Sphere", m["gold"], (-width / 2 - 0.3, 3.75, 0), (0.5, 0.5, 0.5)),
        shape("CapR", "Sphere", m["gold"], (width / 2 + 0.3, 3.75, 0), (0.5, 0.5, 0.5)),
        node("PivotL", (-width / 2, 0, 0), children=[
            shape("Door", "Box", m["gateDoor"], (door / 2, 1.4, 0), (door - 0.05, 2.8, 0.12)),
            shape("Bar", "Box", m["gold"], (door / 2, 1.4, 0.07), (door - 0.3, 0.12, 0.02))]),
        node("PivotR", (width / 2, 0, 0), children=[
            shape("Door", "Box", m["gateDoor"], (-door / 2, 1.4, 0), (door - 0.05, 2.8, 0.12)),
            shape("Bar", "Box", m["gold"], (-door / 2, 1.4, 0.07), (door - 0.3, 0.12, 0.02))]),
    ]))


def scenery(m):
    def solid(size, centre=(0, 0, 0)):
        return [box_collider(size, centre)]

    def crown(centre, radius):
        # The leaves hide what is behind them, so the sight checks must meet them too.
        return node("CrownCollider", centre, components=[sphere_collider(radius)])

    write_json("Props/Tree", node("Tree", components=solid((0.5, 3, 0.5), (0, 1.5, 0)), children=[
        shape("Trunk", "Cylinder", m["bark"], (0, 1.2, 0), (0.35, 1.2, 0.35)),
        shape("Crown", "Sphere", m["leaves"], (0, 3.2, 0), (2.4, 2.2, 2.4)),
        shape("CrownTop", "Sphere", m["leavesLight"], (0.3, 4.0, 0.2), (1.5, 1.4, 1.5)),
        crown((0, 3.4, 0), 1.2)]))
    write_json("Props/Pine", node("Pine", components=solid((0.5, 3, 0.5), (0, 1.5, 0)), children=[
        shape("Trunk", "Cylinder", m["bark"], (0, 0.8, 0), (0.3, 0.8, 0.3)),
        shape("Low", "Cone", m["leaves"], (0, 2.2, 0), (2.2, 2.0, 2.2)),
        shape("High", "Cone", m["leavesLight"], (0, 3.5, 0), (1.5, 1.7, 1.5)),
        crown((0, 2.6, 0), 1.0)]))
    write_json("Props/Bush", node("Bush", components=solid((1.4, 0.8, 1.2), (0, 0.4, 0)),
                                  children=[
        shape("A", "Sphere", m["leaves"], (0, 0.4, 0), (1.2, 0.9, 1.1)),
        shape("B", "Sphere", m["leavesLight"], (0.5, 0.35, 0.2), (0.8, 0.7, 0.8))]))
    write_json("Props/Rock", node("Rock", components=solid((1.4, 0.8, 1.2), (0, 0.4, 0)),
                                  children=[shape("Stone", "Sphere", m["stone"], (0, 0.35, 0),
                                                  (1.6, 0.9, 1.3), (0, 30, 8))]))
    write_json("Props/Lamp", node("Lamp", components=solid((0.25, 3.6, 0.25), (0, 1.8, 0)),
                                  children=[
        shape("Pole", "Cylinder", m["dark"], (0, 1.8, 0), (0.12, 1.8, 0.12)),
        shape("Arm", "Box", m["dark"], (0.3, 3.55, 0), (0.7, 0.08, 0.08)),
        shape("Bulb", "Sphere", m["bulb"], (0.6, 3.42, 0), (0.3, 0.3, 0.3), shadows=False)]))
    write_json("Props/Bench", node("Bench", components=solid((1.8, 0.9, 0.5), (0, 0.45, 0)),
                                   children=[
        shape("Seat", "Box", m["wood"], (0, 0.45, 0), (1.8, 0.08, 0.5)),
        shape("Back", "Box", m["wood"], (0, 0.8, -0.22), (1.8, 0.5, 0.06), (-10, 0, 0)),
        shape("LegL", "Box", m["dark"], (-0.75, 0.22, 0), (0.08, 0.45, 0.45)),
        shape("LegR", "Box", m["dark"], (0.75, 0.22, 0), (0.08, 0.45, 0.45))]))
    write_json("Props/Fence", node("Fence", components=solid((4, 1.1, 0.15), (0, 0.55, 0)),
                                   children=[
        shape("RailTop", "Box", m["white"], (0, 0.8, 0), (4, 0.1, 0.06)),
        shape("RailLow", "Box", m["white"], (0, 0.4, 0), (4, 0.1, 0.06))] + [
        shape("Picket%d" % i, "Box", m["white"], (-1.8 + i * 0.6, 0.55, 0.04), (0.12, 1.1, 0.04))
        for i in range(7)]))
    write_json("Props/House", node("House", components=solid((6, 4, 5), (0, 2, 0)), children=[
        shape("Walls", "Box", m["wall"], (0, 2, 0), (6, 4, 5)),
        shape("RoofL", "Box", m["roof"], (-1.55, 4.7, 0), (3.6, 0.25, 5.4), (0, 0, 28)),
        shape("RoofR", "Box", m["roof"], (1.55, 4.7, 0), (3.6, 0.25, 5.4), (0, 0, -28)),
        shape("Door", "Box", m["wood"], (0, 1.0, 2.51), (1.1, 2.0, 0.05)),
        shape("WindowL", "Box", m["glass"], (-1.9, 2.5, 2.51), (1.0, 0.9, 0.05)),
        shape("WindowR", "Box", m["glass"], (1.9, 2.5, 2.51), (1.0, 0.9, 0.05))]))
    write_json("Props/School", node("School", components=solid((16, 7, 7), (0, 3.5, 0)), children=[
        shape("Block", "Box", m["brick"], (0, 3.5, 0), (16, 7, 7)),
        shape("Tower", "Box", m["brick"], (0, 8, 0), (3, 4, 3)),
        shape("Clock", "Cylinder", m["white"], (0, 8.6, 1.52), (1.6, 0.03, 1.6), (90, 0, 0)),
        shape("Roof", "Box", m["roof"], (0, 7.1, 0), (16.4, 0.3, 7.4)),
        shape("Entrance", "Box", m["wood"], (0, 1.3, 3.51), (2.4, 2.6, 0.05))] + [
        shape("Window%d" % i, "Box", m["glass"], (-6 + i * 2.4, 4.8 if i % 2 else 2.2, 3.51),
              (1.4, 1.2, 0.05)) for i in range(6)]))
    write_json("Props/Container", node("Container", components=solid((6, 2.6, 2.4), (0, 1.3, 0)),
                                       children=[
        shape("Box", "Box", m["container"], (0, 1.3, 0), (6, 2.6, 2.4)),
        shape("Doors", "Box", m["containerDark"], (3.01, 1.3, 0), (0.03, 2.4, 2.2))] + [
        shape("Rib%d" % i, "Box", m["containerDark"], (-2.5 + i, 1.3, 1.21), (0.08, 2.5, 0.03))
        for i in range(6)]))
    write_json("Props/Bollard", node("Bollard", components=solid((0.4, 0.9, 0.4), (0, 0.45, 0)),
                                     children=[
        shape("Post", "Cylinder", m["dark"], (0, 0.35, 0), (0.35, 0.35, 0.35)),
        shape("Cap", "Sphere", m["dark"], (0, 0.7, 0), (0.4, 0.25, 0.4))]))
    write_json("Props/Cactus", node("Cactus", components=solid((0.5, 2.6, 0.5), (0, 1.3, 0)),
                                    children=[
        shape("Stem", "Cylinder", m["cactus"], (0, 1.3, 0), (0.45, 1.3, 0.45)),
        shape("Top", "Sphere", m["cactus"], (0, 2.6, 0), (0.45, 0.3, 0.45)),
        shape("ArmL", "Cylinder", m["cactus"], (-0.45, 1.1, 0), (0.22, 0.12, 0.22), (0, 0, 90)),
        shape("ArmLUp", "Cylinder", m["cactus"], (-0.6, 1.45, 0), (0.2, 0.4, 0.2)),
        shape("ArmR", "Cylinder", m["cactus"], (0.45, 1.5, 0), (0.2, 0.12, 0.2), (0, 0, 90)),
        shape("ArmRUp", "Cylinder", m["cactus"], (0.6, 1.8, 0), (0.18, 0.35, 0.18))]))
    write_json("Props/Palm", node("Palm", components=solid((0.5, 4, 0.5), (0, 2, 0)), children=[
        shape("Trunk", "Cylinder", m["bark"], (0.15, 2.0, 0), (0.28, 2.0, 0.28), (0, 0, -4)),
        shape("Crown", "Sphere", m["leaves"], (0.3, 4.1, 0), (1.2, 0.5, 1.2))] + [
        shape("Leaf%d" % i, "Box", m["leavesLight"], (0.3, 4.0, 0), (3.0, 0.06, 0.5),
              (0, i * 45, -12)) for i in range(4)] + [crown((0.3, 4.0, 0), 1.4)]))
    write_json("Props/Snowman", node("Snowman", components=solid((1.0, 2.0, 1.0), (0, 1.0, 0)),
                                     children=[
        shape("Base", "Sphere", m["snow"], (0, 0.5, 0), (1.0, 1.0, 1.0)),
        shape("Middle", "Sphere", m["snow"], (0, 1.25, 0), (0.72, 0.72, 0.72)),
        shape("Head", "Sphere", m["snow"], (0, 1.8, 0), (0.5, 0.5, 0.5)),
        shape("Nose", "Cone", m["carrot"], (0, 1.8, 0.3), (0.07, 0.14, 0.07), (90, 0, 0)),
        shape("Hat", "Cylinder", m["dark"], (0, 2.1, 0), (0.34, 0.16, 0.34))]))
    write_json("Props/SnowPine", node("SnowPine", components=solid((0.5, 3, 0.5), (0, 1.5, 0)),
                                      children=[
        shape("Trunk", "Cylinder", m["bark"], (0, 0.8, 0), (0.3, 0.8, 0.3)),
        shape("Low", "Cone", m["leaves"], (0, 2.2, 0), (2.2, 2.0, 2.2)),
        shape("High", "Cone", m["snow"], (0, 3.5, 0), (1.5, 1.7, 1.5)),
        crown((0, 2.6, 0), 1.0)]))


def generate():
    m = {
        "barrel": mat("BarrelRed", (0.82, 0.12, 0.1)), "stripe": mat("BarrelStripe", (0.95, 0.8, 0.1)),
        "dark": mat("DarkMetal", (0.18, 0.18, 0.2)), "sign": mat("WarningSign", (0.1, 0.1, 0.1)),
        "crate": mat("Crate", (0.72, 0.5, 0.26)), "crateDark": mat("CrateDark", (0.48, 0.3, 0.14)),
        "wood": mat("Wood", (0.5, 0.33, 0.18)), "yellow": mat("SignYellow", (1.0, 0.85, 0.15),
                                                             doubleSided=True),
        "pink": mat("SignPink", (0.95, 0.45, 0.65), doubleSided=True),
        "gold": mat("Gold", (0.95, 0.75, 0.2), emission=[0.15, 0.1, 0.0], doubleSided=True),
        "stone": mat("Stone", (0.6, 0.6, 0.62)), "gateDoor": mat("GateDoor", (0.3, 0.42, 0.7)),
        "bark": mat("Bark", (0.42, 0.27, 0.15)), "leaves": mat("Leaves", (0.22, 0.55, 0.22)),
        "leavesLight": mat("LeavesLight", (0.35, 0.68, 0.28)),
        "bulb": mat("Bulb", (1.0, 0.95, 0.75), kind="Unlit", emission=[1.5, 1.4, 1.0]),
        "white": mat("White", (0.93, 0.93, 0.9)), "wall": mat("Wall", (0.93, 0.85, 0.7)),
        "roof": mat("Roof", (0.7, 0.25, 0.2)), "glass": mat("Glass", (0.55, 0.75, 0.9),
                                                            emission=[0.05, 0.08, 0.1]),
        "brick": mat("Brick", (0.72, 0.36, 0.28)), "container": mat("Container", (0.15, 0.45, 0.7)),
        "containerDark": mat("ContainerDark", (0.1, 0.3, 0.5)),
        "cactus": mat("Cactus", (0.3, 0.58, 0.3)), "snow": mat("Snow", (0.95, 0.96, 1.0)),
        "carrot": mat("Carrot", (0.95, 0.5, 0.1)),
    }
    explosive_barrel(m)
    breakable_crate(m)
    signs(m)
    gate(m)
    scenery(m)
