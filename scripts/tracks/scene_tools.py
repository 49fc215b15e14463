"""Shared pieces of the track scene generators: the city's scene read for the objects every
driving scene shares (controller, interface, rickshaws, intro), a road network with stops placed
beside its roads and shortest routes between them, and the scene file writer."""
import json, math, copy, heapq, os

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..'))
CITY = os.path.join(ROOT, 'assets', 'scenes', 'city.json')


def scene_path(name):
    return os.path.join(ROOT, 'assets', 'scenes', name + '.json')

def load_city():
    return json.load(open(CITY))

def find(objs, name):
    for o in objs:
        if o.get('name') == name: return o
    raise KeyError(name)

def translate(node, off):
    """Moves every transform position (and the intro's walking goals) by off."""
    if isinstance(node, dict):
        t = node.get('transform')
        if t and 'position' in t:
            p = t['position']; t['position'] = [round(p[0]+off[0], 3), round(p[1]+off[1], 3), round(p[2]+off[2], 3)]
        for c in node.get('components', []):
            for f in ('goal', 'destination', 'destination2'):
                if f in c and isinstance(c[f], list) and len(c[f]) == 3:
                    p = c[f]; c[f] = [round(p[0]+off[0], 3), round(p[1]+off[1], 3), round(p[2]+off[2], 3)]
        for ch in node.get('children', []): translate(ch, off)

def r(x): 
    x = round(x, 2)
    return int(x) if x == int(x) else x

class Net:
    """Road graph: named junctions and segments; stops placed on segments."""
    def __init__(self):
        self.nodes = {}   # name -> (x, z)
        self.edges = {}   # name -> set of names
        self.roads = []   # (a, b, width)
    def node(self, name, x, z, y=0.0):
        self.nodes[name] = (x, z, y); self.edges.setdefault(name, set())
    def road(self, chain, width=14):
        for a, b in zip(chain, chain[1:]):
            self.edges[a].add(b); self.edges[b].add(a); self.roads.append((a, b, width))
    def pos(self, n): return self.nodes[n]
    def dist(self, a, b):
        pa, pb = self.nodes[a], self.nodes[b]; return math.hypot(pa[0]-pb[0], pa[1]-pb[1])
    def stop(self, a, b, t, side, offset=4.0):
        """Position and yaw of a stop on segment a-b at fraction t, `offset` metres to the given side
        ('L' or 'R' of the way a to b); it faces so that its left is toward that side."""
        (ax, az, ay), (bx, bz, by) = self.nodes[a], self.nodes[b]
        dx, dz = bx-ax, bz-az; L = math.hypot(dx, dz); dx, dz = dx/L, dz/L
        lx, lz = -dz, dx  # left of a->b
        s = 1 if side == 'L' else -1
        x = ax + (bx-ax)*t + s*lx*offset; z = az + (bz-az)*t + s*lz*offset
        y = ay + (by-ay)*t
        fx, fz = (dx, dz) if side == 'L' else (-dx, -dz)
        yaw = math.degrees(math.atan2(fx, fz)) % 360
        return dict(a=a, b=b, t=t, x=x, z=z, y=y, yaw=yaw)
    def route(self, frm, to):
        """Junction names from stop `frm` to stop `to` (each a dict from stop()), and metres."""
        def at(s): return (s['x'], s['z'])
        def d(p, n):
            q = self.nodes[n]; return math.hypot(p[0]-q[0], p[1]-q[1])
        if {frm['a'], frm['b']} == {to['a'], to['b']}:
            return [], math.hypot(frm['x']-to['x'], frm['z']-to['z'])
        dist = {}; prev = {}; pq = []
        for n in (frm['a'], frm['b']):
            dist[n] = d(at(frm), n); prev[n] = None; heapq.heappush(pq, (dist[n], n))
        done = set()
        while pq:
            dd, n = heapq.heappop(pq)
            if n in done: continue
            done.add(n)
            for m in self.edges[n]:
                nd = dd + self.dist(n, m)
                if nd < dist.get(m, 1e18): dist[m] = nd; prev[m] = n; heapq.heappush(pq, (nd, m))
        best = min((dist[n] + d(at(to), n), n) for n in (to['a'], to['b']) if n in dist)
        chain = []; n = best[1]
        while n is not None: chain.append(n); n = prev[n]
        return chain[::-1], best[0]

SHARED = ['sun', 'gameplay', 'Canvas', 'MiniMapCanvas', 'rickshaws', 'completeCam', 'music', 'horn',
          'followCamera', 'intro', 'introDriver']


def shared_objects(city, offset):
    """Copies of the objects every driving scene has, taken from the city, the rickshaws, the
    follow camera and the intro moved by `offset` to the scene's stand."""
    shared = {n: copy.deepcopy(find(city['objects'], n)) for n in SHARED}
    for n in ['rickshaws', 'followCamera', 'intro', 'introDriver']: translate(shared[n], offset)
    return shared


def set_text(node, path, text, field):
    """Sets `field` ("text" or a typing effect's "str") on the object at `path` under `node`."""
    o = node
    for p in path: o = next(c for c in o['children'] if c['name'] == p)
    for c in o['components']:
        if field in c: c[field] = text


