#pragma once
// RAII owners of OpenGL objects. Each owns one name, deletes it once, and moves but never copies.
// They must be destroyed while the context that made them is current (the renderer owns them all
// and is destroyed before its context).

#include "platform/render/gl/gl_api.h"

#include <utility>

namespace platform::gl {

template <void (*Delete)(GLuint)>
class Handle {
 public:
  Handle() = default;
  explicit Handle(GLuint id) : id_(id) {}
  ~Handle() { Reset(); }
  Handle(Handle&& o) noexcept : id_(std::exchange(o.id_, 0)) {}
  Handle& operator=(Handle&& o) noexcept {
    if (this != &o) {
      Reset();
      id_ = std::exchange(o.id_, 0);
    }
    return *this;
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;

  GLuint id() const { return id_; }
  explicit operator bool() const { return id_ != 0; }
  void Reset() {
    if (id_) Delete(id_);
    id_ = 0;
  }

 private:
  GLuint id_ = 0;
};

namespace detail {
inline void DeleteBuffer(GLuint id) {
  glDeleteBuffers(1, &id);
}
inline void DeleteVertexArray(GLuint id) {
  glDeleteVertexArrays(1, &id);
}
inline void DeleteTexture(GLuint id) {
  glDeleteTextures(1, &id);
}
inline void DeleteFramebuffer(GLuint id) {
  glDeleteFramebuffers(1, &id);
}
inline void DeleteRenderbuffer(GLuint id) {
  glDeleteRenderbuffers(1, &id);
}
inline void DeleteShader(GLuint id) {
  glDeleteShader(id);
}
inline void DeleteProgram(GLuint id) {
  glDeleteProgram(id);
}
}  // namespace detail

using Buffer = Handle<detail::DeleteBuffer>;
using VertexArray = Handle<detail::DeleteVertexArray>;
using TextureName = Handle<detail::DeleteTexture>;
using Framebuffer = Handle<detail::DeleteFramebuffer>;
using Renderbuffer = Handle<detail::DeleteRenderbuffer>;
using ShaderName = Handle<detail::DeleteShader>;
using ProgramName = Handle<detail::DeleteProgram>;

namespace detail {
/// One new name from a glGen* call, in its owner.
template <class Owner, class Generate>
Owner MakeOwned(Generate generate) {
  GLuint id = 0;
  generate(1, &id);
  return Owner(id);
}
}  // namespace detail

inline Buffer MakeBuffer() {
  return detail::MakeOwned<Buffer>(glGenBuffers);
}
inline VertexArray MakeVertexArray() {
  return detail::MakeOwned<VertexArray>(glGenVertexArrays);
}
inline TextureName MakeTexture() {
  return detail::MakeOwned<TextureName>(glGenTextures);
}
inline Framebuffer MakeFramebuffer() {
  return detail::MakeOwned<Framebuffer>(glGenFramebuffers);
}
inline Renderbuffer MakeRenderbuffer() {
  return detail::MakeOwned<Renderbuffer>(glGenRenderbuffers);
}

}  // namespace platform::gl
