/*
 * Builds scenes and templates from parsed JSON in two passes. The first makes nodes and components
 * in file order and reads their fields, while references to other nodes and event bindings are
 * queued as fixups with the JSON path and template they belong to. The second, finish(), runs the
 * fixups once every node exists and then tells each created component that its fields are set. The
 * current path is kept by PathScope throughout, so any refusal names the exact place in the file.
 */
#include "platform/files/scene_file.h"

#include <initializer_list>
#include <unordered_map>

#include "platform/core/app.h"
#include "platform/core/behaviour.h"
#include "platform/files/field_codec.h"
#include "platform/files/json_file.h"
#include "platform/core/scene.h"

namespace platform {

namespace {

// Parts are views into `path`, which must outlive them. Empty parts are kept: \"A/B\" gives
// {\"A\", \"B\"} and \"A/\" gives {\"A\", \"\"}, which then matches no node the file names, as
// empty names are refused.
std::vector<std::string_view> split(std::string_view path) {
  std::vector<std::string_view> parts;
  while (true) {
    const auto slash = path.find('/');
    parts.push_back(path.substr(0, slash));
    if (slash == std::string_view::npos) return parts;
    path = path.substr(slash + 1);
  }
}

// Builds one document and is then thrown away: the queued fixups, the node list and the name index
// belong to a single file and are not reset.
class Builder final : public LoadContext {
 public:
  Builder(App& app, std::string source) : app_(app), source_(std::move(source)) {}

  std::unique_ptr<Scene> scene(const Json& doc, std::string name, int build_index) {
    if (!doc.is_object()) fail("expected an object with \"nodes\"");
    allow_keys(doc, {"nodes", "templates"});
    auto scene = std::make_unique<Scene>(app_, std::move(name), build_index);
    // Set before anything is read, because paths that do not resolve inside a template fall back
    // to the roots of this scene. The pointer does not own the scene.
    scene_ = scene.get();
    if (doc.contains("templates")) {
      PathScope at(*this, "templates");
      const Json& templates = doc["templates"];
      if (!templates.is_object()) fail("expected an object of templates by name");
      for (const auto& [key, value] : templates.items()) {
        PathScope in(*this, key);
        // The name is entered once the tree is complete. The key also serves as the root's name
        // when the template gives none of its own.
        templates_[key] = &scene->add_prototype(template_tree(value, key));
      }
    }
    {
      PathScope at(*this, "nodes");
      if (!doc.contains("nodes")) fail("missing: the scene's nodes");
      const Json& nodes = doc["nodes"];
      if (!nodes.is_array()) expected(*this, "an array of nodes", nodes);
      for (std::size_t i = 0; i < nodes.size(); ++i) {
        PathScope in(*this, i);
        // A tree is built whole before it joins the scene, so until then its root has neither a
        // parent nor a scene.
        scene->add_root(tree(nodes[i], {}));
      }
    }
    // Has to come after both sections, since a binding in a template or an early node may name a
    // node that appears last in the file.
    finish();
    return scene;
  }

  std::unique_ptr<Node> template_file(const Json& doc) {
    // No scene is set here, so paths in a template file can reach only nodes of the template
    // itself, beginning with its root's name.
    auto root = template_tree(doc, {});
    finish();
    return root;
  }

  std::string place() const override { return source_ + ": at " + json_pointer(path_); }
  void enter(std::string key) override { path_.push_back(std::move(key)); }
  void enter(std::size_t index) override { path_.push_back(std::to_string(index)); }
  void leave() override { path_.pop_back(); }

  void defer(std::function<void(LoadContext&)> fixup) override {
    // Saves the surroundings that will have changed by the time finish() runs the fixup: the path
    // for messages, the enclosing template's root and the component's node.
    fixups_.push_back({path_, template_root_, component_node_, std::move(fixup)});
  }