def set_call_lines(canvas, intro, call):
    """The two lines of the intro's phone call and the two of each ride request's call."""
    for line, text in zip(['text1', 'text2'], intro): set_text(canvas, ['introTexts', line], text, 'text')
    for line, text in zip(['text1', 'text2'], call): set_text(canvas, ['call', line], text, 'str')


class Track:
    """What a scene's levels are built from: its road network, where the rickshaw stands at the
    start, its pumps (stop dicts with a "path"), how a stop key becomes a stop, how a stop is
    placed in the scene (a transform) and its hazards by name: (fail zone name, position, size,
    railing path)."""
    def __init__(self, net, stand, pumps, stop_at, place, hazards):
        self.net, self.stand, self.pumps = net, stand, pumps
        self.stop_at, self.place, self.hazards = stop_at, place, hazards

    def checkpoints(self, frm, to, to_path, via=None):
        """The route line's checkpoints from stop `frm` to stop `to` (by way of `via`), and metres."""
        if via:
            a, m1 = self.checkpoints(frm, via, via['path'])
            b, m2 = self.checkpoints(via, to, to_path)
            return a + b[1:], m1 + m2
        chain, metres = self.net.route(frm, to)
        return [frm['path']] + ['junctions/' + n for n in chain] + [to_path], metres

    def level(self, owner, pump, rides, parking, hazards):
        """A career level (or free mode) at `owner`: the refuel first when `pump` names one, the
        rides as (pickup, drop[, pump passed on the way there]), the parking slot or none (won at
        the last drop), and the hazards whose railings come down. Returns the object and the
        metres of each stage."""
        kids = []; report = []; comps = []; start = self.stand
        if pump:
            p = self.pumps[pump]
            cps, m = self.checkpoints(self.stand, p, p['path'])
            kids.append({"prefab": "routeStage", "name": "toPump", "transform": {"position": self.place(p)["position"]},
                         "overrides": {"#drawPath": {"checkpoints": cps}}})
            report.append(('toPump', m)); start = p
            comps = [{"type": "activePickUpPoint", "pickPoint": owner + "/pickup1"}]
        prev = start
        for k, ride in enumerate(rides, 1):
            pk, dk = ride[:2]; via = self.pumps[ride[2]] if len(ride) > 2 else None
            ps = dict(self.stop_at(pk), path=owner + '/pickup%d' % k)
            ds = dict(self.stop_at(dk), path=owner + '/drop%d' % k)
            cps, m = self.checkpoints(prev, ps, ps['path'], via); report.append(('pickup%d' % k, m))
            pick = {"prefab": "ridePickup", "name": "pickup%d" % k}
            if k == 1 and not pump: pick["active"] = True
            pick["transform"] = self.place(ps)
            pick["overrides"] = {"volume#readyToSit": {"dropPoint": ds['path']}, "#drawPath": {"checkpoints": cps}}
            if k == 1 and pump: pick["components"] = [{"type": "levels_Things", "de_activate": [owner + "/toPump"]}]
            kids.append(pick)
            cps, m = self.checkpoints(ps, ds, ds['path']); report.append(('drop%d' % k, m))
            last = k == len(rides)
            nxt = owner + ('/pickup%d' % (k + 1) if not last else ('/parkingSlot' if parking else '/won'))
            ov = {"completePoint": nxt}
            if last: ov["isLast"] = True
            kids.append({"prefab": "rideDrop", "name": "drop%d" % k, "transform": self.place(ds),
                         "overrides": {"volume#readyToGo": ov, "#drawPath": {"checkpoints": cps}}})
            prev = ds
        if parking:
            s = dict(self.stop_at(parking), path=owner + '/parkingSlot')
            cps, m = self.checkpoints(prev, s, s['path']); report.append(('parkingSlot', m))
            kids.append({"prefab": "parkingSlot", "name": "parkingSlot", "transform": self.place(s),
                         "overrides": {"#drawPath": {"checkpoints": cps}}})
        else:
            kids.append({"name": "won", "active": False})
        if hazards:
            zones = []; rails = []
            for h in hazards:
                name, pos, size, rail = self.hazards[h]
                zones.append({"prefab": "failZone", "name": name, "transform": {"position": list(pos)},
                              "overrides": {"#BoxCollider": {"size": size}}})
                rails.append(rail)
            kids.append({"name": "hazards", "components": [{"type": "levels_Things", "de_activate": rails}], "children": zones})
        o = {"name": owner.split('/')[-1], "active": False}
        if comps: o["components"] = comps
        o["children"] = kids
        return o, report

def fmt(v):
    return json.dumps(v, separators=(', ', ': '))

def dump_obj(o, ind):
    """One scene object: its own fields on one line, children below, one per line."""
    pad = ' ' * ind
    kids = o.get('children')
    head = {k: v for k, v in o.items() if k != 'children'}
    if not kids:
        return pad + fmt(o)
    s = fmt(head)[:-1] + ', "children": [\n'
    s = pad + s + ',\n'.join(dump_obj(c, ind + 2) for c in kids) + ']}'
    return s

def dump_scene(scene, path):
    head = {k: v for k, v in scene.items() if k != 'objects'}
    out = '{\n'
    for k, v in head.items(): out += '  %s: %s,\n' % (json.dumps(k), fmt(v))
    out += '  "objects": [\n' + ',\n\n'.join(dump_obj(o, 4) for o in scene['objects']) + '\n  ]\n}\n'
    open(path, 'w').write(out)
