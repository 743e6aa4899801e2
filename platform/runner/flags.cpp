/*
 * Turns the command line into a RunFlags and carries those flags over to an App. One table,
 * kFlags, drives all of it: parsing, the checks, the suggestion for a mistyped flag, the usage and
 * the help read the same rows. parse_run_flags first looks for a request for help or the version,
 * then runs the setter of each flag it meets, and last checks how the flags go together, so code
 * that receives the result need not repeat those checks. After that, run_app_options builds the
 * options an App is made from, and set_screen_size and open_start_scene act on that App. A wrong
 * command line throws BadArguments, which is not a std::exception and needs a catch of its own; a
 * data or output folder that cannot be used throws Refusal, which is one.
 */
#include "platform/runner/flags.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <ostream>
#include <set>
#include <string_view>

#include "platform/core/nearest.h"
#include "platform/core/scene.h"
#include "platform/runner/output_folder.h"
#include "platform/services/paths.h"
#include "platform/services/settings.h"

#ifndef RESCUE_AR_VERSION
#error "RESCUE_AR_VERSION must name the trainer's version"
#endif

namespace platform {

namespace {

// Beyond this a screenshot's buffer alone would take gigabytes.
constexpr int kMaxScreenSide = 16384;

// Negative numbers are refused because RunFlags::frames uses -1 for "not given"; 0 is a real value
// and means no frames.
long long parse_count(const std::string& flag, const std::string& text) {
  long long v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // from_chars stops at the first character that does not fit and calls that a success, so the end
  // is compared too: "10x" stops at the x and is refused. Empty text and a number too large for
  // the type come back as an error code.
  if (ec != std::errc() || end != text.data() + text.size() || v < 0)
    throw BadArguments{flag + " takes a whole number of frames (0 or more), not '" + text + "'"};
  return v;
}

// The text must be one decimal number: "1/60" reads as 1, stops at the slash and is refused, while
// "0.02" passes.
double parse_seconds(const std::string& flag, const std::string& text) {
  double v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // from_chars accepts "inf" and "nan" for a double. A NaN compares false with everything and
  // would slip past both range tests, so isfinite has to stay.
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v) || v <= 0.0 || v > 10.0)
    throw BadArguments{flag + " takes a frame step in seconds (more than 0, at most 10), not '" + text + "'"};
  return v;
}

// Unlike a frame step, a game time may be 0 and has no upper limit other than being finite.
double parse_game_time(const std::string& flag, const std::string& text) {
  double v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v) || v < 0.0)
    throw BadArguments{flag + " takes a game time in seconds (0 or more), not '" + text + "'"};
  return v;
}

// The error is built once, up front, because a missing 'x' and a bad side throw the same message,
// which quotes the whole text.
ScreenSize parse_size(const std::string& flag, const std::string& text) {
  const BadArguments bad{flag + " takes a screen size in pixels, WIDTHxHEIGHT (1 to " + std::to_string(kMaxScreenSide) +
                         " each), not '" + text + "'"};
  // The first 'x' separates the sides. In "1080x2340" it is at 4, so the sides are read from
  // characters 0 to 4 and 5 to 9. A second 'x' lands in the height, where the end test refuses it.
  const auto x = text.find('x');
  if (x == std::string::npos) throw bad;
  // Reads one side from the half-open range [from, to). An empty range, as in "x2340", is an error
  // of from_chars, so neither side can be left out.
  auto side = [&](std::size_t from, std::size_t to) {
    int v = 0;
    const auto [end, ec] = std::from_chars(text.data() + from, text.data() + to, v);
    if (ec != std::errc() || end != text.data() + to || v < 1 || v > kMaxScreenSide) throw bad;
    return v;
  };
  return {side(0, x), side(x + 1, text.size())};
}

int parse_audiences(const std::string& flag, const std::string& text) {
  int v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // The upper limit comes from kMaxAudiences, as does the message; the help line in the table
  // spells the 8 out and has to be changed along with it.
  if (ec != std::errc() || end != text.data() + text.size() || v < 1 || v > kMaxAudiences)
    throw BadArguments{flag + " takes a number of audience phones from 1 to " + std::to_string(kMaxAudiences) +
                       ", not '" + text + "'"};
  return v;
}

