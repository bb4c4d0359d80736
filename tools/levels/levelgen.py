#!/usr/bin/env python3
"""Builds the game's level files from short descriptions.

    python3 tools/levels/levelgen.py            # writes content/levels/LevelN.json and the enemy kinds
    python3 tools/levels/levelgen.py --check    # exit 1 when a written file differs from what it would write

A description (tools/levels/src/LevelN.json, JSON with // comments) lays the course out as a chain of
pieces, like a pen that moves forward and turns: each piece starts where the last one ended, in the
direction it ended facing. Everything placed in a level (bots, their routes, blocks, objects, jump
zones) is given in the frame of a named piece: `[piece, across, along]`, metres to the right of the
piece's centre line and ahead of its start, so moving a piece moves what stands on it.

Pieces (all lengths and widths in metres; `w` gives one piece a width other than the level's):
  {"start": L}                      the open apron behind the spawn point (no walls: the one place a fall is meant)
  {"straight": L}                   floor with walls (rails when raised) on both sides
  {"turn": "left"|"right"}          a square corner of the current width
  {"ramp": L, "rise": H}            an inclined floor from the current height to height + H
  {"gap": L, "bridge": "left"|"right"|"none", "bridgeWidth": B}
                                    no floor for L metres but a bridge strip along one side
  {"finish": L, "gate": G}          the last floor, the finish gate G metres in, closed at the end
Any piece takes "id" (a name to place things in it) and "w".

Blocks (`"blocks"`): {"in": [piece, across, along], "size": [across, along], "h": H, "kind": K, "id": name}
  kind "cover": a wall block (1.2 m unless h) that stops bullets and sight; "platform": a raised floor
  block of height h (its top is a navigation island of its own). Guns fire level, at their own
  height, so a bot on a block and a player below it cannot hit each other: keep bots off blocks.
Bots (`"bots"`): {"kind": "Enemy"|<an enemy kind>, "at": [piece, across, along] | {"on": block}, "id": name,
  "face": degrees turned from facing back down the course (default 0), "route": [[piece, across, along], ...]}
  A route starts at the bot's own place and visits the markers in order, then starts again.
Objects (`"objects"`): {"kind": <kind in OBJECT_KINDS>, "at": [...], "yaw": degrees, "count": N, "step": [across, along]}
Jump zones (`"zones"`): {"at": [piece, across, along], "size": [across, along], "enemies": [bot ids],
  "with": [zone ids], "id": name, "turn": degrees}: a trigger that launches the shot jump along the
  piece's heading (turned by "turn") when the game starts jumps from zones (manual jumps off); it
  fires only while one of its enemies lives, and not once a zone it is combined with has fired.

Enemy kinds (tools/levels/src/enemies.json) are copies of content/characters/Enemy.json with some
fields changed; they are written beside it as content/characters/<Kind>.json.
"""

import argparse
import json
import math
import os
import re
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
SRC = os.path.join(ROOT, "tools", "levels", "src")
CONTENT = os.path.join(ROOT, "content")

GROUND, OBSTACLE, ZONE = 3, 12, 11
DIRS = [(0.0, 1.0), (1.0, 0.0), (0.0, -1.0), (-1.0, 0.0)]  # +Z, +X, -Z, -X; a right turn adds one
WALL_T = 0.5  # wall thickness
WALL_H = 1.2  # walls beside floors at ground height
RAIL_H = 0.6  # rails beside raised floors and ramps
FLOOR_T = 0.5
RAMP_OVERLAP = 0.2  # a ramp reaches this far under the floors at both ends

# What an object kind places: a template and the height of its origin above the floor.
OBJECT_KINDS = {}


class DescriptionError(Exception):
    pass


def read_json(path):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    # Whole-line and trailing // comments (no string in our files holds "//").
    text = re.sub(r"^\s*//.*$", "", text, flags=re.M)
    text = re.sub(r"\s//[^\n\"]*$", "", text, flags=re.M)
    try:
        return json.loads(text)
    except json.JSONDecodeError as e:
        raise DescriptionError(f"{os.path.relpath(path, ROOT)}:{e.lineno}:{e.colno}: {e.msg}")


