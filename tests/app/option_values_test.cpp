/*
 * Checks that the value tables, the command line, the settings file and the help agree on the
 * names of machines, scalings and papers. The names are read from the tables themselves, so a new
 * entry is tested without a change here. Each name goes through both parsers, and a few direct
 * lookups follow.
 */
#include "app/option_values.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/options.h"
#include "app/settings.h"
#include "escp/parse.h"
#include "host/window/window_scaler.h"

namespace yule {
namespace {

// Every name in a table is taken by its option and by its key in the settings file, and shown
// in the help; a name the table does not hold is refused by both.
TEST(OptionValues, EachTableIsWhatTheCommandLineTheSettingsAndTheHelpTake) {
  struct Kind {
    const char* option;
    const char* section;
    const char* key;
    std::vector<std::string> names;
  };
  // Generic because the tables have different entry types; it needs just a name in each entry.
  const auto names = [](const auto& table) {
    std::vector<std::string> out;
    for (const auto& entry : table)
      out.push_back(entry.name);
    return out;
  };
  const Kind kinds[] = {
      {"--machine", "machine", "machine", names(kMachines)},
      {"--scaling", "window", "scaling", names(kScalingModes)},
      {"--paper", "printer", "paper", names(escp::kPapers)},
  };
  std::string help, err;
  {
    Options o;
    const char* argv[] = {"yulecard", "--help"};
    ASSERT_EQ(parseOptions(2, argv, o, help, err), ParseOutcome::kExitOk);
  }
  for (const Kind& kind : kinds) {
    std::vector<std::string> tried = kind.names;
    // The one name that both parsers must refuse.
    tried.push_back("nonesuch");
    for (const std::string& name : tried) {
      const bool known = name != "nonesuch";
      SCOPED_TRACE(std::string(kind.option) + " " + name);
      Options o;
      std::string out;
      // Shared by all rounds, so it is emptied to keep an earlier message out of this round's
      // failure text.
      err.clear();
      const char* argv[] = {"yulecard", kind.option, name.c_str()};
      EXPECT_EQ(parseOptions(3, argv, o, out, err) == ParseOutcome::kRun, known) << err;
      Settings s;
      std::vector<std::string> messages;
      // Builds a two-line file, such as "[machine]" and then "machine = pc".
      std::string text = "[";
      text.append(kind.section).append("]\n").append(kind.key).append(" = ").append(name);
      EXPECT_EQ(parseSettings(text, "f.conf", s, messages), known);
      if (known) {
        EXPECT_NE(help.find(name), std::string::npos);
      }
    }
  }
  // The loop shows only that names are accepted; these lines tie some of them to their values.
  EXPECT_EQ(valueNamed(kScalingModes, "integer"), ScalingMode::kInteger);
  EXPECT_EQ(scalingModeName(ScalingMode::kSmooth), std::string("smooth"));
  EXPECT_EQ(machineSpeed("at"), 3.0);
  EXPECT_EQ(nameList(kMachines, "|", "|"), "pc|pcjr|at");
}

}  // namespace
}  // namespace yule
