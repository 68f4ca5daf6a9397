"""The three levels: environment templates of 2, 3 and 3 stages, with their floors, skies and
water. Each stage is laid out in its own frame: the character stands at the origin facing +z."""

import math

from common import add, box_collider, comp, material, node, rotate_y, write_json, write_png

FLOOR_TILING = 2.22  # texture repeats per unit of a floor's scale; the stage retiles at set-up


class Stage:
    def __init__(self, origin, yaw):
        self.origin = origin
        self.yaw = yaw
        self.waypoints = []   # after the first: the walk out towards the next stage
        self.enemies = []     # (x, z, kind)
        self.props = []       # (template, x, z, yaw)
        self.look = (0, 1.2, 14)
        self.floor = (3.2, 3.2)  # floor scale; the plane is 10 units across
        self.gate = None

    def to_world(self, local):
        return add(self.origin, rotate_y(local, self.yaw))


def floor_picture(path, a, b, pattern):
    size = 64

    def pixel(x, y):
        if pattern == "checker":
            on = (x // 32 + y // 32) % 2 == 0
        elif pattern == "planks":
            on = (y // 16) % 2 == 0 and x % 64 > 1
        else:  # tiles with grout
            on = x % 32 > 2 and y % 32 > 2
        noise = ((x * 7919 + y * 104729) % 13) - 6
        c = a if on else b
        return tuple(max(0, min(255, int(v * 255) + noise)) for v in c)

    return write_png(path, size, size, pixel)


def stage_node(index, stage, level, floor_material, last):
    name = "Stage%d" % index
    base = level + "/" + name
    waypoints = [node("W%d" % i, stage.to_world(p)) for i, p in enumerate([(0, 0, 0)] +
                                                                            stage.waypoints)]
    enemies = []
    for i, (x, z, kind) in enumerate(stage.enemies):
        position = stage.to_world((x, 0, z))
        # Enemies face the character's spot.
        facing = math.degrees(math.atan2(stage.origin[0] - position[0], stage.origin[2] - position[2]))
        enemies.append(node("Enemy%d" % i, position, (0, facing, 0), components=[
            comp("SetupCharacter", characterAnimationID="Idle", enemyCharacterID=kind)]))
    floor_centre = stage.to_world((0, 0, 9))
    children = [
        node("Waypoints", children=waypoints),
        node("LookAt", stage.to_world(stage.look)),
        node("Enemies", children=enemies),
        node("Floor", floor_centre, (0, stage.yaw, 0), (stage.floor[0], 1, stage.floor[1]),
             components=[comp("MeshRenderer", mesh="Plane", materials=[floor_material],
                              castShadows=False)]),
        node("FloorCollider", add(floor_centre, (0, -0.5, 0)), (0, stage.yaw, 0), components=[
            box_collider((stage.floor[0] * 10, 1, stage.floor[1] * 10))]),
    ]
    props = []
    for i, (template, x, z, yaw) in enumerate(stage.props):
        props.append(node("%s%d" % (template.split("/")[-1], i), stage.to_world((x, 0, z)),
                          (0, stage.yaw + yaw, 0), template=template))
    if props:
        children.append(node("Props", children=props))
    fields = dict(ParentCameraWaypoint=name + "/Waypoints", CameraLookAtPoint=name + "/LookAt",
                  EnemysParent=name + "/Enemies", FloorMaterial=floor_material,
                  Floor=name + "/Floor", MaterialIndex=0)
    if last:
        position, yaw = stage.gate
        children.append(node("Gate", position, (0, yaw, 0), template="Props/Gate"))
        fields["ParadiseGateObject"] = name + "/Gate"
    return node(name, components=[comp("StageParent", **fields)], children=children)


def level(name, stages, floor_material, scenery):
    children = []
    for i, stage in enumerate(stages):
        children.append(stage_node(i, stage, name, floor_material, i == len(stages) - 1))
    children.append(node("Scenery", children=[
        node("%s%d" % (t.split("/")[-1], i), position, (0, yaw, 0), template=t)
        for i, (t, position, yaw) in enumerate(scenery)]))
    write_json("Levels/" + name, node(name, components=[
        comp("EnvrionmentController", stageParents=["Stage%d" % i for i in range(len(stages))])],
        children=children))


def sky_and_water(name, top, horizon, bottom, sun, water, deep):
    material("Environments/Sky/" + name + "Sky", horizon, kind="Sky", skyTop=list(top) + [1],
             skyHorizon=list(horizon) + [1], skyBottom=list(bottom) + [1], sunColor=list(sun) + [1],
             sunSize=0.04)
    material("Environments/Water/" + name + "Water", water, kind="Water", deepColor=list(deep) + [1],
             waveHeight=0.08, waveLength=3.5, waveSpeed=0.7)


def chain(stages, gap, turn):
    """Puts each stage gap units beyond the last one, turned by the next angle of turn, and lays
    the walk out between them."""
    for i in range(1, len(stages)):
        prev = stages[i - 1]
        stages[i].yaw = prev.yaw + turn[i - 1]
        stages[i].origin = prev.to_world((0, 0, gap))
    for stage in stages[:-1]:
        # Straight on through the cleared stage; the next stage's first waypoint ends the walk.
        stage.waypoints = [(0, 0, gap * 0.4), (0, 0, gap * 0.7)]
    # The gate stands across the way in to the last stage, square to the walk.
    before = stages[-2] if len(stages) > 1 else stages[-1]
    stages[-1].gate = (before.to_world((0, 0, gap - 5)), before.yaw)
    stages[-1].waypoints = [(0, 0, 4)]


def generate():
    tiles = floor_picture("Environments/Textures/Tiles", (0.82, 0.8, 0.74), (0.62, 0.6, 0.56), "tiles")
    planks = floor_picture("Environments/Textures/Planks", (0.62, 0.46, 0.3), (0.45, 0.32, 0.2), "planks")
    checker = floor_picture("Environments/Textures/Checker", (0.75, 0.78, 0.85), (0.5, 0.52, 0.62), "checker")
    yard = material("Environments/Materials/Schoolyard", "#ffffff", texture=tiles,
                    tiling=[FLOOR_TILING * 3.2] * 2)
    pier = material("Environments/Materials/Pier", "#ffffff", texture=planks,
                    tiling=[FLOOR_TILING * 3.2] * 2)
    plaza = material("Environments/Materials/Plaza", "#ffffff", texture=checker,
                     tiling=[FLOOR_TILING * 3.2] * 2)

    sky_and_water("Level1", (0.25, 0.5, 0.9), (0.62, 0.78, 0.9), (0.4, 0.45, 0.5), (1, 0.96, 0.85),
                  (0.2, 0.55, 0.75), (0.05, 0.25, 0.45))
    sky_and_water("Level2", (0.35, 0.3, 0.6), (0.9, 0.72, 0.55), (0.45, 0.35, 0.35), (1, 0.7, 0.4),
                  (0.25, 0.45, 0.6), (0.08, 0.18, 0.32))
    sky_and_water("Level3", (0.12, 0.14, 0.35), (0.55, 0.6, 0.75), (0.25, 0.25, 0.32), (0.9, 0.85, 1),
                  (0.15, 0.3, 0.45), (0.03, 0.08, 0.18))

    # Level 1: the schoolyard, two stages.
    s = [Stage((0, 0, 0), 0), Stage((0, 0, 0), 0)]
    chain(s, 26, [20])
    s[0].enemies = [(-2.5, 14, "Enemy1"), (2.5, 16, "Enemy1")]
    s[0].props = [("Props/ExplosiveBarrel", 0.3, 12.5, 0), ("Props/SmileySign", -8, 16, 0)]
    s[1].enemies = [(-3, 15, "Enemy1"), (0, 17, "Enemy1"), (3, 14, "Enemy1")]
    s[1].props = [("Props/BreakableCrate", -3, 9, 20), ("Props/BreakableCrate", 3.2, 8.5, -10),
                  ("Props/StarSign", 8, 18, 0)]
    level("Level1", s, yard, [
        ("Props/School", (-2, 0, 58), 10), ("Props/Tree", (-12, 0, 8), 0), ("Props/Tree", (13, 0, 14), 40),
        ("Props/Pine", (-14, 0, 30), 0), ("Props/Bench", (-9, 0, 4), 90), ("Props/Lamp", (9, 0, 5), 180),
        ("Props/Fence", (-11, 0, 20), 90), ("Props/Fence", (16, 0, 30), 90), ("Props/Bush", (12, 0, 24), 0),
        ("Props/Tree", (22, 0, 44), 0), ("Props/Lamp", (-6, 0, 34), 0), ("Props/Rock", (14, 0, 2), 0)])

    # Level 2: the harbour, three stages, the pump gun.
    s = [Stage((0, 0, 0), 0), Stage((0, 0, 0), 0), Stage((0, 0, 0), 0)]
    chain(s, 24, [-25, 25])
    s[0].enemies = [(-3, 14, "Enemy1"), (0, 16, "Enemy1"), (3, 14.5, "Enemy1")]
    s[0].props = [("Props/BreakableCrate", -1.5, 9, 0), ("Props/FrownSign", 7, 15, 0)]
    s[1].enemies = [(-2.5, 13, "Enemy1"), (2.5, 15, "Enemy1"), (0.5, 18, "EnemySchoolBoss")]
    # This barrel stands among stage 1's enemies, in reach of a shot from stage 0.
    s[1].props = [("Props/ExplosiveBarrel", -1, 14.5, 0), ("Props/BreakableCrate", 3, 8, 15)]
    s[2].enemies = [(-3.5, 14, "Enemy1"), (-1, 16, "EnemySchoolBoss"), (1.5, 15, "Enemy1"),
                    (3.8, 13.5, "Enemy1")]
    s[2].props = [("Props/ExplosiveBarrel", 3, 12, 0), ("Props/SmileySign", -8, 14, 0)]
    level("Level2", s, pier, [
        ("Props/Container", (-10, 0, 10), 90), ("Props/Container", (10, 0, 18), 80),
        ("Props/Container", (-12, 0, 30), 60), ("Props/Bollard", (6, 0, 4), 0),
        ("Props/Bollard", (-6, 0, 22), 0), ("Props/Lamp", (8, 0, 30), 180),
        ("Props/Container", (15, 0, 52), 20), ("Props/House", (-4, 0, 72), -10),
        ("Props/Bollard", (4, 0, 44), 0), ("Props/Lamp", (-9, 0, 48), 0)])

    # Level 3: the campus at dusk, three stages, the silicone gun.
    s = [Stage((0, 0, 0), 0), Stage((0, 0, 0), 0), Stage((0, 0, 0), 0)]
    chain(s, 25, [30, -20])
    s[0].enemies = [(-3, 15, "Enemy1"), (0, 13, "Enemy1"), (3, 15.5, "Enemy1")]
    s[0].props = [("Props/ExplosiveBarrel", 2, 11, 0), ("Props/StarSign", -7, 17, 0)]
    s[1].enemies = [(-3, 14, "Enemy1"), (-1, 17, "EnemySchoolBoss"), (1.5, 13.5, "Enemy1"),
                    (3.5, 16, "Enemy1")]
    s[1].props = [("Props/BreakableCrate", -2, 8.5, 0), ("Props/BreakableCrate", 2.5, 9, 30)]
    s[2].enemies = [(-3.5, 15, "EnemySchoolBoss"), (-1, 13, "Enemy1"), (1.5, 16, "Enemy1"),
                    (3.5, 14, "EnemySchoolBoss")]
    s[2].props = [("Props/ExplosiveBarrel", -2, 12, 0), ("Props/FrownSign", 8, 16, 0),
                  ("Props/BreakableCrate", 2, 8, 0)]
    level("Level3", s, plaza, [
        ("Props/School", (20, 0, 60), -40), ("Props/House", (-14, 0, 16), 90),
        ("Props/Pine", (12, 0, 8), 0), ("Props/Pine", (-12, 0, 34), 0), ("Props/Tree", (26, 0, 26), 0),
        ("Props/Lamp", (7, 0, 30), 180), ("Props/Lamp", (-6, 0, 6), 0), ("Props/Bench", (-9, 0, 40), 0),
        ("Props/Bush", (9, 0, 18), 0), ("Props/Tree", (-4, 0, 60), 0)])
