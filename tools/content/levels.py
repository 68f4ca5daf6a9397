"""The levels and the level list. Every level is laid out here from its number: how many stages,
how many enemies of which kind, how far and how wide they stand, the weapon, the environment, the
barrels, crates and signs, and the scenery around the way. Each stage is laid out in its own
frame: the character stands at the origin facing +z, and the camera looks down that axis."""

import math
import random

from common import add, box_collider, comp, node, rotate_y, write_json
from environments import ENVIRONMENTS, sky_and_water, write_floors

LEVEL_COUNT = 30
# Each weapon is the level weapon of every sixth level, so all six are met in the first six.
WEAPONS = ["Drill", "SiliconeGun", "Pompa", "Puncher", "CameraGun", "Toster"]
GAP = 42.0          # from one stage's stand point to the next
VIEW_SLOPE = 0.36   # half the camera's width of view per unit ahead on a portrait screen, with margin
VIEW_MARGIN = 2.0   # what scenery keeps clear of the view beside that
WALK_MARGIN = 2.5   # what scenery keeps clear of the walk between stages
ENEMY_KINDS = ("Enemy1", "EnemySchoolBoss")
stage_count_of = {}


class Stage:
    def __init__(self):
        self.origin = (0.0, 0.0, 0.0)
        self.yaw = 0.0
        self.waypoints = []   # after the first: the walk out towards the next stage
        self.enemies = []     # (x, z, kind)
        self.barrels = []     # (x, z)
        self.crates = []      # (x, z, yaw)
        self.signs = []       # (template, x, z)
        self.look = (0, 1.2, 14)
        self.gate = None

    def to_world(self, local):
        return add(self.origin, rotate_y(local, self.yaw))

    def to_local(self, world):
        x, y, z = (w - o for w, o in zip(world, self.origin))
        return rotate_y((x, y, z), -self.yaw)

    def far(self):
        """How far ahead the stage's enemies and props reach."""
        return max([z for _, z, _ in self.enemies] + [z for _, z in self.barrels] + [10.0])


# ---------------------------------------------------------------------------------------------
# The plan of a level: its difficulty by number

def is_boss_level(number):
    return number % 5 == 0


def stage_count(number):
    if number <= 2:
        return 2
    if number <= 9:
        return 3
    if number <= 19:
        return 4
    return 5


def enemy_count(number, stage, last, rng):
    # The first levels have only two stages; they make up for it with longer ones.
    count = 5 + number // 10 + (1 if last else 0) + rng.choice((0, 0, 1))
    if stage_count(number) == 2:
        return count + 4
    if is_boss_level(number) and last:
        count += 1
    return min(count, 7)


