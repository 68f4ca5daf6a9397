"""The two enemy kinds: humanoids of eleven body parts, each with a collider, a rigid body and a
joint to its parent part (a ragdoll), animated by clips made here with forward kinematics."""

import math

from common import (LAYER_ENEMY, LOOSE_TIME_TO_SLEEP, add, comp, capsule_collider, box_collider,
                    euler_to_quat, material, node, quat_mul, quat_rotate, quat_to_euler, r,
                    rigidbody, shape, sphere_collider, sub, unwrap, write_json)


class Part:
    """A body part in the rest pose, in the body's frame (feet at the origin, facing +z)."""

    def __init__(self, name, parent, centre, joint, collider, mass, visual, twist_limit=None):
        self.name = name
        self.parent = parent
        self.centre = centre  # rest position of the part's origin
        self.joint = joint    # where it hangs from its parent, rest position
        self.collider = collider
        self.mass = mass
        self.visual = visual  # list of (name, mesh, material key, local position, size, rotation)
        self.twist_limit = twist_limit


def humanoid(k, materials):
    """Eleven parts scaled by k (1 for the standard build)."""
    def s(v):
        return tuple(x * k for x in v)

    skin, shirt, pants, shoes, hair = (materials[n] for n in ("skin", "shirt", "pants", "shoes",
                                                                "hair"))
    parts = [
        Part("Hips", None, s((0, 0.98, 0)), None, box_collider(s((0.34, 0.2, 0.22))), 8,
             [("Mesh", "Box", pants, (0, 0, 0), s((0.34, 0.2, 0.22)), None)]),
        Part("Chest", "Hips", s((0, 1.33, 0)), s((0, 1.09, 0)), box_collider(s((0.4, 0.46, 0.24))), 12,
             [("Mesh", "Box", shirt, (0, 0, 0), s((0.4, 0.46, 0.24)), None),
              ("Collar", "Box", shirt, s((0, 0.2, 0.0)), s((0.2, 0.06, 0.18)), None)]),
        Part("Head", "Chest", s((0, 1.76, 0)), s((0, 1.57, 0)), sphere_collider(0.16 * k), 4,
             [("Mesh", "Sphere", skin, (0, 0, 0), s((0.3, 0.33, 0.3)), None),
              ("Hair", "Box", hair, s((0, 0.13, -0.02)), s((0.3, 0.09, 0.3)), None),
              ("Nose", "Sphere", skin, s((0, -0.01, 0.15)), s((0.06, 0.07, 0.06)), None)]),
    ]
    for side, sign in (("L", -1), ("R", 1)):
        x_arm = 0.27 * sign
        x_leg = 0.1 * sign
        parts += [
            Part("UpperArm" + side, "Chest", s((x_arm, 1.41, 0)), s((x_arm, 1.55, 0)),
                 capsule_collider(0.06 * k, 0.32 * k), 2.5,
                 [("Mesh", "Capsule", shirt, (0, 0, 0), s((0.12, 0.16, 0.12)), None)]),
            Part("LowerArm" + side, "UpperArm" + side, s((x_arm, 1.1, 0)), s((x_arm, 1.25, 0)),
                 capsule_collider(0.05 * k, 0.3 * k), 1.8,
                 [("Mesh", "Capsule", skin, (0, 0, 0), s((0.1, 0.15, 0.1)), None),
                  ("Hand", "Sphere", skin, s((0, -0.16, 0)), s((0.1, 0.11, 0.08)), None)]),
            Part("UpperLeg" + side, "Hips", s((x_leg, 0.65, 0)), s((x_leg, 0.87, 0)),
                 capsule_collider(0.075 * k, 0.42 * k), 7,
                 [("Mesh", "Capsule", pants, (0, 0, 0), s((0.15, 0.21, 0.15)), None)]),
            Part("LowerLeg" + side, "UpperLeg" + side, s((x_leg, 0.24, 0)), s((x_leg, 0.44, 0)),
                 capsule_collider(0.065 * k, 0.42 * k), 4,
                 [("Mesh", "Capsule", pants, (0, 0, 0), s((0.13, 0.19, 0.13)), None),
                  ("Foot", "Box", shoes, s((0, -0.2, 0.05)), s((0.12, 0.07, 0.24)), None)]),
        ]
    return parts


# Joint limits in degrees: swing (cone) and twist, by part kind.
LIMITS = {"Chest": (20, 15), "Head": (35, 30), "UpperArm": (80, 40), "UpperLeg": (60, 20)}


def limits_for(name):
    for key, value in LIMITS.items():
        if name.startswith(key):
            return value
    return (30, 10)


