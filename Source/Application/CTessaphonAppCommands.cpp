// The application's command table: the last handler of every command of the menus and of the commands
// the documents, windows and the project file send it.
#include "Application/CTessaphonApp.h"

namespace {

constexpr SInt32 kCmdTestDialog = 'teSt';
constexpr SInt32 kCmdCloseAllDocuments = 1206;

}  // namespace

Boolean CTessaphonApp::ObeyCommand(SInt32 inCommand, void* ioParam) {
  switch (inCommand) {
    case kCmdCloseAllDocuments:
      // Without a record each document asks before it goes.
      CloseAllDocuments(nullptr);
      return true;
    case kCmdTestDialog:
      DoTest();
      return true;
    default:
      return CXApplication::ObeyCommand(inCommand, ioParam);
  }
}
