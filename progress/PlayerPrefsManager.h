/*
 * Declares a behaviour that couples named integer preferences with the scene objects that show
 * tutorial progress. Each preference is a constant key string plus a public setter and getter,
 * which go through the private set and get. Data fills the tutorial reference, the root array and
 * the flag, while the panel handles are found at run time and may be empty between lookups.
 */
#pragma once
// The one manager of the app's integer preferences: the key table, a getter and a setter per key,
// the shared instance every other behaviour goes through, the tutorial resets, and the per-frame
// lookup of the findings panel.

#include <string>

#include "platform/core/array.h"
#include "platform/core/behaviour.h"
#include "platform/core/handle.h"
#include "platform/core/node.h"

class checktutorial;

class PlayerPrefsManager : public platform::Behaviour {
 public:
  // Class-wide: the shared manager of this App.
  struct Shared {
    // Empty until the first manager's on_created runs.
    platform::Handle<PlayerPrefsManager> instance;
  };
  static platform::Handle<PlayerPrefsManager>& instance(platform::App& app);

  // The member has the same name as its type, so inside this class the type must be written with
  // the leading colons.
  platform::Handle<::checktutorial> checktutorial;
  // Filled by on_update and emptied by deletecheckbox, so test a handle before using its node.
  platform::Handle<platform::Node> scrollview, oilcheckbox, doorcheckbox, airbagcheckbox, harmcheckbox, people;

  // These strings are the names under which values are stored. Changing one makes values saved
  // earlier unreachable, and they read as 0 from then on. They differ from the member names in
  // places, so search for both.
  const std::string layoutName = "Landscap";
  const std::string DesignMode = "DarkMood";
  const std::string langaugemode = "LangMood";
  // checboxsetting repeats this string as a literal in its has_key test; the two must stay equal.
  const std::string checkbox = "Checkbox";
  const std::string Place = "place";
  const std::string Reset = "reset";
  const std::string Next = "next";
  const std::string select_car = "selectcar";
  const std::string wall_Place = "wallplace";
  const std::string wall_Reset = "wallreset";
  const std::string wall_Next = "wallnext";
  const std::string wall_select_car = "wallselectcar";
  const std::string double_Place = "doubleplace";
  const std::string double_Reset = "doublereset";
  const std::string double_Next = "doublenext";
  const std::string double_select_car = "doubleselectcar";
  const std::string house_Place = "houseplace";
  const std::string house_Reset = "housereset";
  const std::string house_human = "househuman";
  const std::string house_Next = "housenext";
  const std::string house_water = "housewater";
  const std::string house_fireextinguisher = "houseextinguisher";

  // Scenario roots whose active state gates the lookup in on_update; only the first six entries
  // are looked at.
  platform::Array<platform::Handle<platform::Node>> objectSpawner;
  bool deleteAllKey = false;

  // Setters store any int without a range check, and getters return 0 for a missing key.
  void SetLayout(int val);
  int GetLayout();
  void SetDesignMode(int val);
  int GetDesignMode();
  void Setlangaugemode(int val);
  int Getlangaugemode();
  void Setcheckbox(int val);
  int Getcheckbox();
  void SetPlace(int val);
  int GetPlace();
  void SetReset(int val);
  int GetReset();
  void SetNext(int val);
  int GetNext();
  void Setselect_car(int val);
  int Getselect_car();
  void Setwall_Place(int val);
  int Getwall_Place();
  void Setwall_Reset(int val);
  int Getwall_Reset();
  void Setwall_Next(int val);
  int Getwall_Next();
  void Setwall_select_car(int val);
  int Getwall_select_car();
  void Setdouble_Place(int val);
  int Getdouble_Place();
  void Setdouble_Reset(int val);
  int Getdouble_Reset();
  void Setdouble_Next(int val);
  int Getdouble_Next();
  void Setdouble_select_car(int val);
  int Getdouble_select_car();
  void Sethouse_Place(int val);
  int Gethouse_Place();
  void Sethouse_Reset(int val);
  int Gethouse_Reset();
  void Sethouse_human(int val);
  int Gethouse_human();
  void Sethouse_Next(int val);
  int Gethouse_Next();
  void Sethouse_water(int val);
  int Gethouse_water();
  void Sethouse_fireextinguisher(int val);
  int Gethouse_fireextinguisher();

  // The resets and deletecheckbox are registered as handlers by name, which is why they take no
  // arguments.
  void delete_tutorial();
  void wall_delete_tutorial();
  void double_delete_tutorial();
  void house_delete_tutorial();
  void deletecheckbox();

  void on_created() override;
  void on_first_frame() override;
  void on_update() override;

 private:
  void set(const std::string& key, int val);
  int get(const std::string& key);
  // The pointers must be non-null, since each one is dereferenced.
  void delete_keys(std::initializer_list<const std::string*> keys);
};
