#pragma once
// The renderer's shaders. Their bodies stay within what GLSL ES 3.00 also compiles, so only the
// version line differs between desktop OpenGL 3.3 and OpenGL ES 3.0.

#include <string>

#include "platform/render/gl.h"

namespace platform {

// The first line(s) of every shader on this build.
const char* shader_header();

// Compiles and links; throws Failure with the compiler's message.
GLuint build_program(const std::string& name, const char* vertex_body, const char* fragment_body);

// Scene meshes and the room: lit, flat colour with an optional world-space pattern.
extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
// Detected planes over the room's picture: a light dot grid, faded in by u_alpha.
extern const char* const kPlaneVertex;
extern const char* const kPlaneFragment;
// World texts: quads of the font atlas in the text's plane, in one colour.
extern const char* const kWorldTextVertex;
extern const char* const kWorldTextFragment;
// Particles: camera-facing quads, one instance each, with a soft round mask; their colours come
// premultiplied, an alpha of 0 adding light.
extern const char* const kParticleVertex;
extern const char* const kParticleFragment;
// Dots: quads facing the eye, each holding the round outline of a dot, in flat colour.
extern const char* const kDotVertex;
extern const char* const kDotFragment;
// The UI: coloured, textured triangles from the draw lists.
extern const char* const kUiVertex;
extern const char* const kUiFragment;

}  // namespace platform
