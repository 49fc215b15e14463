"""Writes assets/scenes/offroad.json: hills over a terrain grid with dirt tracks cut into them,
fords, a waterfall, two pumps and five career levels. Prints each track's steepest grade and
camber. Run from anywhere: python3 scripts/tracks/offroad.py"""
import sys, math, copy, json, os
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from scene_tools import *

OUT = sys.argv[1] if len(sys.argv) > 1 else scene_path('offroad')

city = load_city()
SIZE, N = 360.0, 121          # terrain metres per side, samples per side (3 m apart)
CELL = SIZE / (N - 1)
OFF = (0, 0, -20)             # the stand at (-3, -150)

HILLS = [  # x, z, sigma, height
    (-95, 10, 34, 10), (85, 95, 36, 12), (70, -55, 26, 6), (-70, 125, 30, 8),
    (-20, 65, 22, 4), (140, -120, 30, 6), (-150, -130, 30, 7), (20, 160, 24, 5)]
STREAM_Z = 28  # a stream crosses the map east-west; the tracks ford it

def natural(x, z):
    h = sum(H * math.exp(-((x - cx) ** 2 + (z - cz) ** 2) / (2 * s * s)) for cx, cz, s, H in HILLS)
    # the stream's bed, a shallow trough
    h -= 1.2 * math.exp(-((z - STREAM_Z - 6 * math.sin(x / 40)) ** 2) / (2 * 5 ** 2))
    # the base camp's flat: the stand, the pump, the dhaba
    d = math.hypot(x - 0, z + 140)
    w = min(1, max(0, (d - 30) / 25))
    return h * w

net = Net()
nodes = {
    'camp': (0, -150), 'campGate': (0, -115), 'bEast': (80, -115), 'cEast': (125, -45),
    'dFordE': (125, 28), 'eShoulder': (70, 130), 'fNorth': (-10, 150), 'gWest': (-95, 120),
    'hRidge': (-135, 35), 'iWest': (-120, -60), 'jSouth': (-55, -110), 'kMid': (0, -30),
    'lFordM': (0, 30), 'mHill': (40, 80),
}
for n, (x, z) in nodes.items(): net.node(n, x, z)
TRACKS = [  # chain, camber kept (0: cut level across, 1: the hillside's own lean)
    (['camp', 'campGate'], 0), (['campGate', 'bEast', 'cEast', 'dFordE'], 0),
    (['dFordE', 'eShoulder', 'fNorth'], 1), (['fNorth', 'gWest', 'hRidge'], 0.6),
    (['hRidge', 'iWest', 'jSouth'], 1), (['jSouth', 'campGate'], 0), (['campGate', 'kMid', 'lFordM', 'mHill', 'eShoulder'], 0.3),
]
for chain, _ in TRACKS: net.road(chain, 8)
segments = []
for chain, camber in TRACKS:
    for a, b in zip(chain, chain[1:]): segments.append((a, b, camber))

HALF, SHOULDER = 4.0, 6.0
def nearest(x, z):
    """The track point nearest (x, z): distance, lateral signed offset, centre xz, segment camber."""
    best = None
    for a, b, camber in segments:
        (ax, az, _), (bx, bz, _) = net.pos(a), net.pos(b)
        dx, dz = bx - ax, bz - az; L2 = dx * dx + dz * dz
        t = max(0, min(1, ((x - ax) * dx + (z - az) * dz) / L2))
        px, pz = ax + dx * t, az + dz * t
        d = math.hypot(x - px, z - pz)
        if best is None or d < best[0]:
            L = math.sqrt(L2); lat = ((x - px) * (-dz) + (z - pz) * dx) / L
            best = (d, lat, px, pz, camber, (-dz / L, dx / L))
    return best