// An empty value can arrive as "--scene=" or as an empty argument. It is refused here because an
// optional that holds an empty string still counts as given in the later checks.
std::string named(const std::string& flag, const std::string& value, const char* what) {
  if (value.empty()) throw BadArguments{flag + " needs " + what};
  return value;
}
std::string file_name(const std::string& flag, const std::string& value) { return named(flag, value, "a file name"); }

// Decides under which heading the help lists a flag. Flags in mode are also left out of the
// optional flags in the usage lines.
enum class Group { mode, run, phone, output };

const char* group_title(Group group) {
  switch (group) {
    case Group::mode: return "Mode";
    case Group::run: return "What runs";
    case Group::phone: return "The phone";
    case Group::output: return "Outputs";
  }
  return "";
}

// A row of the table. Its setter is a plain function pointer, so the lambdas in the rows cannot
// capture anything and reach the result only through the RunFlags they are handed.
struct FlagSpec {
  // Includes the two leading dashes, which find_flag compares and unknown_argument cuts off.
  std::string_view name;
  // The value's placeholder; empty for a flag that takes none.
  std::string_view value;
  Group group;
  // Has three effects: check refuses the flag without --headless, the usage leaves it out of the
  // window's line, and the help puts "headless: " before its meaning.
  bool headless_only;
  // The one line --help shows.
  std::string_view meaning;
  // Gets the flag's name for its error messages. A value is parsed before the field is assigned,
  // so a value that is refused leaves the field as it was. Flags without a value are called with
  // an empty string.
  void (*set)(RunFlags& flags, const std::string& flag, const std::string& value);
  // Given once for each of several phones; every other flag is given once.
  bool repeated = false;
};

