#pragma once
// The pinch measure that ObjectScalling and scaling share.

#include "platform/services/input.h"

// How much closer touches 0 and 1 came since the last frame, in pixels: the distance between
// where they were (position less delta) less the distance between where they are. Positive when
// the fingers close, negative when they spread. The input has at least two touches.
float pinch_shrink(const platform::Input& input);
