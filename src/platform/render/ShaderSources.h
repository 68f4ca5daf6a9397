#pragma once

// The renderer's GLSL, written in the common subset of GLSL 3.30 core and GLSL ES 3.00; the
// version line comes from Shader::Build.
namespace ShaderSources {

struct Program {
    const char* name;
    const char* vertex;
    const char* fragment;
};

extern const Program kSurface;   // lit, unlit and water surfaces with shadows and fog
extern const Program kShadow;    // depth only, from the light
extern const Program kSky;       // gradient sky with a sun disc, behind everything
extern const Program kParticle;  // soft round sprites
extern const Program kUi;        // widgets: pictures, colours and distance-field text

// Every program, for tests that build them all in each dialect.
const Program* const* All(int& count);

}  // namespace ShaderSources
