#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <functional>
#include <limits>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

#include "platform/render/FloorCover.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderPasses.h"
#include "platform/render/ShaderSources.h"

namespace {

using ShaderSources::SurfaceFeatures;

// As many copies as the surface shader's matrix array holds.
constexpr size_t kBatchCopies = 16;

// A batch whose screen bounds cover this share of the target counts as large.
constexpr float kLargeShare = 0.25f;
// Large receivers, and single ones of at least this share of the target, of at most this many
// triangles (floors, walls) are drawn in pieces, with shadows only where shadows land; smaller
// or more complex ones, and copies spread over the screen, are not worth drawing several times.
constexpr float kSplitShare = 1.0f / 32.0f;
constexpr int kMostSplitTriangles = 4096;
constexpr size_t kMostFootprints = 3;
// Draws handed to a software rasteriser at a time. Each handover is a scene of its own, for
// which it wakes its threads and goes over the frame's tiles, so fewer and larger parts cost
// less, as long as the threads are not left waiting for the first one. Of 16 to 32, 24 drew
// the heaviest stages of the level list fastest on 15 threads (5 to 7 % below 16); on two,
// the difference was lost in the noise of the measurement.
constexpr int kDrawsPerPart = 24;

PixelRect Joined(const PixelRect& a, const PixelRect& b) {
    return PixelRect{std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1),
                     std::max(a.y1, b.y1)};
}

long Area(const PixelRect& r) {
    return static_cast<long>(r.x1 - r.x0) * (r.y1 - r.y0);
}

// Joins overlapping rectangles until no two overlap, each joined one in the place of the first
// of its parts. Which overlapping pair is joined first does not change the outcome, so each
// rectangle in turn absorbs what it overlaps among those before it: a few hundred casters'
// footprints then take one pass instead of a search of all pairs after every join.
void JoinOverlapping(std::vector<PixelRect>& rects) {
    std::vector<std::pair<size_t, PixelRect>> kept;  // place of the first part, joined rectangle
    kept.reserve(rects.size());
    for (size_t i = 0; i < rects.size(); ++i) {
        std::pair<size_t, PixelRect> grown{i, rects[i]};
        for (size_t k = 0; k < kept.size();) {
            if (kept[k].second.Intersect(grown.second).Empty()) {
                ++k;
                continue;
            }
            grown = {std::min(grown.first, kept[k].first), Joined(grown.second, kept[k].second)};
            kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(k));
            k = 0;  // the grown rectangle may now reach ones it missed
        }
        kept.push_back(grown);
    }
    std::sort(kept.begin(), kept.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    rects.clear();
    for (const auto& entry : kept) {
        rects.push_back(entry.second);
    }
}