  Node& resolve_node(const std::string& path) override {
    if (path.empty()) fail("empty node path");
    const auto parts = split(path);
    // Inside a template its own tree comes first. In a template whose root is \"Card\",
    // \"Card/Icon\" looks for \"Icon\" among the root's children, so matching starts at part 1.
    // When nothing is found there, the same path is tried from the scene's roots.
    if (fixup_template_root_ && parts.front() == fixup_template_root_->name()) {
      const auto found = parts.size() == 1 ? std::vector<Node*>{fixup_template_root_}
                                           : matching(fixup_template_root_, parts, 1);
      if (found.size() == 1) return *found.front();
      if (found.size() > 1) ambiguous(path, found.size());
    }
    if (!scene_) fail("no node at path '" + path + "' in this template");
    const auto found = matching(nullptr, parts, 0);
    if (found.empty()) fail("no node at path '" + path + "'");
    if (found.size() > 1) ambiguous(path, found.size());
    return *found.front();
  }

  Template resolve_template(const Json& value) override {
    // The size test makes each form exclusive: an object with any further key falls through to the
    // error at the end.
    if (value.size() == 1 && value.contains("template") && value["template"].is_string()) {
      const std::string name = value["template"];
      auto it = templates_.find(name);
      if (it == templates_.end()) fail("no template named '" + name + "' in this file");
      return Template(*it->second);
    }
    if (value.size() == 1 && value.contains("template_file") && value["template_file"].is_string()) {
      // The inner error names the template file; catching it and failing again adds the place in
      // this file that asked for it.
      try {
        return app_.template_file(value["template_file"].get<std::string>());
      } catch (const FileError& e) {
        fail(std::string("template file: ") + e.what());
      }
    }
    if (value.size() == 1 && value.contains("node") && value["node"].is_string())
      return Template(resolve_node(value["node"].get<std::string>()));
    expected(*this, Codec<Template>::kind(), value);
  }

  Node& component_node() override {
    // Set while fields are read and while their fixups run. A fixup deferred from an event binding
    // has none, so asking there fails.
    if (!component_node_) fail("no component's fields are read here");
    return *component_node_;
  }

  const std::filesystem::path& resources() const override { return app_.resources(); }

 private:
  // A piece of work put off until every node exists, with the builder state to restore before it
  // runs.
  struct Fixup {
    std::vector<std::string> path;
    Node* template_root;
    Node* component_node;
    std::function<void(LoadContext&)> run;
  };

  // A node's children of one name; the scene's roots are under no parent.
  struct ChildKey {
    const Node* parent;
    // A view of the node's name, not a copy, so nodes must not be renamed or destroyed while the
    // index is in use.
    std::string_view name;
    bool operator==(const ChildKey&) const = default;
  };
  struct ChildKeyHash {
    std::size_t operator()(const ChildKey& k) const {
      return std::hash<const Node*>{}(k.parent) ^ (std::hash<std::string_view>{}(k.name) * 31);
    }
  };

  // The first child of each name under each node of the file (the scene's roots under none), and
  // how many share that name, made when the first path is resolved, once every node exists: a
  // path is followed level by level without reading the siblings, so that resolving the
  // references of a file takes time in proportion to the references, not to them times the nodes.
  struct Named {
    // Used alone just when `count` is 1; otherwise the siblings are read to find them all.
    Node* first;
    int count;
  };
  void index_children() {
    children_by_name_.reserve(made_.size());
    // Nodes are listed with parents before children, so an entry's `first` is the earliest sibling
    // of that name.
    for (Node* n : made_) {
      if (!n->parent() && !n->scene()) continue;  // a template's root is looked up by its name
      // try_emplace leaves an existing entry alone, so `first` stays and only the count rises: two
      // siblings named \"Item\" give {first Item, 2}.
      ++children_by_name_.try_emplace({n->parent(), n->name()}, Named{n, 0}).first->second.count;
    }
    indexed_ = true;
  }

