"""Reads KiCad 6 schematics and SPICE netlists as KiCad itself does, to hold
the one against the other without KiCad.

A schematic's parts are placed pin by pin from its embedded symbols (the
symbol's position, its rotation, then its mirror) and joined by KiCad's
rules: wire ends and pins meet where they coincide; a wire end on the middle
of another wire joins it only through a junction; crossing wires stay
apart; a label joins the wire it sits on anywhere along it, and a pin at its
point; labels of one name, and power symbols of one name, are one net.
"""
import collections
import math
import re

# Lengths are compared in ten-thousandths of a millimetre, the files' finest.
SCALE = 10000


def parse(text):
    """The S-expression as nested lists; quoted strings come back as Text."""
    tokens = re.finditer(r'\(|\)|"((?:[^"\\]|\\.)*)"|[^\s()"]+', text)
    stack = [[]]
    for token in tokens:
        word = token.group(0)
        if word == "(":
            stack.append([])
        elif word == ")":
            done = stack.pop()
            stack[-1].append(done)
        elif token.group(1) is not None:
            stack[-1].append(Text(re.sub(r"\\(.)", lambda m: {"n": "\n"}.get(m.group(1), m.group(1)),
                                         token.group(1))))
        else:
            stack[-1].append(word)
    if len(stack) != 1 or len(stack[0]) != 1:
        raise ValueError("unbalanced parentheses")
    return stack[0][0]


class Text(str):
    """A quoted string of the file."""


def children(node, head):
    return [item for item in node[1:] if isinstance(item, list) and item and item[0] == head]


def child(node, head):
    found = children(node, head)
    return found[0] if found else None


def point(xy):
    return (round(float(xy[1]) * SCALE), round(float(xy[2]) * SCALE))


Pin = collections.namedtuple("Pin", "number name kind at hidden")


class LibrarySymbol:
    def __init__(self, node):
        self.name = node[1]
        self.power = child(node, "power") is not None
        self.pins = []
        for unit in children(node, "symbol"):
            if ":" in unit[1]:
                raise ValueError(f"unit {unit[1]} of {self.name} has a library name")
            for pin in children(unit, "pin"):
                at = child(pin, "at")
                check_angle(at, f"pin of {self.name}")
                self.pins.append(Pin(child(pin, "number")[1], child(pin, "name")[1], pin[1],
                                     (float(at[1]), float(at[2])), "hide" in pin))


def check_angle(at, what):
    if len(at) > 3 and float(at[3]) not in (0, 90, 180, 270):
        raise ValueError(f"{what} stands at angle {at[3]}, which KiCad does not load")


