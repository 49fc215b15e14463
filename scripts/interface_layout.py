#!/usr/bin/env python3
"""Lays out the interface of the shipped scenes: the rectangles, sprites, colours, font sizes and
alignment of every panel of the city (the highway, offroad and race scenes copy the city's panels
through their generators), the main menu and the splash, written for the reference 1280x720 so that
each reads alike at 1920x1080 and a phone's 19.5:9. It only adds and sets layout: the objects the
game names stay where they are. Running it again changes nothing; after editing it, run it, then
scripts/tracks/highway.py, scripts/tracks/offroad.py and scripts/race_scene.py.
Usage: scripts/interface_layout.py
"""
import json
import os

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))


def scene_file(name):
    return os.path.join(ROOT, 'assets', 'scenes', name + '.json')


A = {'tl': (0, 0), 'tc': (0.5, 0), 'tr': (1, 0), 'ml': (0, 0.5), 'c': (0.5, 0.5), 'mr': (1, 0.5),
     'bl': (0, 1), 'bc': (0.5, 1), 'br': (1, 1)}

PANEL = [0.07, 0.09, 0.13, 0.92]
DIM = [0, 0, 0, 0.55]
YELLOW = [0.98, 0.76, 0.1, 1]
GREEN = [0.18, 0.66, 0.3, 1]
RED = [0.84, 0.24, 0.2, 1]
BLUE = [0.2, 0.45, 0.85, 1]
GREY = [0.3, 0.33, 0.38, 1]
WHITE = [1, 1, 1, 1]
INK = [0.1, 0.1, 0.12, 1]
PAPER = [0.98, 0.96, 0.89, 1]
MUTED = [0.45, 0.45, 0.5, 1]

def rect(anchor, pos=(0, 0), size=(100, 100), pivot=None, anchor_max=None):
    amin = A[anchor] if isinstance(anchor, str) else anchor
    amax = A[anchor_max] if isinstance(anchor_max, str) else (anchor_max or amin)
    piv = pivot if pivot is not None else (amin if amin == amax else (0.5, 0.5))
    piv = A[piv] if isinstance(piv, str) else piv
    return {"type": "UiRect", "anchorMin": list(amin), "anchorMax": list(amax),
            "pivot": list(piv), "position": list(pos), "size": list(size)}

def stretch(left=0, top=0, right=0, bottom=0):
    """Fills the parent, inset by the margins."""
    return {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0, 0],
            "position": [left, top], "size": [-(left + right), -(top + bottom)]}

def image(sprite=None, color=None, **kw):
    d = {"type": "Image"}
    if sprite: d["sprite"] = sprite
    if color: d["color"] = color
    d.update(kw)
    return d

def text(t=None, size=None, color=None, align=None, style=None, wrap=None):
    d = {"type": "Text"}
    if t is not None: d["text"] = t
    if color: d["color"] = color
    if size: d["fontSize"] = size
    if align: d["alignment"] = align
    if style: d["fontStyle"] = style
    if wrap is not None: d["wrap"] = wrap
    return d

def obj(name, *components, children=None, active=None):
    o = {"name": name}
    if active is not None: o["active"] = active
    if components: o["components"] = list(components)
    if children: o["children"] = children
    return o

def comp(o, type_):
    for c in o.get('components', []):
        if c['type'] == type_: return c
    return None

def child(o, name):
    for c in o.get('children', []):
        if c['name'] == name: return c
    raise KeyError(name)

def lay(o, *components, first=False):
    """Adds components to o, merging a Text or Image into the one it has."""
    cs = o.setdefault('components', [])
    for c in components:
        have = comp(o, c['type']) if c['type'] in ('Text', 'Image', 'UiRect') else None
        if have is not None:
            for k, v in c.items():
                if k not in have or k != 'text': have[k] = v
        elif first:
            cs.insert(0, c)
        else:
            cs.append(c)
    return o