  // The nodes at `parts` from `from` on, below `under` (nullptr: from the scene's roots), in
  // pre-order.
  std::vector<Node*> matching(const Node* under, const std::vector<std::string_view>& parts, std::size_t from) {
    if (!indexed_) index_children();
    // The search keeps all nodes matched so far and replaces them by their matching children at
    // each part. For \"A/B\" from the scene's roots the levels are {nullptr}, the roots named A,
    // then their children named B. An empty level ends the loop, and an empty result means no
    // match.
    std::vector<Node*> level{const_cast<Node*>(under)};
    std::vector<Node*> found;
    for (std::size_t i = from; i < parts.size() && !level.empty(); ++i) {
      found.clear();
      for (const Node* n : level) {
        const auto it = children_by_name_.find({n, parts[i]});
        if (it == children_by_name_.end()) continue;
        if (it->second.count == 1) {
          found.push_back(it->second.first);
          continue;
        }
        // Siblings that share a name (rare: a path to one of them is ambiguous) are read in order.
        for (const auto& c : n ? n->children() : scene_->roots())
          if (c->name() == parts[i]) found.push_back(c.get());
      }
      level.swap(found);
    }
    return level;
  }

  void allow_keys(const Json& object, std::initializer_list<std::string_view> keys) {
    platform::allow_keys(*this, object, keys);
  }

  [[noreturn]] void ambiguous(const std::string& path, std::size_t count) {
    fail("path '" + path + "' matches " + std::to_string(count) + " nodes; give them different names");
  }

  std::unique_ptr<Node> template_tree(const Json& j, const std::string& default_name) {
    // A null root together with the flag makes node() take the first node it creates, which is the
    // template's root. Both are reset afterwards so that scene nodes are not treated as part of
    // this template.
    template_root_ = nullptr;
    building_template_ = true;
    auto root = tree(j, default_name);
    building_template_ = false;
    template_root_ = nullptr;
    return root;
  }

  // A node with everything below it. Children are added to their parent before their own children
  // are read, so that no subtree is walked again as it grows.
  std::unique_ptr<Node> tree(const Json& j, const std::string& default_name) {
    auto root = node(j, default_name);
    // An instance passes through here as well, but its keys exclude \"children\", so nothing is
    // added to the copied tree.
    children(*root, j, 1);
    return root;
  }

  // `level` is the depth of `parent`, counting a root as 1.
  void children(Node& parent, const Json& j, int level) {
    if (!j.contains("children")) return;
    PathScope at(*this, "children");
    const Json& list = j["children"];
    if (!list.is_array()) expected(*this, "an array of nodes", list);
    // With a max_depth of 3, a node at level 3 may have an empty list but no children. Testing
    // before the loop also bounds this recursion.
    if (!list.empty() && level == Node::max_depth)
      fail("nodes nest at most " + std::to_string(Node::max_depth) + " levels deep");
    for (std::size_t i = 0; i < list.size(); ++i) {
      PathScope in(*this, i);
      Node& child = parent.add_child(node(list[i], {}));
      children(child, list[i], level + 1);
    }
  }

