"""Writes assets/scenes/highway.json: the highway in a long C with its exits, villages, pumps,
hazards, ten career levels and free mode. Run from anywhere: python3 scripts/tracks/highway.py"""
import sys, math, copy, os
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from scene_tools import *

OUT = sys.argv[1] if len(sys.argv) > 1 else scene_path('highway')

city = load_city()
OFF = (0, 0, -200)   # the stand sits at (-3, -330), on the spur south of the ring

net = Net()
W, H, C = 400, 220, 80
ring = [('rSW_b', -W + C, -H), ('sA', -200, -H), ('s0', 0, -H), ('sB', 200, -H), ('rSE_a', W - C, -H),
        ('rSE_b', W, -H + C), ('e0', W, 0), ('rNE_a', W, H - C), ('rNE_b', W - C, H), ('nB', 200, H),
        ('n0', 0, H), ('nA', -200, H), ('rNW_a', -W + C, H), ('rNW_b', -W, H - C), ('w0', -W, 0),
        ('rSW_a', -W, -H + C)]
for n, x, z in ring: net.node(n, x, z)
# The highway runs from its south-west end round by the east and north to the west, where it
# leaves for Devgarh: a long C with the villages' exits along it.
net.road([n for n, _, _ in ring][:-1])
net.road(['rSW_a', 'rSW_b'])
# The stand's spur and the exits to the villages.
net.node('standEnd', 0, -350); net.road(['standEnd', 's0'], 10)
net.node('sonpur', 0, 320); net.node('sonpurW', -80, 320); net.node('sonpurE', 80, 320)
net.road(['n0', 'sonpur'], 10); net.road(['sonpurW', 'sonpur', 'sonpurE'], 10)
net.node('rampur', 500, 0); net.node('rampurS', 500, -80); net.node('rampurN', 500, 80)
net.road(['e0', 'rampur'], 10); net.road(['rampurS', 'rampur', 'rampurN'], 10)
net.node('devgarh', -500, 0); net.node('devgarhS', -500, -80); net.node('devgarhN', -500, 80)
net.road(['w0', 'devgarh'], 10); net.road(['devgarhS', 'devgarh', 'devgarhN'], 10)
net.node('kheri', 200, -320); net.node('kheriW', 120, -320); net.node('kheriE', 280, -320)
net.road(['sB', 'kheri'], 10); net.road(['kheriW', 'kheri', 'kheriE'], 10)

stand = dict(a='standEnd', b='s0', x=-3, z=-330, path='intro/parked/parked0')
pumps = {
    'westPump': dict(net.stop('sA', 's0', 0.4, 'R'), path='fuelStations/westPump'),
    'eastPump': dict(net.stop('sB', 'rSE_a', 0.5, 'L'), path='fuelStations/eastPump'),
    'northPump': dict(net.stop('rNW_b', 'w0', 0.5, 'L'), path='fuelStations/northPump'),
}

# Stops by a short name: (a, b, t, side). Listed the highway's way round (counter-clockwise seen
# from above), 'L' is inside the C and 'R' outside.
S = {
    'sonpurMarket': ('sonpur', 'sonpurE', 0.5, 'L'), 'sonpurTemple': ('sonpurW', 'sonpur', 0.4, 'R'),
    'rampurChowk': ('rampur', 'rampurN', 0.5, 'R'), 'rampurSchool': ('rampurS', 'rampur', 0.4, 'L'),
    'devgarhFort': ('devgarh', 'devgarhN', 0.5, 'L'), 'devgarhWell': ('devgarhS', 'devgarh', 0.3, 'R'),
    'kheriMandi': ('kheri', 'kheriE', 0.5, 'R'), 'kheriPost': ('kheriW', 'kheri', 0.4, 'L'),
    'dhabaSouth': ('s0', 'sB', 0.45, 'L'), 'milestone12': ('rSE_b', 'e0', 0.5, 'L'),
    'busShelterNE': ('e0', 'rNE_a', 0.5, 'L'), 'tollNorth': ('n0', 'nA', 0.5, 'L'),
    'canalBridgeNW': ('rNW_b', 'w0', 0.5, 'L'),
    'sugarMillS': ('sA', 's0', 0.75, 'L'), 'truckYardE': ('rNE_a', 'rNE_b', 0.5, 'L'),
    'dhabaNorth': ('nB', 'n0', 0.8, 'L'), 'shrineSW': ('rSW_a', 'rSW_b', 0.5, 'L'),
    'milestone30': ('nA', 'rNW_a', 0.4, 'L'), 'bypassE': ('rSE_a', 'rSE_b', 0.5, 'L'),
}
def stopAt(key):
    a, b, t, side = S[key] if isinstance(key, str) else key; return net.stop(a, b, t, side)

