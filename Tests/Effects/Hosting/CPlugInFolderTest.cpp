// The plug-in folder tree the menus are made from: the search by name through the whole subtree, sibling
// folders of one name, positions outside the lists, and the base manager's answers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Core/Errors/ResultCodes.h"
#include "Effects/Hosting/CPlugInManager.h"
#include "Effects/Hosting/VSTPlugInDatabase.h"
#include "System/MacErrors.h"
#include "HostingTestSupport.h"

namespace tph::test {
namespace {

TEST(PlugInFolder, FetchFindsAFolderAnyLevelDownTheFirstOfSiblingsOfOneNameAndNeverItself) {
  CPlugInFolder root(P255("Root"));
  CPlugInFolder* a = root.AddFolderItem(P255("A"));
  CPlugInFolder* b = a->AddFolderItem(P255("B"));
  CPlugInFolder* c = b->AddFolderItem(P255("C"));
  EXPECT_EQ(root.FetchFolderByName(P255("C")), c);
  EXPECT_EQ(root.FetchFolderByName(P255("c")), nullptr);  // case counts
  EXPECT_EQ(root.FetchFolderByName(P255("Root")), nullptr);
  EXPECT_EQ(c->FetchFolderByName(P255("C")), nullptr);
  // a direct sub-folder wins over a deeper one, and of two siblings the first
  CPlugInFolder* first = root.AddFolderItem(P255("C"));
  root.AddFolderItem(P255("C"));
  EXPECT_EQ(root.GetNumOfFoldersInThisFolder(), 3u);
  EXPECT_EQ(root.FetchFolderByName(P255("C")), first);
  CPlugInFolder* empty = b->AddFolderItem(P255(""));
  EXPECT_EQ(root.FetchFolderByName(P255("")), empty);
}

TEST(PlugInFolder, ItemsKeepTheirOrderAndPositionsOutsideTheListsAnswerFalseUntouched) {
  CPlugInFolder folder(P255("Dyn"));
  CPlugInFolder::PlugInFolderItem item;
  item.index = 4;
  std::memcpy(item.name, P255("Comp").bytes, 5);
  EXPECT_EQ(folder.AddPlugInItem(&item), 1u);
  item.index = 7;
  EXPECT_EQ(folder.AddPlugInItem(&item), 2u);
  folder.AddFolderItem(P255("Sub"));
  EXPECT_EQ(folder.GetNumOfItemsInFolder(), 3u);
  CPlugInFolder::PlugInFolderItem out;
  out.index = -9;
  for (const UInt32 index : {0u, 3u}) {
    EXPECT_FALSE(folder.GetPlugInItemAt(index, &out)) << index;
    EXPECT_EQ(out.index, -9);
  }
  ASSERT_TRUE(folder.GetPlugInItemAt(2, &out));
  EXPECT_EQ(out.index, 7);
  CPlugInFolder* sub = nullptr;
  EXPECT_FALSE(folder.GetFolderItemAt(2, &sub));
  EXPECT_EQ(sub, nullptr);
  Str255 name;
  EXPECT_EQ(folder.GetPlugInFolderName(name), 0);
  EXPECT_EQ(FromP(name), "Dyn");
}

TEST(PlugInManagerBase, AnswersNotImplementedAndNoTreesUntilBuilt) {
  CPlugInManager manager;
  EXPECT_EQ(manager.Initialize(), kResultNotImplemented);
  EXPECT_EQ(manager.GetEffxPluginFolder(), nullptr);
  EXPECT_EQ(manager.GetInstPluginFolder(), nullptr);
  EXPECT_EQ(manager.GetNumOfEffects(), 0u);
  Str255 name;
  EXPECT_EQ(manager.GetEffectName(1, name), kResultNotImplemented);
  EXPECT_EQ(manager.BuildEffxPlugInFolder(), kResultNotImplemented);
}

TEST(VSTPlugInDatabaseBytes, CountsAndLengthsAreBoundedByTheFileAndBadPathsAreNotWritten) {
  VSTDatabaseRecord record;
  record.path = "/usr/lib/vst/Gain.so";
  std::memset(&record.description, 0, sizeof record.description);
  record.description.uniqueID = 'tvs1';
  const std::vector<UInt8> one = VSTWriteDatabase({record});
  ASSERT_EQ(one.size(), 12u + 4 + record.path.size() + 380);
  std::vector<VSTDatabaseRecord> read;
  ASSERT_EQ(VSTReadDatabase(one.data(), one.size(), &read), 0);
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0].path, record.path);
  EXPECT_EQ(read[0].description.uniqueID, SInt32('tvs1'));
  // cut anywhere: no more than what fits
  for (size_t size = 0; size < one.size(); ++size) {
    EXPECT_NE(VSTReadDatabase(one.data(), size, &read), 0) << size;
    EXPECT_TRUE(read.empty()) << size;
  }
  std::vector<UInt8> damaged = one;
  damaged[11] = 0xFF;  // a count far beyond the file
  EXPECT_EQ(VSTReadDatabase(damaged.data(), damaged.size(), &read), eofErr);
  EXPECT_EQ(read.size(), 1u);
  damaged = one;
  damaged[12] = 0x7F;  // a path longer than any the system has
  EXPECT_EQ(VSTReadDatabase(damaged.data(), damaged.size(), &read), paramErr);
  damaged = one;
  damaged[16] = 0;  // a zero inside the path
  EXPECT_EQ(VSTReadDatabase(damaged.data(), damaged.size(), &read), paramErr);

  // a path of PATH_MAX's length is kept; an empty or longer one is left out, not the rest
  VSTDatabaseRecord longest = record, longer = record, empty = record;
  longest.path = "/" + std::string(kVSTDatabaseMaxPath - 1, 'p');
  longer.path = longest.path + "q";
  empty.path.clear();
  const std::vector<UInt8> written = VSTWriteDatabase({longer, longest, empty, record});
  ASSERT_EQ(VSTReadDatabase(written.data(), written.size(), &read), 0);
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[0].path, longest.path);
  EXPECT_EQ(read[1].path, record.path);
}

}  // namespace
}  // namespace tph::test
