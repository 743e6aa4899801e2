#pragma once
// Whether the app runs inside a desktop game editor, where no AR camera frames arrive and code
// that shares the AR view captures from the frame loop instead. The trainer is never one: the
// answer is false unless a test says otherwise, to reach that path.

#include "platform/core/app.h"

namespace platform {

struct EditorRun {
  bool in_editor = false;
};

inline bool runs_in_desktop_editor(App& app) { return app.state<EditorRun>().in_editor; }
inline void set_runs_in_desktop_editor(App& app, bool in_editor) { app.state<EditorRun>().in_editor = in_editor; }

}  // namespace platform