# Each level: the pump of its refuel (none: a full tank), its rides (pickup, drop), its parking
# slot (none: won at the last drop) and the hazards whose railings come down.
LEVELS = [
    (None, [(('s0', 'sB', 0.5, 'L'), ('rampur', 'rampurN', 0.7, 'L'))], None, []),
    (None, [(('sA', 's0', 0.7, 'L'), ('e0', 'rampur', 0.5, 'L'))], None, []),
    ('westPump', [(('sA', 's0', 0.7, 'R'), ('rampur', 'rampurN', 0.7, 'R'))], None, []),
    ('eastPump', [(('rSE_a', 'rSE_b', 0.3, 'L'), ('n0', 'nA', 0.5, 'L'))], None, ['gorge']),
    ('westPump', [(('rSW_b', 'sA', 0.7, 'L'), ('rSE_b', 'e0', 0.3, 'L')), (('rSE_a', 'rSE_b', 0.7, 'L'), ('rSW_a', 'rSW_b', 0.3, 'L'))], None, []),
    ('eastPump', [(('rSE_a', 'rSE_b', 0.5, 'L'), ('rSW_a', 'rSW_b', 0.5, 'L')), (('rSW_b', 'sA', 0.7, 'R'), ('rampur', 'rampurN', 0.5, 'L'))], ('rampurS', 'rampur', 0.5, 'L'), ['embankment']),
    ('westPump', [(('s0', 'sB', 0.3, 'L'), ('rNE_b', 'nB', 0.3, 'L')), (('rNE_a', 'rNE_b', 0.3, 'L'), ('rSW_a', 'rSW_b', 0.7, 'L'))], ('rSW_b', 'sA', 0.5, 'L'), ['gorge']),
    ('eastPump', [(('rSE_a', 'rSE_b', 0.3, 'R'), ('n0', 'nA', 0.3, 'L')), (('nA', 'rNW_a', 0.7, 'L'), ('sB', 'kheri', 0.7, 'L'))], ('kheriW', 'kheri', 0.3, 'L'), []),
    ('westPump', [(('s0', 'sB', 0.5, 'R'), ('nB', 'n0', 0.3, 'L')), (('n0', 'sonpur', 0.5, 'L'), ('rSW_a', 'rSW_b', 0.7, 'R'))], ('rSW_b', 'sA', 0.5, 'R'), ['embankment']),
    ('eastPump', [(('kheriW', 'kheri', 0.7, 'L'), ('rSW_b', 'sA', 0.3, 'L')), (('rSW_a', 'rSW_b', 0.5, 'R'), ('rNW_b', 'w0', 0.3, 'L'))], ('rNW_a', 'rNW_b', 0.5, 'R'), ['gorge', 'embankment']),
]
# Along the whole highway; the fourth ride passes the north pump, where a low tank is refilled.
FREE = [('dhabaSouth', 'rampurChowk'), ('rampurSchool', 'sonpurMarket'), ('sonpurTemple', 'devgarhFort'),
        ('devgarhWell', 'tollNorth', 'northPump'), ('dhabaNorth', 'kheriPost')]
FREE_PARK = 'kheriMandi'

def xform(s):
    return {"position": [r(s['x']), 0, r(s['z'])], "rotation": [0, r(s['yaw']), 0]} if r(s['yaw']) else {"position": [r(s['x']), 0, r(s['z'])]}

HAZARDS = {
    'gorge': ('gorgeEdge', (-180, 0, 238), [240, 4, 18], 'highway/gorgeRailing'),
    'embankment': ('embankmentDrop', (275, 0, -238), [70, 4, 18], 'highway/embankmentRailing'),
}

def roads():
    out = []
    for a, b, w in net.roads:
        (ax, az, _), (bx, bz, _) = net.pos(a), net.pos(b)
        L = math.hypot(bx - ax, bz - az); yaw = r(math.degrees(math.atan2(bx - ax, bz - az)) % 360)
        t = {"position": [r((ax + bx) / 2), 0.01, r((az + bz) / 2)]}
        if yaw: t["rotation"] = [0, yaw, 0]
        t["scale"] = [w, 0.02, r(L + w)]
        out.append({"name": a + "-" + b, "transform": t, "components": [{"type": "Renderer", "mesh": "box", "material": "asphalt"}]})
    return out

def houses(cx, cz, along):
    """A village: houses on both sides of its street, with the exit's mouth left clear."""
    out = []; i = 0
    for s in (-1, 1):
        for d in (-60, -32, 32, 60):
            if along == 'x': pos = (cx + d, 0, cz + s * 18)
            else: pos = (cx + s * 18, 0, cz + d)
            size = [10, 4 + (i % 3), 9] if along == 'x' else [9, 4 + (i % 3), 10]
            out.append({"name": "house%d" % i, "transform": {"position": list(pos)},
                        "components": [{"type": "BoxCollider", "center": [0, size[1] / 2, 0], "size": size},
                                       {"type": "Renderer", "mesh": "box", "material": "plaster" if i % 2 else "brick"}]})
            i += 1
    return out

