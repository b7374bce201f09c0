#pragma once
// A host that keeps what the PC reports for the viewer (Machine::report), attached to the
// machine while it lives, and does nothing else.
#include <string>
#include <string_view>
#include <vector>

#include "pc/host.h"
#include "pc/machine.h"

namespace yule::testing {

class ReportKeeper final : public Host {
 public:
  ReportKeeper() { pc().attach(this); }
  ~ReportKeeper() override { pc().attach(nullptr); }
  ReportKeeper(const ReportKeeper&) = delete;
  ReportKeeper& operator=(const ReportKeeper&) = delete;

  void present(const ScreenBuffer&, const Palette&) override {}
  void sound(const SoundSpan&) override {}
  void pumpInput(Keyboard&) override {}
  void pace(VTime) override {}
  void report(std::string_view text) override { reports.emplace_back(text); }

  // The reports so far, one a line, and forgets them.
  std::string take() {
    std::string all;
    for (const std::string& r : reports)
      all += r + "\n";
    reports.clear();
    return all;
  }

  std::vector<std::string> reports;
};

}  // namespace yule::testing
