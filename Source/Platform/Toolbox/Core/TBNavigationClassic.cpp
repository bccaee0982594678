// The classic Navigation calls as adapters over the dialog objects.
#include <functional>

#include "CoreFoundation/CFString.h"
#include "System/MacErrors.h"
#include "Toolbox/Navigation.h"

namespace {

// The creation options of classic options; the texts are new strings released by the destructor.
class ClassicOptions {
public:
  // Starts from the defaults, so null options still give a usable record. The modality is not
  // touched and stays application-modal, on which RunClassic relies: the answer must be there when
  // NavDialogRun returns.
  explicit ClassicOptions(const NavDialogOptions* inOptions) {
    NavGetDefaultDialogCreationOptions(&mOptions);
    if (inOptions == nullptr) return;
    mOptions.optionFlags = inOptions->dialogOptionFlags;
    mOptions.location = inOptions->location;
    mOptions.preferenceKey = inOptions->preferenceKey;
    mOptions.clientName = Text(inOptions->clientName);
    mOptions.windowTitle = Text(inOptions->windowTitle);
    mOptions.actionButtonLabel = Text(inOptions->actionButtonLabel);
    mOptions.cancelButtonLabel = Text(inOptions->cancelButtonLabel);
    mOptions.saveFileName = Text(inOptions->savedFileName);
    mOptions.message = Text(inOptions->message);
  }
  // Runs after the dialog has ended, but the create call has already taken its own copies of the
  // texts, so nothing depends on them.
  ~ClassicOptions() {
    for (CFStringRef text : {mOptions.clientName, mOptions.windowTitle, mOptions.actionButtonLabel,
                             mOptions.cancelButtonLabel, mOptions.saveFileName, mOptions.message}) {
      if (text != nullptr) CFRelease(text);
    }
  }
  // A copy would hold the same strings and release them a second time.
  ClassicOptions(const ClassicOptions&) = delete;
  ClassicOptions& operator=(const ClassicOptions&) = delete;

  // Points into this object, so it is valid only as long as the object lives.
  const NavDialogCreationOptions* Get() const { return &mOptions; }

private:
  // The first byte is the length; an empty text becomes null, which leaves the option unset.
  static CFStringRef Text(const unsigned char* inText) {
    if (inText[0] == 0) return nullptr;
    return CFStringCreateWithPascalString(kCFAllocatorDefault, inText, GetApplicationTextEncoding());
  }

  NavDialogCreationOptions mOptions{};
};

// Creates the dialog, opens it at the default location, runs it and takes the reply.
OSErr RunClassic(AEDesc* inDefaultLocation, NavReplyRecord* outReply,
                 const std::function<OSStatus(NavDialogRef*)>& inCreate) {
  if (outReply == nullptr) return paramErr;
  *outReply = NavReplyRecord{};
  // Emptied before the dialog is created, so the caller can dispose of the reply whatever error
  // comes back.
  AEInitializeDesc(&outReply->selection);
  NavDialogRef dialog = nullptr;
  OSStatus err = inCreate(&dialog);
  if (err != noErr) return static_cast<OSErr>(err);
  // A location that is not a folder is ignored: the dialog opens where the host chooses.
  if (inDefaultLocation != nullptr && inDefaultLocation->descriptorType != typeNull) {
    NavCustomControl(dialog, kNavCtlSetLocation, inDefaultLocation);
  }
  err = NavDialogRun(dialog);
  if (err == noErr) {
    // If the event callback disposed of the dialog, the lookup fails and gives kNavUserActionNone,
    // so the caller sees userCanceledErr just as for a cancel.
    const NavUserAction action = NavDialogGetUserAction(dialog);
    err = action == kNavUserActionNone || action == kNavUserActionCancel ? OSStatus{userCanceledErr}
                                                                         : NavDialogGetReply(dialog, outReply);
  }
  // The reply holds its own list and name and survives this. If a callback has already disposed of
  // the dialog, the call does nothing.
  NavDialogDispose(dialog);
  return static_cast<OSErr>(err);
}

}  // namespace

OSErr NavGetDefaultDialogOptions(NavDialogOptions* outOptions) {
  if (outOptions == nullptr) return paramErr;
  *outOptions = NavDialogOptions{};
  outOptions->version = kNavDialogOptionsVersion;
  outOptions->dialogOptionFlags = kNavDefaultNavDlogOptions;
  outOptions->location = Point{-1, -1};
  return noErr;
}

OSErr NavGetFile(AEDesc* inDefaultLocation, NavReplyRecord* outReply, NavDialogOptions* inOptions,
                 NavEventUPP inEventProc, NavPreviewUPP inPreviewProc, NavObjectFilterUPP inFilterProc,
                 NavTypeListHandle inTypeList, void* inCallBackUD) {
  // Declared outside the lambda because the lambda captures it by reference; RunClassic calls the
  // lambda before it returns, so the options are still alive.
  ClassicOptions options(inOptions);
  return RunClassic(inDefaultLocation, outReply, [&](NavDialogRef* outDialog) {
    return NavCreateGetFileDialog(options.Get(), inTypeList, inEventProc, inPreviewProc, inFilterProc, inCallBackUD,
                                  outDialog);
  });
}

OSErr NavPutFile(AEDesc* inDefaultLocation, NavReplyRecord* outReply, NavDialogOptions* inOptions,
                 NavEventUPP inEventProc, OSType inFileType, OSType inFileCreator, void* inCallBackUD) {
  ClassicOptions options(inOptions);
  return RunClassic(inDefaultLocation, outReply, [&](NavDialogRef* outDialog) {
    // The creator is handed on only to fit the signature; NavCreatePutFileDialog does not use it.
    return NavCreatePutFileDialog(options.Get(), inFileType, inFileCreator, inEventProc, inCallBackUD, outDialog);
  });
}

OSErr NavChooseFolder(AEDesc* inDefaultLocation, NavReplyRecord* outReply, NavDialogOptions* inOptions,
                      NavEventUPP inEventProc, NavObjectFilterUPP inFilterProc, void* inCallBackUD) {
  ClassicOptions options(inOptions);
  return RunClassic(inDefaultLocation, outReply, [&](NavDialogRef* outDialog) {
    // The object filter applies to the entries of the folder list as it does for files, with
    // isFolder set for folders.
    return NavCreateChooseFolderDialog(options.Get(), inEventProc, inFilterProc, inCallBackUD, outDialog);
  });
}