// The order of docs/runner.md, group by group.
const FlagSpec kFlags[] = {
    {"--headless", "", Group::mode, false, "run without a window, at a fixed frame step",
     [](RunFlags& f, const std::string&, const std::string&) { f.headless = true; }},
    {"--cast-demo", "", Group::mode, false, "phones side by side, a broadcaster and its audiences, casting to each other",
     [](RunFlags& f, const std::string&, const std::string&) { f.cast_demo = true; }},
    {"--audiences", "N", Group::mode, false,
     "with --cast-demo: the audience phones beside the broadcaster, 1 to 8 (1)",
     [](RunFlags& f, const std::string& flag, const std::string& v) {
       f.audiences = parse_audiences(flag, v);
       // The count alone cannot tell "--audiences 1" from the default of 1, and check_cast_demo
       // has to refuse the former without --cast-demo.
       f.audiences_given = true;
     }},
    {"--help", "", Group::mode, false, "print this help and exit",
     [](RunFlags& f, const std::string&, const std::string&) { f.info = RunFlags::Info::help; }},
    {"--version", "", Group::mode, false, "print the version and exit",
     [](RunFlags& f, const std::string&, const std::string&) { f.info = RunFlags::Info::version; }},

    {"--scene", "NAME", Group::run, false, "open the catalogue's scene of that name instead of build index 0",
     [](RunFlags& f, const std::string& flag, const std::string& v) { f.scene = named(flag, v, "a scene name"); }},
    {"--scene-file", "PATH", Group::run, false, "open a scene file that need not be in the catalogue (build index -1)",
     [](RunFlags& f, const std::string& flag, const std::string& v) { f.scene_file = file_name(flag, v); }},
    {"--frames", "N", Group::run, false,
     "frames to run, 0 or more (headless: 1; the window: until it is closed)",
     [](RunFlags& f, const std::string& flag, const std::string& v) { f.frames = parse_count(flag, v); }},
    {"--dt", "SECONDS", Group::run, true, "the fixed frame step, more than 0, at most 10 (1/60)",
     [](RunFlags& f, const std::string& flag, const std::string& v) { f.dt = parse_seconds(flag, v); }},
    {"--script", "FILE", Group::run, true,
     "play a script (docs/scripts.md), to its last step or for --frames",
     [](RunFlags& f, const std::string& flag, const std::string& v) { f.script = file_name(flag, v); }},
    {"--broadcaster-script", "FILE", Group::run, true, "with --cast-demo: the script the broadcaster's phone plays",
     [](RunFlags& f, const std::string& flag, const std::string& v) { f.broadcaster_script = file_name(flag, v); }},
    {"--audience-script", "FILE", Group::run, true,
     "with --cast-demo: the script an audience phone plays; once for each, in order, or once for all",
     [](RunFlags& f, const std::string& flag, const std::string& v) { f.audience_scripts.push_back(file_name(flag, v)); },
     true},

    {"--size", "WxH", Group::phone, false,
     "the screen in pixels (1080x2340); wider than high: the phone in landscape",
     [](RunFlags& f, const std::string& flag, const std::string& v) { f.size = parse_size(flag, v); }},
    {"--room", "FILE", Group::phone, false, "the simulated room (resources/rooms/room.json, docs/rooms.md)",
     [](RunFlags& f, const std::string& flag, const std::string& v) { f.room = file_name(flag, v); }},
    {"--data-dir", "DIR", Group::phone, false, "where the App keeps its data (made if missing; it must be writable)",
     [](RunFlags& f, const std::string& flag, const std::string& v) { f.data_dir = named(flag, v, "a folder name"); }},

    {"--screenshot", "FILE", Group::output, true,
     "write a PNG of the screen after the last frame (--cast-demo: both phones side by side)",
     [](RunFlags& f, const std::string& flag, const std::string& v) { f.screenshot = file_name(flag, v); }},
    {"--at", "SECONDS", Group::output, true,
     "the --screenshot of the first frame at or past this game time",
     [](RunFlags& f, const std::string& flag, const std::string& v) { f.at = parse_game_time(flag, v); }},
    {"--dump", "FILE", Group::output, false,
     "write the state (docs/scripts.md) after the last frame, or as the window closes",
     [](RunFlags& f, const std::string& flag, const std::string& v) { f.dump = file_name(flag, v); }},
    {"--record", "FILE", Group::output, false, "the window: write the session as a runner script to replay headless",
     [](RunFlags& f, const std::string& flag, const std::string& v) { f.record = file_name(flag, v); }},
};

// Matches the exact name, case included. The row returned lives as long as the program, so callers
// may keep the pointer and views of its name; null means there is no such flag.
const FlagSpec* find_flag(std::string_view name) {
  for (const auto& f : kFlags)
    if (f.name == name) return &f;
  return nullptr;
}

// Names the flag nearest to a mistyped one ("--scen", "scene", "--Size"), compared without the dashes.
std::string unknown_argument(const std::string& arg, const std::string& name) {
  // Takes the name without any "=value", so that "--scen=Main" is compared as "scen", while the
  // message still quotes the argument as it was typed.
  std::vector<std::string> names;
  for (const auto& f : kFlags) names.emplace_back(f.name.substr(2));
  const auto first = name.find_first_not_of('-');
  // An argument made of dashes alone has nothing left to compare and is looked up as an empty
  // name.
  const std::string bare = first == std::string::npos ? "" : name.substr(first);
  std::string out = "unknown argument '" + arg + "'";
  if (const auto near = nearest_name(bare, names)) out += " (did you mean --" + *near + "?)";
  return out;
}

// "--frames=10" is the flag "--frames" with the value "10".
std::pair<std::string, std::optional<std::string>> split(const std::string& arg) {
  // Only the first '=' separates, so "--data-dir=a=b" has the value "a=b". "--dump=" has an empty
  // value, which differs from having none: the parser then does not take the next argument. Text
  // without leading dashes is kept whole, even with an '=' in it.
  if (const auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos)
    return {arg.substr(0, eq), arg.substr(eq + 1)};
  return {arg, std::nullopt};
}

