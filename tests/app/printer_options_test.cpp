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

TEST(PrinterOptions, TheFolderOfTheDefaultCards) {
  Options o;
  std::string err;
  ASSERT_EQ(parse({"--card-dir", "cards"}, o, err), ParseOutcome::kRun);
  EXPECT_EQ(o.cardDir, "cards");
  ASSERT_EQ(parse({"--cards-in-documents"}, o, err), ParseOutcome::kRun);
  EXPECT_TRUE(o.cardsInDocuments);
  // Each names where the default target keeps its cards, so none goes with another target.
  const std::vector<std::vector<const char*>> clashes = {
      {"--card-dir", "cards", "--cards-in-documents"},
      {"--printer", "out.prn", "--card-dir", "cards"},
      {"--cards-in-documents", "--printer", "cups"},
  };
  for (const auto& args : clashes) {
    Options bad;
    EXPECT_EQ(parse(args, bad, err), ParseOutcome::kExitError) << args[0];
  }
}

}  // namespace
}  // namespace yule