def add(o, *children, before=None):
    """Adds the children o does not have yet, before the named one (else last)."""
    cs = o.setdefault('children', [])
    have = {c['name'] for c in cs}
    new = [c for c in children if c['name'] not in have]
    at = len(cs) if before is None else [c['name'] for c in cs].index(before)
    for i, c in enumerate(new): cs.insert(at + i, c)

def button(o, label, color, size=32, ink=WHITE, sprite="button"):
    lay(o, image(sprite, color), text(label, size, ink))

def dump(o, indent):
    """One object per line, its children below, as the scene files are written."""
    pad = ' ' * indent
    head = {k: v for k, v in o.items() if k != 'children'}
    s = json.dumps(head, separators=(', ', ': '))
    if 'children' not in o: return pad + s
    inner = ',\n'.join(dump(c, indent + 2) for c in o['children'])
    return pad + s[:-1] + ', "children": [\n' + inner + ']}'


def city():
    P = scene_file('city')
    lines = open(P).read().split('\n')
    start = next(i for i, l in enumerate(lines) if l.startswith('    {"name": "Canvas"'))
    mini_at = next(i for i, l in enumerate(lines) if l.startswith('    {"name": "MiniMapCanvas"'))
    end = next(i for i in range(mini_at + 1, len(lines))
               if lines[i].startswith('    {') or not lines[i].strip())
    scene = json.load(open(P))
    canvas = next(o for o in scene['objects'] if o['name'] == 'Canvas')
    mini = next(o for o in scene['objects'] if o['name'] == 'MiniMapCanvas')

    def dialog(panel, title, size=(560, 420), y=0, before=None):
        """A dimmed screen, a dark rounded box and a title over it."""
        lay(panel, image(None, DIM))
        add(panel, obj("box", rect('c', (0, y), size), image("panel", PANEL)),
            obj("title", rect('c', (0, y - size[1] / 2 + 52), (size[0] - 40, 60)), text(title, 40, YELLOW)),
            before=before or panel['children'][0]['name'] if panel.get('children') else None)

    # --- the driving interface
    gp = child(canvas, 'gamePlayPanel')
    lay(gp, stretch())  # the whole screen, with a position its animation slides
    add(gp, obj("fuelFrame", rect('tl', (24, 24), (310, 60)), image("pill", PANEL),
                children=[obj("label", rect('ml', (22, 0), (80, 40), pivot='ml'),
                              text("FUEL", 22, YELLOW, "MiddleLeft"))]), before='fuel')
    lay(child(gp, 'fuel'), rect('tl', (118, 38), (202, 32)), image("fuelGauge", fillMethod="Horizontal"))
    lay(child(gp, 'fuelWarning'), rect('tl', (24, 94), (220, 44)), image("pill", [0.75, 0.1, 0.08, 0.95]),
        text("Low fuel", 26, WHITE), first=True)
    lay(child(gp, 'pauseBtn'), rect('tr', (-254, 24), (76, 76)))
    button(child(gp, 'pauseBtn'), "II", PANEL, 32, sprite="circle")
    lay(child(gp, 'cameraBtn'), rect('br', (-24, -24), (112, 112)))
    button(child(gp, 'cameraBtn'), "VIEW", PANEL, 24, YELLOW, sprite="circle")
    lay(child(gp, 'controlBtn'), rect('br', (-152, -24), (112, 112)))
    button(child(gp, 'controlBtn'), "STEER", PANEL, 22, YELLOW, sprite="circle")
    # The horn needs no behaviour: its button plays the scene's horn source.
    add(gp, obj("hornBtn", {"type": "Button", "sound": "horn#AudioSource"}))
    lay(child(gp, 'hornBtn'), rect('br', (-24, -152), (112, 112)))
    button(child(gp, 'hornBtn'), "HORN", PANEL, 22, YELLOW, sprite="circle")

    skip = child(canvas, 'skipBtn')
    lay(skip, rect('br', (-32, -32), (220, 76)))
    button(skip, "Skip  \u25ba", YELLOW, 32, INK)

    # --- pause
    pause = child(canvas, 'pausePanel')
    dialog(pause, "Paused", (460, 470))
    for name, label, color, y in (("resumeBtn", "Resume", GREEN, -70), ("restartBtn", "Restart", BLUE, 25),
                                  ("menuBtn", "Menu", GREY, 120)):
        lay(child(pause, name), rect('c', (0, y), (320, 76)))
        button(child(pause, name), label, color)

    # --- fail, free-mode fail
    fail = child(canvas, 'failPanel')
    dialog(fail, "Level failed", (600, 430))
    lay(child(fail, 'level'), rect('c', (0, -40), (520, 60)), text(None, 34, WHITE))
    add(fail, obj("caption", rect('c', (0, 20), (520, 44)), text("Try the ride again?", 26, [0.8, 0.82, 0.86, 1])),
        before='restartBtn')
    lay(child(fail, 'restartBtn'), rect('c', (-130, 120), (230, 76)))
    button(child(fail, 'restartBtn'), "Restart", GREEN)
    lay(child(fail, 'menuBtn'), rect('c', (130, 120), (230, 76)))
    button(child(fail, 'menuBtn'), "Menu", GREY)

    free = child(canvas, 'freeModeFailPanel')
    dialog(free, "Ride over", (600, 380))
    add(free, obj("caption", rect('c', (0, -20), (520, 80)),
                  text("You crashed out or ran dry. Drive again?", 28, WHITE)), before='restartBtn')
    lay(child(free, 'restartBtn'), rect('c', (-130, 95), (230, 76)))
    button(child(free, 'restartBtn'), "Restart", GREEN)
    lay(child(free, 'menuBtn'), rect('c', (130, 95), (230, 76)))
    button(child(free, 'menuBtn'), "Menu", GREY)

    # --- continue: the ring runs down around its question
    cont = child(canvas, 'continuePanel')
    dialog(cont, "Out of fuel!", (560, 520))
    add(cont, obj("ringTrack", rect('c', (0, -30), (220, 220)), image("ring", [1, 1, 1, 0.15])), before='ring')
    lay(child(cont, 'ring'), rect('c', (0, -30), (220, 220)), image("ring", YELLOW, fillMethod="Radial"))
    add(cont, obj("question", rect('c', (0, -30), (170, 90)), text("Continue?", 30, WHITE)), before='watchBtn')
    lay(child(cont, 'watchBtn'), rect('c', (0, 165), (420, 80)))
    button(child(cont, 'watchBtn'), "\u25b6  Watch a video", GREEN, 30)

    # --- no cash (the level's) and loading
    nocash = child(canvas, 'noCashPanel')
    dialog(nocash, "Not enough cash", (560, 260))
    add(nocash, obj("caption", rect('c', (0, 30), (500, 80)), text("Earn fares to pay for fuel.", 28, WHITE)))
    load = child(canvas, 'loadingPanel')
    lay(load, image(None, [0.05, 0.06, 0.08, 1]))
    add(load, obj("label", rect('c', (0, 0), (600, 80)), text("Loading...", 44, WHITE)))

    # --- the pump's offer and its not-enough-cash answer: a box above the bottom edge
    fuel = child(canvas, 'fuelPanel')
    lay(child(fuel, 'frame'), rect('bc', (0, -40), (640, 250)), image("panel", PANEL))
    add(fuel, obj("title", rect('bc', (0, -218), (600, 56)), text("Fill the tank?", 36, YELLOW)), before='price')
    lay(child(fuel, 'price'), rect('bc', (0, -160), (600, 56)), text(None, 40, WHITE))
    lay(child(fuel, 'payBtn'), rect('bc', (-140, -60), (250, 76)))
    button(child(fuel, 'payBtn'), "Pay", GREEN)
    lay(child(fuel, 'declineBtn'), rect('bc', (140, -60), (250, 76)))
    button(child(fuel, 'declineBtn'), "No thanks", GREY)

    nec = child(canvas, 'notEnoughCash')
    lay(child(nec, 'frame'), rect('bc', (0, -40), (680, 270)), image("panel", PANEL))
    add(nec, obj("title", rect('bc', (0, -236), (620, 56)), text("Not enough cash", 36, YELLOW)),
        obj("caption", rect('bc', (0, -178), (620, 56)), text("Watch a video for a free fill.", 28, WHITE)),
        before='watchBtn')
    lay(child(nec, 'watchBtn'), rect('bc', (-150, -60), (280, 76)))
    button(child(nec, 'watchBtn'), "\u25b6  Watch", GREEN)
    lay(child(nec, 'declineBtn'), rect('bc', (150, -60), (280, 76)))
    button(child(nec, 'declineBtn'), "No thanks", GREY)

    # (The fade's own animation fades it out.)

    # --- victory: a band across the middle, the level's badge over it
    vic = child(canvas, 'victory')
    add(vic, obj("band", rect((0, 0.5), (0, 10), (0, 200), anchor_max=(1, 0.5)), image(None, [0.05, 0.06, 0.1, 0.85])),
        obj("badge", rect('c', (0, -110), (150, 150)), image("badge", YELLOW)),
        obj("caption", rect('c', (0, -148), (140, 30)), text("LEVEL", 22, INK)), before='level')
    lay(child(vic, 'level'), rect('c', (0, -98), (140, 80)), text(None, 64, INK))
    lay(child(vic, 'praise'), rect('c', (0, 40), (1000, 90)), text(None, 58, WHITE))
    lay(child(canvas, 'failEffect'), image(None, [0.8, 0.05, 0.05, 0.3]))

    # --- the complete panel, drawn into the view of the complete camera, with the trip slip
    comp_ = child(canvas, 'completePanel')
    add(comp_, obj("title", rect('tc', (0, 30), (900, 70)), text("Level complete!", 52, YELLOW)),
        before='slip')
    slip = child(comp_, 'slip')
    lay(slip, rect('c', (0, -10), (480, 360)), image("panel", PAPER))
    captions = []
    rows = (("date", "Date"), ("distance", "Distance"), ("passengers", "Passengers"), ("fare", "Fare"),
            ("time", "Time"))
    captions.append(obj("heading", rect('tc', (0, 20), (440, 50)), text("TRIP SLIP", 30, INK)))
    captions.append(obj("rule", rect('tc', (0, 74), (420, 3)), image(None, [0.1, 0.1, 0.12, 0.3])))
    for i, (name, caption) in enumerate(rows):
        y = 96 + i * 50
        captions.append(obj(name + "Caption", rect('tl', (30, y), (200, 44)),
                            text(caption, 26, MUTED, "MiddleLeft", "Normal")))
        lay(child(slip, name), rect('tr', (-30, y), (220, 44)), text(None, 28, INK, "MiddleRight"))
    add(slip, *captions, before='date')
    lay(child(comp_, 'nextBtn'), rect('c', (140, 230), (250, 80)))
    button(child(comp_, 'nextBtn'), "Next  \u25ba", GREEN)
    lay(child(comp_, 'menuBtn'), rect('c', (-140, 230), (250, 80)))
    button(child(comp_, 'menuBtn'), "Menu", GREY)

    # --- the notification panel: a phone's message with its stamp, top centre
    note = child(canvas, 'notification')
    lay(note, rect('tc', (0, 24), (560, 128)))
    add(note, obj("card", stretch(), image("panel", [0.97, 0.97, 0.95, 0.96])),
        obj("stamp", rect('tl', (16, 16), (56, 56)), image("badge", YELLOW),
            children=[obj("icon", stretch(), text("\u2709", 30, INK))]), before='description')
    lay(child(note, 'description'), rect('tl', (88, 38), (456, 84)), text(None, 22, INK, "UpperLeft", "Normal"))
    lay(child(note, 'banner'), rect('tl', (88, 46), (456, 44)), text(None, 30, INK, "MiddleLeft"))
    lay(child(note, 'time'), rect('tr', (-16, 10), (200, 30)), text(None, 20, MUTED, "MiddleRight", "Normal"))
    add(note, obj("sender", rect('tl', (88, 10), (300, 30)), text("Rickshaw stand", 20, MUTED, "MiddleLeft")),
        before='description')

    # --- the call: the phone's screen to answer, the talk in bubbles
    def call(o, texts):
        phone = child(o, 'screenPhone')
        lay(phone, rect('bc', (0, -40), (300, 110)))
        button(phone, "\u260e  Answer", GREEN, 34)
        lay(child(phone, "glow"), rect("c", (0, 0), (336, 146)), image("pillFrame", [0.4, 1, 0.5, 0.9]))
        # Clear of the skip button in the corner.
        lay(child(o, 'bg'), rect('bc', (0, -28), (760, 230)), image("panel", PANEL))
        for i, name in enumerate(texts):
            lay(child(o, name), rect('bc', (0, -160 + i * 90), (700, 84)), text(None, 28, WHITE))
    call(child(canvas, 'call'), ('text1', 'text2'))
    intro = child(canvas, 'introTexts')
    call(intro, ('text1', 'text2'))
    lay(child(intro, 'hand'), rect('bc', (140, -20), (80, 80)), text("\u261d", 64, WHITE))

    # The mini-map's frame over its corner (which scales with its canvas as the layout does).
    add(mini, obj("frame", rect('tr', (-14, 14), (224, 224)), image("frame", YELLOW)))
    out = dump(canvas, 4) + ',\n' + dump(mini, 4) + ','
    lines[start:end] = out.split('\n')
    open(P, 'w').write('\n'.join(lines))



