/*
 * Holds the GLSL text of the render passes and joins it with define lines and the fog function
 * into named programs. Surface shaders are put together on request by SurfaceVertex and
 * SurfaceFragment from a SurfaceFeatures value, which Index and FromIndex turn into a number and
 * back; the other programs are constants that All lists. The joined strings must stay defined
 * above the programs that take their c_str(), because constants in one file are initialised in
 * order. For the same reason, static initialisers in other files must not rely on them.
 */
#include "platform/render/ShaderSources.h"

#include <string>

namespace ShaderSources {

namespace {

// Linear fog by distance from the eye, shared by every pass that draws into the 3D scene; put
// in front of their fragment sources.
const char* const kFog = R"(
uniform vec3 uFogColor;
uniform float uFogStart;
uniform float uFogScale;  // 1 / (end - start), worked out once rather than for every pixel
uniform vec3 uCameraPos;
float FogAmount(vec3 worldPos) {
    float distance = length(worldPos - uCameraPos);
    return clamp((distance - uFogStart) * uFogScale, 0.0, 1.0);
}
)";

// A draw may have at most 16 instances, since gl_InstanceID indexes uModels directly. The inverse
// transpose keeps normals perpendicular under uneven scaling: with x doubled, the normal (1, 1, 0)
// becomes (0.5, 1, 0). It changes their length, so they are normalised before lighting, and it
// needs a model matrix that can be inverted, so no axis may be scaled to zero. The ambient light
// is pure sky for a normal pointing up, pure ground for one pointing down and half of each for a
// level one. Mode 3 takes its flat values from a single vertex of each triangle, so all three must
// share a normal.
const char* const kSurfaceVertex = R"(
#ifndef SURFACE_MODE
#define SURFACE_MODE 1
#endif
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
// One draw places up to sixteen copies of a mesh with one material.
uniform mat4 uModels[16];
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform vec2 uTiling;
uniform vec2 uOffset;
out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUv;
out vec3 vShadowPos;  // in the shadow map: texture coordinates and depth, 0 to 1
#if SURFACE_MODE == 3
// Faces with one normal each are lit the same all over: the light is worked out per vertex
// and taken as it is, with nothing to interpolate across the face.
uniform vec3 uLightDir;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
flat out vec3 vAmbient;
flat out float vDiffuse;
#endif
void main() {
    mat4 model = uModels[gl_InstanceID];
    vec4 world = model * vec4(aPosition, 1.0);
    vWorldPos = world.xyz;
    vNormal = transpose(inverse(mat3(model))) * aNormal;
#if SURFACE_MODE == 3
    vec3 n = normalize(vNormal);
    vAmbient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    vDiffuse = max(dot(n, -uLightDir), 0.0);
#endif
    vUv = aUv * uTiling + uOffset;
    // The light's projection is orthographic (w stays 1), so this is linear across a
    // triangle and interpolates exactly.
    vShadowPos = (uLightViewProj * world).xyz * 0.5 + 0.5;
    gl_Position = uViewProj * world;
}
)";

// Built in variants (SURFACE_MODE 0 unlit, 1 lit, 2 water, 3 lit with flat faces; TEXTURED;
// SHADOWS; FOG): a software rasteriser runs both sides of every branch, so each material gets a
// program without the code it does not use.
const char* const kSurfaceFragment = R"(
#ifndef SURFACE_MODE
#define SURFACE_MODE 1
#endif
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUv;
in vec3 vShadowPos;
out vec4 fragColor;
uniform sampler2D uTexture;
uniform sampler2D uShadowMap;  // depth, read without comparison
uniform vec4 uColor;
uniform vec3 uEmission;
uniform float uOpacity;
uniform vec3 uLightDir;       // the way the light travels
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform float uShadowStrength;
uniform float uShadowSize;   // texels along each side
uniform float uTime;
uniform vec4 uDeepColor;
uniform float uWaveHeight;
uniform float uWaveLength;
uniform float uWaveSpeed;

