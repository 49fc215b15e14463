#!/usr/bin/env python3
"""Writes assets/scenes/multiPlayer.json, the race scene: five circuits on the fairground, each a
loop out of the shared start and finish straight, with its numbered checkpoints, the race
passenger's pickup, the opponent's boarding spot and the opponent's racing line and pace.

The courses are laid out here as corner lists so that the checkpoints, the opponent's line and the
pickups follow them exactly; edit a course or a pace here and run this script again.
Usage: scripts/race_scene.py [OUTPUT]
"""

import json
import math
import sys

# Corners of each circuit (x, z), from the finish line at (0, 0) heading north (+z); the loop closes
# back into (0, 0). Later races are longer with more corners.
COURSES = [
    [(0, 0), (0, 110), (70, 110), (70, -40), (0, -40)],
    [(0, 0), (0, 130), (50, 130), (50, 70), (120, 70), (120, -50), (0, -50)],
    [(0, 0), (0, 90), (-60, 90), (-60, 170), (60, 170), (60, 110), (130, 110), (130, -60),
     (0, -60)],
    [(0, 0), (0, 60), (-50, 60), (-50, 130), (20, 130), (20, 190), (110, 190), (110, 90), (60, 90),
     (60, 30), (150, 30), (150, -70), (0, -70)],
    [(0, 0), (0, 50), (-40, 50), (-40, 110), (-100, 110), (-100, 180), (30, 180), (30, 140),
     (90, 140), (90, 200), (170, 200), (170, 60), (100, 60), (100, -80), (0, -80)],
]
# The opponent's pace on each course (km/h asked of its computer driver), and where along the
# course (share of its length) the race passenger and the opponent's own passengers wait. The
# passenger waits before the checkpoint from which the reminder shows (30 on the first race, 15 on
# the others), so only a player who drove past sees it.
OPPONENT_SPEED = [29.3, 32.6, 33.6, 32.3, 33.6]
PICKUP_AT = [0.42, 0.2, 0.15, 0.13, 0.11]
OPPONENT_PICKUP_AT = [0.3, 0.3, 0.28, 0.28, 0.27]

CHECKPOINT_SPACING = 11  # metres between checkpoints along the course
FIRST_CHECKPOINT = 16    # metres past the finish line (the grid is at 8)
LAST_CHECKPOINT = 6      # metres before the finish line
ROAD_WIDTH = 12
OPPONENT_LANE = 3.5      # metres left of the centre line
PICKUP_SIDE = 4.5        # metres right of the centre line: off the racing line

# The three wheels of every rickshaw, where its vehicle controller mounts them.
# The rickshaws look as the career's do (the catalog's autoRickshaw): the body, its canopy and seat,
# three tyres that turn with the vehicle's wheels, and figures seated to fit under the canopy.
WHEELS = [{"name": name, "transform": {"position": at},
           "components": [{"type": "CarWheel", "targetWheel": "..#VehicleController",
                           "wheel": wheel}],
           "children": [{"name": "tyre", "transform": {"rotation": [0, 0, 90],
                                                       "scale": [0.44, 0.14, 0.44]},
                         "components": [{"type": "Renderer", "mesh": "wheel",
                                         "material": "tyre"}]}]}
          for wheel, (name, at) in enumerate([("frontWheel", [0, 0.35, 1.0]),
                                              ("rearLeftWheel", [-0.55, 0.35, -0.85]),
                                              ("rearRightWheel", [0.55, 0.35, -0.85])])]
BODY = [{"name": name, "transform": {"position": at, "scale": size},
         "components": [{"type": "Renderer", "mesh": "box", "material": material}]}
        for name, at, size, material in [
            ("canopy", [0, 1.85, -0.15], [1.4, 0.07, 2.1], "canopy"),
            ("canopyBack", [0, 1.35, -1.12], [1.34, 1.0, 0.05], "canopy"),
            ("seat", [0, 0.95, -0.7], [1.15, 0.14, 0.55], "seat")]]
SEATED = [1, 0.62, 1]  # a figure's scale on the seat


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1])


