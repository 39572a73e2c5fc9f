#pragma once
// A linked GLSL program with its uniform locations looked up once.

#include <unordered_map>

#include "platform/core/math.h"
#include "platform/render/gl/gl_objects.h"

namespace platform::gl {

class ProgramCache;

class Program {
 public:
  /// Compiles `preamble` (the version line) followed by each source and links; on failure logs
  /// the compiler's message with `name` and stays empty. With a `cache`, a binary stored for
  /// the same sources is taken instead (one the driver refuses is dropped, with a log line, and
  /// the sources compiled), and a freshly linked program is stored in it.
  bool Build(const char* name, const char* preamble, const char* vertexSource, const char* fragmentSource,
             ProgramCache* cache = nullptr);
  explicit operator bool() const { return static_cast<bool>(program_); }
  void Use() const { glUseProgram(program_.id()); }

  /// Uniform names are string literals: the location is cached by the literal's address, so a
  /// lookup costs no string work.
  GLint Location(const char* uniform);
  void Set(const char* uniform, float v) { glUniform1f(Location(uniform), v); }
  void Set(const char* uniform, int v) { glUniform1i(Location(uniform), v); }
  void Set(const char* uniform, const Vec3& v) { glUniform3f(Location(uniform), v.x, v.y, v.z); }
  void Set(const char* uniform, const Vec4& v) { glUniform4f(Location(uniform), v.x, v.y, v.z, v.w); }
  void Set(const char* uniform, const Color& c) { glUniform3f(Location(uniform), c.r, c.g, c.b); }
  void Set(const char* uniform, const Mat4& m);

 private:
  ProgramName program_;
  std::unordered_map<const char*, GLint> locations_;
};

}  // namespace platform::gl