// Where the casters' shadows can land on a receiver within a world box: each caster's box swept
// along the light down to the receiver's bottom and cut to the receiver's box, in pixels,
// overlapping ones joined, at most kMostFootprints. Shadows fall nowhere else on it.
std::vector<PixelRect> Footprints(const FrameContext& frame, const glm::vec3& low,
                                  const glm::vec3& high, const PixelRect& reach) {
    const glm::vec3 d = frame.lightDirection;
    if (d.y > -0.05f) {
        return {reach};  // a light along the ground sweeps too far to be worth it
    }
    std::vector<PixelRect> rects;
    for (const auto& [casterLow, casterHigh] : frame.shadowCasterBounds) {
        // A caster wholly above the receiver's top shades only where its corners' paths along
        // the light cross the receiver's height; one that reaches down into it, from itself on.
        const bool above = casterLow.y >= high.y;
        glm::vec3 sweptLow = above ? glm::vec3(std::numeric_limits<float>::max()) : casterLow;
        glm::vec3 sweptHigh = above ? glm::vec3(-std::numeric_limits<float>::max()) : casterHigh;
        for (int i = 0; i < 8; ++i) {
            const glm::vec3 corner{i & 1 ? casterHigh.x : casterLow.x,
                                   i & 2 ? casterHigh.y : casterLow.y,
                                   i & 4 ? casterHigh.z : casterLow.z};
            for (const float level : {low.y, high.y}) {
                const glm::vec3 landed = corner + d * std::max((level - corner.y) / d.y, 0.0f);
                sweptLow = glm::min(sweptLow, landed);
                sweptHigh = glm::max(sweptHigh, landed);
            }
        }
        const glm::vec3 cutLow = glm::max(sweptLow, low);
        const glm::vec3 cutHigh = glm::min(sweptHigh, high);
        if (cutLow.x > cutHigh.x || cutLow.y > cutHigh.y || cutLow.z > cutHigh.z) {
            continue;
        }
        const PixelRect rect =
            PixelRect::Covering(ScreenRect::OfBox(frame.viewProj, cutLow, cutHigh),
                                frame.targetSize)
                .Intersect(reach);
        if (!rect.Empty()) {
            rects.push_back(rect);
        }
    }
    JoinOverlapping(rects);
    // Then the pair that grows least, until few are left.
    while (rects.size() > kMostFootprints) {
        size_t bestA = 0;
        size_t bestB = 1;
        long bestGrowth = std::numeric_limits<long>::max();
        for (size_t a = 0; a < rects.size(); ++a) {
            for (size_t b = a + 1; b < rects.size(); ++b) {
                const long growth =
                    Area(Joined(rects[a], rects[b])) - Area(rects[a]) - Area(rects[b]);
                if (growth < bestGrowth) {
                    bestA = a;
                    bestB = b;
                    bestGrowth = growth;
                }
            }
        }
        rects[bestA] = Joined(rects[bestA], rects[bestB]);
        rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(bestB));
        JoinOverlapping(rects);
    }
    return rects;
}

// The pixel row (from the bottom, as GL counts) below which every point of a flat receiver's
// box seen through its area lies nearer than the fog's start, or the area's bottom when none
// does. What the eye sees of the box through a rectangle of the screen lies between the box's
// top and bottom heights inside the rays through the rectangle's corners; the farthest such
// point is one of where those four rays cross the two heights.
int FogFreeTop(const FrameContext& frame, const glm::vec3& low, const glm::vec3& high,
               const PixelRect& area) {
    const glm::vec3 eye = frame.cameraPosition;
    if (eye.y <= high.y || frame.fogStart <= 0.0f) {
        return area.y0;
    }
    const glm::mat4 toWorld = glm::inverse(frame.viewProj);
    const glm::vec2 size(frame.targetSize);
    const auto nearEnough = [&](int x, int y) {
        const glm::vec2 ndc = glm::vec2(x, y) / size * 2.0f - 1.0f;
        const glm::vec4 farPoint = toWorld * glm::vec4(ndc, 1.0f, 1.0f);
        const glm::vec3 ray = glm::vec3(farPoint) / farPoint.w - eye;
        if (ray.y >= 0.0f) {
            return false;  // at or above the horizon: the floor reaches as far as it goes
        }
        for (const float height : {low.y, high.y}) {
            const glm::vec3 point = eye + ray * ((height - eye.y) / ray.y);
            if (glm::length(point - eye) > frame.fogStart) {
                return false;
            }
        }
        return true;
    };
    const auto rowsBelowAreNear = [&](int top) {
        return nearEnough(area.x0, area.y0) && nearEnough(area.x1, area.y0) &&
               nearEnough(area.x0, top) && nearEnough(area.x1, top);
    };
    if (!rowsBelowAreNear(area.y0 + 1)) {
        return area.y0;
    }
    int nearTop = area.y0 + 1;  // the rows below it have no fog
    int farTop = area.y1 + 1;   // not known to be near
    while (farTop - nearTop > 1) {
        const int middle = (nearTop + farTop) / 2;
        (rowsBelowAreNear(middle) ? nearTop : farTop) = middle;
    }
    return std::min(nearTop, area.y1);
}

