// --printer and --paper on the command line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/options.h"

namespace yule {
namespace {

ParseOutcome parse(std::vector<const char*> args, Options& o, std::string& err) {
  args.insert(args.begin(), "yulecard");
  std::string out;
  return parseOptions(static_cast<int>(args.size()), args.data(), o, out, err);
}

TEST(PrinterOptions, TargetAndPaper) {
  Options o;
  std::string err;
  ASSERT_EQ(parse({"--printer", "|lpr -o raw", "--paper", "a4"}, o, err), ParseOutcome::kRun);
  EXPECT_EQ(o.printer, "|lpr -o raw");
  EXPECT_EQ(o.paper, "a4");
  Options defaults;
  ASSERT_EQ(parse({}, defaults, err), ParseOutcome::kRun);
  EXPECT_EQ(defaults.printer, "");  // card-N.prn and card-N.pdf
  EXPECT_EQ(defaults.paper, "");    // the system's paper
  Options bad;
  EXPECT_EQ(parse({"--paper", "legal"}, bad, err), ParseOutcome::kExitError);
  EXPECT_NE(err.find("--paper"), std::string::npos);
}

}  // namespace
}  // namespace yule