// --help and --version answer whatever else is given; an argument that is the value of the flag
// before it ("--scene --help") asks for neither.
RunFlags::Info info_asked(const std::vector<std::string>& args) {
  // Walks the arguments in the same steps as parse_run_flags, so both agree on which argument is a
  // flag and which is a value. A change to how values are taken belongs in both loops.
  for (std::size_t i = 0; i < args.size(); ++i) {
    const auto [name, value] = split(args[i]);
    const FlagSpec* known = find_flag(name);
    // Unknown arguments are passed over, not refused, so that help still comes for a line with a
    // typing error in it. A flag with "=value" already has its value and must not swallow the next
    // argument; "--help=1" also ends here and is refused later by the parser.
    if (!known || value) continue;
    if (name == "--help") return RunFlags::Info::help;
    if (name == "--version") return RunFlags::Info::version;
    // Steps over the value. In "--scene --help --version" the --help is the scene's name, and the
    // answer is the version.
    if (!known->value.empty()) ++i;
  }
  return RunFlags::Info::none;
}

// The files a run reads and those it writes: writing one of them over another loses it.
void check_files(const RunFlags& flags) {
  const std::pair<const char*, const std::optional<std::string>*> outputs[] = {
      {"--screenshot", &flags.screenshot}, {"--dump", &flags.dump}, {"--record", &flags.record}};
  // Holds pointers into flags, which outlives this call; nothing is copied.
  std::vector<std::pair<const char*, const std::string*>> inputs;
  const std::pair<const char*, const std::optional<std::string>*> single[] = {
      {"--scene-file", &flags.scene_file}, {"--script", &flags.script}, {"--room", &flags.room},
      {"--broadcaster-script", &flags.broadcaster_script}};
  for (const auto& [name, file] : single)
    if (*file) inputs.emplace_back(name, &**file);
  for (const std::string& file : flags.audience_scripts) inputs.emplace_back("--audience-script", &file);
  const auto same = [](const std::string& a, const std::string& b) {
    std::error_code ec_a, ec_b;
    // Resolves both names first, so "a.png" and "./a.png" count as one file. The weak form also
    // accepts files that do not exist yet, as outputs often do not. A path that cannot be resolved
    // counts as different and does not stop the run.
    const auto pa = std::filesystem::weakly_canonical(a, ec_a), pb = std::filesystem::weakly_canonical(b, ec_b);
    return !ec_a && !ec_b && pa == pb;
  };
  for (std::size_t i = 0; i < std::size(outputs); ++i) {
    const auto& [name, file] = outputs[i];
    if (!*file) continue;
    // Starts after i, so each pair of outputs is compared once and no output is compared with
    // itself.
    for (std::size_t j = i + 1; j < std::size(outputs); ++j)
      if (*outputs[j].second && same(**file, **outputs[j].second))
        throw BadArguments{std::string(name) + " and " + outputs[j].first + " name the same file '" + **file +
                           "'; give each its own"};
    for (const auto& [input, read] : inputs)
      if (same(**file, *read))
        throw BadArguments{std::string(name) + " names the file that " + input + " reads ('" + **file +
                           "'); writing it would lose it"};
  }
}

// The phones take a script each and write what is one phone's (its dumps) from their scripts;
// the audiences' scripts are one for each audience, in order, or one for all of them.
void check_cast_demo(const RunFlags& flags) {
  // Without the cast demo these flags would have no effect on the run, so each is refused by name;
  // the remaining checks concern the cast demo alone.
  if (!flags.cast_demo) {
    if (flags.broadcaster_script) throw BadArguments{"--broadcaster-script goes with --cast-demo"};
    if (!flags.audience_scripts.empty()) throw BadArguments{"--audience-script goes with --cast-demo"};
    if (flags.audiences_given) throw BadArguments{"--audiences goes with --cast-demo"};
    return;
  }
  const std::size_t scripts = flags.audience_scripts.size();
  // No script, or one for all, fits whatever the number of audiences. Two scripts with --audiences
  // 3 are refused, since one phone would be left without.
  if (scripts > 1 && scripts != static_cast<std::size_t>(flags.audiences)) {
    const std::string given = "--audience-script is given " + std::to_string(scripts) + " times for ";
    // Two scripts without --audiences meet the default of 1. The user never typed that number, so
    // the message says where it came from and proposes --audiences 2.
    if (!flags.audiences_given)
      throw BadArguments{given + "1 audience phone (the default): give --audiences " + std::to_string(scripts) +
                         " for an audience each, or the script once"};
    throw BadArguments{given + std::to_string(flags.audiences) + " audience phones (--audiences " +
                       std::to_string(flags.audiences) + "): give it once for each audience, in order, or once for all of them"};
  }
  if (flags.script)
    throw BadArguments{"--script plays on one phone; with --cast-demo give --broadcaster-script and --audience-script"};
  if (flags.record) throw BadArguments{"--record records one phone; it does not go with --cast-demo"};
  if (flags.dump)
    throw BadArguments{"--dump writes one phone's state; with --cast-demo each phone's script writes its own (a dump step)"};
}