// The distance from a point to the farthest corner of a box.
float FarthestDistance(const glm::vec3& from, const glm::vec3& low, const glm::vec3& high) {
    const glm::vec3 reach = glm::max(glm::abs(low - from), glm::abs(high - from));
    return glm::length(reach);
}

// The indices of a mesh drawn once that can land in a scissored piece of the target: from the
// first of its triangle runs whose box reaches the piece to the last (those between come along).
// The triangles before and after lie wholly outside it and would only be set up and dropped.
std::pair<int, int> IndicesWithin(const Mesh& mesh, const glm::mat4& model,
                                  const FrameContext& frame, const PixelRect& piece) {
    int first = -1;
    int end = 0;
    for (const Mesh::TriangleRun& run : mesh.TriangleRuns()) {
        glm::vec3 low(std::numeric_limits<float>::max());
        glm::vec3 high(-std::numeric_limits<float>::max());
        for (int i = 0; i < 8; ++i) {
            const glm::vec3 corner{i & 1 ? run.high.x : run.low.x, i & 2 ? run.high.y : run.low.y,
                                   i & 4 ? run.high.z : run.low.z};
            const glm::vec3 world = glm::vec3(model * glm::vec4(corner, 1.0f));
            low = glm::min(low, world);
            high = glm::max(high, world);
        }
        const PixelRect rect =
            PixelRect::Covering(ScreenRect::OfBox(frame.viewProj, low, high), frame.targetSize);
        if (rect.Intersect(piece).Empty()) {
            continue;
        }
        if (first < 0) {
            first = run.firstIndex;
        }
        end = run.firstIndex + run.indexCount;
    }
    return first < 0 ? std::pair{0, 0} : std::pair{first, end - first};
}

}  // namespace

bool SurfacePass::Prepare() {
    // The plain lit variant is built now to know that the source compiles; the others when a
    // material first needs them.
    return Variant(SurfaceFeatures{}) != nullptr;
}

const Shader* SurfacePass::Variant(SurfaceFeatures features) {
    Slot& slot = variants[static_cast<size_t>(features.Index())];
    if (!slot.tried) {
        slot.tried = true;
        slot.shader =
            Shader::Build(ShaderSources::kSurface.name, ShaderSources::SurfaceVertex(features),
                          ShaderSources::SurfaceFragment(features));
        if (slot.shader.Valid()) {
            slot.shader.Use();
            slot.shader.Set("uTexture", 0);
            slot.shader.Set("uShadowMap", 1);
        }
    }
    return slot.shader.Valid() ? &slot.shader : nullptr;
}

void SurfacePass::SetFrame(const Shader& shader, const FrameContext& frame) {
    shader.Set("uViewProj", frame.viewProj);
    shader.Set("uLightViewProj", frame.lightViewProj);
    shader.Set("uLightDir", frame.lightDirection);
    shader.Set("uLightColor", frame.lightColor);
    shader.Set("uAmbientSky", frame.ambientSky);
    shader.Set("uAmbientGround", frame.ambientGround);
    shader.Set("uShadowStrength", frame.shadowStrength);
    shader.Set("uShadowSize", static_cast<float>(frame.shadowMapSize));
    shader.Set("uCameraPos", frame.cameraPosition);
    shader.Set("uFogColor", frame.fogColor);
    shader.Set("uFogStart", frame.fogStart);
    shader.Set("uFogScale", 1.0f / std::max(frame.fogEnd - frame.fogStart, 0.001f));
    shader.Set("uTime", frame.time);
}