def place(position, angle, mirror, x, y):
    """Where a library point of a symbol lands on the sheet, in file units."""
    dx, dy = x, -y  # the library's y points up, the sheet's down
    for _ in range(int(angle) // 90):
        dx, dy = dy, -dx  # a quarter turn anticlockwise as the sheet shows it
    if mirror == "x":
        dy = -dy
    elif mirror == "y":
        dx = -dx
    return (position[0] + round(dx * SCALE), position[1] + round(dy * SCALE))


class Part:
    def __init__(self, node, library):
        self.lib_id = child(node, "lib_id")[1]
        if self.lib_id not in library:
            raise ValueError(f"{self.lib_id} is missing from lib_symbols")
        self.symbol = library[self.lib_id]
        at = child(node, "at")
        check_angle(at, self.lib_id)
        mirror = child(node, "mirror")
        self.fields = {prop[1]: prop[2] for prop in children(node, "property")}
        self.reference = self.fields["Reference"]
        self.value = self.fields["Value"]
        self.on_board = child(node, "on_board")[1] == "yes"
        self.in_bom = child(node, "in_bom")[1] == "yes"
        self.pins = {pin.number: place(point(at), float(at[3]), mirror[1] if mirror else None,
                                       *pin.at)
                     for pin in self.symbol.pins}


class Schematic:
    def __init__(self, text):
        root = parse(text)
        if root[0] != "kicad_sch" or child(root, "version")[1] != "20211123":
            raise ValueError("not a KiCad 6.0 schematic (version 20211123)")
        self.title_block = child(root, "title_block")
        library = {node[1]: LibrarySymbol(node) for node in children(child(root, "lib_symbols"),
                                                                       "symbol")}
        self.parts = [Part(node, library) for node in children(root, "symbol")]
        self.wires = [tuple(point(xy) for xy in child(wire, "pts")[1:]) for wire in children(root, "wire")]
        self.junctions = [point(child(junction, "at")) for junction in children(root, "junction")]
        self.labels = []
        for kind in ("label", "global_label", "hierarchical_label"):
            for label in children(root, kind):
                at = child(label, "at")
                check_angle(at, f"label {label[1]}")
                self.labels.append((kind, label[1], point(at)))
        self.texts = [text[1] for text in children(root, "text")]
        self.net_of = self._join()

    def _join(self):
        parent = {}

        def find(key):
            parent.setdefault(key, key)
            while parent[key] != key:
                parent[key] = parent[parent[key]]
                key = parent[key]
            return key

        def union(a, b):
            parent[find(a)] = find(b)

        pins_at = collections.defaultdict(list)
        for part in self.parts:
            for number, at in part.pins.items():
                key = ("pin", part.reference, number)
                find(key)
                pins_at[at].append(key)
        ends_at = collections.defaultdict(list)
        for index, (a, b) in enumerate(self.wires):
            find(("wire", index))
            ends_at[a].append(index)
            ends_at[b].append(index)

        def inside(index, at):
            (x1, y1), (x2, y2) = self.wires[index]
            if at in ((x1, y1), (x2, y2)):
                return False
            if x1 == x2 == at[0]:
                return min(y1, y2) < at[1] < max(y1, y2)
            if y1 == y2 == at[1]:
                return min(x1, x2) < at[0] < max(x1, x2)
            return False

        for at, wires in ends_at.items():
            for index in wires[1:]:
                union(("wire", wires[0]), ("wire", index))
            for pin in pins_at.get(at, []):
                union(("wire", wires[0]), pin)
        for at, pins in pins_at.items():
            for pin in pins[1:]:
                union(pins[0], pin)
        junctions = set(self.junctions)
        for at in junctions:
            touching = ends_at.get(at, []) + [i for i in range(len(self.wires)) if inside(i, at)]
            for index in touching:
                union(("wire", touching[0]), ("wire", index))
                for pin in pins_at.get(at, []):
                    union(("wire", index), pin)
        names = collections.defaultdict(list)
        for number, (kind, name, at) in enumerate(self.labels):
            key = ("label", number)
            find(key)
            for index in range(len(self.wires)):
                if at in self.wires[index] or inside(index, at):
                    union(key, ("wire", index))
            for pin in pins_at.get(at, []):
                union(key, pin)
            names[(kind, name)].append(key)
        for part in self.parts:
            for pin in part.symbol.pins:
                if part.symbol.power and pin.kind == "power_in" and pin.hidden:
                    names[("power", pin.name)].append(("pin", part.reference, pin.number))
        for keys in names.values():
            for key in keys[1:]:
                union(keys[0], key)
        self.ground = find(names[("power", "GND")][0]) if names[("power", "GND")] else None
        return {(part.reference, number): find(("pin", part.reference, number))
                for part in self.parts for number in part.pins}

    def pin_groups(self, parts):
        """The nets as sets of (reference, pin) of the given parts, each net with two or more."""
        groups = collections.defaultdict(set)
        for (reference, number), net in self.net_of.items():
            if reference in parts:
                groups[net].add((reference, number))
        return {frozenset(group) for group in groups.values()}

    def spice_elements(self):
        """The parts KiCad's simulator gets, with their nodes in SPICE's order,
        a subcircuit's parts in its place."""
        definitions = subcircuits("\n".join(self.texts))
        elements = []
        names = {}
        for part in self.parts:
            if part.reference.startswith("#") or part.fields.get("Spice_Netlist_Enabled") == "N":
                continue
            kind = part.fields.get("Spice_Primitive", part.reference[0])
            order = part.fields.get("Spice_Node_Sequence", " ".join(sorted(part.pins, key=int)))
            nodes = []
            for number in order.split():
                net = self.net_of[(part.reference, number)]
                nodes.append("0" if net == self.ground else names.setdefault(net, f"n{len(names) + 1}"))
            model = part.fields.get("Spice_Model", part.value)
            if kind.upper() == "X":
                elements.extend(instance(part.reference, nodes, model, definitions))
                continue
            elements.append(Element(kind.upper(), part.reference, value_key(kind, model), nodes))
        return elements


Element = collections.namedtuple("Element", "kind name value nodes")

PREFIXES = {"f": 1e-15, "p": 1e-12, "n": 1e-9, "u": 1e-6, "µ": 1e-6, "m": 1e-3, "k": 1e3,
            "meg": 1e6, "g": 1e9, "t": 1e12}


def spice_number(text):
    """A SPICE number with its scale suffix: 12k, 1e-07, 100n, 2.2meg."""
    match = re.fullmatch(r"([-+]?(?:\d+\.?\d*|\.\d+)(?:e[-+]?\d+)?)(meg|[fpnuµmkgt])?[a-zω]*",
                         text.strip().lower())
    if not match:
        raise ValueError(f"not a SPICE number: {text!r}")
    return float(match.group(1)) * PREFIXES.get(match.group(2) or "", 1)


def value_key(kind, text):
    kind = kind.upper()
    if kind in ("R", "C", "L"):
        return spice_number(text)
    if kind == "V":
        words = re.split(r"[\s(),]+", text.strip().lower())
        return tuple(spice_number(word) if re.match(r"[-+.\d]", word) else word for word in words if word)
    return text.strip().lower()


def same_value(a, b):
    if isinstance(a, float) and isinstance(b, float):
        return math.isclose(a, b, rel_tol=1e-6)
    if isinstance(a, tuple) and isinstance(b, tuple):
        return len(a) == len(b) and all(same_value(x, y) for x, y in zip(a, b))
    return a == b


NODE_COUNTS = {"R": 2, "C": 2, "L": 2, "D": 2, "V": 2, "I": 2, "Q": 3}


def logical_lines(text):
    """A netlist's lines, each with its "+" continuation lines joined."""
    lines = []
    for line in text.splitlines():
        if line.startswith("+") and lines:
            lines[-1] += " " + line[1:]
        else:
            lines.append(line)
    return lines


def subcircuits(text):
    """The .subckt definitions of a netlist: name -> (its nodes, its lines)."""
    found = {}
    body = None
    for line in logical_lines(text):
        words = line.lower().split()
        if words and words[0] == ".subckt":
            body = found.setdefault(words[1], (words[2:], []))[1]
        elif words and words[0] == ".ends":
            body = None
        elif body is not None and words and words[0][0] not in "*.":
            body.append(line)
    return found


def ground(node):
    return "0" if node.lower() in ("0", "gnd") else node.lower()


def instance(name, nodes, model, definitions):
    """The elements of a subcircuit put in at the nodes: its own nodes the
    instance's, its inner ones named after it; ground stays ground."""
    if model.lower() not in definitions:
        raise ValueError(f"{name}: no subcircuit {model}")
    outer, body = definitions[model.lower()]
    if len(outer) != len(nodes):
        raise ValueError(f"{name}: {len(nodes)} nodes for subcircuit {model} of {len(outer)}")
    joined = dict(zip(outer, nodes))
    elements = []
    for line in body:
        for element in line_elements(line, definitions):
            inner = [node if node == "0" else joined.get(node, f"{name}.{node}") for node in element.nodes]
            elements.append(element._replace(name=f"{name}.{element.name}", nodes=inner))
    return elements


def line_elements(line, definitions):
    """The elements of one element line; a subcircuit's in its place."""
    words = line.split()
    kind = words[0][0].upper()
    if kind == "X":
        return instance(words[0], [ground(node) for node in words[1:-1]], words[-1], definitions)
    count = NODE_COUNTS[kind]
    nodes = [ground(node) for node in words[1:1 + count]]
    return [Element(kind, words[0], value_key(kind, " ".join(words[1 + count:])), nodes)]


def spice_elements(text, leave_out=lambda element: False):
    """The elements of a SPICE netlist, continuation lines joined and
    subcircuits put in where they are used; the ground node is "0" however
    it is named."""
    definitions = subcircuits(text)
    elements = []
    inside = False
    for line in logical_lines(text):
        words = line.lower().split()
        if words and words[0] in (".subckt", ".ends"):
            inside = words[0] == ".subckt"
            continue
        if inside or not words or words[0][0] in "*.":
            continue
        elements.extend(element for element in line_elements(line, definitions) if not leave_out(element))
    return elements


def same_circuit(first, second):
    """None where the two are one circuit up to the names of parts and nodes:
    every element matched by one of the same kind and value whose nodes map
    one to one, ground to ground. Otherwise what differs."""
    if len(first) != len(second):
        return f"{len(first)} elements against {len(second)}"
    symmetric = {"R", "C", "L"}
    first = sorted(first, key=lambda e: (e.kind, str(e.value)))
    used = set()

    def extend(mapping, reverse, nodes, other):
        mapping, reverse = dict(mapping), dict(reverse)
        for a, b in zip(nodes, other):
            if mapping.get(a, b) != b or reverse.get(b, a) != a:
                return None
            mapping[a], reverse[b] = b, a
        return mapping, reverse

    deepest = [0]

    def match(index, mapping, reverse):
        deepest[0] = max(deepest[0], index)
        if index == len(first):
            return True
        element = first[index]
        for number, candidate in enumerate(second):
            if number in used or candidate.kind != element.kind or not same_value(element.value, candidate.value):
                continue
            orders = [candidate.nodes]
            if element.kind in symmetric:
                orders.append(list(reversed(candidate.nodes)))
            for nodes in orders:
                extended = extend(mapping, reverse, element.nodes, nodes)
                if extended is None:
                    continue
                used.add(number)
                if match(index + 1, *extended):
                    return True
                used.discard(number)
        return False

    if match(0, {"0": "0"}, {"0": "0"}):
        return None
    stuck = first[min(deepest[0], len(first) - 1)]
    return (f"no counterpart for {stuck.name} {stuck.value} at {stuck.nodes} among "
            + ", ".join(f"{e.name} {e.value} {e.nodes}" for e in second))


def si_value(text, unit):
    """A value as the parts list writes it: "12 kΩ", "100 nF", "1000 µF"."""
    match = re.fullmatch(r"([\d.]+) ?([pnuµmkM]?)" + unit, text)
    if not match:
        raise ValueError(f"not a value in {unit}: {text!r}")
    scale = {"p": 1e-12, "n": 1e-9, "u": 1e-6, "µ": 1e-6, "m": 1e-3, "": 1, "k": 1e3, "M": 1e6}
    return float(match.group(1)) * scale[match.group(2)]