def rewrite(path, fn):
    lines = open(path).read().split('\n')
    start = next(i for i, l in enumerate(lines) if l.startswith('    {"name": "Canvas"'))
    scene = json.load(open(path))
    canvas = next(o for o in scene['objects'] if o['name'] == 'Canvas')
    fn(canvas, scene)
    # The canvas is the scene's last object: it runs to the objects list's end.
    end = len(lines) - 1 - next(i for i, l in enumerate(reversed(lines)) if l.strip() == ']')
    lines[start:end] = (dump(canvas, 4)).split('\n')
    open(path, 'w').write('\n'.join(lines))

GOOD = ('play', 'start', 'yes', 'buy', 'video', 'accept', 'career', 'city')
BACK = ('back', 'close', 'exit', 'no', 'decline')

def colour_of(name):
    n = name.lower()
    if any(n.startswith(w) for w in BACK): return GREY
    if any(n.startswith(w) for w in GOOD): return GREEN
    return BLUE

def style(o, parent=None):
    name = o['name']
    buttons = [c for c in o.get('components', []) if c['type'] == 'Button']
    t = comp(o, 'Text')
    if name.startswith('level') and buttons:          # a level card
        lay(o, image("panel", BLUE), first=False)
        o['components'].sort(key=lambda c: {'UiRect': 0, 'Image': 1}.get(c['type'], 2))
        lay(o, text(None, 28, WHITE, "UpperCenter"))
        for ch in o.get('children', []):
            if ch['name'] == 'locked':
                lay(ch, rect('bc', (0, -18), (170, 40)), image("pill", [0, 0, 0, 0.35]), text(None, 22, [0.85, 0.85, 0.9, 1]))
                ch['components'].sort(key=lambda c: {'UiRect': 0, 'Image': 1}.get(c['type'], 2))
            if ch['name'] == 'open':
                lay(ch, rect('c', (0, 14), (160, 110)), text(None, 80, YELLOW))
    elif buttons and t is not None:
        paint = {'green': [0.1, 0.6, 0.2, 1], 'grey': [0.55, 0.55, 0.55, 1], 'blue': [0.15, 0.35, 0.8, 1],
                 'red': [0.8, 0.15, 0.1, 1]}
        if name in paint:
            lay(o, image("circle", paint[name]), text(None, 16, WHITE))
        elif name in ('prevBtn', 'nextBtn'):
            lay(o, image("circle", PANEL), text(None, 56, YELLOW))
        else:
            size = comp(o, 'UiRect')['size'] if comp(o, 'UiRect') else [200, 70]
            lay(o, image("button", colour_of(name)), text(None, min(34, int(size[1] * 0.42)), WHITE))
        o['components'].sort(key=lambda c: {'UiRect': 0, 'Image': 1, 'Text': 2}.get(c['type'], 3))
    elif name == 'title' and t is not None:
        lay(o, text(None, 56, YELLOW))
    elif name == 'popUp':
        r = comp(o, 'UiRect')
        r['size'] = [max(r['size'][0], 1000), r['size'][1]]
        lay(o, image("panel", PANEL), text(None, 22, WHITE))
        # Leave room for its close button on the right, and a margin on the left.
    elif name in ('settings',):
        lay(o, image("panel", PANEL))
    elif name == 'loadingPanel':
        lay(o, image(None, [0.05, 0.06, 0.08, 1]), text(None, 48, WHITE))
    elif name == 'percent':
        lay(o, text(None, 36, YELLOW))
    elif name == 'priceTag':
        lay(o, image("pill", YELLOW))
    elif name == 'price' and parent and parent['name'] == 'priceTag':
        lay(o, text(None, 36, INK))
    elif name == 'soundOn':
        lay(o, image("button", GREEN), text(None, 30, WHITE))
    elif name == 'soundOff':
        lay(o, image("button", RED), text(None, 30, WHITE))
    elif name == 'cash':
        lay(o, image("pill", PANEL), text(None, 32, YELLOW))
        o['components'].sort(key=lambda c: {'UiRect': 0, 'Image': 1, 'Text': 2}.get(c['type'], 3))
    elif name == 'notice':
        lay(o, text(None, 28, WHITE, style="Normal"))
    elif name in ('question', 'offer', 'choosing'):
        lay(o, text(None, 34, WHITE))
    elif name == 'loading' and t is not None:
        lay(o, rect('c', (0, 0), (600, 80)), text(None, 40, WHITE))
    for ch in o.get('children', []): style(ch, o)