#if SURFACE_MODE == 3
flat in vec3 vAmbient;
flat in float vDiffuse;
#endif

// facing: the cosine between the surface's normal and the way to the light, 0 when turned away.
float LitFraction(float facing) {
    vec3 p = vShadowPos;
    if (p.z >= 1.0 || p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0) {
        return 1.0;
    }
    // The map holds the faces turned away from the light, so a lit surface lies well in front
    // of what it is compared with; the bias only has to cover the filter's reach on slopes.
    float slope = 1.0 - min(facing, 1.0);
    float reference = p.z - (0.0005 + 0.0015 * slope);
    // Four bilinear comparisons half a texel either side of the point, averaged, weigh the
    // 3 x 3 texels around it (1 - t, 1, t) / 2 along each axis: the same blend from nine
    // plain reads, which cost a software rasteriser about half of the filtered taps.
    vec2 texel = p.xy * uShadowSize - 1.0;
    vec2 first = floor(texel);
    vec2 t = texel - first;
    vec3 wx = vec3(1.0 - t.x, 1.0, t.x) * 0.5;
    vec3 wy = vec3(1.0 - t.y, 1.0, t.y) * 0.5;
    ivec2 origin = ivec2(first);
    ivec2 last = ivec2(int(uShadowSize) - 1);
    float lit = 0.0;
    for (int y = 0; y < 3; ++y) {
        float row = 0.0;
        for (int x = 0; x < 3; ++x) {
            ivec2 at = clamp(origin + ivec2(x, y), ivec2(0), last);
            row += step(reference, texelFetch(uShadowMap, at, 0).r) * wx[x];
        }
        lit += row * wy[y];
    }
    return lit;
}

// Two travelling wave trains; the normal is the slope of their sum.
vec3 WaterNormal(vec2 xz) {
    float k = 6.2831853 / max(uWaveLength, 0.01);
    float t = uTime * uWaveSpeed * k;
    vec2 d1 = normalize(vec2(1.0, 0.35));
    vec2 d2 = normalize(vec2(-0.45, 1.0));
    float a1 = dot(d1, xz) * k + t;
    float a2 = dot(d2, xz) * k * 1.7 + t * 1.3;
    float a3 = dot(d1 + d2, xz) * k * 3.1 + t * 2.1;
    vec2 slope = d1 * cos(a1) * k + d2 * cos(a2) * k * 1.7 * 0.6 +
                 (d1 + d2) * cos(a3) * k * 3.1 * 0.25;
    return normalize(vec3(-slope.x * uWaveHeight, 1.0, -slope.y * uWaveHeight));
}

#if SURFACE_MODE == 2
// x^90 as x^64 x^16 x^8 x^2 by squaring: nine products instead of a logarithm and an exponential
// for every pixel.
float Power90(float x) {
    float x2 = x * x;
    float x8 = x2 * x2;
    x8 *= x8;
    float x16 = x8 * x8;
    float x64 = x16 * x16;
    x64 *= x64;
    return x64 * x16 * x8 * x2;
}
#endif

void main() {
#ifdef TEXTURED
    vec4 base = uColor * texture(uTexture, vUv);
#else
    vec4 base = uColor;
#endif
    vec3 color = base.rgb;
    float alpha = base.a * uOpacity;
#if SURFACE_MODE != 0
#if SURFACE_MODE == 3
    vec3 ambient = vAmbient;
    float diffuse = vDiffuse;
#else
#if SURFACE_MODE == 2
    vec3 n = WaterNormal(vWorldPos.xz);
#else
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) {
        n = -n;
    }
#endif
    vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    float diffuse = max(dot(n, -uLightDir), 0.0);
#endif
#ifdef SHADOWS
    float lit = mix(1.0 - uShadowStrength, 1.0, LitFraction(diffuse));
#else
    float lit = 1.0;