def r3(v):
    return round(v + 0.0, 3) + 0.0


def num(v):
    v = r3(v)
    return int(v) if v == int(v) and abs(v) < 1e9 else v


class Piece:
    def __init__(self, kind, start, d, h0, h1, w, length, pid):
        self.kind, self.start, self.d, self.h0, self.h1, self.w, self.length, self.id = (
            kind, start, d, h0, h1, w, length, pid)

    @property
    def fwd(self):
        return DIRS[self.d]

    @property
    def right(self):
        return DIRS[(self.d + 1) % 4]

    def world(self, across, along, up=0.0):
        f, r = self.fwd, self.right
        t = 0.0 if self.length <= 0 else min(max(along / self.length, 0.0), 1.0)
        y = self.h0 + (self.h1 - self.h0) * t + up
        return (self.start[0] + f[0] * along + r[0] * across, y, self.start[1] + f[1] * along + r[1] * across)

    def end(self):
        f = self.fwd
        return (self.start[0] + f[0] * self.length, self.start[1] + f[1] * self.length)


def yaw_of(d):
    return [0.0, 90.0, 180.0, 270.0][d]


class Level:
    def __init__(self, desc, name):
        self.name = name
        self.desc = desc
        self.geometry = []  # child objects of "Geometry"
        self.counts = {}
        self.pieces = {}
        self.chain = []
        self.blocks = {}
        self.bot_names = []
        self.bot_ids = {}

    # --- emitted objects -------------------------------------------------------------------------
    def _name(self, prefix):
        self.counts[prefix] = self.counts.get(prefix, 0) + 1
        return f"{prefix}{self.counts[prefix]}"

    def box(self, prefix, layer, centre, scale, material=None, colour=None, rotation=None):
        transform = {"position": [num(c) for c in centre], "scale": [num(s) for s in scale]}
        if rotation and any(abs(a) > 1e-6 for a in rotation):
            transform["rotation"] = [num(a) for a in rotation]
        renderer = {"type": "Platform::Render::MeshRenderer", "Mesh": "Box"}
        if material:
            renderer["Material"] = {"asset": f"materials/{material}.json"}
        else:
            renderer["Color"] = colour
        self.geometry.append({
            "name": self._name(prefix),
            "layer": layer,
            "transform": transform,
            "components": [renderer, {"type": "Platform::Physics::BoxCollider"}],
        })

    def local_box(self, prefix, layer, piece, across, along, y, size_across, height, size_along, material):
        """An axis-aligned box centred at (across, along) of a piece, its centre at height y."""
        x, _, z = piece.world(across, along)
        scale = (size_across, height, size_along) if piece.d % 2 == 0 else (size_along, height, size_across)
        self.box(prefix, layer, (x, y, z), scale, material)

    def floor(self, piece, across, along, size_across, size_along, h):
        if h <= 0.0:
            y, height, material = -FLOOR_T / 2, FLOOR_T, "Ground"
        else:
            y, height, material = (h - FLOOR_T) / 2, h + FLOOR_T, "Raised"
        prefix = "Ground" if h <= 0.0 else "Platform"
        self.local_box(prefix, GROUND, piece, across, along, y, size_across, height, size_along, material)

    def wall(self, piece, across, along, size_across, size_along, h):
        height = WALL_H if h <= 0.0 else RAIL_H
        prefix = "Wall" if h <= 0.0 else "Rail"
        self.local_box(prefix, OBSTACLE, piece, across, along, h + height / 2, size_across, height, size_along,
                       "Wall")

    def side_walls(self, piece, along0, along1, h, left=True, right=True):
        half = piece.w / 2 + WALL_T / 2
        for side, on in ((-1, left), (1, right)):
            if on and along1 > along0:
                self.wall(piece, side * half, (along0 + along1) / 2, WALL_T, along1 - along0, h)

    def end_wall(self, piece, along, h):
        self.wall(piece, 0.0, along + WALL_T / 2, piece.w + 2 * WALL_T, WALL_T, h)

    # --- the course ------------------------------------------------------------------------------
    def build_course(self):
        width = float(self.desc.get("width", 5.0))
        pos, d, h = (0.0, 0.0), 0, 0.0
        prev = None
        spawn = None
        for i, part in enumerate(self.desc["path"]):
            kinds = [k for k in ("start", "straight", "turn", "ramp", "gap", "finish") if k in part]
            if len(kinds) != 1:
                raise DescriptionError(f"{self.name}: path piece {i + 1} needs exactly one kind, has {kinds}")
            kind = kinds[0]
            w = float(part.get("w", width))
            pid = part.get("id", f"#{i + 1}")
            if kind == "turn":
                piece = Piece(kind, pos, d, h, h, w, w, pid)
            elif kind == "ramp":
                piece = Piece(kind, pos, d, h, h + float(part["rise"]), w, float(part["ramp"]), pid)
            else:
                piece = Piece(kind, pos, d, h, h, w, float(part[kind]), pid)
            if kind == "start":
                # The apron lies behind the start line; the spawn point is on that line.
                if prev is not None:
                    raise DescriptionError(f"{self.name}: 'start' must be the first piece")
                apron = Piece(kind, (pos[0] - DIRS[d][0] * piece.length, pos[1] - DIRS[d][1] * piece.length), d,
                              h, h, w, piece.length, pid)
                self.floor(apron, 0.0, apron.length / 2, w, apron.length, h)
                spawn = (pos[0], h + 0.1, pos[1])
                self.pieces[pid] = apron
                prev = piece
                prev.length = 0.0
                continue
            if prev is None:
                raise DescriptionError(f"{self.name}: the path begins with 'start'")
            if pid in self.pieces:
                raise DescriptionError(f"{self.name}: piece id '{pid}' used twice")
            self.pieces[pid] = piece
            self.chain.append(piece)
            self._joint(prev, piece)
            getattr(self, "_" + kind)(piece, part)
            if kind == "turn":
                turn = part["turn"]
                if turn not in ("left", "right"):
                    raise DescriptionError(f"{self.name}: a turn goes 'left' or 'right', not '{turn}'")
                centre = piece.world(0.0, w / 2)
                d = (d + (1 if turn == "right" else 3)) % 4
                pos = (centre[0] + DIRS[d][0] * w / 2, centre[2] + DIRS[d][1] * w / 2)
                piece.exit_d = d
            else:
                pos = piece.end()
                piece.exit_d = d
            h = piece.h1
            prev = piece
            if kind == "finish":
                break
        if prev is None or prev.kind != "finish":
            raise DescriptionError(f"{self.name}: the path ends with 'finish'")
        return spawn

    def _joint(self, prev, piece):
        """Walls across the edge where the course gets wider or narrower."""
        w0 = prev.w
        w1 = piece.w
        if abs(w0 - w1) < 1e-6 or prev.kind == "start":
            return
        if piece.kind == "ramp" or prev.kind == "ramp":
            raise DescriptionError(f"{self.name}: a ramp keeps the width of the piece before it")
        narrow, wide = min(w0, w1), max(w0, w1)
        span = (wide - narrow) / 2 + WALL_T
        along = WALL_T / 2 if w1 > w0 else -WALL_T / 2
        for side in (-1, 1):
            self.wall(piece, side * (narrow / 2 + span / 2), along, span, WALL_T, piece.h0)

    def _straight(self, piece, part):
        self.floor(piece, 0.0, piece.length / 2, piece.w, piece.length, piece.h0)
        self.side_walls(piece, 0.0, piece.length, piece.h0)

    def _finish(self, piece, part):
        self._straight(piece, part)
        self.end_wall(piece, piece.length, piece.h0)
        piece.gate = float(part.get("gate", max(piece.length - 6.5, 1.0)))

    def _turn(self, piece, part):
        w, h = piece.w, piece.h0
        self.floor(piece, 0.0, w / 2, w, w, h)
        outer = -1 if part["turn"] == "right" else 1  # the side away from the turn
        self.side_walls(piece, 0.0, w, h, left=outer < 0, right=outer > 0)
        # Across the far side, from the outer corner post to the inner edge of the exit.
        self.wall(piece, outer * WALL_T / 2, w + WALL_T / 2, w + WALL_T, WALL_T, h)

    def _ramp(self, piece, part):
        run, rise = piece.length, piece.h1 - piece.h0
        angle = math.atan2(rise, run)
        slope = math.hypot(run, rise)
        pitch = math.degrees(angle)
        rotation = [[-pitch, 0, 0], [0, 0, pitch], [pitch, 0, 0], [0, 0, -pitch]][piece.d]
        f = piece.fwd
        n_f, n_y = -math.sin(angle), math.cos(angle)  # the surface normal: back along the heading, and up

        def inclined(prefix, layer, across, offset, size_across, height, material):
            mid = piece.world(across, run / 2)
            centre = (mid[0] + f[0] * n_f * offset, mid[1] + n_y * offset, mid[2] + f[1] * n_f * offset)
            length = slope + (2 * RAMP_OVERLAP if layer == GROUND else 0.0)
            scale = (size_across, height, length) if piece.d % 2 == 0 else (length, height, size_across)
            self.box(prefix, layer, centre, scale, material, rotation=rotation)

        inclined("Ramp", GROUND, 0.0, -FLOOR_T / 2, piece.w, FLOOR_T, "Raised")
        for side in (-1, 1):
            inclined("Rail", OBSTACLE, side * (piece.w / 2 + WALL_T / 2), RAIL_H / 2, WALL_T, RAIL_H, "Wall")

    def _gap(self, piece, part):
        side = part.get("bridge", "right")
        if side not in ("left", "right", "none"):
            raise DescriptionError(f"{self.name}: a gap's bridge is 'left', 'right' or 'none'")
        if side == "none":
            return
        bw = float(part.get("bridgeWidth", 2.0))
        s = 1 if side == "right" else -1
        self.floor(piece, s * (piece.w / 2 - bw / 2), piece.length / 2, bw, piece.length, piece.h0)
        self.side_walls(piece, 0.0, piece.length, piece.h0, left=s < 0, right=s > 0)

    # --- placement -------------------------------------------------------------------------------
    def point(self, at, what):
        if isinstance(at, dict) and "on" in at:
            block = self.blocks.get(at["on"])
            if block is None:
                raise DescriptionError(f"{self.name}: {what} stands on unknown block '{at['on']}'")
            x, y, z = block["top"]
            return (x, y, z), block["piece"]
        if not (isinstance(at, list) and len(at) == 3):
            raise DescriptionError(f"{self.name}: {what}: a place is [piece, across, along], not {at}")
        piece = self.pieces.get(at[0])
        if piece is None:
            raise DescriptionError(f"{self.name}: {what} names unknown piece '{at[0]}'")
        return piece.world(float(at[1]), float(at[2])), piece

    def build_blocks(self):
        for i, b in enumerate(self.desc.get("blocks", [])):
            (x, y, z), piece = self.point(b["in"], f"block {i + 1}")
            sa, sl = b["size"]
            kind = b.get("kind", "cover")
            if kind == "cover":
                h = float(b.get("h", WALL_H))
                scale = (sa, h, sl) if piece.d % 2 == 0 else (sl, h, sa)
                self.box("Cover", OBSTACLE, (x, y + h / 2, z), scale, "Wall")
                top = (x, y + h, z)
            elif kind == "platform":
                h = float(b.get("h", 1.5))
                scale = (sa, h + FLOOR_T, sl) if piece.d % 2 == 0 else (sl, h + FLOOR_T, sa)
                self.box("Platform", GROUND, (x, y + (h - FLOOR_T) / 2, z), scale, "Raised")
                top = (x, y + h, z)
            else:
                raise DescriptionError(f"{self.name}: block {i + 1} has unknown kind '{kind}'")
            if "id" in b:
                self.blocks[b["id"]] = {"top": top, "piece": piece}

    def enemies_and_routes(self, enemy_kinds):
        enemies, routes = [], []
        for i, bot in enumerate(self.desc.get("bots", [])):
            name = f"Enemy{i + 1}"
            kind = bot.get("kind", "Enemy")
            if kind != "Enemy" and kind not in enemy_kinds:
                raise DescriptionError(f"{self.name}: bot {i + 1} is of unknown kind '{kind}'")
            pos, piece = self.point(bot["at"], f"bot {i + 1}")
            yaw = (yaw_of(piece.d) + 180.0 + float(bot.get("face", 0.0))) % 360.0
            enemies.append({
                "name": name,
                "template": f"characters/{kind}.json",
                "transform": {"position": [num(c) for c in pos], "rotation": [0, num(yaw), 0]},
            })
            self.bot_names.append(name)
            if "id" in bot:
                self.bot_ids[bot["id"]] = name
            if bot.get("route"):
                markers = [{"name": "Marker1", "transform": {"position": [num(c) for c in pos]}}]
                for k, at in enumerate(bot["route"]):
                    p, _ = self.point(at, f"route of bot {i + 1}")
                    markers.append({"name": f"Marker{k + 2}", "transform": {"position": [num(c) for c in p]}})
                routes.append({
                    "name": f"{name}Route",
                    "components": [{"type": "Ketch::Opponents::CPatrolRoute", "Bot": {"ref": f"Enemies/{name}"}}],
                    "children": markers,
                })
        return enemies, routes

    def objects(self):
        out = []
        for i, o in enumerate(self.desc.get("objects", [])):
            kind = o.get("kind")
            if kind not in OBJECT_KINDS:
                raise DescriptionError(f"{self.name}: object {i + 1} is of unknown kind '{kind}' "
                                       f"(known: {', '.join(sorted(OBJECT_KINDS)) or 'none'})")
            template, lift = OBJECT_KINDS[kind]
            count = int(o.get("count", 1))
            step = o.get("step", [0.0, 1.5])
            at = o["at"]
            for k in range(count):
                if isinstance(at, dict):
                    place = at
                else:
                    place = [at[0], float(at[1]) + step[0] * k, float(at[2]) + step[1] * k]
                (x, y, z), piece = self.point(place, f"object {i + 1}")
                yaw = (yaw_of(piece.d) + float(o.get("yaw", 0.0))) % 360.0
                self.counts[kind] = self.counts.get(kind, 0) + 1
                transform = {"position": [num(x), num(y + lift), num(z)]}
                if yaw:
                    transform["rotation"] = [0, num(yaw), 0]
                out.append({"name": f"{kind}{self.counts[kind]}", "template": template, "transform": transform})
        return out

    def zones(self):
        out = []
        specs = self.desc.get("zones", [])
        names = [z.get("id", f"JumpZone{i + 1}") for i, z in enumerate(specs)]
        for i, z in enumerate(specs):
            (x, y, zz), piece = self.point(z["at"], f"zone {i + 1}")
            sa, sl = z.get("size", [piece.w, 1.5])
            comp = {"type": "Ketch::Components::CJumpActivation"}
            enemies = []
            for n in z.get("enemies", []):
                if n not in self.bot_ids:
                    raise DescriptionError(f"{self.name}: zone {i + 1} names bot '{n}', which no bot has as its id")
                enemies.append({"ref": f"Enemies/{self.bot_ids[n]}"})
            if enemies:
                comp["ConnectedEnemies"] = enemies
            others = []
            for n in z.get("with", []):
                if n not in names or n == names[i]:
                    raise DescriptionError(f"{self.name}: zone {i + 1} is combined with '{n}', no other zone's id")
                others.append({"ref": f"JumpZones/{n}"})
            if others:
                comp["CombineWith"] = others
            # The zone's own forward is the jump's direction: along the piece, turned by "turn" degrees.
            yaw = (yaw_of(piece.d) + float(z.get("turn", 0.0))) % 360.0
            out.append({
                "name": names[i],
                "layer": ZONE,
                "transform": {"position": [num(x), num(y + 1.0), num(zz)], "rotation": [0, num(yaw), 0]},
                "components": [
                    {"type": "Platform::Physics::RigidBody", "IsKinematic": True, "UseGravity": False},
                    {"type": "Platform::Physics::BoxCollider", "IsTrigger": True, "Size": [num(sa), 2, num(sl)]},
                    comp,
                ],
            })
        return out

    def finish(self):
        piece = self.chain[-1]
        x, y, z = piece.world(0.0, piece.gate)
        w = piece.w
        post = {"type": "Platform::Render::MeshRenderer", "Mesh": "Box", "Color": "#F2C230"}

        def part(name, pos, scale):
            return {"name": name, "layer": OBSTACLE,
                    "transform": {"position": [num(c) for c in pos], "scale": [num(c) for c in scale]},
                    "components": [dict(post), {"type": "Platform::Physics::BoxCollider"}]}

        def fountain(name, across):
            return {"name": name, "transform": {"position": [num(across), 0.1, 0], "rotation": [-90, 0, 0]},
                    "components": [FOUNTAIN]}

        half = w / 2 - 0.2
        return {
            "name": "Finish",
            "transform": {"position": [num(x), num(y), num(z)], "rotation": [0, num(yaw_of(piece.d)), 0]},
            "children": [
                part("PostLeft", (half, 1.6, 0), (0.4, 3.2, 0.4)),
                part("PostRight", (-half, 1.6, 0), (0.4, 3.2, 0.4)),
                part("Bar", (0, 3.4, 0), (w, 0.4, 0.4)),
                {"name": "Zone", "layer": ZONE, "transform": {"position": [0, 1.5, 0]},
                 "components": [
                     {"type": "Platform::Physics::RigidBody", "IsKinematic": True, "UseGravity": False},
                     {"type": "Platform::Physics::BoxCollider", "IsTrigger": True, "Size": [num(w), 3, 1.5]},
                     {"type": "Ketch::Components::CFinishZone", "ZoneCollider": {"ref": "Finish/Zone"},
                      "FountainsDuration": 2,
                      "MoneyFountainsPS": [{"ref": "Finish/FountainLeft"}, {"ref": "Finish/FountainRight"}]},
                 ]},
                fountain("FountainLeft", half - 0.4),
                fountain("FountainRight", -(half - 0.4)),
            ],
        }

    def build(self, enemy_kinds, source):
        spawn = self.build_course()
        self.build_blocks()
        enemies, routes = self.enemies_and_routes(enemy_kinds)
        children = [
            {"name": "SpawnPoint", "transform": {"position": [num(c) for c in spawn]}},
            {"name": "Geometry", "children": self.geometry},
            self.finish(),
            {"name": "Enemies", "children": enemies},
            {"name": "Routes", "children": routes},
        ]
        objects = self.objects()
        if objects:
            children.append({"name": "Props", "children": objects})
        zones = self.zones()
        if zones:
            children.append({"name": "JumpZones", "children": zones})
        level_data = {"type": "Ketch::AppManagers::LevelData", "PlayerSpawnPoint": {"ref": "SpawnPoint"}}
        if "fallDistance" in self.desc:
            level_data["FallDistance"] = self.desc["fallDistance"]
        root = {
            "name": self.name,
            "components": [
                level_data,
                {"type": "Platform::Navigation::NavMeshSurface", "WalkableLayers": ["Ground"],
                 "ObstacleLayers": ["Obstacle"], "AgentRadius": 0.55, "AgentHeight": 1.8},
            ],
            "children": children,
        }
        header = [f"// Generated by tools/levels/levelgen.py from tools/levels/src/{source}: edit that and run",
                  "// `python3 tools/levels/levelgen.py`."]
        if self.desc.get("about"):
            header.insert(0, "// " + self.desc["about"])
        return "\n".join(header) + "\n" + dumps(root) + "\n"


