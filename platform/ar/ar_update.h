#pragma once
// Step 3 of the frame for the AR session: it updates (tracking, the camera's picture, planes),
// then the scenes take what it brought: nodes that follow the device take the camera's pose,
// anchors' nodes keep their anchors' poses (and anchors whose node is gone are dropped), plane
// managers show or hide their hint and hear of plane changes, camera managers raise their frame
// event for a new picture.

namespace platform {

class App;

void update_ar(App& app);

}  // namespace platform