#endif
    color = base.rgb * (ambient + uLightColor * diffuse * lit);
#if SURFACE_MODE == 2
    vec3 toEye = normalize(uCameraPos - vWorldPos);
    float facing = max(dot(n, toEye), 0.0);
    float away = 1.0 - facing;
    float fresnel = away * away * away;
    vec3 deep = uDeepColor.rgb * (ambient + uLightColor * diffuse * 0.5);
    color = mix(deep, color, 0.35 + 0.65 * fresnel);
    vec3 halfway = normalize(toEye - uLightDir);
    color += uLightColor * Power90(max(dot(n, halfway), 0.0)) * lit;
    alpha = mix(0.75, 1.0, fresnel) * uOpacity;
#endif
#endif
    color += uEmission;
#ifdef FOG
    color = mix(color, uFogColor, FogAmount(vWorldPos));
#endif
    fragColor = vec4(color, alpha);
}
)";

// Depth is laid down with the same product of light, model and position that the surface vertex
// stage maps to 0 to 1 for its lookup; the two must change together or shadows drift from their
// casters. The limit of 16 instances a draw holds here too. Only the position is read, so a mesh's
// normals and texture coordinates do not matter.
const char* const kShadowVertex = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uLightViewProj;
uniform mat4 uModels[16];
void main() {
    gl_Position = uLightViewProj * uModels[gl_InstanceID] * vec4(aPosition, 1.0);
}
)";

// The colour is a constant because the surface shader reads only the map's depth, which
// rasterisation writes by itself.
const char* const kShadowFragment = R"(
out vec4 fragColor;
void main() {
    fragColor = vec4(1.0);
}
)";

// Needs no vertex buffer: a draw of three vertices gives corners (0, 0), (2, 0) and (0, 2), so the
// triangle (-1, -1), (3, -1), (-1, 3) in device coordinates, whose overhang is clipped away. With
// z equal to w the depth is exactly 1, so a strict less-than depth test would reject the sky
// against a depth cleared to 1. The matrix must be the inverse of the one the scene is drawn with,
// or the sky would slip against it.
const char* const kSkyVertex = R"(
uniform mat4 uInverseViewProj;
uniform vec3 uCameraPos;
out vec3 vToFar;
void main() {
    // One triangle that covers the screen, on the far plane.
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vec2 ndc = corner * 2.0 - 1.0;
    // The far plane's points, and so the way from the eye to them, are affine across the
    // screen: interpolated from the corners they need no division for every pixel.
    vec4 far = uInverseViewProj * vec4(ndc, 1.0, 1.0);
    vToFar = far.xyz / far.w - uCameraPos;
    gl_Position = vec4(ndc, 1.0, 1.0);
}
)";

// SUN adds the sun's disc and glow; the sky pass leaves them out while the sun is too far from
// the view for either to reach a pixel of it.
const char* const kSkyFragment = R"(
in vec3 vToFar;
out vec4 fragColor;
uniform vec3 uSunDir;
uniform vec4 uTop;
uniform vec4 uHorizon;
uniform vec4 uBottom;
uniform vec4 uSunColor;
uniform vec2 uSunEdge;  // cosines of the disc's outer and inner edge, worked out once a frame
void main() {
    vec3 dir = normalize(vToFar);
    float h = dir.y;
    // One pow for either half: both sides of a choice would be worked out for every pixel.
    bool above = h >= 0.0;
    vec3 color = mix(uHorizon.rgb, above ? uTop.rgb : uBottom.rgb,
                     pow(abs(h), above ? 0.6 : 0.4));
#ifdef SUN
    float toSun = dot(dir, uSunDir);
    float disc = smoothstep(uSunEdge.x, uSunEdge.y, toSun);
    // The 64th power by squaring: six products instead of a logarithm and an exponential.
    float glow = max(toSun, 0.0);
    glow *= glow;
    glow *= glow;
    glow *= glow;
    glow *= glow;
    glow *= glow;
    glow *= glow;
    color += uSunColor.rgb * (disc + glow * SUN_GLOW);
#endif
    fragColor = vec4(color, 1.0);
}
)";