void SurfacePass::Plan(const std::vector<DrawItem>& items, const FrameContext& frame,
                       bool blended) {
    batches.clear();
    jobs.clear();
    // Runs of items that share a mesh, a material and shadow receiving draw in one call. In
    // opaque lists every such item joins the first of its kind (the depth test orders them
    // anyway); blended lists keep their far-to-near order and join only neighbours.
    const auto hash = [](const BatchKey& key) {
        return std::hash<const void*>()(key.mesh) * 31 +
               std::hash<const void*>()(key.material) * 7 + (key.receiveShadows ? 1 : 0);
    };
    std::unordered_map<BatchKey, size_t, decltype(hash)> open(items.size(), hash);
    for (const DrawItem& item : items) {
        const BatchKey key{item.mesh, item.material, item.receiveShadows};
        Batch* joined = nullptr;
        if (!blended) {
            const auto found = open.find(key);
            if (found != open.end() && batches[found->second].models.size() < kBatchCopies) {
                joined = &batches[found->second];
            } else {
                open[key] = batches.size();
            }
        } else if (!batches.empty() && batches.back().key == key &&
                   batches.back().models.size() < kBatchCopies) {
            joined = &batches.back();
        }
        if (joined == nullptr) {
            batches.push_back({key, {}, {}, item.viewDepth, item.boundsMin, item.boundsMax});
            joined = &batches.back();
        }
        joined->models.push_back(item.model);
        joined->nearest = std::min(joined->nearest, item.viewDepth);
        joined->low = glm::min(joined->low, item.boundsMin);
        joined->high = glm::max(joined->high, item.boundsMax);
        joined->onScreen.Add(ScreenRect::OfBox(frame.viewProj, item.boundsMin, item.boundsMax));
    }

    // The floors' rows are found with the opaque list and kept for the blended one drawn over
    // it, and for the sky.
    if (!blended) {
        FindCovers(frame);
    } else if (coversViewProj != frame.viewProj || coversTargetSize != frame.targetSize) {
        covers.clear();
    }

    // A surface that receives shadows is drawn with the shadow variant only where a shadow can
    // land on it (in the map's box, below a caster), and without it around that.
    const PixelRect whole{0, 0, frame.targetSize.x, frame.targetSize.y};
    const PixelRect reach = PixelRect::Covering(frame.shadowReach, frame.targetSize);
    jobs.reserve(batches.size());
    for (size_t i = 0; i < batches.size(); ++i) {
        const Batch& batch = batches[i];
        const Material& m = *batch.key.material;
        SurfaceFeatures features;
        if (m.kind == Material::Kind::Unlit) {
            features.mode = SurfaceFeatures::Mode::Unlit;
        } else if (m.kind == Material::Kind::Water) {
            features.mode = SurfaceFeatures::Mode::Water;
        } else if (!m.doubleSided && batch.key.mesh->FlatFaces()) {
            features.mode = SurfaceFeatures::Mode::FlatLit;
        }
        features.textured = m.texture.loaded != nullptr;
        // Fog starts some way from the eye: nearer than that all over, a surface has none.
        features.fog =
            frame.fog && m.receiveFog &&
            FarthestDistance(frame.cameraPosition, batch.low, batch.high) > frame.fogStart;
        const bool shadowed = features.mode != SurfaceFeatures::Mode::Unlit && frame.shadows &&
                              batch.key.receiveShadows && frame.shadowTexture != 0;
        PixelRect area = PixelRect::Covering(batch.onScreen, frame.targetSize);
        // Its size before the floors' rows are taken: a surface keeps its place in the order.
        const PixelRect fullArea = area;
        for (const auto& [cover, coverBatch] : covers) {
            // A floor does not hide itself; the covers' batches are the opaque list's.
            if ((blended || coverBatch != i) && cover.Hides(batch.low, batch.high)) {
                area = cover.Trim(area);
            }
        }
        if (area.Empty()) {
            continue;  // every copy is off to the side, behind the eye or under a floor
        }
        const float share = static_cast<float>(static_cast<long>(fullArea.x1 - fullArea.x0) *
                                               (fullArea.y1 - fullArea.y0)) /
                            static_cast<float>(static_cast<long>(whole.x1) * whole.y1);
        Job job{0, i, false, whole, share >= kLargeShare, batch.nearest, false};
        const bool splits =
            (job.large || (share >= kSplitShare && batch.models.size() == 1)) &&
            batch.key.mesh->TriangleCount() * static_cast<int>(batch.models.size()) <=
                kMostSplitTriangles;
        // Pieces of the area, each marked with whether a shadow can land there.
        std::vector<std::pair<PixelRect, bool>> pieces;
        if (!shadowed || reach.Intersect(area).Empty()) {
            pieces.push_back({area, false});
        } else if (splits) {
            PixelRect::Cut(area, Footprints(frame, batch.low, batch.high, reach), pieces);
        } else {
            pieces.push_back({area, true});
        }
        // The rows of a floor near enough to have no fog are drawn without it.
        int fogFreeTop = area.y1;
        if (features.fog) {
            fogFreeTop =
                splits && !blended ? FogFreeTop(frame, batch.low, batch.high, area) : area.y0;
        }
        // Rows under a floor are left out by the scissor, or they would be drawn after all.
        job.scissored = pieces.size() > 1 || area.y0 != fullArea.y0 || area.y1 != fullArea.y1 ||
                        (fogFreeTop > area.y0 && fogFreeTop < area.y1);
        for (const auto& [piece, inShadow] : pieces) {
            features.shadows = inShadow;
            const int split = std::clamp(fogFreeTop, piece.y0, piece.y1);
            for (const bool fogged : {false, true}) {
                PixelRect part = piece;
                (fogged ? part.y0 : part.y1) = split;
                if (part.Empty()) {
                    continue;
                }
                features.fog = fogged;
                job.variant = features.Index();
                job.scissor = part;
                job.early = job.large && !features.shadows;
                jobs.push_back(job);
            }
        }
    }
    // Opaque surfaces near to far, so that the depth test spares the pixels behind them from
    // shading. On a graphics card those that fill much of the screen (floors, walls) go after
    // the rest for the same reason. A software rasteriser's threads wait for the main thread
    // instead, which spends most of the frame on the many small shapes: handed the floors
    // first, they shade them while the rest is submitted, which is worth far more than the few
    // floor pixels under the shapes shaded twice. Blended ones keep their order.
    const bool largeFirst = frame.submitInParts && !blended;
    if (!blended) {
        std::stable_sort(jobs.begin(), jobs.end(), [largeFirst](const Job& a, const Job& b) {
            return largeFirst ? std::tie(b.large, a.nearest) < std::tie(a.large, b.nearest)
                              : std::tie(a.large, a.nearest) < std::tie(b.large, b.nearest);
        });
    }
}