def pose(parts, angles, hips_offset=(0, 0, 0)):
    """Positions and Euler angles of every part for joint rotations (Euler degrees, relative to
    the parent) given by part name."""
    by_name = {p.name: p for p in parts}
    world = {}

    def solve(part):
        if part.name in world:
            return world[part.name]
        local = euler_to_quat(angles.get(part.name, (0, 0, 0)))
        if part.parent is None:
            q = local
            position = add(part.centre, hips_offset)
        else:
            parent = by_name[part.parent]
            pq, pp = solve(parent)
            q = quat_mul(pq, local)
            joint = add(pp, quat_rotate(pq, sub(part.joint, parent.centre)))
            position = add(joint, quat_rotate(q, sub(part.centre, part.joint)))
        world[part.name] = (q, position)
        return world[part.name]

    for p in parts:
        solve(p)
    return {name: (position, quat_to_euler(q)) for name, (q, position) in world.items()}


def clip(path, parts, length, frames, loop, sample, events=None):
    """A clip with a position and a rotation track per part, sampled at frames + 1 keys."""
    tracks = {}
    for i in range(frames + 1):
        t = length * i / frames
        angles, offset = sample(t / length)
        posed = pose(parts, angles, offset)
        for name, (position, euler) in posed.items():
            entry = tracks.setdefault(name, {"position": [], "rotation": []})
            if entry["rotation"]:
                euler = unwrap(entry["rotation"][-1]["value"], euler)
            entry["position"].append({"time": r(t), "value": r(list(position))})
            entry["rotation"].append({"time": r(t), "value": r(list(euler), 3)})
    data = {"length": r(length), "loop": loop, "tracks": []}
    for name, entry in tracks.items():
        for prop in ("position", "rotation"):
            data["tracks"].append({"path": "Body/" + name, "property": prop, "keys": entry[prop]})
    if events:
        data["events"] = events
    write_json(path, data)
    return path


def idle_sample(phase):
    breath = math.sin(phase * 2 * math.pi)
    return ({"Chest": (-2 * breath, 0, 0), "Head": (3 * breath, 0, 0),
             "UpperArmL": (0, 0, -8 - 2 * breath), "UpperArmR": (0, 0, 8 + 2 * breath),
             "LowerArmL": (-12, 0, 0), "LowerArmR": (-12, 0, 0)},
            (0, 0.01 * breath, 0))


def walk_sample(phase):
    a = math.sin(phase * 2 * math.pi)
    b = math.sin(phase * 2 * math.pi + math.pi)
    knee_l = max(0.0, math.sin(phase * 2 * math.pi + math.pi / 2)) * 45
    knee_r = max(0.0, math.sin(phase * 2 * math.pi + 3 * math.pi / 2)) * 45
    bob = abs(math.cos(phase * 2 * math.pi)) * 0.04
    return ({"Hips": (0, 6 * a, 0), "Chest": (6, -9 * a, 0), "Head": (-6, 3 * a, 0),
             "UpperLegL": (-30 * a, 0, 0), "UpperLegR": (-30 * b, 0, 0),
             "LowerLegL": (knee_l, 0, 0), "LowerLegR": (knee_r, 0, 0),
             "UpperArmL": (30 * a, 0, -6), "UpperArmR": (30 * b, 0, 6),
             "LowerArmL": (-25, 0, 0), "LowerArmR": (-25, 0, 0)},
            (0, bob - 0.02, 0))


def attack_sample(phase):
    # Both fists hammer down in front, twice a cycle.
    swing = (1 - math.cos(phase * 4 * math.pi)) / 2
    return ({"Chest": (10 + 12 * swing, 0, 0), "Head": (-10, 0, 0),
             "UpperArmL": (-150 + 90 * swing, 0, -10), "UpperArmR": (-150 + 90 * swing, 0, 10),
             "LowerArmL": (-30 + 20 * swing, 0, 0), "LowerArmR": (-30 + 20 * swing, 0, 0),
             "UpperLegL": (-10, 0, 0), "UpperLegR": (10, 0, 0), "LowerLegR": (12, 0, 0)},
            (0, -0.02 * swing, 0))


def controller(path, clips):
    write_json(path, {
        "parameters": [{"name": "Idle", "type": "bool", "default": False},
                       {"name": "Walk", "type": "bool", "default": False},
                       {"name": "Attack", "type": "bool", "default": False}],
        "states": [{"name": "Idle", "clip": clips["idle"]},
                   {"name": "Walk", "clip": clips["walk"]},
                   {"name": "Attack", "clip": clips["attack"]}],
        "defaultState": "Idle",
        "transitions": [
            {"to": "Attack", "conditions": [{"parameter": "Attack", "is": "true"}]},
            {"from": "Idle", "to": "Walk", "conditions": [{"parameter": "Walk", "is": "true"}]},
            {"from": "Walk", "to": "Idle", "conditions": [{"parameter": "Walk", "is": "false"}]},
        ],
    })
    return path


