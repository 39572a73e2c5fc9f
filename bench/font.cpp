// The interface font at start-up and per frame:
//  - collecting the letters of the shipped content's shown texts (the first text drawn pays it);
//  - checking the shipped font before it is baked;
//  - baking the shipped font's atlas with those letters, and with the base letters only (the
//    check included);
//  - laying out a Russian and an English label, as every interface frame does for each text.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "frame/shown_texts.h"
#include "platform/render/gl/font.h"
#include "platform/render/truetype_check.h"

using namespace platform;

namespace {

const std::filesystem::path kContent = std::filesystem::path(STRANDSAUR_SOURCE_DIR) / "content";

std::vector<unsigned char> FontBytes() {
  std::ifstream in(kContent / "Resources" / (std::string(gl::Font::kContentFont) + ".ttf"), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Arg 1: the files the game bakes its atlas from (what start-up pays); arg 0: every JSON file.
void BM_ContentCodePoints(benchmark::State& state) {
  const std::span<const std::string> sources =
      state.range(0) ? std::span<const std::string>(game::ShownTextSources()) : gl::kEveryTextSource;
  for (auto _ : state) benchmark::DoNotOptimize(gl::ContentCodePoints(kContent, sources));
  state.SetLabel(state.range(0) ? "shown-text sources" : "every JSON file");
}
BENCHMARK(BM_ContentCodePoints)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The check every font passes before it is baked (the checker and the renderer both run it).
void BM_CheckFont(benchmark::State& state) {
  const std::vector<unsigned char> bytes = FontBytes();
  for (auto _ : state) benchmark::DoNotOptimize(TrueTypeProblem(bytes));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_CheckFont)->Unit(benchmark::kMicrosecond);

void BM_BakeAtlas(benchmark::State& state) {
  const std::vector<unsigned char> bytes = FontBytes();
  const std::vector<char32_t> letters =
      state.range(0) ? gl::ContentCodePoints(kContent, game::ShownTextSources()) : std::vector<char32_t>{};
  for (auto _ : state) benchmark::DoNotOptimize(gl::Font::FromBytes(bytes, "bench", letters));
  state.SetLabel(state.range(0) ? "base + content letters" : "base letters");
}
BENCHMARK(BM_BakeAtlas)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_LayOutLabel(benchmark::State& state) {
  auto font =
      gl::Font::FromBytes(FontBytes(), "bench", gl::ContentCodePoints(kContent, game::ShownTextSources()));
  const char* text =
      state.range(0) ? "Раскрась цепочку, призови динозавра" : "Paint the strand, summon a dinosaur";
  gl::TextStyle style;
  style.rectMax = {1100, 80};
  style.size = 52;
  gl::StripBatch batch;
  for (auto _ : state) {
    batch.vertices.clear();
    font->AppendText(batch, text, style);
    benchmark::DoNotOptimize(batch.vertices.data());
  }
  state.SetLabel(state.range(0) ? "Russian" : "English");
}
BENCHMARK(BM_LayOutLabel)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