void SurfacePass::FindCovers(const FrameContext& frame) {
    covers.clear();
    coversViewProj = frame.viewProj;
    coversTargetSize = frame.targetSize;
    opaqueTop = 0;
    for (size_t i = 0; i < batches.size(); ++i) {
        const Batch& batch = batches[i];
        const PixelRect area = PixelRect::Covering(batch.onScreen, frame.targetSize);
        if (!area.Empty()) {
            opaqueTop = std::max(opaqueTop, area.y1);
        }
        if (batch.models.size() != 1) {
            continue;
        }
        if (const auto cover = FloorCover::Of(*batch.key.mesh, batch.models.front(),
                                              batch.key.material->doubleSided, frame)) {
            covers.emplace_back(*cover, i);
        }
    }
}

FarPlaneArea SurfacePass::FarPlaneOpen(const FrameContext& frame) const {
    FarPlaneArea area{{0, 0, frame.targetSize.x, frame.targetSize.y}, frame.targetSize.y};
    if (coversViewProj != frame.viewProj || coversTargetSize != frame.targetSize) {
        return area;
    }
    // Each floor's rows in turn, twice: a floor's rows may only reach an end of the area once
    // another's are taken.
    for (int round = 0; round < 2; ++round) {
        for (const auto& cover : covers) {
            area.open = cover.first.Trim(area.open);
        }
    }
    area.bareFrom = opaqueTop;
    return area;
}