def menu(canvas, scene):
    for ch in canvas['children']: style(ch, canvas)
    # Panels over the menu dim it; the popups keep their close button clear of their text.
    for name in ('exitPanel', 'addCashPanel'):
        lay(child(canvas, name), image(None, DIM))
        add(child(canvas, name), obj("box", rect('c', (0, -10), (760, 360)), image("panel", PANEL)),
            before=child(canvas, name)['children'][0]['name'])
    # The level lists keep their one long row: the game scrolls it to the highest open level.

def store_stand(path):
    """The store's rickshaws turn on a stand under the store camera."""
    lines = open(path).read().split('\n')
    i = next(k for k, l in enumerate(lines) if l.startswith('    {"name": "storeRickshaws"'))
    if 'wheelrotate' not in lines[i]:
        lines[i] = lines[i].replace('{"name": "storeRickshaws", ',
            '{"name": "storeRickshaws", "components": [{"type": "wheelrotate", "Yaxis": true, "speed": 25}], ')
    # The stand goes with the store camera, so that the menu's own view does not show it: under the
    # rickshaw at (0, -0.7, 0), flat on the ground.
    c = next(k for k, l in enumerate(lines) if l.startswith('    {"name": "storeCam"'))
    if '"stand"' not in lines[c]:
        lines[c] = lines[c][:-2] + (', "children": [{"name": "stand", "transform": {"position": [0.163, -1.406, 5.408], '
            '"rotation": [-12, 0, 0], "scale": [3.6, 0.3, 3.6]}, '
            '"components": [{"type": "Renderer", "mesh": "wheel", "material": "pavement"}]}]},')
    open(path, 'w').write('\n'.join(lines))

def splash(canvas, scene):
    for ch in canvas['children']: style(ch, canvas)
    priv = child(canvas, 'privacyPanel')
    lay(priv, image(None, [0.05, 0.06, 0.08, 1]))
    add(priv, obj("box", rect('c', (0, 0), (1000, 440)), image("panel", PANEL)),
        obj("heading", rect("c", (0, -160), (900, 60)), text("Your privacy", 44, YELLOW)),
        before='notice')




if __name__ == '__main__':
    city()
    rewrite(scene_file('mainmenu'), menu)
    store_stand(scene_file('mainmenu'))
    rewrite(scene_file('splash'), splash)