def joint(part):
    """The joint that ties a part to its parent, anchored where it hangs from it: hinges for the
    knees and elbows, limited ball joints elsewhere."""
    anchor = list(sub(part.joint, part.centre))
    connected = "Body/" + part.parent
    if part.name.startswith("LowerLeg"):
        # The shin folds backwards: a positive turn about +x swings the foot back.
        return comp("HingeJoint", connectedBody=connected, anchor=anchor, axis=[1, 0, 0],
                    useLimits=True, minAngle=0.0, maxAngle=130.0)
    if part.name.startswith("LowerArm"):
        return comp("HingeJoint", connectedBody=connected, anchor=anchor, axis=[1, 0, 0],
                    useLimits=True, minAngle=-130.0, maxAngle=0.0)
    swing, twist = limits_for(part.name)
    return comp("CharacterJoint", connectedBody=connected, anchor=anchor, axis=[0, 1, 0],
                swingAxis=[1, 0, 0], lowTwistLimit=-twist, highTwistLimit=twist,
                swing1Limit=swing, swing2Limit=swing * 0.6)


def body_node(parts, face_parts):
    children = []
    for p in parts:
        visuals = [shape(v[0], v[1], v[2], v[3], v[4], v[5]) for v in p.visual]
        if p.name == "Head":
            visuals.append(node("Face", components=None, children=face_parts))
        comps = [p.collider, rigidbody(p.mass, kinematic=True, angular_drag=0.5,
                                         time_to_sleep=LOOSE_TIME_TO_SLEEP)]
        if p.parent is not None:
            comps.append(joint(p))
        children.append(node(p.name, p.centre, None, None, comps, visuals, layer=LAYER_ENEMY))
    return node("Body", children=children)


def face(k, eye, mouth, extra=()):
    def s(v):
        return tuple(x * k for x in v)
    parts = [
        shape("EyeL", "Sphere", eye, s((-0.055, 0.03, 0.135)), s((0.06, 0.07, 0.04))),
        shape("EyeR", "Sphere", eye, s((0.055, 0.03, 0.135)), s((0.06, 0.07, 0.04))),
        shape("Mouth", "Box", mouth, s((0, -0.07, 0.14)), s((0.09, 0.025, 0.02))),
    ]
    return parts + list(extra)


def enemy(name, k, move_speed, colours):
    folder = "Characters/Enemy/" + name
    materials = "Characters/Enemy/Materials/" + name
    mats = {key: material(materials + key.capitalize(), value) for key, value in colours.items()}
    dead_body = material(materials + "DeadBody", (0.42, 0.45, 0.5))
    dead_face = material(materials + "DeadFace", (0.15, 0.15, 0.18))
    parts = humanoid(k, mats)
    extra = []
    if "glasses" in mats:
        extra = [shape("Glasses", "Box", mats["glasses"], (0, 0.035 * k, 0.15 * k),
                       (0.22 * k, 0.03 * k, 0.02 * k)),
                 shape("Tie", "Box", mats["tie"], (0, -0.32 * k, 0.13 * k),
                       (0.05 * k, 0.2 * k, 0.02 * k))]
    face_parts = face(k, mats["eye"], mats["mouth"], extra)
    anim = "Animations/Enemy/" + name
    clips = {
        "idle": clip(anim + "Idle", parts, 2.0, 16, True, idle_sample),
        "walk": clip(anim + "Walk", parts, 0.9 * k, 18, True, walk_sample),
        "attack": clip(anim + "Attack", parts, 1.0, 16, True, attack_sample),
    }
    ctrl = controller(anim + "Controller", clips)
    template = node(name, components=[
        comp("AICharacter", MoveSpeed=move_speed, NearByDistance=3.0, AnimationWalkID="Walk",
             AnimationAttackID="Attack", DeathBodyMaterial=dead_body, DeathFaceMaterial=dead_face,
             Body="Body", Face="Body/Head/Face", FallStartSpeed=2.6),
        comp("AnimationController", Controller=ctrl),
    ], children=[body_node(parts, face_parts)])
    write_json(folder, template)


def generate():
    enemy("Enemy1", 1.0, 1.7, {
        "skin": (0.93, 0.74, 0.6), "shirt": (0.95, 0.45, 0.12), "pants": (0.18, 0.24, 0.45),
        "shoes": (0.12, 0.1, 0.1), "hair": (0.3, 0.18, 0.1), "eye": (0.08, 0.08, 0.1),
        "mouth": (0.55, 0.15, 0.15)})
    enemy("EnemySchoolBoss", 1.18, 1.25, {
        "skin": (0.85, 0.66, 0.52), "shirt": (0.22, 0.24, 0.28), "pants": (0.16, 0.17, 0.2),
        "shoes": (0.05, 0.05, 0.05), "hair": (0.55, 0.55, 0.58), "eye": (0.08, 0.08, 0.1),
        "mouth": (0.45, 0.12, 0.12), "glasses": (0.1, 0.1, 0.12), "tie": (0.8, 0.1, 0.12)})