def length(v):
    return math.hypot(v[0], v[1])


def unit(v):
    n = length(v)
    return (v[0] / n, v[1] / n)


def left(d):
    """The left of a direction of travel (x, z): heading +z, +x is to the right."""
    return (-d[1], d[0])


def heading(d):
    return round(math.degrees(math.atan2(d[0], d[1])) % 360, 3)


def loop(course):
    return course + [course[0]]


def course_length(course):
    pts = loop(course)
    return sum(length(sub(pts[i + 1], pts[i])) for i in range(len(pts) - 1))


def point_at(course, s):
    """Position and direction at distance s along the closed course."""
    pts = loop(course)
    for i in range(len(pts) - 1):
        seg = sub(pts[i + 1], pts[i])
        n = length(seg)
        if s <= n:
            d = unit(seg)
            return (pts[i][0] + d[0] * s, pts[i][1] + d[1] * s), d
        s -= n
    return pts[-1], unit(sub(pts[-1], pts[-2]))


def clear_of_corners(course, s, margin=20):
    """The distance nearest to s that lies at least `margin` metres from either corner of its
    stretch: a rickshaw rounding a corner cuts inside it."""
    pts = loop(course)
    start = 0
    for i in range(len(pts) - 1):
        n = length(sub(pts[i + 1], pts[i]))
        if s <= start + n:
            return min(max(s, start + margin), start + n - margin)
        start += n
    return s


def offset(p, d, side):
    n = left(d)
    return (p[0] + n[0] * side, p[1] + n[1] * side)


def r(v):
    return round(v, 2)


def racing_line(course, lane):
    """The corners of the course moved `lane` metres to the left (mitred)."""
    pts = loop(course)
    out = []
    for i in range(1, len(pts) - 1):
        a = unit(sub(pts[i], pts[i - 1]))
        b = unit(sub(pts[i + 1], pts[i]))
        na, nb = left(a), left(b)
        k = lane / (1 + na[0] * nb[0] + na[1] * nb[1])
        out.append((pts[i][0] + (na[0] + nb[0]) * k, pts[i][1] + (na[1] + nb[1]) * k))
    return out


def along(course, p):
    """Distance along the course of the point of it nearest to p."""
    pts = loop(course)
    best, best_s, s = None, 0, 0
    for i in range(len(pts) - 1):
        seg = sub(pts[i + 1], pts[i])
        n = length(seg)
        d = unit(seg)
        t = max(0, min(n, (p[0] - pts[i][0]) * d[0] + (p[1] - pts[i][1]) * d[1]))
        q = (pts[i][0] + d[0] * t, pts[i][1] + d[1] * t)
        dist = length(sub(p, q))
        if best is None or dist < best:
            best, best_s = dist, s + t
        s += n
    return best_s


