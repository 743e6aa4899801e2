"""Scene files from Python: nodes, components, event bindings, and the JSON text the engine reads.

References between nodes (a button's target graphic, a binding's node, a manager's arrays) are
given as Node objects or as paths, and turned into paths only when the file is written, once the
whole tree exists: a builder may bind to a node that it makes later. What the loader would refuse
(a path that names no node, a binding to a component its node lacks, two siblings of one name)
stops the build with the node where it happened, before a file is written.

A node that is an instance of a template file holds what the file holds, as the loader builds it:
paths reach into the copy (`Scenario/Model/SingleCarCrash/Car`) and bindings there are checked
against the components the file gives its nodes.
"""

import json
from collections import namedtuple
from pathlib import Path as FilePath

RESOURCES = FilePath(__file__).resolve().parents[2] / "resources"


class SceneError(Exception):
    pass


class Path(str):
    """A node's path given as text (`Canvas/Portrait/Hints`), checked to name a node of the scene."""


def path(text):
    return Path(text)


class Ref:
    """A reference to a component: `{"node": path, "component": type}` in the file."""

    def __init__(self, node, component):
        self.node = node
        self.component = component


def ref(node, component):
    return Ref(node, component)


_NO_ARG = object()


class Binding:
    """One handler an event runs: a component on a node and its handler, with a fixed argument or
    the event's own value when the handler takes one."""

    def __init__(self, node, component, handler, arg=_NO_ARG, pass_value=False):
        if arg is not _NO_ARG and pass_value:
            raise SceneError(f"binding to {component}.{handler}: a fixed arg or pass_value, not both")
        self.node = node
        self.component = component
        self.handler = handler
        self.arg = arg
        self.pass_value = pass_value


def bind(node, component, handler, arg=_NO_ARG, pass_value=False):
    return Binding(node, component, handler, arg, pass_value)


def _binding(given):
    # A tuple (node, component, handler) or (node, component, handler, arg) reads best in builders.
    if isinstance(given, Binding):
        return given
    if isinstance(given, tuple) and len(given) in (3, 4):
        return Binding(*given)
    raise SceneError(f"a binding is bind(...) or (node, component, handler[, arg]), not {given!r}")


class Component:
    def __init__(self, type, fields, events, enabled):
        self.type = type
        self.fields = fields
        self.events = {name: [_binding(b) for b in bindings] for name, bindings in (events or {}).items()}
        self.enabled = enabled


# A template file's node as a copy of it stands in the scene: its name, its components' types and
# its children, with the instances inside the file made out of their own files.
Tree = namedtuple("Tree", "name types children")

_templates = {}


def template_tree(file, reading=()):
    """The tree of the template file `file` (a path under resources/), read once."""
    if file in reading:
        raise SceneError(f"template file {file!r} refers to itself through other templates")
    if file not in _templates:
        try:
            root = json.loads((RESOURCES / file).read_text(encoding="utf-8"))
        except (OSError, ValueError) as e:
            raise SceneError(f"template file {file!r}: {e}") from None
        _templates[file] = _tree(root, reading + (file,))
    return _templates[file]


def _tree(j, reading):
    if "instance" in j:
        inner = template_tree(j["instance"], reading)
        return Tree(j.get("name", inner.name), inner.types, inner.children)
    return Tree(j["name"], frozenset(c["type"] for c in j.get("components", [])),
                tuple(_tree(c, reading) for c in j.get("children", [])))


class Copied:
    """A node inside an instance, which the builders do not make: what a path or a binding finds."""

    def __init__(self, path, types):
        self.path = path
        self.types = types

    def has(self, type):
        return type in self.types


# Two nodes of a copy at one path: a path to them names neither.
_SEVERAL = object()


class Node:
    """A node of a scene or of one of its templates. Children take their parent's layer unless
    given one, so a canvas's tree is on the UI's layer without saying it on every node."""

    def __init__(self, name, parent, scene, *, tag=None, layer=None, active=True,
                 position=None, rotation=None, scale=None, instance=None):
        if not name or "/" in name:
            raise SceneError(f"node name {name!r}: not empty and without '/'")
        self.name = name
        self.parent = parent
        self.scene = scene
        self.tag = tag
        self.layer = layer if layer is not None else (parent.layer if parent else 0)
        self.active = active
        self.position = position
        self.rotation = rotation
        self.scale = scale
        self.instance = instance  # a template file under resources/ that the node is a copy of
        self.components = []
        self.children = []

    @property
    def path(self):
        return f"{self.parent.path}/{self.name}" if self.parent else self.name

    def child(self, name, **options):
        if self.instance is not None:
            raise SceneError(f"{self.path}: an instance takes its children from {self.instance}")
        if any(c.name == name for c in self.children):
            raise SceneError(f"{self.path}: two children named {name!r}")
        node = Node(name, self, self.scene, **options)
        self.children.append(node)
        return node

    def add(self, type, fields=None, *, events=None, enabled=None):
        """Adds a component; `fields=None` leaves the key out of the file, `{}` writes it empty.
        Returns the node, so that components chain."""
        if self.instance is not None:
            raise SceneError(f"{self.path}: an instance takes its components from {self.instance}")
        self.components.append(Component(type, fields, events, enabled))
        return self

    def has(self, type):
        if self.instance is not None:
            return type in template_tree(self.instance).types
        return any(c.type == type for c in self.components)