shared = shared_objects(city, OFF)
shared['completeCam']['transform'] = {"position": [0, 80, -420], "rotation": [25, 0, 0]}
# The call lines of the highway.
set_call_lines(shared['Canvas'],
               ["Morning! The dhaba by the highway has passengers for you.",
                "The villages along the highway need rides all day. Drive safe!"],
               ["Hello! Can you take us down the highway?",
                "We are waiting by the road. The map shows you where."])

junctions = {"name": "junctions", "children": [{"name": n, "transform": {"position": [r(x), 0, r(z)]}} for n, (x, z, y) in net.nodes.items()]}

fuel = {"name": "fuelStations", "active": False, "children": [
    {"prefab": "fuelStation", "name": k, "transform": xform(v)} for k, v in pumps.items()]}

levels = {"name": "levels", "children": []}
print("%-10s %-12s %8s" % ("level", "stage", "metres"))
track = Track(net, stand, pumps, stopAt, xform, HAZARDS)
for i, (pump, rides, parking, hz) in enumerate(LEVELS):
    o, rep = track.level('levels/level%d' % i, pump, rides, parking, hz)
    levels['children'].append(o)
    tot = 0
    for st, m in rep:
        print("%-10s %-12s %8.0f" % ('level%d' % i, st, m)); tot += m
    print("%-10s %-12s %8.0f" % ('level%d' % i, 'total', tot))
free, rep = track.level('freeModeLevel', None, FREE, FREE_PARK, [])
free['name'] = 'freeModeLevel'
for st, m in rep: print("%-10s %-12s %8.0f" % ('free', st, m))

world = {"name": "highway", "children": [
    {"name": "ground", "transform": {"position": [0, -0.5, 0]},
     "components": [{"type": "BoxCollider", "size": [1120, 1, 760]}, {"type": "Renderer", "mesh": "box", "material": "grass"}]},
    {"name": "roads", "children": roads()},
    {"name": "dhaba", "children": [
        {"name": "pavement", "transform": {"position": [-13, 0, -330]},
         "components": [{"type": "BoxCollider", "center": [0, 0.075, 0], "size": [14, 0.15, 40]}, {"type": "Renderer", "mesh": "box", "material": "pavement"}]},
        {"name": "kitchen", "transform": {"position": [-26, 0, -330]},
         "components": [{"type": "BoxCollider", "center": [0, 2, 0], "size": [10, 4, 16]}, {"type": "Renderer", "mesh": "box", "material": "brick"}]}]},
    {"name": "sonpur", "children": houses(0, 320, 'x')},
    {"name": "rampur", "children": houses(500, 0, 'z')},
    {"name": "devgarh", "children": houses(-500, 0, 'z')},
    {"name": "kheri", "children": houses(200, -320, 'x')},
    {"name": "speedZone", "transform": {"position": [400, 1.5, 0]},
     "components": [{"type": "BoxCollider", "isTrigger": True, "size": [14, 3, 280]}, {"type": "Increase_Speed"}]},
    {"name": "gorge", "transform": {"position": [-180, 0.01, 238], "scale": [240, 0.02, 18]},
     "components": [{"type": "Renderer", "mesh": "box", "material": "rock"}]},
    {"name": "gorgeRailing", "transform": {"position": [-180, 0.6, 228]},
     "components": [{"type": "BoxCollider", "size": [240, 1.2, 0.4]}, {"type": "Renderer", "mesh": "box"}]},
    {"name": "embankment", "transform": {"position": [275, 0.01, -238], "scale": [70, 0.02, 18]},
     "components": [{"type": "Renderer", "mesh": "box", "material": "rock"}]},
    {"name": "embankmentRailing", "transform": {"position": [275, 0.6, -228]},
     "components": [{"type": "BoxCollider", "size": [70, 1.2, 0.4]}, {"type": "Renderer", "mesh": "box"}]},
    {"name": "walls", "children": [
        {"name": "north", "transform": {"position": [0, 1.5, 370]}, "components": [{"type": "BoxCollider", "size": [1100, 3, 1]}]},
        {"name": "south", "transform": {"position": [0, 1.5, -370]}, "components": [{"type": "BoxCollider", "size": [1100, 3, 1]}]},
        {"name": "west", "transform": {"position": [-550, 1.5, 0]}, "components": [{"type": "BoxCollider", "size": [1, 3, 740]}]},
        {"name": "east", "transform": {"position": [550, 1.5, 0]}, "components": [{"type": "BoxCollider", "size": [1, 3, 740]}]}]}]}

# The gauge of a highway level that needs a refuel.
gp = shared['gameplay']
scene = {"scene": "highway", "catalog": "../catalog.json",
         "render": {"fogColor": [0.8, 0.82, 0.85], "ambientLight": "#c8c8c0", "skybox": "daySky"},
         "objects": [shared['sun'], gp, shared['Canvas'], shared['MiniMapCanvas'], shared['rickshaws'], free,
                     shared['completeCam'], shared['music'], shared['horn'], shared['followCamera'],
                     shared['intro'], shared['introDriver'], fuel, world, junctions, levels]}
dump_scene(scene, OUT)