// The first rule broken throws, so the order here decides which message is shown when several are.
// check_files comes last: it alone asks the file system.
void check(const RunFlags& flags, const std::set<std::string_view>& given) {
  if (flags.scene && flags.scene_file) throw BadArguments{"give --scene or --scene-file, not both"};
  if (flags.at && !flags.screenshot) throw BadArguments{"--at goes with --screenshot"};
  if (flags.headless && flags.record)
    throw BadArguments{"--record goes with the window (it records what is done in it; the headless runner plays scripts)"};
  check_cast_demo(flags);
  // Looks at what was typed, not at the values in RunFlags: a --dt equal to its default would look
  // the same there as no --dt at all.
  if (!flags.headless)
    for (const auto& f : kFlags)
      if (f.headless_only && given.count(f.name))
        throw BadArguments{std::string(f.name) + " goes with --headless (the window runs on the wall clock)"};
  check_files(flags);
}

// Shared by the usage and the help. run_help measures this text and then pads it, so both steps
// must build it in the same way.
std::string flag_with_value(const FlagSpec& f) {
  return std::string(f.name) + (f.value.empty() ? "" : " " + std::string(f.value));
}

// "usage: rescue-ar --headless [--scene NAME] ..." wrapped under its first flag.
std::string usage_line(const std::string& lead, bool headless, const std::string& tail) {
  constexpr std::size_t kWidth = 100;
  const std::string indent(lead.size() + 1, ' ');
  // out collects the whole text, line only the current row, whose length decides where to wrap.
  std::string out = lead, line = lead;
  for (const auto& f : kFlags) {
    // The mode flags are already written into the lead or into the lines that run_usage adds.
    if (f.group == Group::mode || (f.headless_only && !headless)) continue;
    const std::string item = " [" + flag_with_value(f) + "]";
    if (line.size() + item.size() > kWidth) {
      // The new row gets as many spaces as the lead has characters, and the item brings a space of
      // its own. With the 27 characters of "usage: rescue-ar --headless", the bracket follows 28
      // characters on the first row and on every later one.
      out += "\n" + indent.substr(1);
      line = indent.substr(1);
    }
    out += item;
    line += item;
  }
  return out + tail + "\n";
}

}  // namespace

RunFlags parse_run_flags(const std::vector<std::string>& args) {
  RunFlags flags;
  flags.info = info_asked(args);
  // Returns before anything is validated, so the other fields keep their defaults even if their
  // flags were given. Callers have to look at info, through print_info, before they use the rest.
  if (flags.info != RunFlags::Info::none) return flags;
  // Holds views of the names in kFlags, not of the arguments or of the pair split in the loop,
  // which is gone after each turn.
  std::set<std::string_view> given;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const auto [name, value] = split(args[i]);
    const FlagSpec* known = name.rfind("--", 0) == 0 ? find_flag(name) : nullptr;
    if (!known) throw BadArguments{unknown_argument(args[i], name)};
    // The insertion is tested first, so a repeated flag is recorded in given as well. "--frames 5"
    // followed by "--frames=5" counts as twice, since both have the same row.
    if (!given.insert(known->name).second && !known->repeated)
      throw BadArguments{name + " is given twice; give it once"};
    if (known->value.empty()) {
      // Refuses "--headless=1" and "--headless=" alike.
      if (value) throw BadArguments{name + " takes no value"};
      known->set(flags, name, {});
      continue;
    }
    // The next argument is taken as the value even when it begins with dashes, as info_asked
    // assumes too: in "--dump --frames" the file is named "--frames".
    if (!value && i + 1 >= args.size()) throw BadArguments{name + " needs a value"};
    // The index moves on only when the value was not attached with '=', which keeps the loop from
    // reading that value as a flag.
    known->set(flags, name, value ? *value : args[++i]);
  }
  check(flags, given);
  return flags;
}