class Scene:
    def __init__(self):
        self.templates = []
        self.nodes = []
        self.bound_texts = []  # (node, key) of each text bound to the language files, in build order

    def root(self, name, **options):
        return self._add_root(self.nodes, name, options)

    def template(self, name, **options):
        """A node tree stored with the scene and copied in by code; a field given this node
        refers to it as `{"template": name}`."""
        return self._add_root(self.templates, name, options)

    def _add_root(self, roots, name, options):
        # One name space for both: a path must name one node wherever it is read.
        if any(r.name == name for r in self.templates + self.nodes):
            raise SceneError(f"two roots named {name!r}")
        node = Node(name, None, self, **options)
        roots.append(node)
        return node

    def text(self):
        """The file as the engine reads it, indented by one space."""
        return json.dumps(self.json(), indent=1, ensure_ascii=False) + "\n"

    def json(self):
        self._index = {}
        for root in self.templates + self.nodes:
            self._walk(root)
        out = {}
        if self.templates:
            out["templates"] = {t.name: self._node(t) for t in self.templates}
        out["nodes"] = [self._node(n) for n in self.nodes]
        return out

    def _walk(self, node):
        self._index[node.path] = node
        if node.instance is not None:
            for c in template_tree(node.instance).children:
                self._walk_copy(c, node.path)
        for c in node.children:
            self._walk(c)

    def _walk_copy(self, tree, parent):
        at = f"{parent}/{tree.name}"
        self._index[at] = _SEVERAL if at in self._index else Copied(at, tree.types)
        for c in tree.children:
            self._walk_copy(c, at)

    def _node(self, node):
        out = {"name": node.name}
        if node.instance is not None:
            out["instance"] = node.instance
        if node.tag is not None:
            out["tag"] = node.tag
        if node.layer:
            out["layer"] = node.layer
        if not node.active:
            out["active"] = False
        for key in ("position", "rotation", "scale"):
            if getattr(node, key) is not None:
                out[key] = list(getattr(node, key))
        if node.components:
            out["components"] = [self._component(node, c) for c in node.components]
        if node.children:
            out["children"] = [self._node(c) for c in node.children]
        return out

    def _component(self, node, c):
        where = f"{node.path}: {c.type}"
        out = {"type": c.type}
        if c.enabled is not None:
            out["enabled"] = c.enabled
        if c.fields is not None:
            out["fields"] = {k: self._value(v, f"{where}.{k}") for k, v in c.fields.items()}
        if c.events:
            out["events"] = {name: [self._binding(b, f"{where}.{name}") for b in bindings]
                             for name, bindings in c.events.items()}
        return out

    def _binding(self, b, where):
        target = self._find(b.node, where)
        if not target.has(b.component):
            raise SceneError(f"{where}: {target.path} has no {b.component}")
        out = {"node": target.path, "component": b.component, "handler": b.handler}
        if b.arg is not _NO_ARG:
            out["arg"] = self._value(b.arg, where)
        if b.pass_value:
            out["pass_value"] = True
        return out

    def _value(self, v, where):
        if isinstance(v, Node):
            node = self._find(v, where)
            return {"template": node.name} if node in self.templates else node.path
        if isinstance(v, Path):
            return self._find(v, where).path
        if isinstance(v, Ref):
            node = self._find(v.node, where)
            if not node.has(v.component):
                raise SceneError(f"{where}: {node.path} has no {v.component}")
            return {"node": node.path, "component": v.component}
        if isinstance(v, (list, tuple)):
            return [self._value(x, where) for x in v]
        if isinstance(v, dict):
            return {k: self._value(x, where) for k, x in v.items()}
        return v

    def _find(self, target, where):
        if isinstance(target, Node):
            if target.scene is not self or self._index.get(target.path) is not target:
                raise SceneError(f"{where}: {target.path} is not a node of this scene")
            return target
        node = self._index.get(str(target))
        if node is None:
            raise SceneError(f"{where}: no node {str(target)!r}")
        if node is _SEVERAL:
            raise SceneError(f"{where}: {str(target)!r} names several nodes")
        return node