  // A node with its own settings and components, without its children.
  std::unique_ptr<Node> node(const Json& j, const std::string& default_name) {
    if (!j.is_object()) expected(*this, "a node object", j);
    if (j.contains("instance")) return instance(j, default_name);
    allow_keys(j, {"name", "tag", "layer", "active", "position", "rotation", "scale", "components", "children"});
    std::string name = default_name;
    // A given name wins over the default. With neither, the block is entered just to report the
    // missing name at its own path.
    if (j.contains("name") || name.empty()) {
      PathScope at(*this, "name");
      if (!j.contains("name")) fail("missing: every node needs a name");
      Codec<std::string>::read(j["name"], name, *this);
      if (name.empty()) fail("a node's name cannot be empty");
      // The slash separates the parts of a node path, so a node with one in its name could never
      // be reached.
      if (name.find('/') != std::string::npos) fail("a node's name cannot contain '/'");
    }
    auto n = Node::create(app_, name);
    // Has to happen before the components are read, because the fixups they defer store this root,
    // those of the root node's own components included.
    if (building_template_ && !template_root_) template_root_ = n.get();
    if (j.contains("tag")) {
      PathScope at(*this, "tag");
      std::string tag;
      Codec<std::string>::read(j["tag"], tag, *this);
      n->set_tag(tag);
    }
    if (j.contains("layer")) {
      PathScope at(*this, "layer");
      int layer = 0;
      Codec<int>::read(j["layer"], layer, *this);
      if (layer < 0 || layer > 31) fail("a layer is 0 to 31");
      n->set_layer(layer);
    }
    if (j.contains("active")) {
      PathScope at(*this, "active");
      bool active = true;
      Codec<bool>::read(j["active"], active, *this);
      n->set_active(active);
    }
    if (j.contains("position")) {
      PathScope at(*this, "position");
      Vec3 p;
      Codec<Vec3>::read(j["position"], p, *this);
      n->transform().set_local_position(p);
    }
    if (j.contains("rotation")) {
      PathScope at(*this, "rotation");
      const Json& r = j["rotation"];
      if (r.is_array() && r.size() == 4) {
        Vec4 q;
        Codec<Vec4>::read(r, q, *this);
        // The file puts w last while the constructor takes it first: [0, 0, 0, 1] becomes Quat(1,
        // 0, 0, 0), no rotation.
        n->transform().set_local_rotation(Quat(q.w, q.x, q.y, q.z));
      } else {
        // Checked here so that the message offers both forms; the Vec3 codec knows just about
        // three numbers.
        if (!r.is_array() || r.size() != 3)
          expected(*this, "Euler degrees [x, y, z] or a quaternion [x, y, z, w]", r);
        Vec3 e;
        Codec<Vec3>::read(r, e, *this);
        n->transform().set_local_euler(e);
      }
    }
    if (j.contains("scale")) {
      PathScope at(*this, "scale");
      Vec3 s;
      Codec<Vec3>::read(j["scale"], s, *this);
      n->transform().set_local_scale(s);
    }
    if (j.contains("components")) {
      PathScope at(*this, "components");
      const Json& list = j["components"];
      if (!list.is_array()) expected(*this, "an array of components", list);
      for (std::size_t i = 0; i < list.size(); ++i) {
        PathScope in(*this, i);
        component(*n, list[i]);
      }
    }
    // Reached before the node's children are read, which puts parents ahead of their children in
    // the list.
    made_.push_back(n.get());
    return n;
  }

  // A node that is a copy of a template file's tree. What the node gives of its own (name, tag,
  // layer, active, the local pose) replaces the file root's; the rest is the file's, components and
  // children included, with the references inside pointing at the copies. Read through node(), so
  // that the overrides are checked with their places as any node's are.
  std::unique_ptr<Node> instance(const Json& j, const std::string& default_name) {
    // Components and children are refused beside \"instance\": they come from the template file
    // alone.
    allow_keys(j, {"instance", "name", "tag", "layer", "active", "position", "rotation", "scale"});
    Template file;
    {
      PathScope at(*this, "instance");
      std::string relative;
      Codec<std::string>::read(j["instance"], relative, *this);
      try {
        file = app_.template_file(relative);
      } catch (const FileError& e) {
        fail(e.what());
      }
    }
    Json own = j;
    // Without this node() would see the key and call instance() again without end.
    own.erase("instance");
    // The file root's name is the last choice, after the node's own name and the default name of a
    // template.
    if (!own.contains("name") && default_name.empty()) own["name"] = file.source().name();
    Node* const root_before = template_root_;
    // A temporary node that holds the overrides once they are checked. It has no components or
    // children, so it leaves no fixups behind and can be destroyed when this function returns.
    const auto given = node(own, default_name);
    auto copy = app_.copy_tree(file.source());
    // A changed root means that node() took the temporary node as the template's root. It is about
    // to be destroyed, so the copy takes its place; an instance deeper inside a template leaves
    // the root alone.
    if (template_root_ != root_before) template_root_ = copy.get();
    copy->set_name(given->name());
    // Only keys present in the file are carried over. The temporary node has default values for
    // the rest, and copying those would wipe out, say, a tag set in the template file.
    if (j.contains("tag")) copy->set_tag(given->tag());
    if (j.contains("layer")) copy->set_layer(given->layer());
    if (j.contains("active")) copy->set_active(given->active_self());
    Transform& t = copy->transform();
    if (j.contains("position")) t.set_local_position(given->transform().local_position());
    if (j.contains("rotation")) t.set_local_rotation(given->transform().local_rotation());
    if (j.contains("scale")) t.set_local_scale(given->transform().local_scale());
    // Paths resolve through the nodes the file made: the copy's stand where the stand-in stood.
    std::erase(made_, given.get());
    // The copied nodes did not go through node(), so they are listed here; otherwise no path could
    // lead into the instance.
    remember(*copy);
    return copy;
  }

