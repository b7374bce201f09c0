// What the .pdf printer target costs per card as the run's PDF grows: the time of the form feed
// that adds card 1, 10, 50 and 100 (in ms), which should stay the same.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "host/print_module/print_module.h"
#include "host/printer/printer_targets.h"

namespace yule {
namespace {

namespace fs = std::filesystem;

// A card as the card maker prints it: the line spacing, 80 bands of 400 columns and the end,
// 32,976 bytes, its columns drawn from a fixed sequence with half the dots lit.
std::vector<std::uint8_t> sampleCard() {
  std::vector<std::uint8_t> card = {27, '3', 24, 13, 10, 13, 10, 13, 10};
  std::uint32_t seed = 12345;
  for (int band = 0; band < 80; ++band) {
    card.insert(card.end(), 6, ' ');
    card.insert(card.end(), {27, 'K', 144, 1});
    for (int i = 0; i < 400; ++i) {
      seed = seed * 1664525u + 1013904223u;
      card.push_back(static_cast<std::uint8_t>(seed >> 24));
    }
    card.insert(card.end(), {13, 10});
  }
  card.insert(card.end(), {27, '2', 27, '@', 13, 10, 12});
  return card;
}

void PdfCardCost(benchmark::State& state) {
  // The benchmark links the print module's code itself.
  useLinkedModule("print", &yule_print_module);
  if (const Result<const PrintModule*> print = printModule(); !print) {
    state.SkipWithError(print.reason().c_str());
    return;
  }
  const std::vector<std::uint8_t> card = sampleCard();
  const fs::path file =
      fs::temp_directory_path() / ("yule_pdf_cards_" + std::to_string(::getpid()) + ".pdf");
  const int marks[] = {1, 10, 50, 100};
  std::vector<double> ms(4, 0);
  for (auto _ : state) {
    RenderTarget target(file, escp::Paper::kLetter, [](const std::string&) {});
    for (int n = 1; n <= 100; ++n) {
      for (std::size_t i = 0; i + 1 < card.size(); ++i)
        target.print(card[i]);
      const auto t0 = std::chrono::steady_clock::now();
      target.print(card.back());
      const double took =
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
      for (int k = 0; k < 4; ++k) {
        if (marks[k] == n) ms[k] = took;
      }
    }
  }
  state.counters["card1_ms"] = ms[0];
  state.counters["card10_ms"] = ms[1];
  state.counters["card50_ms"] = ms[2];
  state.counters["card100_ms"] = ms[3];
  state.counters["pdf_MB"] = static_cast<double>(fs::file_size(file)) / 1e6;
  fs::remove(file);
}
BENCHMARK(PdfCardCost)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace yule