std::string run_usage() {
  return usage_line("usage: rescue-ar --headless", true, "") + usage_line("       rescue-ar", false, "   (in a window)") +
         "       rescue-ar --cast-demo [--audiences N] [--headless] [flags]\n"
         "                 (a broadcaster and N audience phones)\n"
         "       rescue-ar --help | --version\n";
}

std::string run_help() {
  std::string out =
      "rescue-ar: the Rescue AR trainer, in a window or headless (docs/runner.md)\n\n"
      "usage: rescue-ar [flags]              in a window\n"
      "       rescue-ar --headless [flags]   without one\n"
      "       rescue-ar --cast-demo [--audiences N] [--headless] [--broadcaster-script FILE]\n"
      "                 [--audience-script FILE]... [flags]\n"
      "                                      a broadcaster and N audience phones casting to each other\n";
  std::size_t width = 0;
  // The widest entry sets the column where the meanings start, so no entry is longer than width
  // and the subtraction below cannot wrap around.
  for (const auto& f : kFlags) width = std::max(width, flag_with_value(f).size());
  // The groups are listed by hand: flags of a new group stay out of the help until the group is
  // added here, and it needs a title in group_title.
  for (Group group : {Group::mode, Group::run, Group::phone, Group::output}) {
    out += std::string("\n") + group_title(group) + ":\n";
    for (const auto& f : kFlags) {
      if (f.group != group) continue;
      const std::string flag = flag_with_value(f);
      // Two more spaces separate the longest entry from its meaning. "--broadcaster-script FILE"
      // sets a width of 25, so "--dt SECONDS", with 12 characters, is followed by 15 spaces.
      out += "  " + flag + std::string(width - flag.size() + 2, ' ') + (f.headless_only ? "headless: " : "") +
             std::string(f.meaning) + "\n";
    }
  }
  out +=
      "\nFlags take their value as the next argument or after '=' (--frames=10); each is given once,\n"
      "but --audience-script, which is given once for each audience phone (or once for all of them).\n"
      "Relative files and folders are read and written relative to the working directory.\n"
      "Exit status: 0 the run completed; 1 an input or output that cannot be used; 2 bad arguments;\n"
      "3 an expect of the script failed; 137 a script's kill step ended the process.\n";
  return out;
}

std::string run_version() { return std::string("rescue-ar ") + RESCUE_AR_VERSION + "\n"; }

// A true result means that the request has been answered and the caller should end without a run.
bool print_info(const RunFlags& flags, std::ostream& out) {
  switch (flags.info) {
    case RunFlags::Info::none: return false;
    case RunFlags::Info::help: out << run_help(); break;
    case RunFlags::Info::version: out << run_version(); break;
  }
  return true;
}

// Only 1 is singular; 0 gives "0 frames".
std::string frames_text(long long frames) {
  return std::to_string(frames) + (frames == 1 ? " frame" : " frames");
}

// Tests the folder that would hold the file, not the file itself. A flag that was not given
// passes. For a bare name such as "shot.png" the parent path is empty and is handed on like that.
void check_output_folder(const std::string& flag, const std::optional<std::string>& file) {
  if (!file) return;
  if (const auto problem = output_folder_problem(std::filesystem::path(*file).parent_path()))
    throw Refusal(flag + ": " + *problem);
}

