/*
 * Builds a GLSL program, from a stored driver binary when there is one and from source otherwise,
 * and sets its uniforms. Build drops the old program first, so a failure leaves none, then hashes
 * the sources into a key and asks the cache. A miss or a refused binary leads on to compiling,
 * linking and storing the result under that same key. Afterwards Use has to come before Set, since
 * glUniform calls write to the program in use.
 */
#include "platform/render/gl/program.h"

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <vector>

#include "platform/core/log.h"
#include "platform/render/gl/program_cache.h"

namespace platform::gl {
namespace {
ShaderName Compile(const char* name, GLenum stage, const char* preamble, const char* source) {
  ShaderName shader(glCreateShader(stage));
  // GLSL wants the #version line ahead of the code, so the preamble is the first string.
  const char* const parts[] = {preamble, source};
  glShaderSource(shader.id(), 2, parts, nullptr);
  glCompileShader(shader.id());
  GLint ok = 0;
  glGetShaderiv(shader.id(), GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint length = 0;
    glGetShaderiv(shader.id(), GL_INFO_LOG_LENGTH, &length);
    // The length counts the closing zero and is 0 when there is no log; one zeroed byte at the
    // least keeps text.data() a valid string.
    std::vector<char> text(static_cast<std::size_t>(length > 1 ? length : 1));
    glGetShaderInfoLog(shader.id(), static_cast<GLsizei>(text.size()), nullptr, text.data());
    LogLine("Shader ", name, (stage == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)"),
            " does not compile: ", text.data());
    return {};
  }
  return shader;
}
}  // namespace

bool Program::Build(const char* name, const char* preamble, const char* vertexSource,
                    const char* fragmentSource, ProgramCache* cache) {
  program_.Reset();
  // Locations hold for one linked program; an entry kept from the last one could lead Set to
  // another uniform.
  locations_.clear();
  const std::uint64_t key = cache ? ProgramCache::KeyOf({preamble, vertexSource, fragmentSource}) : 0;
  if (const ProgramCache::Binary* stored = cache ? cache->Find(key) : nullptr) {
    ProgramName program(glCreateProgram());
    glProgramBinary(program.id(), stored->format, stored->bytes.data(),
                    static_cast<GLsizei>(stored->bytes.size()));
    GLint ok = 0;
    glGetProgramiv(program.id(), GL_LINK_STATUS, &ok);
    // A refused binary may also leave an error behind; the frame's error check is not about it.
    while (glGetError() != GL_NO_ERROR) {
    }
    if (ok) {
      program_ = std::move(program);
      ++cache->hits;
      return true;
    }
    LogLine("Shader ", name, ": the driver refused its stored binary; compiling it afresh");
    // This frees what `stored` points to, so it must not be read from here on.
    cache->Drop(key);
  }
  ShaderName vs = Compile(name, GL_VERTEX_SHADER, preamble, vertexSource);
  // Both stages are compiled before either is tested, so one run logs the errors of both.
  ShaderName fs = Compile(name, GL_FRAGMENT_SHADER, preamble, fragmentSource);
  if (!vs || !fs) return false;
  ProgramName program(glCreateProgram());
  glAttachShader(program.id(), vs.id());
  glAttachShader(program.id(), fs.id());
  // The hint counts at the next link, so it has to be set before glLinkProgram.
  if (cache) glProgramParameteri(program.id(), GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
  glLinkProgram(program.id());
  GLint ok = 0;
  glGetProgramiv(program.id(), GL_LINK_STATUS, &ok);
  if (!ok) {
    char text[1024] = {};
    glGetProgramInfoLog(program.id(), sizeof text, nullptr, text);
    LogLine("Shader ", name, " does not link: ", text);
    return false;
  }
  if (cache) {
    GLint length = 0;
    glGetProgramiv(program.id(), GL_PROGRAM_BINARY_LENGTH, &length);
    ProgramCache::Binary binary;
    binary.bytes.resize(static_cast<std::size_t>(std::max(length, 0)));
    GLenum format = 0;
    GLsizei written = 0;
    if (length > 0) glGetProgramBinary(program.id(), length, &written, &format, binary.bytes.data());
    // Trimmed to what the driver wrote; if that is nothing, no entry is stored.
    binary.bytes.resize(static_cast<std::size_t>(std::max(written, 0)));
    binary.format = format;
    if (!binary.bytes.empty()) cache->Store(key, std::move(binary));
  }
  program_ = std::move(program);
  return true;
}

// A name the program lacks gives -1, which is cached like any other and which glUniform calls
// ignore.
GLint Program::Location(const char* uniform) {
  auto it = locations_.find(uniform);
  if (it != locations_.end()) return it->second;
  const GLint location = glGetUniformLocation(program_.id(), uniform);
  locations_.emplace(uniform, location);
  return location;
}

void Program::Set(const char* uniform, const Mat4& m) {
  glUniformMatrix4fv(Location(uniform), 1, GL_FALSE, glm::value_ptr(m));
}

}  // namespace platform::gl
