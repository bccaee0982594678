// Every text style the bundle's nibs name is one the program has, for the way each class takes its ID: the
// rulers' labels from the application's style table only, the text controls (and the fields and readouts
// built on them) from that table or else a text-traits record, the captions and the standard controls from
// a record. A style that is not there leaves a view without its text (a ruler without its labels).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>

#include "GUI/Toolkit/Text/CAppTextTraits.h"
#include "GUI/Toolkit/Text/CTESNTextTraits.h"
#include "Support/TestEnvironment.h"
#include "Toolbox/UTextTraits.h"

namespace {

enum class Source { kStyleTable, kStyleOrRecord, kRecord };

// The nib properties that name a text style, by the class's creator code and tag.
struct StyleProperty {
  const char* name;
  Source source;
};
const StyleProperty kStyleProperties[] = {
    {"cp_asRV_C002", Source::kStyleTable},     // time and level rulers: their labels
    {"cp_TxCT_C002", Source::kStyleOrRecord},  // text controls, numeric and time fields
    {"cp_VmpV_C002", Source::kStyleOrRecord},  // the peak readout's field
    {"cp_Capt_C001", Source::kRecord},         // captions and colour captions
    {"tbTextTraits", Source::kRecord},         // standard controls
};

bool InStyleTable(SInt32 inID) {
  std::unique_ptr<CAppTextTraits> style(CreateCAppTextTraitsByID(inID));
  return style != nullptr;
}

bool HasRecord(SInt32 inID) {
  return inID >= INT16_MIN && inID <= INT16_MAX && UTextTraits::LoadTextTraits(ResIDT(inID)) != nullptr;
}

class NibTextStylesTest : public ::testing::Test {
protected:
  void SetUp() override { CAppTextTraits::AssignCAppTextTraitsStaticInstance(new CTESNTextTraits); }
  void TearDown() override { CAppTextTraits::DisposeCAppTextTraitsStaticInstance(); }
};

TEST_F(NibTextStylesTest, EveryStyleANibNamesIsOneTheProgramHas) {
  const std::filesystem::path root = std::filesystem::path(tph::test::ResourcesDir()) / "Nibs";
  ASSERT_TRUE(std::filesystem::is_directory(root));
  const std::regex property(R"re(<property name="([A-Za-z0-9_]+)"[^>]*>\s*<number>(-?[0-9]+)</number>)re");
  int named = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".ui") continue;
    std::ifstream file(entry.path());
    std::stringstream text;
    text << file.rdbuf();
    const std::string nib = text.str();
    for (std::sregex_iterator it(nib.begin(), nib.end(), property), end; it != end; ++it) {
      const std::string name = (*it)[1];
      for (const StyleProperty& p : kStyleProperties) {
        if (name != p.name) continue;
        ++named;
        const SInt32 id = std::stoi((*it)[2]);
        bool there = false;
        switch (p.source) {
          case Source::kStyleTable: there = InStyleTable(id); break;
          case Source::kStyleOrRecord: there = id == 0 || InStyleTable(id) || HasRecord(id); break;
          case Source::kRecord: there = id == 0 || HasRecord(id); break;
        }
        EXPECT_TRUE(there) << entry.path().filename().string() << ": " << name << " names style " << id
                           << ", which the program does not have";
      }
    }
  }
  EXPECT_GT(named, 0) << "the nibs name styles";
}

}  // namespace