def level(i, course):
    name = f"levels/race{i}"
    total = course_length(course)
    checkpoints = []
    s = FIRST_CHECKPOINT
    while s <= total - LAST_CHECKPOINT:
        p, d = point_at(course, s)
        checkpoints.append({"name": "checkpoint", "tag": "pos",
                            "transform": {"position": [r(p[0]), 1.5, r(p[1])],
                                          "rotation": [0, heading(d), 0]},
                            "components": [{"type": "BoxCollider", "isTrigger": True,
                                            "size": [ROAD_WIDTH + 2, 3, 1.5]}]})
        s += CHECKPOINT_SPACING

    road = []
    pts = loop(course)
    for k in range(len(pts) - 1):
        a, b = pts[k], pts[k + 1]
        mid = ((a[0] + b[0]) / 2, (a[1] + b[1]) / 2)
        d = sub(b, a)
        road.append({"name": f"stretch{k}",
                     "transform": {"position": [r(mid[0]), 0.01, r(mid[1])],
                                   "rotation": [0, heading(d), 0],
                                   "scale": [ROAD_WIDTH, 0.02, r(length(d) + ROAD_WIDTH)]},
                     "components": [{"type": "Renderer", "mesh": "box", "material": "asphalt"}]})

    p, d = point_at(course, clear_of_corners(course, PICKUP_AT[i] * total))
    spot = offset(p, d, -PICKUP_SIDE)
    pickup = {"prefab": "racePickup", "name": "passenger",
              "transform": {"position": [r(spot[0]), 0, r(spot[1])], "rotation": [0, heading(d), 0]}}

    p, d = point_at(course, clear_of_corners(course, OPPONENT_PICKUP_AT[i] * total))
    ai_spot = offset(p, d, OPPONENT_LANE)
    ai_pickup = {"prefab": "opponentPickup", "name": "opponentPassengers",
                 "transform": {"position": [r(ai_spot[0]), 0, r(ai_spot[1])],
                               "rotation": [0, heading(d), 0]}}

    # The opponent's line: its lane's corners with its boarding spot in course order, then on
    # through the finish to the first corner again.
    line = racing_line(course, OPPONENT_LANE)
    corners_at = [along(course, c) for c in loop(course)[1:-1]]
    ai_at = along(course, ai_spot)
    waypoints = []
    placed = False
    for c, at in zip(line, corners_at):
        if not placed and ai_at < at:
            waypoints.append(ai_spot)
            placed = True
        waypoints.append(c)
    if not placed:
        waypoints.append(ai_spot)
    waypoints.append((-OPPONENT_LANE, 12))
    opponent_course = {"name": "opponentLine",
                       "components": [{"type": "DrivingCourse",
                                       "targetSpeed": OPPONENT_SPEED[i]}],
                       "children": [{"name": f"w{k}",
                                     "transform": {"position": [r(w[0]), 0.3, r(w[1])]}}
                                    for k, w in enumerate(waypoints)]}

    obj = {"name": f"race{i}", "active": False, "children": [
        {"name": "road", "children": road},
        {"name": "checkpoints", "components": [{"type": "RenameChildSp"}],
         "children": checkpoints},
        pickup,
        ai_pickup,
        opponent_course,
    ]}
    return obj, len(checkpoints), name


def ui_text(name, text="", active=True, extra=None):
    o = {"name": name, "components": [{"type": "Text", "text": text}]}
    if not active:
        o["active"] = False
    if extra:
        o.update(extra)
    return o


def rider(total_counts, name, badge, label, marker, alert=None):
    c = {"type": "ShowPosition", "Name": name,
         "reference": f"Canvas/gamePlayPanel/standings/{badge}", "green": "badgeGreen",
         "red": "badgeRed", "nameTxt": f"Canvas/gamePlayPanel/standings/{badge}/{label}#Text",
         "pointer": f"Canvas/gamePlayPanel/progressBar/{marker}",
         "totalCollidersCount": total_counts}
    if alert:
        c["Passengers_Alert"] = alert
    return c


