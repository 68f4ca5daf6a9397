#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "platform/render/Shader.h"
#include "platform/render/ShaderSources.h"
#include "platform/base/Log.h"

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
