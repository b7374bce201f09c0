#pragma once
// The values that options and settings take by name. Each kind has one table, where its type is
// (kScalingModes beside the window's scaler, kMachines here, ...); the command line, the
// settings file and the help all read it through these functions. A table is an array of
// entries with `name`, `value` and `what` (a few words for the help); the first entry is the
// default.
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

namespace yule {

struct MachineName {
  const char* name;
  double value;  // the speed, as a multiple of the reference PC's
  const char* what;
};
inline constexpr MachineName kMachines[] = {
    {"pc", 1.0, "the reference: an 8088 at 4.77 MHz"},
    {"pcjr", 0.75, "slower, so it measures itself as slow"},
    {"at", 3.0, "a 286"},
};

// The value called `name`, or nothing for a name the table does not hold.
template <typename Table>
auto valueNamed(const Table& table, std::string_view name)
    -> std::optional<decltype(std::begin(table)->value)> {
  for (const auto& entry : table) {
    if (name == entry.name) return entry.value;
  }
  return std::nullopt;
}

// The names joined by `between`, the last two by `last`: "pc, pcjr or at", or "pc|pcjr|at".
template <typename Table>
std::string nameList(const Table& table, const char* between = ", ", const char* last = " or ") {
  std::string list;
  const std::size_t count = std::size(table);
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) list += i + 1 == count ? last : between;
    list += table[i].name;
  }
  return list;
}

// The names with what each does, for the help: "sharp (even rows, edges blended), integer
// (...) or smooth (...)".
template <typename Table>
std::string describedList(const Table& table) {
  std::string list;
  const std::size_t count = std::size(table);
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) list += i + 1 == count ? " or " : ", ";
    list += std::string(table[i].name) + " (" + table[i].what + ")";
  }
  return list;
}

}  // namespace yule