def scene(out):
    levels, counts = [], []
    for i, course in enumerate(COURSES):
        obj, count, _ = level(i, course)
        levels.append(obj)
        counts.append(count)

    paints = ["paintGreen", "paintYellow", "paintBlue", "paintRed", "paintBlack", "paintPink"]
    rickshaws = [{"prefab": "raceRickshaw", "name": f"rickshaw{k}",
                  "transform": {"position": [3, 0.3, 8]},
                  "overrides": {"#Renderer": {"material": paints[k]}}} for k in range(6)]

    faces = ["Julie", "Jack", "Martha", "Clark", "Angela"]
    doc = {
        "scene": "multiPlayer",
        "catalog": "../catalog.json",
        "assets": {
            "sprites": dict(
                {"badgeGreen": {"texture": "interface", "rect": [0, 32, 64, 32]},
                 "badgeRed": {"texture": "interface", "rect": [64, 32, 64, 32]}},
                **{f"face{k}": {"texture": "interface", "rect": [64 * k, 64, 64, 64]}
                   for k in range(len(faces))}),
        },
        "prefabs": {
            "raceRickshaw": {
                "name": "rickshaw", "tag": "Player", "active": False,
                "components": [
                    {"type": "Rigidbody", "mass": 350, "angularDrag": 0.1},
                    {"type": "BoxCollider", "center": [0, 0.85, 0.1], "size": [1.3, 1.1, 2.5]},
                    {"type": "VehicleController", "maxSpeed": 45},
                    {"type": "Renderer", "mesh": "rickshawBody", "material": "paintGreen"},
                    {"type": "AudioSource", "clip": "engineHum", "volume": 0.6}],
                "children": [
                    {"name": "rider", "tag": "myPlayer",
                     "components": [{"type": "BoxCollider", "center": [0, 0.85, 0.1],
                                     "size": [1, 0.8, 2]},
                                    rider(counts, "Player", "playerBadge", "playerName",
                                          "playerMarker",
                                          "Canvas/gamePlayPanel/pickUpReminder")]},
                    {"name": "seatedA", "tag": "passenger",
                     "transform": {"position": [-0.3, 0.7, -0.6], "scale": SEATED},
                     "components": [{"type": "Renderer", "enabled": False, "kind": "SkinnedMesh",
                                     "mesh": "figure"}]},
                    {"name": "seatedB", "tag": "passenger1",
                     "transform": {"position": [0.3, 0.7, -0.6], "scale": SEATED},
                     "components": [{"type": "Renderer", "enabled": False, "kind": "SkinnedMesh",
                                     "mesh": "figure"}]},
                    {"name": "seatedDriver",
                     "transform": {"position": [0, 0.7, 0.4], "scale": SEATED},
                     "components": [{"type": "Renderer", "kind": "SkinnedMesh", "mesh": "figure"}]},
                    *BODY, *WHEELS]},
            "racePickup": {
                "name": "pickup",
                "components": [{"type": "destroyGameObj"}],
                "children": [
                    {"name": "volume", "transform": {"position": [0, 1, 0]}, "components": [
                        {"type": "BoxCollider", "isTrigger": True, "size": [6, 3, 8]},
                        {"type": "readyToSit", "walkingPassengers": ["../waitingA", "../waitingB"],
                         "parkingObj": "../parking", "followCam": "followCamera#FollowCamera",
                         "followCamera": "followCamera"}]},
                    {"name": "marker", "tag": "pickUp", "transform": {"position": [0, 0.15, 0]}},
                    {"name": "parking", "layer": "MiniMap",
                     "components": [{"type": "Renderer", "mesh": "box", "material": "marking"}]},
                    {"name": "waitingA", "transform": {"position": [2.5, 0.15, 0.8]},
                     "components": [{"type": "Renderer", "kind": "SkinnedMesh", "mesh": "figure"}]},
                    {"name": "waitingB", "transform": {"position": [2.5, 0.15, -0.8]},
                     "components": [{"type": "Renderer", "kind": "SkinnedMesh", "mesh": "figure"}]}]},
            "opponentPickup": {
                "name": "opponentPickup",
                "components": [{"type": "destroyGameObj"}],
                "children": [
                    {"name": "volume", "transform": {"position": [0, 1, 0]}, "components": [
                        {"type": "BoxCollider", "isTrigger": True, "size": [4, 3, 6]},
                        {"type": "sit_in_AI", "parkingObj": "../parking",
                         "passengers": ["../waitingA", "../waitingB"]}]},
                    {"name": "parking", "layer": "MiniMap",
                     "components": [{"type": "Renderer", "mesh": "box", "material": "marking"}]},
                    {"name": "waitingA", "transform": {"position": [-2.5, 0.15, 0.8]},
                     "components": [{"type": "Renderer", "kind": "SkinnedMesh", "mesh": "figure"}]},
                    {"name": "waitingB", "transform": {"position": [-2.5, 0.15, -0.8]},
                     "components": [{"type": "Renderer", "kind": "SkinnedMesh", "mesh": "figure"}]}]},
        },
        "render": {"fogColor": [0.85, 0.8, 0.7], "ambientLight": "#c8c0b0", "skybox": "daySky"},
        "objects": [
            {"name": "sun", "transform": {"rotation": [50, -30, 0]},
             "components": [{"type": "Light", "intensity": 1.2, "color": [1, 0.95, 0.85]}]},
            {"name": "gameplay", "components": [{
                "type": "gameplay",
                "completePanel": "Canvas/completePanel", "failPanel": "Canvas/failPanel",
                "pausePanel": "Canvas/pausePanel", "gamePlayPanel": "Canvas/gamePlayPanel",
                "freeModeFailPanel": "Canvas/freeModeFailPanel",
                "continuePanel": "Canvas/continuePanel", "noCashPanel": "Canvas/noCashPanel",
                "loadingPanel": "Canvas/loadingPanel",
                "players": [f"rickshaws/rickshaw{k}" for k in range(6)],
                "skipBtn": "Canvas/skipBtn", "fadeOutImg": "Canvas/fadeOut",
                "fuelImg": "Canvas/gamePlayPanel/fuel#Image", "freeModeLevel": "freeModeLevel",
                "gamePlayAnimator": "Canvas/gamePlayPanel#Animator",
                "levels": [f"levels/race{k}" for k in range(5)],
                "directionArrow": [f"arrows/arrow{k}" for k in range(6)],
                "completeCam": "completeCam", "myCanvas": "Canvas#Canvas",
                "miniMapCanvas": "MiniMapCanvas#Canvas", "musicObj": "music",
                "musicSrc": "music#AudioSource",
                "musicClips": [f"tune{k}" for k in range(6)],
                "fuelWarning": "Canvas/gamePlayPanel/fuelWarning",
                "continueImg": "Canvas/continuePanel/ring#Image",
                "victory": "Canvas/victory", "victoryLevelTxt": "Canvas/victory/level#Text",
                "victoryJobTxt": "Canvas/victory/praise#Text", "failEffect": "Canvas/failEffect",
                "failLevelTxt": "Canvas/failPanel/level#Text",
                "followCam": "followCamera#FollowCamera", "followCamLens": "followCamera#Camera",
                "horn": "horn#AudioSource"}]},
            {"name": "raceManager", "components": [{
                "type": "MultiPlayer_Manager",
                "Ai": ["crowds/crowdA", "crowds/crowdB", "crowds/crowdC"],
                "startPanel": "Canvas/startPanel", "opponentAnim": "Canvas/startPanel/choosing",
                "opponent_to_Active": [f"Canvas/startPanel/face{k}" for k in range(5)],
                "gamePlayImg": [f"Canvas/gamePlayPanel/face{k}" for k in range(5)],
                "opponentName": "Canvas/startPanel/name#Text",
                "gamePlayOpponetName": "Canvas/gamePlayPanel/standings/opponentBadge/opponentName#Text",
                "winPanel": "Canvas/winPanel", "losePanel": "Canvas/losePanel"}]},
            {"name": "standings", "components": [{"type": "PositionManger"}]},
            canvas(faces),
            city_minimap(),
            {"name": "rickshaws", "children": rickshaws},
            {"name": "opponent", "tag": "opponent", "transform": {"position": [-3, 0.3, 8]},
             "components": [
                 {"type": "Rigidbody", "mass": 350, "angularDrag": 0.1},
                 {"type": "BoxCollider", "center": [0, 0.85, 0.1], "size": [1.3, 1.1, 2.5]},
                 {"type": "VehicleController", "maxSpeed": 45},
                 {"type": "ComputerDriver", "reachRadius": 4,
                  "courses": [f"levels/race{k}/opponentLine" for k in range(5)]},
                 {"type": "Renderer", "mesh": "rickshawBody", "material": "paintRed"},
                 {"type": "AudioSource", "clip": "engineHum", "volume": 0.6},
                 rider(counts, "opponent", "opponentBadge", "opponentName", "opponentMarker")],
             "children": [
                 {"name": "body", "tag": "AI",
                  "components": [{"type": "BoxCollider", "center": [0, 0.85, 0.1],
                                  "size": [1, 0.8, 2]}]},
                 {"name": "driver", "transform": {"position": [0, 0.7, 0.4], "scale": SEATED},
                  "components": [{"type": "Renderer", "kind": "SkinnedMesh", "mesh": "figure"}]},
                 *BODY, *WHEELS]},
            {"name": "start", "tag": "start",
             "transform": {"position": [3, 0.3, 8], "rotation": [0, 0, 0]}},
            {"name": "opponentStart", "tag": "AI_pos",
             "transform": {"position": [-3, 0.3, 8], "rotation": [0, 0, 0]}},
            {"name": "finishLine", "transform": {"position": [0, 1.5, 0]},
             "components": [{"type": "BoxCollider", "isTrigger": True,
                             "size": [ROAD_WIDTH + 4, 3, 2]},
                            {"type": "win_lose_checker"}],
             "children": [
                 {"name": "banner", "transform": {"position": [0, 3, 0],
                                                  "scale": [ROAD_WIDTH + 4, 0.8, 0.2]},
                  "components": [{"type": "Renderer", "mesh": "box", "material": "marking"}]},
                 {"name": "stripe", "transform": {"position": [0, -1.48, 0],
                                                  "scale": [ROAD_WIDTH, 0.02, 1]},
                  "components": [{"type": "Renderer", "mesh": "box", "material": "plaster"}]}]},
            {"name": "crowds", "children": [
                crowd("crowdA", [(-9, 4), (-9, 6), (-10, 8)]),
                crowd("crowdB", [(9, -4), (9, -2), (10, 0), (9, 2)]),
                crowd("crowdC", [(-9, -6), (9, 6), (-10, 10), (10, 12), (-9, 14)])]},
            {"name": "arrows", "children": [{"name": f"arrow{k}", "active": False}
                                           for k in range(6)]},
            {"name": "freeModeLevel", "active": False},
            {"name": "completeCam", "active": False,
             "transform": {"position": [0, 40, -60], "rotation": [25, 0, 0]},
             "components": [{"type": "Camera"}]},
            {"name": "music", "components": [{"type": "AudioSource", "clip": "tune0"}]},
            {"name": "horn", "components": [{"type": "AudioSource", "clip": "horn"}]},
            {"name": "followCamera", "transform": {"position": [3, 3, 2]},
             "components": [{"type": "Camera", "fieldOfView": 60},
                            {"type": "FollowCamera", "distance": 6, "height": 2.5},
                            {"type": "lookAtObj", "enabled": False}]},
            {"name": "fairground", "children": [
                {"name": "ground", "transform": {"position": [40, -0.5, 60]},
                 "components": [{"type": "BoxCollider", "size": [700, 1, 700]},
                                {"type": "Renderer", "mesh": "box", "material": "pavement"}]}]},
            {"name": "levels", "children": levels},
        ],
    }
    with open(out, "w") as f:
        f.write(dump(doc))
        f.write("\n")


