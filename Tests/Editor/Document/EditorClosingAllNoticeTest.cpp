// The application's close-all notice reaches the editors through the seam their maker installs.
#include <gtest/gtest.h>

#include "Application/Shell/CAppSeams.h"
#include "Editor/Document/CAudioFileEditorDoc.h"

namespace tph::test {
namespace {

TEST(EditorClosingAllNotice, TheMakerInstallsTheNoticeThatSetsAndClearsTheQuittingForm) {
  CAppSeams::Reset();
  CAudioFileEditorDoc::SetClosingAllDocuments(false);
  CAppSeams::NotifyClosingAll(true);
  EXPECT_FALSE(CAudioFileEditorDoc::IsClosingAllDocuments()) << "nothing installed yet";
  CAudioFileEditorDoc::InstallAsEditorMaker();
  CAppSeams::NotifyClosingAll(true);
  EXPECT_TRUE(CAudioFileEditorDoc::IsClosingAllDocuments());
  CAppSeams::NotifyClosingAll(false);
  EXPECT_FALSE(CAudioFileEditorDoc::IsClosingAllDocuments());
  CAppSeams::Reset();
}

}  // namespace
}  // namespace tph::test
