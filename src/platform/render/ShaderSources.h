#pragma once

#include <string>

// The renderer's GLSL, written in the common subset of GLSL 3.30 core and GLSL ES 3.00; the
// version line comes from Shader::Build.
namespace ShaderSources {

struct Program {
    const char* name;
    const char* vertex;
    const char* fragment;
};

extern const Program kSurface;        // lit, unlit and water surfaces with shadows and fog
extern const Program kShadow;         // depth only, from the light
extern const Program kSky;            // gradient sky with a sun disc, behind everything
extern const Program kSkyWithoutSun;  // the same while the sun is far out of view
// The glow's brightness beside the sun (times the cosine from it to the 64th power).
constexpr float kSunGlow = 0.35f;
extern const Program kParticle;  // soft round sprites
extern const Program kUi;        // widgets: pictures and colours
extern const Program kUiText;    // widgets: distance-field text
extern const Program kUiPlain;   // widgets: plain colours

// What a variant of the surface program draws. Each material is drawn by the variant that has
// only the code it needs: a software rasteriser pays for both sides of every branch.
struct SurfaceFeatures {
    // FlatLit: lit, for meshes whose faces each have one normal and are seen from the front
    // only, so that the light is the same all over a face.
    enum class Mode { Unlit, Lit, Water, FlatLit };
    static constexpr int kVariants = 32;
    Mode mode = Mode::Lit;
    bool textured = true;  // false: no picture, whose white would change nothing
    bool shadows = false;
    bool fog = false;
    int Index() const;  // 0 .. kVariants - 1
    static SurfaceFeatures FromIndex(int index);
};

// kSurface's sources for those features.
std::string SurfaceVertex(SurfaceFeatures features);
std::string SurfaceFragment(SurfaceFeatures features);

// Every program, for tests that build them all in each dialect.
const Program* const* All(int& count);

}  // namespace ShaderSources