  void remember(Node& n) {
    made_.push_back(&n);
    for (const auto& child : n.children()) remember(*child);
  }

  void component(Node& node, const Json& j) {
    if (!j.is_object()) expected(*this, "a component object with \"type\"", j);
    allow_keys(j, {"type", "enabled", "fields", "events"});
    const TypeInfo* type = nullptr;
    {
      PathScope at(*this, "type");
      if (!j.contains("type")) fail("missing: every component needs a type");
      std::string name;
      Codec<std::string>::read(j["type"], name, *this);
      type = Registry::global().find(name);
      if (!type) fail("unknown component type '" + name + "'");
      // Registered but abstract types have no factory; they serve as bases of other types.
      if (!type->create) fail("component type '" + name + "' cannot be placed on a node");
    }
    Component& c = node.add_component(type->create());
    // The path is kept because after_fields_set() runs much later, in finish(), and its errors
    // should still point at this component.
    created_.push_back({&c, path_});
    if (j.contains("enabled")) {
      PathScope at(*this, "enabled");
      bool enabled = true;
      Codec<bool>::read(j["enabled"], enabled, *this);
      auto* b = dynamic_cast<Behaviour*>(&c);
      // The flag belongs to Behaviour, so \"enabled\" is refused on other components, even when it
      // is true.
      if (!b) fail("only behaviours can be disabled");
      b->set_enabled(enabled);
    }
    if (j.contains("fields")) {
      PathScope at(*this, "fields");
      const Json& fields = j["fields"];
      if (!fields.is_object()) expected(*this, "an object of fields by name", fields);
      // Opens the window in which component_node() answers and defer() records this node. It is
      // closed after the loop, before events are read.
      component_node_ = &node;
      // A JSON object of this type iterates in key order, so fields are set alphabetically and not
      // as the file lists them: \"max\" is read before \"value\". A setter must not count on the
      // order in the file.
      for (const auto& [key, value] : fields.items()) {
        PathScope in(*this, key);
        // The search includes the registered bases, so inherited fields are written in the same
        // object as the type's own.
        const FieldInfo* field = type->find_field(key);
        if (!field) fail(type->name + " has no field '" + key + "'");
        field->read(c, value, *this);
      }
      component_node_ = nullptr;
    }
    if (j.contains("events")) {
      PathScope at(*this, "events");
      const Json& events = j["events"];
      if (!events.is_object()) expected(*this, "an object of events by name", events);
      for (const auto& [key, value] : events.items()) {
        PathScope in(*this, key);
        const EventInfo* event = type->find_event(key);
        if (!event) fail(type->name + " has no event '" + key + "'");
        if (!value.is_array()) expected(*this, "an array of bindings", value);
        for (std::size_t i = 0; i < value.size(); ++i) {
          PathScope b(*this, i);
          // The event's own value type goes along, as it decides later whether \"pass_value\" fits
          // the handler.
          binding(event->get(c), event->value, value[i]);
        }
      }
    }
  }