// Fog is worked out at the corners: a sprite is small beside the fog's reach, so its distance
// hardly changes across it, and its pixels are spared the work.
const char* const kParticleVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aCorner;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
uniform int uFog;
uniform int uAdditive;
out vec2 vCorner;
out vec4 vColor;
void main() {
    vCorner = aCorner;
    vColor = aColor;
    if (uFog == 1) {
        // Added light fades out; blended colour turns to the fog's.
        float f = FogAmount(aPosition);
        vColor.rgb = vColor.rgb * (1.0 - f) + (uAdditive == 1 ? vec3(0.0) : uFogColor * f);
    }
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// The sprite is a soft disc: full alpha up to 0.55 from the centre, half at 0.775 and none from 1
// on, so the corners of a quad reaching to (1, 1) vanish. The colour is not multiplied by alpha,
// which leaves that to the blend function.
const char* const kParticleFragment = R"(
in vec2 vCorner;
in vec4 vColor;
out vec4 fragColor;
void main() {
    float r = length(vCorner);
    float soft = 1.0 - smoothstep(0.55, 1.0, r);
    fragColor = vec4(vColor.rgb, vColor.a * soft);
}
)";

// Shared by the picture, text and plain variants, so its outputs must fit all three. Positions lie
// at z 0, so depth cannot tell which of two overlapping widgets is on top.
const char* const kUiVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uProjection * vec4(aPosition, 0.0, 1.0);
}
)";

// TEXT selects the glyph variant and PLAIN the one for untextured widgets, built apart from the
// picture one for the reason the surface variants are.
const char* const kUiFragment = R"(
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
uniform sampler2D uTexture;
void main() {
#ifdef TEXT
    // The texture is a distance field of glyphs: about one screen pixel of edge, whatever the
    // text's size.
    float distance = texture(uTexture, vUv).r;
    float edge = max(fwidth(distance) * 0.75, 0.001);
    float coverage = smoothstep(0.5 - edge, 0.5 + edge, distance);
    fragColor = vec4(vColor.rgb, vColor.a * coverage);
#elif defined(PLAIN)
    fragColor = vColor;  // an untextured widget: its picture would be plain white
#else
    fragColor = vColor * texture(uTexture, vUv);
#endif
}
)";

// The fog text goes in front of every surface variant, even those without FOG, because it also
// declares uCameraPos, which water needs for its reflections. With fog from 20 to 120 the scale is
// 0.01, so a point 70 away gets half the fog's colour. In the water's highlight the light
// direction is subtracted, not added, because it points the way the light travels.
const std::string kSurfaceFragmentWithFog = std::string(kFog) + kSurfaceFragment;
// Here the fog function joins the vertex stage, as particles take their fog at the corners. In
// full fog an additive sprite turns black and so adds nothing, while a blended one takes the fog's
// colour; alpha is left alone in both cases.
const std::string kParticleVertexWithFog = std::string(kFog) + kParticleVertex;

// The glow's strength becomes a literal in the text, so changing it means building the program
// again. The disc's edge needs uSunEdge.x below uSunEdge.y: the outer edge is the wider angle and
// so has the smaller cosine. The sky's gradient starts at the horizon colour and climbs quickly:
// at a height of 0.5 it is already about 66% of the way to the top colour.
const std::string kSkyWithSunFragment =
    "#define SUN\n#define SUN_GLOW " + std::to_string(kSunGlow) + "\n" + kSkyFragment;

