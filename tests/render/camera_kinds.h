#pragma once
// The three kinds of camera a painter must draw right for, as a test parameter: one that renders to
// the screen, one into a target, one that follows the phone.

#include <gtest/gtest.h>

#include <string>

namespace render_test {

enum class CameraKind { screen, render_texture, follows_device };

inline const auto kCameraKinds =
    ::testing::Values(CameraKind::screen, CameraKind::render_texture, CameraKind::follows_device);

// The test's name for a kind: "Screen", "RenderTexture", "FollowsDevice".
inline std::string camera_kind_name(const ::testing::TestParamInfo<CameraKind>& info) {
  switch (info.param) {
    case CameraKind::screen: return "Screen";
    case CameraKind::render_texture: return "RenderTexture";
    case CameraKind::follows_device: return "FollowsDevice";
  }
  return "";
}

}  // namespace render_test
