// The factory every toolkit view comes from, over the view class T and, for views that take creation
// parameters, its record TPrms (derived from CXViewPrms; void for a view without one).
//
// What T gives: static GetClassID() and RegisterClass() (CXView.h); with a record, static
// PrepareInitialize(TCarbonEvent&, TPrms&) and GetProperties(ControlRef, TPrms*), and TPrms's default
// constructor (the record's defaults).
//
//   Create(outView, classID, record, frame, parent, outObject, placeholder): the view made from the record
//     (null: no parameters sent), added to the parent at the frame and shown (no parent: in no window),
//     then its FinishCreate with the placeholder (null from code); 0 or the failure.
//   Create(placeholder, parent, copy, outErr): the view of class T in place of a nib placeholder: made
//     from the record the placeholder's properties fill, in the parent (null: the placeholder's
//     superview) at the placeholder's frame, in front of the placeholder, which stays; with the copy
//     flag it also takes the placeholder's layout bindings and (with a record) its help content. The
//     object, or null with the code in outErr: 2397 for a null placeholder, "nilP" without a superview.
//     The object is returned with the code when only copying the bindings or help failed.
//
// A view whose creation fails once its HIObject exists is taken out of its parent and released.
// Failures are reported as " ERROR into CXView::Create()" with their code.
#pragma once

#include <type_traits>

#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"
#include "GUI/Toolkit/Views/CXFailures.h"
#include "GUI/Toolkit/Views/CXView.h"
#include "Toolbox/HIObject.h"
#include "Toolbox/MacHelp.h"

template <class T, class TPrms = void>
class CXViewCreator {
  // The record's type for the signatures: a CXViewPrms that no caller fills when there is none.
  using Record = std::conditional_t<std::is_void_v<TPrms>, CXViewPrms, TPrms>;

public:
  static SInt32 Create(HIViewRef* outView, CFStringRef inClassID, Record* inPrms, const HIRect& inFrame,
                       HIViewRef inParent, T** outObject, HIViewRef inPlaceholder) {
    HIViewRef view = nullptr;
    const SInt32 result = CXReportFailures(" ERROR into CXView::Create()", [&]() -> SInt32 {
      TCarbonEvent initialize(kEventClassHIObject, kEventHIObjectInitialize);
      ThrowIfNil_(initialize.GetEventRef());
      ThrowIfOSStatus_(T::RegisterClass());
      if constexpr (!std::is_void_v<TPrms>) {
        if (inPrms != nullptr) ThrowIfOSStatus_(T::PrepareInitialize(initialize, *inPrms));
      }
      HIObjectRef object = nullptr;
      ThrowIfOSStatus_(HIObjectCreate(inClassID, initialize.GetEventRef(), &object));
      view = reinterpret_cast<HIViewRef>(object);
      ThrowIfNil_(view);
      if (inParent != nullptr) {
        ThrowIfOSStatus_(HIViewAddSubview(inParent, view));
        ThrowIfOSStatus_(HIViewSetFrame(view, &inFrame));
        ThrowIfOSStatus_(HIViewSetVisible(view, true));
      }
      CXView* base = CXView::GetXViewRef(view);
      ThrowIfNil_(base);
      ThrowIfOSStatus_(base->FinishCreateByCreator(inPlaceholder));
      if (outObject != nullptr) *outObject = static_cast<T*>(base);
      return 0;
    });
    if (result != 0 && view != nullptr) {
      // Not left behind half made: out of its parent, and released.
      HIViewRemoveFromSuperview(view);
      CFRelease(view);
      view = nullptr;
      if (outObject != nullptr) *outObject = nullptr;
    }
    if (outView != nullptr) *outView = view;
    return result;
  }

  static T* Create(HIViewRef inPlaceholder, HIViewRef inParent, UInt8 inCopy, SInt32* outErr) {
    T* object = nullptr;
    const SInt32 result = CXReportFailures(" ERROR into CXView::Create()", [&]() -> SInt32 {
      if (inPlaceholder == nullptr) return kResultBadValue;
      HIViewRef parent = inParent != nullptr ? inParent : HIViewGetSuperview(inPlaceholder);
      ThrowIfNil_(parent);
      Record prms;
      HILayoutInfo layout{};
      layout.version = kHILayoutInfoVersionZero;
      ThrowIfOSStatus_(HIViewGetLayoutInfo(inPlaceholder, &layout));
      HIRect frame{};
      ThrowIfOSStatus_(HIViewGetFrame(inPlaceholder, &frame));
      if constexpr (!std::is_void_v<TPrms>) ThrowIfOSStatus_(T::GetProperties(inPlaceholder, &prms));
      HIViewRef view = nullptr;
      const SInt32 made = Create(&view, T::GetClassID(), std::is_void_v<TPrms> ? nullptr : &prms, frame, parent,
                                 &object, inPlaceholder);
      if (made != 0) return made;
      ThrowIfNil_(object);
      if (inCopy != 0) {
        ThrowIfOSStatus_(HIViewSetLayoutInfo(view, &layout));
        if constexpr (!std::is_void_v<TPrms>) {
          HMHelpContentRec help{};
          if (HMGetControlHelpContent(inPlaceholder, &help) == noErr &&
              (help.content[0].contentType != kHMNoContent || help.content[1].contentType != kHMNoContent)) {
            ThrowIfOSStatus_(HMSetControlHelpContent(view, &help));
          }
        }
      }
      return 0;
    });
    if (outErr != nullptr) *outErr = result;
    return object;
  }
};
