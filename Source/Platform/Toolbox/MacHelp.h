// Help tags: a view's main text and its extended text (shown instead while the command key, Ctrl, is
// held), given directly or by a content callback asked when the tag is about to show. A nib gives a
// view's main text as its Qt toolTip and its extended text as tbHelpExtended.
//
// HMSetControlHelpContent keeps its own references to the strings; HMGetControlHelpContent hands out the
// view's (the caller does not release them). A view without help answers noErr with both contents of
// type kHMNoContent.
#pragma once

#include "CoreFoundation/CFString.h"
#include "Toolbox/Controls.h"

typedef SInt32 Duration;  // milliseconds
typedef SInt16 HMContentRequest;
typedef SInt16 HMContentProvidedType;
typedef UInt32 HMContentType;
typedef SInt16 HMTagDisplaySide;

enum : SInt32 { kMacHelpVersion = 3 };
enum : HMContentRequest { kHMSupplyContent = 0, kHMDisposeContent = 1 };
enum : HMContentProvidedType { kHMContentProvided = 0, kHMContentNotProvided = 1,
                               kHMContentNotProvidedDontPropagate = 2 };
enum : HMContentType { kHMNoContent = 'none', kHMCFStringContent = 'cfst', kHMPascalStrContent = 'pstr' };
enum : HMTagDisplaySide {
  kHMDefaultSide = 0,
  kHMOutsideTopScriptAligned = 1,
  kHMOutsideLeftCenterAligned = 2,
  kHMOutsideBottomScriptAligned = 3,
  kHMOutsideRightCenterAligned = 4,
};
enum { kHMMinimumContentIndex = 0, kHMMaximumContentIndex = 1 };

struct HMHelpContent {
  HMContentType contentType;
  union {
    CFStringRef tagCFString;
    Str255 tagString;
  } u;
};

struct HMHelpContentRec {
  SInt32 version;
  Rect absHotRect;
  HMTagDisplaySide tagSide;
  HMHelpContent content[2];  // main, extended
};
typedef HMHelpContentRec* HMHelpContentPtr;

typedef OSStatus (*HMControlContentProcPtr)(ControlRef inControl, Point inGlobalMouse, HMContentRequest inRequest,
                                            HMContentProvidedType* outContentProvided, HMHelpContentPtr ioHelpContent);
typedef HMControlContentProcPtr HMControlContentUPP;

HMControlContentUPP NewHMControlContentUPP(HMControlContentProcPtr inProc);
void DisposeHMControlContentUPP(HMControlContentUPP inUPP);

// -50 for a null view or record, a version other than 3, or a content type other than none, 'cfst' and
// 'pstr'.
OSStatus HMSetControlHelpContent(ControlRef inControl, const HMHelpContentRec* inContent);
OSStatus HMGetControlHelpContent(ControlRef inControl, HMHelpContentRec* outContent);
// A null callback removes it.
OSStatus HMInstallControlContentCallback(ControlRef inControl, HMControlContentUPP inContentUPP);
OSStatus HMGetControlContentCallback(ControlRef inControl, HMControlContentUPP* outContentUPP);
// The delay before a tag shows (the platform's default 500 ms; negative values -50).
OSStatus HMSetTagDelay(Duration inDelay);
OSStatus HMGetTagDelay(Duration* outDelay);
OSStatus HMSetHelpTagsDisplayed(Boolean inDisplayTags);
Boolean HMAreHelpTagsDisplayed();
