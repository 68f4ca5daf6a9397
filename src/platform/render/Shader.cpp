/*
 * Compiles and links GL programs, owns their names and sets their uniforms. Build puts the
 * dialect's preamble before both stages, compiles them and links the result; a failure is logged
 * and leaves a Shader holding program 0, which Valid reports. The Set functions look up the
 * location by name at each call and write to whichever program GL has in use, so Use must come
 * first. Building, using and destroying a valid shader need a current GL context.
 */
#include "platform/render/Shader.h"

#include <epoxy/gl.h>

#include <glm/gtc/type_ptr.hpp>
#include <string>
#include <vector>

#include "platform/base/Log.h"

namespace {

// Returns 0 after logging a failure; otherwise the caller owns the shader name and must delete it.
unsigned Compile(GLenum stage, const std::string& source, std::string_view name) {
    const unsigned shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == 0) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // At least one zeroed character keeps the message a terminated string when GL reports no
        // log.
        std::vector<char> log(static_cast<size_t>(std::max(length, 1)));
        glGetShaderInfoLog(shader, length, nullptr, log.data());
        Log::Error("Shader " + std::string(name) + ": the " +
                   (stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                   " stage does not compile: " + log.data());
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

std::string Shader::Preamble(Dialect dialect) {
    if (dialect == Dialect::Es300) {
        // The version must come first in the source, and GLSL ES has no default float precision in
        // fragment stages.
        return "#version 300 es\nprecision highp float;\nprecision highp int;\n"
               "precision highp sampler2D;\n";
    }
    return "#version 330 core\n";
}

Shader Shader::Build(std::string_view name, std::string_view vertex, std::string_view fragment,
                     Dialect dialect) {
    Shader result;
    const std::string preamble = Preamble(dialect);
    const unsigned vs = Compile(GL_VERTEX_SHADER, preamble + std::string(vertex), name);
    const unsigned fs = Compile(GL_FRAGMENT_SHADER, preamble + std::string(fragment), name);
    // Both stages are compiled before this test, so one run reports the errors of both.
    if (vs == 0 || fs == 0) {
        // GL ignores a delete of 0, so the stage that failed needs no test of its own.
        glDeleteShader(vs);
        glDeleteShader(fs);
        return result;
    }
    const unsigned program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Attached shaders are only marked here; GL frees them together with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok == 0) {
        char log[2048] = {};
        glGetProgramInfoLog(program, sizeof(log), nullptr, log);
        Log::Error("Shader " + std::string(name) + ": does not link: " + log);
        glDeleteProgram(program);
        return result;
    }
    result.program = program;
    return result;
}

Shader::~Shader() {
    // An empty or moved-from shader makes no GL call when destroyed.
    if (program != 0) {
        glDeleteProgram(program);
    }
}

Shader::Shader(Shader&& other) noexcept : program(other.program) {
    other.program = 0;
}

Shader& Shader::operator=(Shader&& other) noexcept {
    // Without this test, moving a shader onto itself would delete its own program.
    if (this != &other) {
        if (program != 0) {
            glDeleteProgram(program);
        }
        program = other.program;
        other.program = 0;
    }
    return *this;
}

void Shader::Use() const {
    glUseProgram(program);
}

int Shader::Location(const char* name) const {
    // Gives -1 for a name the linked program does not use, and GL ignores writes there, so setting
    // a uniform that a variant lacks does nothing.
    return glGetUniformLocation(program, name);
}

void Shader::Set(const char* name, int value) const {
    glUniform1i(Location(name), value);
}
void Shader::Set(const char* name, float value) const {
    glUniform1f(Location(name), value);
}
void Shader::Set(const char* name, const glm::vec2& v) const {
    glUniform2fv(Location(name), 1, glm::value_ptr(v));
}
void Shader::Set(const char* name, const glm::vec3& v) const {
    glUniform3fv(Location(name), 1, glm::value_ptr(v));
}
void Shader::Set(const char* name, const glm::vec4& v) const {
    glUniform4fv(Location(name), 1, glm::value_ptr(v));
}
void Shader::Set(const char* name, const glm::mat4& m) const {
    glUniformMatrix4fv(Location(name), 1, GL_FALSE, glm::value_ptr(m));
}
void Shader::Set(const char* name, const glm::mat4* matrices, int count) const {
    glUniformMatrix4fv(Location(name), count, GL_FALSE, glm::value_ptr(matrices[0]));
}