def crowd(name, spots):
    return {"name": name, "active": False,
            "children": [{"name": f"fan{k}", "transform": {"position": [x, 0.15, z]},
                          "components": [{"type": "Renderer", "kind": "SkinnedMesh",
                                          "mesh": "figure"}]}
                         for k, (x, z) in enumerate(spots)]}


CITY = "assets/scenes/city.json"
# The panels the race shares with the city, laid out there: copied so that both read alike.
SHARED_PANELS = ("failPanel", "pausePanel", "skipBtn", "freeModeFailPanel", "continuePanel",
                 "noCashPanel", "loadingPanel", "fadeOut", "victory", "failEffect")
# The driving interface's controls, placed as the city places its own.
SHARED_CONTROLS = ("fuelFrame", "fuel", "fuelWarning", "pauseBtn", "cameraBtn", "controlBtn",
                   "hornBtn")


def city_object(name):
    with open(CITY) as f:
        return next(o for o in json.load(f)["objects"] if o["name"] == name)


def city_minimap():
    return city_object("MiniMapCanvas")


def rect(anchor, position, size, pivot=None):
    return {"type": "UiRect", "anchorMin": anchor, "anchorMax": anchor, "pivot": pivot or anchor,
            "position": position, "size": size}


def laid_out(o, *components):
    """Adds layout components to o; a Text or Image it has already takes the fields instead."""
    have = o.setdefault("components", [])
    for c in components:
        same = next((h for h in have if h["type"] == c["type"] and c["type"] in ("Text", "Image")),
                    None)
        if same:
            same.update({k: v for k, v in c.items() if k not in same or k != "text"})
        else:
            have.append(c)
    return o