FOUNTAIN = {
    "type": "Platform::Render::ParticleSystem", "Duration": 2, "Looping": True, "PlayOnAwake": False,
    "StartLifetime": {"Min": 1.0, "Max": 1.6}, "StartSpeed": {"Min": 5.0, "Max": 7.5},
    "StartSize": {"Min": 0.16, "Max": 0.26}, "StartColor": {"Min": "#F7D54A", "Max": "#E0A91C"},
    "GravityModifier": 1.0, "RateOverTime": 40, "Bursts": [{"Time": 0, "Count": 25}], "SimulationSpace": "World",
    "Shape": "Cone", "ShapeAngle": 18, "ShapeRadius": 0.2, "EndSize": 0.6, "EndColor": [1, 1, 1, 0],
}


def dumps(value, indent=0):
    """JSON with two-space indents and short lists of plain values on one line."""
    pad = "  " * indent
    inner = "  " * (indent + 1)
    if isinstance(value, dict):
        if not value:
            return "{}"
        items = [f"{inner}{json.dumps(k)}: {dumps(v, indent + 1)}" for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + pad + "}"
    if isinstance(value, list):
        if all(not isinstance(v, (dict, list)) for v in value):
            return "[" + ", ".join(json.dumps(v) for v in value) + "]"
        items = [inner + dumps(v, indent + 1) for v in value]
        return "[\n" + ",\n".join(items) + "\n" + pad + "]"
    return json.dumps(value)


def enemy_kinds(base_path, spec_path):
    """Each kind: the base enemy with named fields of its components changed."""
    base = read_json(base_path)
    kinds = read_json(spec_path)
    out = {}
    for kind, part in kinds.items():
        if kind.startswith("//"):
            continue
        enemy = json.loads(json.dumps(base))
        enemy["name"] = kind
        for type_name, fields in part.get("components", {}).items():
            matches = [c for c in enemy["components"] if c["type"].split("::")[-1] == type_name]
            if len(matches) != 1:
                raise DescriptionError(f"enemies.json: {kind}: the enemy has no single '{type_name}' component")
            for field, v in fields.items():
                if field not in matches[0]:
                    raise DescriptionError(f"enemies.json: {kind}: {type_name} has no field '{field}' in Enemy.json")
                matches[0][field] = v
        text = ("// " + part.get("about", kind) + "\n"
                "// Generated by tools/levels/levelgen.py from content/characters/Enemy.json and\n"
                "// tools/levels/src/enemies.json: edit those and run `python3 tools/levels/levelgen.py`.\n")
        out[kind] = text + dumps(enemy) + "\n"
    return out


def load_object_kinds():
    path = os.path.join(SRC, "objects.json")
    if os.path.exists(path):
        for kind, part in read_json(path).items():
            OBJECT_KINDS[kind] = (part["template"], float(part.get("lift", 0.0)))


def outputs():
    files = {}
    kinds = enemy_kinds(os.path.join(CONTENT, "characters", "Enemy.json"), os.path.join(SRC, "enemies.json"))
    for kind, text in kinds.items():
        files[os.path.join(CONTENT, "characters", kind + ".json")] = text
    load_object_kinds()
    for name in sorted(os.listdir(SRC)):
        m = re.fullmatch(r"(Level\d+)\.json", name)
        if not m:
            continue
        desc = read_json(os.path.join(SRC, name))
        files[os.path.join(CONTENT, "levels", name)] = Level(desc, m.group(1)).build(kinds, name)
    return files


def main():
    parser = argparse.ArgumentParser(description="Builds the level files from tools/levels/src.")
    parser.add_argument("--check", action="store_true", help="only compare; exit 1 when a file would change")
    args = parser.parse_args()
    try:
        files = outputs()
    except (DescriptionError, KeyError, ValueError, TypeError) as e:
        print(f"levelgen: {e}", file=sys.stderr)
        return 2
    stale = []
    for path, text in files.items():
        old = None
        if os.path.exists(path):
            with open(path, encoding="utf-8") as f:
                old = f.read()
        if old == text:
            continue
        stale.append(os.path.relpath(path, ROOT))
        if not args.check:
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
    if args.check and stale:
        print("levelgen: out of date (run python3 tools/levels/levelgen.py): " + ", ".join(stale), file=sys.stderr)
        return 1
    if not args.check:
        print(f"levelgen: {len(files)} files, {len(stale)} written")
    return 0


if __name__ == "__main__":
    sys.exit(main())
