#include "ClassLib/UI/LFileChooser.h"

#include "System/MacErrors.h"

LFileChooser::LFileChooser() {
  NavGetDefaultDialogCreationOptions(&mOptions);
  mOptions.modality = kWindowModalityAppModal;
  mOptions.parentWindow = nullptr;
}

bool LFileChooser::AskChooseFolder(FSSpec& ioFolder, SInt32& outDirID) {
  NavDialogRef dialog = nullptr;
  mLastResult = NavCreateChooseFolderDialog(&mOptions, nullptr, mFilter, nullptr, &dialog);
  if (mLastResult != noErr) return false;
  mLastResult = NavDialogRun(dialog);
  if (mLastResult == noErr && NavDialogGetUserAction(dialog) != kNavUserActionChoose) mLastResult = userCanceledErr;
  FSRef folder{};
  if (mLastResult == noErr) {
    NavReplyRecord reply;
    mLastResult = NavDialogGetReply(dialog, &reply);
    if (mLastResult == noErr) {
      if (!reply.validRecord) {
        mLastResult = userCanceledErr;
      } else {
        mLastResult = AEGetNthPtr(&reply.selection, 1, typeFSRef, nullptr, nullptr, &folder, sizeof folder, nullptr);
      }
      NavDisposeReply(&reply);
    }
  }
  NavDialogDispose(dialog);
  if (mLastResult != noErr) return false;
  FSCatalogInfo info{};
  FSSpec spec{};
  mLastResult = FSGetCatalogInfo(&folder, kFSCatInfoNodeID | kFSCatInfoNodeFlags, &info, nullptr, &spec, nullptr);
  if (mLastResult == noErr && (info.nodeFlags & kFSNodeIsDirectoryMask) == 0) mLastResult = dirNFErr;
  if (mLastResult != noErr) return false;
  ioFolder = spec;
  outDirID = static_cast<SInt32>(info.nodeID);
  return true;
}