def with_city_layout(canvas_object):
    city = city_object("Canvas")
    by_name = {c["name"]: c for c in city["children"]}
    children = [by_name[c["name"]] if c["name"] in SHARED_PANELS else c
                for c in canvas_object["children"]]
    play = next(c for c in children if c["name"] == "gamePlayPanel")
    city_play = {c["name"]: c for c in by_name["gamePlayPanel"]["children"]}
    play["children"] = [city_play[c["name"]] if c["name"] in SHARED_CONTROLS else c
                        for c in play["children"]]
    play["children"].insert(0, city_play["fuelFrame"])
    play["components"] += [c for c in by_name["gamePlayPanel"]["components"] if c["type"] == "UiRect"]
    canvas_object["children"] = children
    return canvas_object


def canvas(faces):
    return with_city_layout(race_canvas(faces))


def race_canvas(faces):
    def panel(name, children, active=False, components=None):
        o = {"name": name}
        if not active:
            o["active"] = False
        if components:
            o["components"] = components
        o["children"] = children
        return o

    def button(name, step):
        return {"name": name,
                "components": [{"type": "Button", "target": "gameplay#gameplay", "step": step}]}

    def image(name, sprite, active=True, x=None, layout=None):
        o = {"name": name, "components": [layout or rect([0.5, 0.5], [0, 0], [120, 120]),
                                          {"type": "Image", "sprite": sprite}]}
        if not active:
            o["active"] = False
        if x is not None:
            o["transform"] = {"position": [x, 0, 0]}
        return o

    return {"name": "Canvas", "layer": "UI", "components": [{"type": "Canvas"}], "children": [
        panel("startPanel", [
            laid_out(ui_text("title", "Your opponent"), rect([0.5, 0.5], [0, -170], [700, 70]),
                     {"type": "Text", "fontSize": 44, "color": [0.98, 0.76, 0.1, 1]}),
            laid_out({"name": "choosing", "components": [{"type": "Text", "text": "Choosing..."}]},
                     rect([0.5, 0.5], [0, 110], [600, 60])),
            *[image(f"face{k}", f"face{k}", active=False) for k in range(5)],
            laid_out(ui_text("name"), rect([0.5, 0.5], [0, 110], [600, 60]))],
            components=[{"type": "Image", "color": [0, 0, 0, 0.55]}]),
        panel("winPanel", [laid_out(ui_text("message", "You won the race!"),
                                    rect([0.5, 0.5], [0, 0], [1000, 120]))]),
        panel("losePanel", [laid_out(ui_text("message", "You lost the race"),
                                     rect([0.5, 0.5], [0, 0], [1000, 120]))]),
        panel("completePanel", [
            laid_out(ui_text("message", "Race complete"), rect([0.5, 0], [0, 40], [900, 70])),
            laid_out(button("nextBtn", "onNext"), rect([0.5, 0.5], [140, 200], [250, 80]),
                     {"type": "Image", "sprite": "button", "color": [0.18, 0.66, 0.3, 1]},
                     {"type": "Text", "text": "Next", "fontSize": 32}),
            laid_out(button("menuBtn", "onMenu"), rect([0.5, 0.5], [-140, 200], [250, 80]),
                     {"type": "Image", "sprite": "button", "color": [0.3, 0.33, 0.38, 1]},
                     {"type": "Text", "text": "Menu", "fontSize": 32})]),
        panel("failPanel", [ui_text("level"), button("restartBtn", "restart"),
                            button("menuBtn", "onMenu")]),
        panel("pausePanel", [button("resumeBtn", "onResume"), button("restartBtn", "restart"),
                             button("menuBtn", "onMenu")]),
        panel("gamePlayPanel", [
            {"name": "fuel", "components": [{"type": "Image", "sprite": "fuelGauge",
                                             "fillAmount": 1}]},
            ui_text("fuelWarning", "Low fuel", active=False),
            # The badges slide between the places 21 (first) and -108 (second) above the
            # standings' top edge, each carrying its rider's name; the markers run 0 to 345
            # along the bar.
            {"name": "standings", "components": [rect([0, 0], [24, 171], [260, 170])],
             "children": [
                {"name": "playerBadge", "components": [rect([0, 0], [0, -21], [40, 40]),
                                                       {"type": "Image", "sprite": "badgeRed"}],
                 "children": [laid_out(ui_text("playerName", "You"),
                                       rect([1, 0.5], [12, 0], [200, 40], [0, 0.5]),
                                       {"type": "Text", "fontSize": 26,
                                        "alignment": "MiddleLeft"})]},
                {"name": "opponentBadge", "components": [rect([0, 0], [0, 108], [40, 40]),
                                                         {"type": "Image", "sprite": "badgeRed"}],
                 "children": [laid_out(ui_text("opponentName"),
                                       rect([1, 0.5], [12, 0], [200, 40], [0, 0.5]),
                                       {"type": "Text", "fontSize": 26,
                                        "alignment": "MiddleLeft"})]}]},
            {"name": "progressBar", "components": [rect([0.5, 1], [0, -150], [345, 12]),
                                                   {"type": "Image", "sprite": "pill",
                                                    "color": [0.07, 0.09, 0.13, 0.8]}],
             "children": [
                laid_out(image("playerMarker", "badgeGreen",
                               layout=rect([0, 0.5], [0, 0], [28, 28], [0.5, 0.5])),
                         {"type": "Image", "color": [0.2, 0.8, 0.3, 1]}),
                laid_out(image("opponentMarker", "badgeRed",
                               layout=rect([0, 0.5], [0, 0], [28, 28], [0.5, 0.5])),
                         {"type": "Image", "color": [0.85, 0.2, 0.15, 1]})]},
            *[image(f"face{k}", f"face{k}", active=False,
                    layout=rect([0.5, 0], [0, 24], [96, 96])) for k in range(5)],
            laid_out(ui_text("pickUpReminder", "Pick up the passenger first!", active=False),
                     rect([0.5, 0], [0, 140], [800, 60]),
                     {"type": "Image", "sprite": "pill", "color": [0.75, 0.1, 0.08, 0.95]},
                     {"type": "Text", "fontSize": 30}),
            button("pauseBtn", "onPause"),
            button("cameraBtn", "changeCameraView"),
            button("controlBtn", "changeControl"),
            {"name": "hornBtn"}],
            components=[{"type": "Animator", "states": "drivingInterface"}]),
        {"name": "skipBtn", "active": False,
         "components": [{"type": "Button", "target": "gameplay#gameplay", "step": "skip"}]},
        panel("freeModeFailPanel", [button("restartBtn", "restart"), button("menuBtn", "onMenu")]),
        panel("continuePanel", [
            {"name": "ring", "components": [{"type": "Image", "fillAmount": 1}]},
            button("watchBtn", "onWatchVideo")],
            components=[{"type": "continueRing", "ring": "./ring#Image", "seconds": 5}]),
        {"name": "noCashPanel", "active": False},
        {"name": "loadingPanel", "active": False},
        {"name": "fadeOut", "components": [{"type": "Image", "color": [0, 0, 0, 1]}]},
        panel("victory", [ui_text("level"), ui_text("praise")]),
        {"name": "failEffect", "active": False},
    ]}


def dump(value, indent=0):
    """JSON with one object per line where it is short, nested objects and lists broken up."""
    flat = json.dumps(value, separators=(", ", ": "))
    if len(flat) + indent <= 110 or not isinstance(value, (dict, list)):
        return flat
    pad = " " * (indent + 2)
    if isinstance(value, list):
        items = [pad + dump(v, indent + 2) for v in value]
        return "[\n" + ",\n".join(items) + "\n" + " " * indent + "]"
    items = [pad + json.dumps(k) + ": " + dump(v, indent + 2) for k, v in value.items()]
    return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"


if __name__ == "__main__":
    scene(sys.argv[1] if len(sys.argv) > 1 else "assets/scenes/multiPlayer.json")