// Everything handed over before the first surface that reads the shadow map is shaded before
// that surface is even submitted: the floors drawn first lengthen that wait by their own
// shading. They pay for it only when the rest of the list is short. With two parts or more
// after them, the floors are shaded as the first part while the main thread submits the rest:
// that drew three of the four heaviest stages of the level list 4 to 7 % faster on 15 threads
// (the fourth as fast), while a scene of some thirty surfaces was 7 % slower without the
// floors first.
bool SurfacePass::FloorsPayFirst() const {
    const auto later =
        std::count_if(jobs.begin(), jobs.end(), [](const Job& job) { return !job.early; });
    return later < 2 * kDrawsPerPart;
}

void SurfacePass::Submit(const FrameContext& frame, Share which) {
    drawCalls = 0;
    triangles = 0;
    if (jobs.empty()) {
        return;
    }
    // Before the map is drawn none of these surfaces reads it, and a software rasteriser
    // would wait for them to be shaded before it let the map be drawn into if it were bound.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, which == Share::LargeWithoutShadows ? 0 : frame.shadowTexture);
    glActiveTexture(GL_TEXTURE0);

    std::array<bool, SurfaceFeatures::kVariants> frameSet{};
    int current = -1;
    const Shader* shader = nullptr;
    bool scissoring = false;
    for (const Job& job : jobs) {
        if (which != Share::All && job.early != (which == Share::LargeWithoutShadows)) {
            continue;
        }
        if (job.variant != current) {
            current = job.variant;
            shader = Variant(SurfaceFeatures::FromIndex(job.variant));
            if (shader == nullptr) {
                continue;
            }
            shader->Use();
            if (!frameSet[static_cast<size_t>(job.variant)]) {
                frameSet[static_cast<size_t>(job.variant)] = true;
                SetFrame(*shader, frame);
            }
        }
        if (shader == nullptr) {
            continue;
        }
        if (job.scissored != scissoring) {
            scissoring = job.scissored;
            scissoring ? glEnable(GL_SCISSOR_TEST) : glDisable(GL_SCISSOR_TEST);
        }
        if (scissoring) {
            glScissor(job.scissor.x0, job.scissor.y0, job.scissor.x1 - job.scissor.x0,
                      job.scissor.y1 - job.scissor.y0);
        }
        const Batch& batch = batches[job.batch];
        const Material& m = *batch.key.material;
        Texture* texture = m.texture.loaded ? m.texture.loaded.get() : Texture::White().get();
        glBindTexture(GL_TEXTURE_2D, texture->Id());
        if (m.doubleSided) {
            glDisable(GL_CULL_FACE);
        } else {
            glEnable(GL_CULL_FACE);
        }
        shader->Set("uModels", batch.models.data(), static_cast<int>(batch.models.size()));
        shader->Set("uTiling", m.tiling);
        shader->Set("uOffset", m.offset);
        shader->Set("uColor", m.color);
        shader->Set("uEmission", m.emission);
        shader->Set("uOpacity", m.opacity);
        if (m.kind == Material::Kind::Water) {
            shader->Set("uDeepColor", m.deepColor);
            shader->Set("uWaveHeight", m.waveHeight);
            shader->Set("uWaveLength", m.waveLength);
            shader->Set("uWaveSpeed", m.waveSpeed);
        }
        const int copies = static_cast<int>(batch.models.size());
        if (job.scissored && copies == 1 && !batch.key.mesh->TriangleRuns().empty()) {
            const auto [first, count] =
                IndicesWithin(*batch.key.mesh, batch.models.front(), frame, job.scissor);
            if (count == 0) {
                continue;
            }
            batch.key.mesh->DrawIndices(first, count);
            triangles += count / 3;
        } else {
            batch.key.mesh->DrawCopies(copies);
            triangles += batch.key.mesh->TriangleCount() * copies;
        }
        ++drawCalls;
        if (frame.submitInParts && drawCalls % kDrawsPerPart == 0) {
            glFlush();
        }
    }
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_CULL_FACE);
}