def height(x, z):
    h = natural(x, z)
    d, lat, px, pz, camber, (nx, nz) = nearest(x, z)
    if d < HALF + SHOULDER:
        c = natural(px, pz)
        # the hillside's cross slope at the centre, as much of it as the track keeps
        slope = (natural(px + nx, pz + nz) - natural(px - nx, pz - nz)) / 2
        track = c + camber * slope * lat
        w = 1 if d <= HALF else 1 - (d - HALF) / SHOULDER
        w = w * w * (3 - 2 * w)
        h = h * (1 - w) + track * w
    return h


stand = dict(a='camp', b='campGate', x=-3, z=-150, path='intro/parked/parked0')
def stopAt(key):
    a, b, t, side = key; return net.stop(a, b, t, side, offset=2.5)

# Each level: the pump of its refuel (none: a full tank), its rides (pickup, drop), its parking
# slot (none: won at the last drop) and the hazards whose railings come down.
pumpKeys = {'campPump': ('camp', 'campGate', 0.55, 'R'), 'ridgePump': ('hRidge', 'iWest', 0.5, 'R')}
LEVELS = [
    (None, [(('jSouth', 'campGate', 0.3, 'L'), ('cEast', 'dFordE', 0.7, 'L'))], None, []),
    (None, [(('kMid', 'lFordM', 0.5, 'L'), ('cEast', 'dFordE', 0.3, 'L'))], None, []),
    ('campPump', [(('jSouth', 'campGate', 0.5, 'L'), ('dFordE', 'eShoulder', 0.3, 'R')), (('dFordE', 'eShoulder', 0.7, 'R'), ('jSouth', 'campGate', 0.3, 'R'))], ('iWest', 'jSouth', 0.7, 'R'), []),
    ('campPump', [(('campGate', 'bEast', 0.5, 'L'), ('gWest', 'hRidge', 0.3, 'L')), (('fNorth', 'gWest', 0.7, 'L'), ('campGate', 'kMid', 0.3, 'L'))], ('jSouth', 'campGate', 0.7, 'L'), ['waterfall']),
    ('campPump', [(('campGate', 'kMid', 0.3, 'R'), ('fNorth', 'gWest', 0.7, 'R')), (('gWest', 'hRidge', 0.3, 'L'), ('bEast', 'cEast', 0.5, 'L'))], ('cEast', 'dFordE', 0.3, 'R'), ['waterfall']),
]


# The grid.
heights = []
for j in range(N):
    for i in range(N):
        heights.append(round(height(-SIZE / 2 + i * CELL, -SIZE / 2 + j * CELL), 2))
def gridHeight(x, z):
    u = (x + SIZE / 2) / CELL; v = (z + SIZE / 2) / CELL
    i = min(int(u), N - 2); j = min(int(v), N - 2); fu = u - i; fv = v - j
    H = lambda a, b: heights[b * N + a]
    if fu >= fv: return H(i, j) + (H(i + 1, j) - H(i, j)) * fu + (H(i + 1, j + 1) - H(i + 1, j)) * fv
    return H(i, j) + (H(i, j + 1) - H(i, j)) * fv + (H(i + 1, j + 1) - H(i, j + 1)) * fu
for n in nodes: net.nodes[n] = (net.nodes[n][0], net.nodes[n][1], gridHeight(*nodes[n]))

# Pumps stand back from the track, so that driving by never enters their volume.
pumps = {k: dict(net.stop(*v, offset=4.5), path='fuelStations/' + k) for k, v in pumpKeys.items()}

def xform(s):
    t = {"position": [r(s['x']), r(gridHeight(s['x'], s['z'])), r(s['z'])]}
    if r(s['yaw']): t["rotation"] = [0, r(s['yaw']), 0]
    return t

HAZARDS = {'waterfall': ('waterfallEdge', (-138, 0, 78), [12, 30, 30], 'offroad/waterfallRailing')}

