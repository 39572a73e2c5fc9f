#pragma once
// Reads back a picture the game wrote (a screenshot), decoded as the game decodes its textures.

#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/texture.h"

namespace testing_support {

/// The picture at `path`; null when there is no file or it is no picture.
inline std::shared_ptr<platform::Texture> ReadPng(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return nullptr;
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
  return platform::Texture::Decode(bytes, path);
}

}  // namespace testing_support