// Builds the options in layers: first the settings, then the flags, which win over them, then the
// default data folder if neither named one. The data folder is made and tested at the end, once
// its final path is known.
AppOptions run_app_options(const RunFlags& flags, std::ostream& err, const std::vector<std::shared_ptr<LogSink>>& sinks,
                           const std::string& phone) {
  AppOptions options;
  options.fixed_step = flags.dt;
  // One sink serves both the settings' own log and the App's log, so problems found while loading
  // the settings reach stderr before there is an App.
  auto to_stderr = std::make_shared<StreamSink>(err, phone);
  options.log_sinks.push_back(to_stderr);
  {
    Log settings_log;
    settings_log.add_sink(to_stderr);
    auto settings = std::make_shared<Settings>(Settings::load(settings_log));
    if (settings->is_set("log_file")) {
      try {
        options.log_sinks.push_back(std::make_shared<FileSink>(settings->get("log_file")));
      } catch (const FileError& e) {
        // A log file that cannot be opened costs only the log file: nothing was added to the
        // sinks, and the run goes on. A data folder that cannot be used does end it, further down.
        err << "rescue-ar: " << e.what() << "; the log goes to stderr only\n";
      }
    }
    if (settings->is_set("data_dir")) options.data_dir = settings->get("data_dir");
    if (settings->is_set("resources")) options.resources = settings->get("resources");
    // Has to be the last use in this block, because the pointer is null once it has been moved
    // from.
    options.settings = std::move(settings);
  }
  options.log_sinks.insert(options.log_sinks.end(), sinks.begin(), sinks.end());
  // Comes after the settings so that the command line overrides them.
  if (flags.data_dir) options.data_dir = *flags.data_dir;
  if (flags.room) options.room = *flags.room;
  // The store writes its file there: a folder it cannot write would lose every value the run
  // saves, so the run is refused before its first frame.
  if (options.data_dir.empty()) options.data_dir = required_user_data_dir();
  if (!phone.empty()) {
    // Appended after the default folder is filled in: on an empty path it would leave just the
    // phone's name, and the test for an empty path would then skip the default. With "data" and
    // the phone "broadcaster" the folder becomes "data/broadcaster", so phones of one session do
    // not share a store.
    options.data_dir /= phone;
    options.name = phone;
  }
  std::error_code ec;
  // A folder that already exists is not an error. Using the error code here and below turns a
  // failure into a Refusal that names the folder, in place of a filesystem exception.
  std::filesystem::create_directories(options.data_dir, ec);
  const std::string refused = "cannot use the data folder '" + options.data_dir.string() + "': ";
  if (ec) throw Refusal(refused + ec.message());
  // Catches a path that exists but is something other than a folder.
  if (!std::filesystem::is_directory(options.data_dir, ec)) throw Refusal(refused + "not a folder");
  if (const auto why = cannot_write_in(options.data_dir)) throw Refusal(refused + "cannot write into it: " + *why);
  return options;
}

void set_screen_size(App& app, const RunFlags& flags) {
  if (!flags.size) return;
  const ScreenSize size = *flags.size;
  // The shorter side becomes the portrait width, whichever way round the size was given: 2340x1080
  // sets 1080 by 2340 and then turns the phone. A square size is not turned.
  app.screen().set_portrait_size(std::min(size.width, size.height), std::max(size.width, size.height));
  // Wider than high: the phone is held in landscape, and the screen follows it as the app starts.
  if (size.width > size.height) app.screen().turn_phone(Orientation::landscape_left);
}

void open_start_scene(App& app, const RunFlags& flags) {
  // The catalogue has to be set before a scene is opened, since names and build indices refer to
  // it. It is loaded from the App's resources folder, which the settings can change.
  app.scenes().set_catalogue(Catalogue::load(app.resources() / "scenes" / "catalogue.json"));
  // Goes from the most specific request to the least: a scene given by file or name also replaces
  // the cast demo's own start scene. The parser has already refused a file together with a name.
  if (flags.scene_file)
    app.scenes().open_file(*flags.scene_file);
  else if (flags.scene)
    app.scenes().open(*flags.scene);
  else if (flags.cast_demo)
    app.scenes().open(kCastDemoScene);
  else
    app.scenes().open(0);
}

}  // namespace platform