  void binding(EventBase& event, const ParamType& value_type, const Json& j) {
    if (!j.is_object()) expected(*this, "a binding {\"node\", \"component\", \"handler\"}", j);
    allow_keys(j, {"node", "component", "handler", "arg", "pass_value"});
    std::string node_path, type_name, handler_name;
    // All three names are required. Only their form is checked now; whether they lead to anything
    // is known once every node exists.
    for (auto [key, out] : {std::pair{"node", &node_path}, {"component", &type_name}, {"handler", &handler_name}}) {
      PathScope at(*this, key);
      if (!j.contains(key)) fail(std::string("missing: a binding names its ") + key);
      Codec<std::string>::read(j[key], *out, *this);
    }
    bool pass_value = false;
    if (j.contains("pass_value")) {
      PathScope at(*this, "pass_value");
      Codec<bool>::read(j["pass_value"], pass_value, *this);
    }
    const Json arg = j.contains("arg") ? j["arg"] : Json();
    // Kept apart from the value, so that an explicit null counts as given and is judged by the
    // parameter's codec, while a missing \"arg\" gets its own message.
    const bool has_arg = j.contains("arg");
    // The event is captured by reference, as it lives in a component that the tree already owns;
    // the rest is copied because these locals are gone when the fixup runs.
    defer([&event, value_type, node_path, type_name, handler_name, pass_value, arg, has_arg](LoadContext& ctx) {
      Node& target_node = ctx.resolve_node(node_path);
      Component* target = find_component_named(target_node, type_name);
      if (!target) ctx.fail("node '" + node_path + "' has no " + type_name);
      // The handler is looked up on the component's actual type, so it may be declared there or in
      // one of its registered bases.
      const HandlerInfo* handler = target->type_info()->find_handler(handler_name);
      if (!handler) ctx.fail(type_name + " has no handler '" + handler_name + "'");
      Binding b{Handle<Component>(target), handler, {}, pass_value};
      const ParamType& param = handler->param;
      const std::string label = type_name + "." + handler_name;
      // A handler without a parameter accepts neither source of a value. One with a parameter
      // needs exactly one: the event's own value or the fixed \"arg\".
      if (param.kind == ArgKind::none) {
        if (has_arg || pass_value) ctx.fail(label + " takes no argument");
      } else if (pass_value) {
        if (has_arg) ctx.fail("give either \"arg\" or \"pass_value\", not both");
        // Kinds must be equal, with no conversion: an event that gives an integer cannot feed a
        // handler that takes a number.
        if (value_type.kind != param.kind)
          ctx.fail(label + " takes " + arg_kind_name(param.kind) + " but the event gives " +
                   arg_kind_name(value_type.kind));
      } else {
        if (!has_arg)
          ctx.fail(label + " takes " + arg_kind_name(param.kind) + ": give \"arg\" or \"pass_value\": true");
        PathScope at(ctx, "arg");
        // Read once at load and stored in the binding, so a malformed argument refuses the file
        // and not a later call.
        b.fixed = fixed_argument(ctx, param, arg);
      }
      // Fixups run in the order they were deferred, so an event's bindings are added in the order
      // of its array.
      event.add_binding(std::move(b));
    });
  }

