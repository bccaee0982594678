// The document as an object of the Apple-event model: found by its descriptor, answering its name and
// modification, and sending save and close events about itself.
#include <cstring>

#include "Application/Documents/CDocument.h"
#include "ClassLib/AppleEvents/UAppleEventsMgr.h"
#include "ClassLib/LException.h"

namespace {

// A descriptor disposed at the end of the scope.
struct DescHold {
  // Starting from a null descriptor lets the destructor run even when the call meant to fill it
  // fails and throws.
  DescHold() { AEInitializeDesc(&desc); }
  ~DescHold() { AEDisposeDesc(&desc); }
  // A copy would hold the same data handle, and the two destructors would dispose it twice.
  DescHold(const DescHold&) = delete;
  DescHold& operator=(const DescHold&) = delete;
  AEDesc desc;
};

}  // namespace

bool CDocument::GetModelName(std::string& outName) {
  Str255 name;
  GetDescriptorAsPString(name);
  // The first byte is the length and the text starts at the second: for "Loop", name[0] is 4 and
  // four bytes are taken from name + 1. No terminating zero is relied on.
  outName.assign(reinterpret_cast<const char*>(name + 1), name[0]);
  return true;
}

void CDocument::MakeSelfSpecifier(AEDesc& inSuperSpecifier, AEDesc& outSelfSpecifier) {
  Str255 name;
  GetDescriptorAsPString(name);
  DescHold key;
  ThrowIfOSErr_(AECreateDesc(typeChar, name + 1, name[0], &key.desc));
  // The false argument keeps CreateObjSpecifier from disposing its inputs. The container stays the
  // caller's and the key is disposed by its holder; passing true would dispose the key twice.
  ThrowIfOSErr_(CreateObjSpecifier(cDocument, &inSuperSpecifier, formName, &key.desc, false, &outSelfSpecifier));
}

void CDocument::HandleAppleEvent(const AppleEvent& inAppleEvent, AppleEvent& outAEReply, AEDesc& outResult,
                                 SInt32 inAENumber) {
  switch (inAENumber) {
    // Close and save are accepted without any action, and they do not reach the base class
    // handler.
    case ae_Close:
    case ae_Save:
      break;
    case ae_Revert:
      // Reverts at once, without the confirmation that AskConfirmRevert puts to the user.
      static_cast<CXFileNavigationClient*>(this)->DoRevert();
      break;
    default:
      LModelObject::HandleAppleEvent(inAppleEvent, outAEReply, outResult, inAENumber);
  }
}

void CDocument::GetAEProperty(DescType inProperty, const AEDesc& inRequestedType, AEDesc& outPropertyDesc) {
  switch (inProperty) {
    case pIsModified: {
      // AECreateDesc copies from an address, so the answer needs a variable of its own, one byte
      // long as typeBoolean expects.
      const Boolean modified = IsModified();
      ThrowIfOSErr_(AECreateDesc(typeBoolean, &modified, sizeof(modified), &outPropertyDesc));
      break;
    }
    case pName: {
      Str255 name;
      GetDescriptorAsPString(name);
      ThrowIfOSErr_(AECreateDesc(typeChar, name + 1, name[0], &outPropertyDesc));
      break;
    }
    default:
      // The requested type matters only on this path; the two properties above come back in their
      // own fixed types.
      LModelObject::GetAEProperty(inProperty, inRequestedType, outPropertyDesc);
  }
}

bool CDocument::AEPropertyExists(DescType inProperty) {
  // Keep this list in step with the cases of GetAEProperty: a property added to only one of them
  // is either denied or announced without a value.
  return inProperty == pIsModified || inProperty == pName || LModelObject::AEPropertyExists(inProperty);
}

void CDocument::SendAESaveAs(const FSSpec& inFile, UInt32 inFileType, Boolean inExecute) {
  DescHold event;
  UAppleEventsMgr::MakeAppleEvent(kAECoreSuite, kAESave, event.desc);
  DescHold self;
  MakeSpecifier(self.desc);
  // The event receives its own copy of the specifier, so the holder still has to dispose the
  // original.
  ThrowIfOSErr_(AEPutParamDesc(&event.desc, keyDirectObject, &self.desc));
  ThrowIfOSErr_(AEPutParamPtr(&event.desc, keyAEFile, typeFSS, &inFile, sizeof(inFile)));
  // The wildcard stands for no particular type, and the parameter is then left out instead of
  // being sent as '****'.
  if (inFileType != typeWildCard) {
    ThrowIfOSErr_(AEPutParamPtr(&event.desc, keyAEFileType, typeType, &inFileType, sizeof(inFileType)));
  }
  UAppleEventsMgr::SendAppleEvent(event.desc, inExecute);
}

void CDocument::SendAEClose(UInt32 inSaveOption, const FSSpec& inFile, Boolean inExecute) {
  DescHold event;
  UAppleEventsMgr::MakeAppleEvent(kAECoreSuite, kAEClose, event.desc);
  DescHold self;
  MakeSpecifier(self.desc);
  ThrowIfOSErr_(AEPutParamDesc(&event.desc, keyDirectObject, &self.desc));
  ThrowIfOSErr_(AEPutParamPtr(&event.desc, keyAESaveOptions, typeEnumerated, &inSaveOption, sizeof(inSaveOption)));
  // The save option is sent in any case, the file only when it means something. With kAENo and a
  // named file, or kAEYes and an empty name, the event carries the option alone.
  if (inSaveOption == kAEYes && inFile.name[0] != 0) {
    ThrowIfOSErr_(AEPutParamPtr(&event.desc, keyAEFile, typeFSS, &inFile, sizeof(inFile)));
  }
  UAppleEventsMgr::SendAppleEvent(event.desc, inExecute);
}
