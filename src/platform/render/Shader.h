#pragma once

#include <string>
#include <string_view>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

// A linked GL program. Sources are written without a version line so that the same text builds
// as GLSL 3.30 core on the desktop and as GLSL ES 3.00 on phones; the line is added at load.
class Shader {
public:
    enum class Dialect { Core330, Es300 };

    // Null program (and an error line naming the shader) when compiling or linking fails.
    static Shader Build(std::string_view name, std::string_view vertex, std::string_view fragment,
                        Dialect dialect = Dialect::Core330);

    Shader() = default;
    ~Shader();
    Shader(Shader&& other) noexcept;
    Shader& operator=(Shader&& other) noexcept;
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    bool Valid() const { return program != 0; }
    unsigned Program() const { return program; }
    void Use() const;

    void Set(const char* name, int value) const;
    void Set(const char* name, float value) const;
    void Set(const char* name, const glm::vec2& value) const;
    void Set(const char* name, const glm::vec3& value) const;
    void Set(const char* name, const glm::vec4& value) const;
    void Set(const char* name, const glm::mat4& value) const;
    // An array of matrices from its first element on.
    void Set(const char* name, const glm::mat4* matrices, int count) const;

    // The version and precision lines that start every stage in a dialect.
    static std::string Preamble(Dialect dialect);

private:
    int Location(const char* name) const;
    unsigned program = 0;
};