  // Gives the value in the alternative that ArgOf later takes out for this kind; a codec refuses
  // JSON of the wrong form at the \"arg\" path.
  static ArgValue fixed_argument(LoadContext& ctx, const ParamType& param, const Json& arg) {
    switch (param.kind) {
      case ArgKind::integer: {
        int v = 0;
        Codec<int>::read(arg, v, ctx);
        return v;
      }
      case ArgKind::boolean: {
        bool v = false;
        Codec<bool>::read(arg, v, ctx);
        return v;
      }
      case ArgKind::number: {
        float v = 0;
        Codec<float>::read(arg, v, ctx);
        return v;
      }
      case ArgKind::text: {
        std::string v;
        Codec<std::string>::read(arg, v, ctx);
        return v;
      }
      case ArgKind::vector2: {
        Vec2 v{0.0f};
        Codec<Vec2>::read(arg, v, ctx);
        return v;
      }
      case ArgKind::component: {
        std::string path, type;
        // A bare path leaves `type` empty and lets the handler's parameter choose the component.
        // The object form names it, which is needed to pass one that is not the first fit on its
        // node.
        if (arg.is_string()) {
          path = arg.get<std::string>();
        } else if (arg.is_object() && arg.size() == 2 && arg.contains("node") && arg["node"].is_string() &&
                   arg.contains("component") && arg["component"].is_string()) {
          path = arg["node"].get<std::string>();
          type = arg["component"].get<std::string>();
        } else {
          expected(ctx, "a widget: a node path or {\"node\", \"component\"}", arg);
        }
        Node& node = ctx.resolve_node(path);
        Component* widget = nullptr;
        if (!type.empty()) {
          widget = find_component_named(node, type);
        } else {
          // The first component the handler accepts is taken, in the node's order, so a second
          // suitable one is never chosen by path alone.
          for (const auto& c : node.components())
            if (param.accepts(*c)) {
              widget = c.get();
              break;
            }
        }
        // A component found by its type name must still suit the parameter, since the file may
        // name one that exists but is of the wrong type.
        if (!widget || !param.accepts(*widget))
          ctx.fail("node '" + path + "' has no " + (type.empty() ? param.component_label() : type) +
                   " to pass (the handler takes a " + param.component_label() + ")");
        return Handle<Component>(widget);
      }
      case ArgKind::none: break;
    }
    // Only kind none gets here, and binding() does not call this for it.
    return {};
  }

  void finish() {
    for (std::size_t i = 0; i < fixups_.size(); ++i) {
      auto& f = fixups_[i];
      // Restores the state saved by defer(), so that errors and template-relative paths work as
      // they did where the reference was read.
      path_ = f.path;
      fixup_template_root_ = f.template_root;
      component_node_ = f.component_node;
      f.run(*this);
    }
    fixup_template_root_ = nullptr;
    component_node_ = nullptr;
    // Runs after all fixups, so components see their references and event bindings resolved. The
    // order is that of creation: a parent's components before those of its children.
    for (auto& [component, at] : created_) {
      path_ = at;
      try {
        component->after_fields_set();
      } catch (const Failure& e) {
        fail(e.what());
      }
    }
  }

  App& app_;
  std::string source_;
  std::vector<std::string> path_;
  Scene* scene_ = nullptr;
  bool building_template_ = false;
  // Root of the template being built, stored with each fixup; null while scene nodes are read.
  Node* template_root_ = nullptr;
  // The same root while a fixup runs, set by finish(). It is separate because reading has ended by
  // then.
  Node* fixup_template_root_ = nullptr;
  // While a component's fields are read, and in their fixups.
  Node* component_node_ = nullptr;
  std::vector<Fixup> fixups_;
  // Components made from this file's own entries, each with its JSON path, waiting for
  // after_fields_set().
  std::vector<std::pair<Component*, std::vector<std::string>>> created_;
  // Points at prototypes that the scene owns.
  std::unordered_map<std::string, Node*> templates_;
  // Nodes that paths may lead through, templates' nodes included; the source of the name index.
  std::vector<Node*> made_;
  std::unordered_map<ChildKey, Named, ChildKeyHash> children_by_name_;
  // The index is built once and not updated, so a node made after the first path is resolved would
  // not be found.
  bool indexed_ = false;
};

}  // namespace

// `source` serves only to name the document in errors, so text that comes from no file can be
// built too.
std::unique_ptr<Scene> build_scene(App& app, const Json& document, const std::string& source, std::string name,
                                   int build_index) {
  return Builder(app, source).scene(document, std::move(name), build_index);
}

// Syntax errors come from the JSON reader with line and column, errors of content from the builder
// with a JSON path; both name the file.
std::unique_ptr<Scene> load_scene_file(App& app, const std::filesystem::path& file, std::string name,
                                       int build_index) {
  return build_scene(app, read_json_file(file), file.string(), std::move(name), build_index);
}

// The caller owns the returned root, which is in no scene. References in it are already resolved.
std::unique_ptr<Node> build_template(App& app, const Json& document, const std::string& source) {
  return Builder(app, source).template_file(document);
}

}  // namespace platform
