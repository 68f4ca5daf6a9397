#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "platform/base/Log.h"
#include "platform/render/Shader.h"
#include "platform/render/ShaderSources.h"

namespace {

class ShaderTest : public RenderFixture, public ::testing::WithParamInterface<Shader::Dialect> {};

// Phones run GLSL ES 3.00; the desktop context can compile that dialect too, so both are built
// here from the same text.
TEST_P(ShaderTest, EveryProgramBuildsInTheDialect) {
    int count = 0;
    const ShaderSources::Program* const* programs = ShaderSources::All(count);
    for (int i = 0; i < count; ++i) {
        Log::Capture log;
        const Shader shader = Shader::Build(programs[i]->name, programs[i]->vertex,
                                            programs[i]->fragment, GetParam());
        EXPECT_TRUE(shader.Valid()) << programs[i]->name << "\n"
                                    << (log.Lines().empty() ? "" : log.Lines().back().text);
    }
}

// Each material is drawn by the surface variant that has only what it needs; every one of them
// has to build, not only the plain one the renderer builds at start.
TEST_P(ShaderTest, EverySurfaceVariantBuildsInTheDialect) {
    for (int index = 0; index < ShaderSources::SurfaceFeatures::kVariants; ++index) {
        const ShaderSources::SurfaceFeatures features =
            ShaderSources::SurfaceFeatures::FromIndex(index);
        ASSERT_EQ(features.Index(), index);
        Log::Capture log;
        const Shader shader =
            Shader::Build(ShaderSources::kSurface.name, ShaderSources::SurfaceVertex(features),
                          ShaderSources::SurfaceFragment(features), GetParam());
        EXPECT_TRUE(shader.Valid()) << "variant " << index << "\n"
                                    << (log.Lines().empty() ? "" : log.Lines().back().text);
    }
}

INSTANTIATE_TEST_SUITE_P(Dialects, ShaderTest,
                         ::testing::Values(Shader::Dialect::Core330, Shader::Dialect::Es300));

TEST_F(RenderFixture, ABrokenShaderIsAnErrorLineNamingItAndNoProgram) {
    Log::Capture log;
    const Shader shader = Shader::Build("Broken", "void main() { gl_Position = vec4(0.0); }",
                                        "out vec4 c; void main() { c = undefinedThing; }");
    EXPECT_FALSE(shader.Valid());
    EXPECT_TRUE(log.ContainsError("Shader Broken: the fragment stage does not compile"));
}

}  // namespace