def tracks():
    out = []
    for k, p in pumps.items():  # a lay-by of gravel under each pump
        out.append({"name": k + "LayBy", "transform": {"position": [r(p['x']), r(gridHeight(p['x'], p['z']) + 0.05), r(p['z'])],
                    "rotation": [0, r(p['yaw']), 0], "scale": [7, 0.02, 9]}, "components": [{"type": "Renderer", "mesh": "box", "material": "dirt"}]})
    for a, b, w in net.roads:
        (ax, az, ay), (bx, bz, by) = net.pos(a), net.pos(b)
        L = math.hypot(bx - ax, bz - az); yaw = r(math.degrees(math.atan2(bx - ax, bz - az)) % 360)
        pitch = r(-math.degrees(math.atan2(by - ay, L)))
        t = {"position": [r((ax + bx) / 2), r((ay + by) / 2 + 0.05), r((az + bz) / 2)], "rotation": [pitch, yaw, 0],
             "scale": [w, 0.02, r(math.hypot(L, by - ay) + w)]}
        out.append({"name": a + "-" + b, "transform": t, "components": [{"type": "Renderer", "mesh": "box", "material": "dirt"}]})
    return out

shared = shared_objects(city, OFF)
# Water splashed over the lens at the fords.
fc = shared['followCamera']
fc['components'].append({"type": "LensFilter", "enabled": False})
fc['children'] = [{"name": "drops", "active": False, "children": [
    {"name": "drop%d" % k, "transform": {"position": [x, 1.2, 1], "scale": [0, 0, 0]},
     "components": [{"type": "dropEffect", "fall_time": t, "fall_speed": 0.4, "finalPosition": [x, 0.2, 1],
                     "finalSize": [0.15, 0.2, 0.15], "sizeUpTime": 0.4}]}
    for k, (x, t) in enumerate([(-0.5, 1.5), (0.1, 2.2), (0.6, 1.8)])]}]
shared['completeCam']['transform'] = {"position": [0, 60, -200], "rotation": [25, 0, 0]}
set_call_lines(shared['Canvas'],
               ["Morning! The hill farms have sent for the rickshaw.",
                "The tracks are rough after the rain. Mind the fords!"],
               ["Hello! Can you come up to the farm for us?",
                "We are waiting by the track. The map shows you where."])
# The offroad career has five levels and no free mode.
gp = shared['gameplay']['components'][0]
gp['levels'] = ["levels/level%d" % i for i in range(5)]

junctions = {"name": "junctions", "children": [{"name": n, "transform": {"position": [r(x), r(y), r(z)]}} for n, (x, z, y) in net.nodes.items()]}
fuel = {"name": "fuelStations", "active": False, "children": [{"prefab": "fuelStation", "name": k, "transform": xform(v)} for k, v in pumps.items()]}
levels = {"name": "levels", "children": []}
print("%-10s %-12s %8s" % ("level", "stage", "metres"))
track = Track(net, stand, pumps, stopAt, xform, HAZARDS)
for i, lv in enumerate(LEVELS):
    o, rep = track.level('levels/level%d' % i, *lv)
    levels['children'].append(o)
    for st, m in rep: print("%-10s %-12s %8.0f" % ('level%d' % i, st, m))
free = {"name": "freeModeLevel", "active": False}

rows = [heights[j * N:(j + 1) * N] for j in range(N)]
terrain = {"name": "terrain", "components": [
    {"type": "TerrainCollider", "size": [SIZE, SIZE], "samples": N, "heights": "@HEIGHTS@"},
    {"type": "Renderer", "mesh": "box", "material": "grass"}]}
