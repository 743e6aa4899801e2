/*
 * Logs the camera's position and creates an instance ahead of it in each frame with a touch or a
 * held pointer.
 */
#include "placement/TestScript.h"

#include "platform/core/app.h"
#include "platform/files/registration.h"

void TestScript::on_update() {
  const platform::Input& input = app().input();
  if (!input.pointer_held() && input.touch_count() == 0) return;
  app().log().info("Touched");
  const platform::Transform& eye = camera->transform();
  const platform::Vec3 p = eye.position();
  const platform::Vec3 f = eye.forward();
  const platform::Quat q = eye.rotation();
  app().log().info("Touched" + platform::to_text(p.x) + " " + platform::to_text(p.y) + " " + platform::to_text(p.z));
  // A camera at (0, 1, 0) with forward (0, 0, 1) puts the instance at (0, 1, 2), turned as the
  // camera is.
  app().instantiate(spawnTemplate, p + 2.0f * f, q, &node());
}

namespace {
const platform::Registration<TestScript> registration("TestScript", [](auto& t) {
  t.field("spawnTemplate", &TestScript::spawnTemplate);
  t.field("camera", &TestScript::camera);
});
}  // namespace