// A glyph's outline lies where the field is 0.5. A change of 0.04 a pixel gives an edge of 0.03,
// so coverage rises from 0 at 0.47 to 1 at 0.53. The floor of 0.001 keeps the two limits apart
// where the field is level, since smoothstep is undefined for equal ones.
const std::string kUiTextFragment = std::string("#define TEXT\n") + kUiFragment;
// This variant never samples uTexture, so what is bound there has no effect on it.
const std::string kUiPlainFragment = std::string("#define PLAIN\n") + kUiFragment;

}  // namespace

int SurfaceFeatures::Index() const {
    // Packs the mode above three flag bits, so every combination has its own number: mode 2 with
    // texture and fog but no shadows is 16 + 4 + 1 = 21. Modes 0 to 3 fill 0 to 31.
    return static_cast<int>(mode) * 8 + (textured ? 4 : 0) + (shadows ? 2 : 0) + (fog ? 1 : 0);
}

SurfaceFeatures SurfaceFeatures::FromIndex(int index) {
    // Undoes Index: 21 gives mode 2, texture on, shadows off, fog on. The index is not checked, so
    // it must come from that range; 32 would give a mode of 4, which the shaders have no branch
    // for.
    return {static_cast<Mode>(index / 8), (index & 4) != 0, (index & 2) != 0, (index & 1) != 0};
}

// Only the mode changes this stage, so variants that differ in texture, shadows or fog share its
// text. The fragment stage must be built with the same mode: in mode 3 it reads flat inputs that
// the other modes do not write, and the program would not link.
std::string SurfaceVertex(SurfaceFeatures features) {
    return "#define SURFACE_MODE " + std::to_string(static_cast<int>(features.mode)) + "\n" +
           kSurfaceVertex;
}

std::string SurfaceFragment(SurfaceFeatures features) {
    std::string defines =
        "#define SURFACE_MODE " + std::to_string(static_cast<int>(features.mode)) + "\n";
    // Without this the surface has uColor alone and the texture coordinates go unused.
    if (features.textured) {
        defines += "#define TEXTURED\n";
    }
    // The shadow filter's weights add up to 1 along each axis. A point at texel position 10.75
    // gives first = 9 and t = 0.75, so texels 9, 10 and 11 weigh 0.125, 0.5 and 0.375. Points
    // outside the map count as lit.
    if (features.shadows) {
        defines += "#define SHADOWS\n";
    }
    if (features.fog) {
        defines += "#define FOG\n";
    }
    // The defines must come first, or the text's own fallback would set mode 1 before the chosen
    // mode is seen.
    return defines + kSurfaceFragmentWithFog;
}

// Without any defines this builds as mode 1, lit, with no texture, shadows or fog.
const Program kSurface{"Surface", kSurfaceVertex, kSurfaceFragmentWithFog.c_str()};
const Program kShadow{"Shadow", kShadowVertex, kShadowFragment};
const Program kSky{"Sky", kSkyVertex, kSkyWithSunFragment.c_str()};
// Shares the sky's vertex stage; the sun's uniforms are inactive here, so setting them does
// nothing.
const Program kSkyWithoutSun{"SkyWithoutSun", kSkyVertex, kSkyFragment};
const Program kParticle{"Particle", kParticleVertexWithFog.c_str(), kParticleFragment};
const Program kUi{"Ui", kUiVertex, kUiFragment};
const Program kUiText{"UiText", kUiVertex, kUiTextFragment.c_str()};
const Program kUiPlain{"UiPlain", kUiVertex, kUiPlainFragment.c_str()};

// The list is kept by hand: a new program constant must be added to it to be found. Of the surface
// shaders it holds only the one without defines, so the variants have to be gone through by index.
// The array is static, so the returned pointer stays valid.
const Program* const* All(int& count) {
    static const Program* const programs[] = {&kSurface,  &kShadow, &kSky,    &kSkyWithoutSun,
                                              &kParticle, &kUi,     &kUiText, &kUiPlain};
    count = static_cast<int>(sizeof(programs) / sizeof(programs[0]));
    return programs;
}

}  // namespace ShaderSources