world = {"name": "offroad", "children": [
    terrain,
    {"name": "tracks", "children": tracks()},
    {"name": "stream", "transform": {"position": [0, -0.6, STREAM_Z], "scale": [SIZE, 0.02, 10]},
     "components": [{"type": "Renderer", "mesh": "box", "material": "water"}]},
    {"name": "fords", "children": [
        {"name": n, "transform": {"position": [r(net.pos(n)[0]), r(net.pos(n)[2] + 1.5), r(net.pos(n)[1])]},
         "components": [{"type": "BoxCollider", "isTrigger": True, "size": [10, 3, 6]},
                        {"type": "dropsActivator", "drops": "followCamera/drops", "followCam": "followCamera"}]}
        for n in ('dFordE', 'lFordM')]},
    {"name": "waterfall", "children": [
        {"name": "cliff", "transform": {"position": [-152, 0, 78]},
         "components": [{"type": "BoxCollider", "center": [0, 12, 0], "size": [12, 24, 30]}, {"type": "Renderer", "mesh": "box", "material": "rock"}]},
        {"name": "fall", "active": False, "transform": {"position": [-145, 6, 78], "scale": [1, 12, 8]},
         "components": [{"type": "Renderer", "mesh": "box", "material": "water"}]},
        {"name": "trickle", "transform": {"position": [-145, 6, 78], "scale": [0.3, 12, 2]},
         "components": [{"type": "Renderer", "mesh": "box", "material": "water"}]},
        {"name": "view", "transform": {"position": [-114, gridHeight(-114, 80) + 2, 80]},
         "components": [{"type": "BoxCollider", "isTrigger": True, "size": [12, 4, 12]},
                        {"type": "handleWaterFall", "waterfall_to_Active": ["offroad/waterfall/fall"],
                         "waterfall_to_deActive": ["offroad/waterfall/trickle"]}]}]},
    {"name": "waterfallRailing", "transform": {"position": [-129, gridHeight(-129, 78) + 0.6, 78]},
     "components": [{"type": "BoxCollider", "size": [0.4, 1.2, 32]}, {"type": "Renderer", "mesh": "box"}]},
    {"name": "walls", "children": [
        {"name": "north", "transform": {"position": [0, 10, 180]}, "components": [{"type": "BoxCollider", "size": [360, 40, 1]}]},
        {"name": "south", "transform": {"position": [0, 10, -180]}, "components": [{"type": "BoxCollider", "size": [360, 40, 1]}]},
        {"name": "west", "transform": {"position": [-180, 10, 0]}, "components": [{"type": "BoxCollider", "size": [1, 40, 360]}]},
        {"name": "east", "transform": {"position": [180, 10, 0]}, "components": [{"type": "BoxCollider", "size": [1, 40, 360]}]}]}]}

scene = {"scene": "offroad", "catalog": "../catalog.json",
         "render": {"fogColor": [0.75, 0.8, 0.75], "ambientLight": "#c0c8b8", "skybox": "daySky"},
         "objects": [shared['sun'], shared['gameplay'], shared['Canvas'], shared['MiniMapCanvas'], shared['rickshaws'], free,
                     shared['completeCam'], shared['music'], shared['horn'], shared['followCamera'],
                     shared['intro'], shared['introDriver'], fuel, world, junctions, levels]}
dump_scene(scene, OUT)
txt = open(OUT).read()
grid = '[\n' + ',\n'.join('        ' + ', '.join(('%g' % v) for v in row) for row in rows) + ']'
txt = txt.replace('"@HEIGHTS@"', grid)
open(OUT, 'w').write(txt)

# Steepest grade and camber along each track, as the grid has them.
worst = {}
for a, b, w in net.roads:
    (ax, az, _), (bx, bz, _) = net.pos(a), net.pos(b)
    L = math.hypot(bx - ax, bz - az); ux, uz = (bx - ax) / L, (bz - az) / L
    g = c = 0
    for s in range(2, int(L) - 2):
        x, z = ax + ux * s, az + uz * s
        g = max(g, abs(math.degrees(math.atan((gridHeight(x + ux, z + uz) - gridHeight(x - ux, z - uz)) / 2))))
        c = max(c, abs(math.degrees(math.atan((gridHeight(x - uz, z + ux) - gridHeight(x + uz, z - ux)) / 2))))
    print('%-22s grade %5.1f  camber %5.1f' % (a + '-' + b, g, c))