def boss_count(number, count, last):
    usual = 0 if number < 3 else min(count - 1, int(count * min(0.45, 0.1 + number / 60.0) + 0.5))
    if is_boss_level(number):
        return min(count, max(usual + 2, (count + 1) // 2 + 1)) if last else min(count - 1, usual + 1)
    return usual


def place_enemies(stage, number, count, bosses, rng):
    # Later levels start the enemies farther and spread them wider; a stage may come close.
    depth = rng.choice((11.0, 12.5, 14.0)) + min(3.0, number * 0.1)
    spread = min(5.5, 2.4 + number * 0.1)
    kinds = ["EnemySchoolBoss"] * bosses + ["Enemy1"] * (count - bosses)
    rng.shuffle(kinds)
    spots = []
    for i in range(count):
        share = (i + 0.5) / count * 2 - 1 if count > 1 else 0.0
        # Some start farther back than others, so they come on in a stream, not all at once.
        back = rng.uniform(0.0, (2.0 if count > 7 else 1.1) * count)
        for _ in range(40):
            z = depth + back + rng.uniform(-1.5, 1.5)
            x = share * spread + rng.uniform(-0.6, 0.6)
            x = max(-(0.3 * z - 0.6), min(0.3 * z - 0.6, x))
            if all(math.hypot(x - a, z - b) > 1.5 for a, b in spots):
                break
        spots.append((x, z))
    stage.enemies = [(x, z, kind) for (x, z), kind in zip(spots, kinds)]


def place_props(stage, number, stage_index, rng):
    xs = [x for x, _, _ in stage.enemies]
    zs = [z for _, z, _ in stage.enemies]
    cx, cz = sum(xs) / len(xs), sum(zs) / len(zs)
    # In two levels of three, one stage has a barrel between two of its enemies, a little on the
    # near side: they walk past it, and a shot at it fells those around it.
    if number % 3 != 1 and stage_index == number % len(stage_count_of[number]):
        ordered = sorted(stage.enemies)
        pick = rng.randrange(len(ordered) - 1)
        (ax, az, _), (bx, bz, _) = ordered[pick], ordered[pick + 1]
        stage.barrels.append(((ax + bx) / 2, (az + bz) / 2 - rng.uniform(1.0, 2.0)))
    # A crate on an enemy's way in, which it breaks walking through.
    if rng.random() < 0.6 or stage_index == 0:
        x, z, _ = rng.choice(stage.enemies)
        share = rng.uniform(0.75, 0.85)
        stage.crates.append((x * share, z * share, rng.uniform(-30, 30)))
    # A sign behind the enemies, at one side of the view.
    side = 1 if (number + stage_index) % 2 else -1
    depth = stage.far() + 2.5
    x = side * min(max(abs(a) for a in xs) + 1.5, 0.3 * depth)
    stage.signs.append((rng.choice(("Props/SmileySign", "Props/FrownSign", "Props/StarSign")),
                        x, depth))


def chain(stages, rng):
    """Puts each stage GAP beyond the last one, turned left, right or not at all, and lays the
    walk out between them."""
    for i in range(1, len(stages)):
        prev = stages[i - 1]
        stages[i].yaw = prev.yaw + rng.choice((-30, -20, 0, 20, 30))
        stages[i].origin = prev.to_world((0, 0, GAP))
    for stage in stages[:-1]:
        # Straight on through the cleared stage; the next stage's first waypoint ends the walk.
        stage.waypoints = [(0, 0, GAP * 0.25), (0, 0, GAP * 0.7)]
    # The gate stands across the way in to the last stage, square to the walk, behind the
    # enemies of the stage before.
    before = stages[-2]
    stages[-1].gate = (before.to_world((0, 0, GAP - 4)), before.yaw)
    stages[-1].waypoints = [(0, 0, 4)]


# ---------------------------------------------------------------------------------------------
# Scenery: never in a stage's view of its enemies, nor on the walk

def segment_distance(p, a, b):
    (px, pz), (ax, az), (bx, bz) = p, a, b
    dx, dz = bx - ax, bz - az
    length = dx * dx + dz * dz
    t = 0.0 if length == 0 else max(0.0, min(1.0, ((px - ax) * dx + (pz - az) * dz) / length))
    return math.hypot(px - (ax + t * dx), pz - (az + t * dz))


def in_view(stage, point, radius):
    """Whether a circle on the ground reaches into the stage's view up to its enemies."""
    x, _, z = stage.to_local(point)
    near = -3.0 - radius
    deep = stage.far() + 3.0 + radius
    return near < z < deep and abs(x) < VIEW_SLOPE * max(z, 0.0) + VIEW_MARGIN + radius


def walk_segments(stages):
    points = []
    for stage in stages:
        points.append(stage.to_world((0, 0, 0)))
        points.extend(stage.to_world(w) for w in stage.waypoints)
    return [((a[0], a[2]), (b[0], b[2])) for a, b in zip(points, points[1:])]


def clear_spot(stages, walks, placed, point, radius):
    if any(in_view(stage, point, radius) for stage in stages):
        return False
    ground = (point[0], point[2])
    if any(segment_distance(ground, a, b) < WALK_MARGIN + radius for a, b in walks):
        return False
    return all(math.hypot(point[0] - q[0], point[2] - q[2]) > radius + r + 0.5
               for q, r in placed)


def floor_extent(stage, last):
    """Local z range and half width of a stage's floor."""
    far = stage.far()
    back = far + (30.0 if last else 12.0)
    return -10.0, back, VIEW_SLOPE * (far + 12.0) + 7.0


def dress(stages, env, rng):
    walks = walk_segments(stages)
    placed = []
    scenery = []
    last = stages[-1]
    # Large pieces behind the last stage's enemies close the view.
    for i in range(rng.choice((1, 2))):
        piece = rng.choice(env.backdrop)
        radius = max(piece.half)
        for _ in range(60):
            local = (rng.uniform(-9, 9), 0, last.far() + 8 + radius + rng.uniform(0, 6))
            point = last.to_world(local)
            if all(math.hypot(point[0] - q[0], point[2] - q[2]) > radius + r + 1 for q, r in placed) \
                    and not any(in_view(s, point, radius) for s in stages[:-1]) \
                    and not any(segment_distance((point[0], point[2]), a, b) < WALK_MARGIN + radius
                                for a, b in walks):
                placed.append((point, radius))
                scenery.append((piece.template, point, last.yaw + 180 + rng.uniform(-20, 20)))
                break
    weights = [s.weight for s in env.scenery]
    wanted = 8 + 4 * len(stages)
    for _ in range(wanted * 25):
        if len(scenery) >= wanted:
            break
        stage_index = rng.randrange(len(stages))
        stage = stages[stage_index]
        piece = rng.choices(env.scenery, weights)[0]
        radius = max(piece.half)
        _, back, half = floor_extent(stage, stage is last)
        z = rng.uniform(-6.0, min(back, GAP) - radius)
        side = rng.choice((-1, 1))
        low = VIEW_SLOPE * max(z, 0.0) + VIEW_MARGIN + radius
        if low > half - radius:
            continue
        x = side * rng.uniform(low, half - radius)
        point = stage.to_world((x, 0, z))
        if clear_spot(stages, walks, placed, point, radius):
            placed.append((point, radius))
            scenery.append((piece.template, point, rng.uniform(0, 360)))
    return scenery


# ---------------------------------------------------------------------------------------------
# Templates

def stage_node(index, stage, env, last):
    name = "Stage%d" % index
    waypoints = [node("W%d" % i, stage.to_world(p))
                 for i, p in enumerate([(0, 0, 0)] + stage.waypoints)]
    enemies = []
    for i, (x, z, kind) in enumerate(stage.enemies):
        position = stage.to_world((x, 0, z))
        # Enemies face the character's spot.
        facing = math.degrees(math.atan2(stage.origin[0] - position[0],
                                         stage.origin[2] - position[2]))
        enemies.append(node("Enemy%d" % i, position, (0, facing, 0), components=[
            comp("SetupCharacter", characterAnimationID="Idle", enemyCharacterID=kind)]))
    near, back, half = floor_extent(stage, last)
    # Floors of neighbouring stages overlap; each lies a hair lower than the one before.
    floor_centre = add(stage.to_world((0, 0, (near + back) / 2)), (0, -0.003 * index, 0))
    size = (half * 2, back - near)
    children = [
        node("Waypoints", children=waypoints),
        node("LookAt", stage.to_world(stage.look)),
        node("Enemies", children=enemies),
        node("Floor", floor_centre, (0, stage.yaw, 0), (size[0] / 10, 1, size[1] / 10),
             components=[comp("MeshRenderer", mesh="Plane", materials=[env.floor_material],
                              castShadows=False)]),
        node("FloorCollider", add(floor_centre, (0, -0.5, 0)), (0, stage.yaw, 0), components=[
            box_collider((size[0], 1, size[1]))]),
    ]
    props = []
    for i, (x, z) in enumerate(stage.barrels):
        props.append(node("ExplosiveBarrel%d" % i, stage.to_world((x, 0, z)), (0, stage.yaw, 0),
                          template="Props/ExplosiveBarrel"))
    for i, (x, z, yaw) in enumerate(stage.crates):
        props.append(node("BreakableCrate%d" % i, stage.to_world((x, 0, z)),
                          (0, stage.yaw + yaw, 0), template="Props/BreakableCrate"))
    for i, (template, x, z) in enumerate(stage.signs):
        props.append(node("%s%d" % (template.split("/")[-1], i), stage.to_world((x, 0, z)),
                          (0, stage.yaw, 0), template=template))
    if props:
        children.append(node("Props", children=props))
    fields = dict(ParentCameraWaypoint=name + "/Waypoints", CameraLookAtPoint=name + "/LookAt",
                  EnemysParent=name + "/Enemies", FloorMaterial=env.floor_material,
                  Floor=name + "/Floor", MaterialIndex=0)
    if last:
        position, yaw = stage.gate
        children.append(node("Gate", position, (0, yaw, 0), template="Props/Gate"))
        fields["ParadiseGateObject"] = name + "/Gate"
    return node(name, components=[comp("StageParent", **fields)], children=children)


def write_level(name, stages, env, scenery):
    children = [stage_node(i, stage, env, i == len(stages) - 1) for i, stage in enumerate(stages)]
    children.append(node("Scenery", children=[
        node("%s%d" % (t.split("/")[-1], i), position, (0, yaw, 0), template=t)
        for i, (t, position, yaw) in enumerate(scenery)]))
    write_json("Levels/" + name, node(name, components=[
        comp("EnvrionmentController", stageParents=["Stage%d" % i for i in range(len(stages))])],
        children=children))


def environment_of(number):
    # Shifted by one every round of weapons, so no environment always comes with one weapon.
    return ENVIRONMENTS[(number - 1 + (number - 1) // len(WEAPONS)) % len(ENVIRONMENTS)]


def make_level(number):
    rng = random.Random(7919 * number)
    name = "Level%d" % number
    env = environment_of(number)
    stages = [Stage() for _ in range(stage_count(number))]
    stage_count_of[number] = stages
    chain(stages, rng)
    for i, stage in enumerate(stages):
        last = i == len(stages) - 1
        count = enemy_count(number, i, last, rng)
        place_enemies(stage, number, count, boss_count(number, count, last), rng)
        place_props(stage, number, i, rng)
        stage.look = (0, 1.2, max(14.0, sum(z for _, z, _ in stage.enemies) / count))
    write_level(name, stages, env, dress(stages, env, rng))
    sky, water, fog = sky_and_water(name, env, rng.uniform(-0.12, 0.12))
    return {"ElementName": name, "LevelEnvrionmentPrefab": "Levels/" + name,
            "SkyboxMaterial": sky, "Water": water,
            "CurrentLevelWeapon": WEAPONS[(number - 1) % len(WEAPONS)], "FogColor": fog}


def generate():
    write_floors()
    entries = [make_level(n) for n in range(1, LEVEL_COUNT + 1)]
    write_json("Managers/LevelManager", node("LevelManager", components=[
        comp("LevelManager", EnemyCharacter=[
            {"ElementName": kind, "EnemyCharacterID": kind, "ResourcesName": kind}
            for kind in ENEMY_KINDS],
            levelControl={"levels": entries})]))
