/*
 * Creates, sizes and tears down the windows that show slot effects, and passes effect messages on
 * to them. The slot holds the wrapper made by MakeSlotWindow, which owns the window and forwards
 * its calls. An editor size that arrives off the main thread goes into a table shared by the
 * windows and guarded by a mutex; a main run loop source empties it through ResizeContentTo. The
 * first window has to be constructed on the main thread before a posted size can be kept, and
 * Close and the destructor withdraw one still waiting. Binding an effect as manager is what makes
 * a plug-in window build its content, in SetManagerSelf.
 */
#include "GUI/Effects/CXAudioEffectDLG.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"
#include "Effects/Hosting/CAudioEffect.h"
#include "GUI/Effects/CXAudioEffectGUI.h"
#include "GUI/Effects/CXAudioEffectParamGUI.h"
#include "GUI/Effects/CXEffectPanes.h"
#include "GUI/Toolkit/Meters/CXMainThread.h"
#include "GUI/Toolkit/Views/CXFailures.h"
#include "CoreFoundation/CFRunLoop.h"
#include "Toolbox/HIView.h"
#include "Toolbox/MacWindows.h"

namespace {

// The caller owns the returned string and must release it, as the destructor of NibNames does.
CFStringRef MakeName(const char* inName) { return CFStringCreateWithCString(nullptr, inName, kCFStringEncodingUTF8); }

// A window of the nib made with names given as C strings.
struct NibNames {
  NibNames(const char* inNib, const char* inWindow) : nib(MakeName(inNib)), window(MakeName(inWindow)) {}
  ~NibNames() {
    CFRelease(nib);
    CFRelease(window);
  }
  CFStringRef nib;
  CFStringRef window;
};

Rect FreeScreenArea() {
  // Rect is ordered top, left, bottom, right, so this is 1024 wide and 768 high. The call's result
  // is not checked; these values remain if it writes nothing.
  Rect area{0, 0, 768, 1024};
  GetAvailableWindowPositioningBounds(GetMainDevice(), &area);
  return area;
}

// NaN and infinity have to be turned away here because the size is later converted to SInt16,
// which is undefined for them. The limit is 1 and not 0 because the size is truncated: 0.9 would
// become an empty window.
bool IsEditorSize(float inWidth, float inHeight) {
  return std::isfinite(inWidth) && std::isfinite(inHeight) && inWidth >= 1.0f && inHeight >= 1.0f;
}

// The editor sizes plug-ins ask for on threads of their own, applied on the main thread by a source of
// the main run loop: the latest size asked for a window wins, and a window closed or deleted before the
// source runs is forgotten. The source is made on the main thread with the first window; posting only
// signals it (any thread).
class PendingEditorSizes {
public:
  static PendingEditorSizes& Get() {
    static auto* sPending = new PendingEditorSizes;  // lives as long as the process, as the main loop does
    return *sPending;
  }

  // Main thread.
  void Attach() {
    std::lock_guard<std::mutex> lock(mMutex);
    // Each window's constructor comes through here; once the source exists, later calls change
    // nothing, so one source serves all the windows.
    if (mSource != nullptr) return;
    CFRunLoopSourceContext context{};
    context.perform = &PendingEditorSizes::Perform;
    mLoop = CFRunLoopGetMain();
    mSource = CFRunLoopSourceCreate(kCFAllocatorDefault, 0, &context);
    // With the common modes the source also runs while the main loop is in another mode registered
    // as common, not just in the default one.
    if (mSource != nullptr && mLoop != nullptr) CFRunLoopAddSource(mLoop, mSource, kCFRunLoopCommonModes);
  }
  // Any thread.
  void Post(CXAudioEffectDLG* inWindow, float inWidth, float inHeight) {
    std::lock_guard<std::mutex> lock(mMutex);
    // Until a first window has attached the source there is nothing to signal, and the size is
    // dropped.
    if (mSource == nullptr || mLoop == nullptr) return;
    // Assignment replaces an earlier entry: 400 by 300 followed by 500 by 350 before the loop
    // turns leaves only 500 by 350. The window pointer serves as a key here and is not followed on
    // this thread.
    mSizes[inWindow] = Size{inWidth, inHeight};
    CFRunLoopSourceSignal(mSource);
    // Signalling only marks the source as ready; a sleeping loop would not notice until something
    // else woke it.
    CFRunLoopWakeUp(mLoop);
  }
  // Main thread.
  void Forget(CXAudioEffectDLG* inWindow) {
    // The key is a raw pointer that ApplyPending later follows, so a window has to withdraw its
    // entry before it is destroyed. Erasing a window without an entry does nothing.
    std::lock_guard<std::mutex> lock(mMutex);
    mSizes.erase(inWindow);
  }

private:
  struct Size {
    float width;
    float height;
  };

  static void Perform(void*) { Get().ApplyPending(); }
  // One window at a time, the lock not held while it resizes.
  void ApplyPending() {
    for (;;) {
      CXAudioEffectDLG* window = nullptr;
      Size size{};
      {
        // The entry is copied out and erased before the lock goes, because the mutex is not
        // recursive and a resize that led back to Post or Forget would deadlock. The map may
        // change while it is unlocked, so each round starts again from begin(). The pointer stays
        // valid after the unlock because windows are closed and deleted on the main thread, the
        // one running this.
        std::lock_guard<std::mutex> lock(mMutex);
        if (mSizes.empty()) return;
        window = mSizes.begin()->first;
        size = mSizes.begin()->second;
        mSizes.erase(mSizes.begin());
      }
      window->ResizeContentTo(size.width, size.height);
    }
  }

  std::mutex mMutex;
  std::unordered_map<CXAudioEffectDLG*, Size> mSizes;
  CFRunLoopRef mLoop = nullptr;
  CFRunLoopSourceRef mSource = nullptr;
};

// The slot's side of an effect window; deleting it deletes the window.
class CXSlotWindow final : public CAudioEffectWindow {
public:
  explicit CXSlotWindow(std::unique_ptr<CXAudioEffectDLG> inWindow) : mWindow(std::move(inWindow)) {}
  void Show() override { mWindow->Show(); }
  void Select() override { mWindow->Select(); }
  void Close() override { mWindow->Close(); }
  Boolean IsVisible() const override { return mWindow->IsVisible(); }
  void GetBounds(Rect* outBounds) const override {
    // These are the bounds of the content region, without the title bar; a null result pointer is
    // ignored.
    if (outBounds != nullptr) *outBounds = mWindow->GetContentBounds();
  }
  void MoveTopLeftOfContentTo(SInt16 inLeft, SInt16 inTop) override { mWindow->MoveTopLeftOfContentTo(inLeft, inTop); }
  void SetDescriptor(ConstStr255Param inTitle) override { mWindow->SetDescriptor(inTitle); }
  CManagerGUI* GetGUIPart() override { return mWindow.get(); }
  CReceiver* GetReceiverPart() override { return &mReceiver; }

private:
  std::unique_ptr<CXAudioEffectDLG> mWindow;
  CReceiver mReceiver;  // goes first: the slot hears the window going away before it goes
};

}  // namespace

// ---------------------------------------------------------------------------------------------------
// The base

CXAudioEffectDLG::CXAudioEffectDLG(CFStringRef inWindowName, CFStringRef inNibName) : CXWindow(inNibName, inWindowName) {
  // Done while still on the main thread, so that the source exists before a plug-in thread can
  // post a size for this window.
  PendingEditorSizes::Get().Attach();
}

CXAudioEffectDLG::~CXAudioEffectDLG() {
  PendingEditorSizes::Get().Forget(this);
  // The derived parts are already gone, so virtual calls made from here end at this class.
  // Anything a derived window must undo with its effect belongs in its own destructor.
  if (GetManager() != nullptr) SetManager(nullptr);
}

std::unique_ptr<CAudioEffectWindow> CXAudioEffectDLG::MakeSlotWindow(std::unique_ptr<CXAudioEffectDLG> inWindow) {
  if (inWindow == nullptr) return nullptr;
  return std::make_unique<CXSlotWindow>(std::move(inWindow));
}

void CXAudioEffectDLG::Close() {
  PendingEditorSizes::Get().Forget(this);
  Hide();
}

SInt16 CXAudioEffectDLG::DoUpdateAllParameters() {
  Invalidate();
  return 0;
}

Rect CXAudioEffectDLG::GetContentBounds() const {
  Rect bounds{};
  // Without a window the rectangle stays all zeros.
  if (GetWindowRef() != nullptr) GetWindowBounds(GetWindowRef(), kWindowContentRgn, &bounds);
  return bounds;
}

void CXAudioEffectDLG::ResizeContentTo(float inWidth, float inHeight) {
  if (!IsEditorSize(inWidth, inHeight)) return;
  const Rect screen = FreeScreenArea();
  // On a free area 1024 wide and 740 high, a request for 640.7 by 2000 gives 640 by 740. Limiting
  // comes before the casts below because a request such as 100000 does not fit an SInt16. The
  // inner max keeps the limit at 1 or more even for an empty screen rectangle.
  const float width = std::min(std::trunc(inWidth), float(std::max(1, screen.right - screen.left)));
  const float height = std::min(std::trunc(inHeight), float(std::max(1, screen.bottom - screen.top)));
  ResizeWindowTo(SInt16(width), SInt16(height));
}

SInt16 CXAudioEffectDLG::ListenFromManager(SInt32 inMessage, const void* inParam) {
  if (!CXIsMainThread()) {
    // A plug-in asking from its own thread: the size waits for the main thread; nothing else is heard here.
    if (inMessage == kCXEffectMsg_EditorSize && inParam != nullptr) {
      float size[2] = {0, 0};
      // The parameter is two packed floats, width then height. They are copied during the call, so
      // the sender's memory may go afterwards, and copying bytes asks nothing of its alignment.
      std::memcpy(size, inParam, sizeof(size));
      // Checked before posting as well as in ResizeContentTo, so that an unusable size cannot
      // replace a good one already waiting.
      if (IsEditorSize(size[0], size[1])) PendingEditorSizes::Get().Post(this, size[0], size[1]);
    }
    return 0;
  }
  switch (inMessage) {
    case kCXEffectMsg_ChunkLoaded:
      UpdateNow();
      break;
    case kCXEffectMsg_Program:
    case kCXEffectMsg_ProgramsLoaded:
      // This is a virtual call: the generic window rereads its rows, the other windows only mark
      // themselves for redrawing.
      DoUpdateAllParameters();
      break;
    case kCXEffectMsg_EditorSize:
      if (inParam != nullptr) {
        float size[2] = {0, 0};
        std::memcpy(size, inParam, sizeof(size));
        ResizeContentTo(size[0], size[1]);
      }
      break;
    default:
      break;
  }
  return CAudioGeneratorGUI::ListenFromManager(inMessage, inParam);
}

// ---------------------------------------------------------------------------------------------------
// A built-in effect's window

namespace {
// The static is built on first use, so the strings exist when the constructor below evaluates its
// base arguments. It is handed out by reference because a copy would release the same two strings
// again.
NibNames& TphNames() {
  static NibNames sNames(kCXTphEffectDLGNib, kCXTphEffectDLGWindow);
  return sNames;
}
NibNames& AUNames() {
  static NibNames sNames(kCXAUPlugInDLGNib, kCXAUPlugInDLGWindow);
  return sNames;
}
}  // namespace

// The base takes the window's name first and the nib's second, the reverse of CXWindow.
CXTphEffectDLG::CXTphEffectDLG() : CXAudioEffectDLG(TphNames().window, TphNames().nib) {}

CXTphEffectDLG::~CXTphEffectDLG() {
  // Initialize binds the effect to the pane and not to the window, so the base destructor would
  // not detach it. It has to happen here, while the window and the pane inside it still exist. The
  // pane is null if Initialize never got as far as creating it.
  if (mPane != nullptr && mPane->GetManager() != nullptr) mPane->SetManager(nullptr);
}

// The first step that fails ends the sequence and its code becomes the result; a pane created by
// then stays in the window until the window is deleted.
SInt32 CXTphEffectDLG::Initialize(const CXViewNibInfoID* inPane, CManager* inEffect) {
  return CXReportFailures("CXTphEffectDLG::Initialize failed", [&]() -> SInt32 {
    ThrowIfNil_(inPane);
    ThrowIfNil_(inEffect);
    ThrowIfNil_(GetWindowRef());
    ControlRef root = GetRootControl();
    ThrowIfNil_(root);
    ThrowIfOSStatus_(HIViewChangeFeatures(root, kHIViewFeatureAllowsSubviews, 0));
    // The signature is used twice: it picks the pane class here and, together with mID, identifies
    // the placeholder in the nib window below.
    const CXEffectPane* paneClass = CXEffectPanes::Find(inPane->mSignature);
    ThrowIfNil_(paneClass);
    // The pane's nib window lends its placeholder, whose subviews the pane takes; it goes at the end.
    CXWindow source(inPane->mNibName, inPane->mWindowName);
    ThrowIfNil_(source.GetWindowRef());
    ControlRef sourceRoot = source.GetRootControl();
    ThrowIfNil_(sourceRoot);
    HIViewRef placeholder = nullptr;
    if (HIViewFindByID(sourceRoot, ControlID{inPane->mSignature, inPane->mID}, &placeholder) != noErr)
      placeholder = nullptr;
    ThrowIfNil_(placeholder);
    SInt32 error = 0;
    mPane = paneClass->create(placeholder, root, &error);
    // Creation can yield no pane and no error code either; the substitute code keeps that from
    // being returned as 0, which means success.
    if (mPane == nullptr) Throw_(error != 0 ? error : SInt32(err_NilPointer));
    ThrowIfOSStatus_(mPane->PlaceInSuperviewAt(0, 0, 0));
    ThrowIfOSStatus_(mPane->SetManager(inEffect));
    // Centred where the nib puts the window, and on the screen.
    const Rect before = GetContentBounds();
    CGSize size{};
    mPane->GetFrameSize(size);
    ResizeContentTo(float(size.width), float(size.height));
    // Measured again instead of reusing the pane's size, since ResizeContentTo may have held the
    // window to the screen.
    const Rect after = GetContentBounds();
    const SInt32 width = after.right - after.left;
    const SInt32 height = after.bottom - after.top;
    const Rect screen = FreeScreenArea();
    // Keeps the centre the nib gave: a window from 300 to 700 is centred on 500, so one 600 wide
    // starts at 200.
    SInt32 left = (before.left + before.right) / 2 - width / 2;
    SInt32 top = (before.top + before.bottom) / 2 - height / 2;
    // On a screen from 0 to 1024, a window 600 wide that would start at 700 is pulled back to 424.
    // The max is applied last, so if both edges cannot fit, the left and top ones win.
    left = std::max<SInt32>(screen.left, std::min<SInt32>(left, screen.right - width));
    top = std::max<SInt32>(screen.top, std::min<SInt32>(top, screen.bottom - height));
    MoveTopLeftOfContentTo(SInt16(left), SInt16(top));
    // Made visible only after the pane is bound, sized and in its final place.
    HIViewSetVisible(mPane->GetViewRef(), true);
    return 0;
  });
}

// ---------------------------------------------------------------------------------------------------
// The plug-in windows

CXAUPlugInDLG::CXAUPlugInDLG() : CXAudioEffectDLG(AUNames().window, AUNames().nib) {}

CXAUPlugInEditorDLG::~CXAUPlugInEditorDLG() {
  // Runs before the base destructors, while the window given to EditorOpen still exists. Without a
  // manager the cast gives null and nothing is closed.
  if (auto* effect = dynamic_cast<CAudioEffect*>(GetManager())) effect->EditorClose();
}

SInt16 CXAUPlugInEditorDLG::DoUpdateAllParameters() {
  Invalidate();
  return 0;
}

SInt16 CXAUPlugInEditorDLG::SetManagerSelf() {
  if (GetManager() == nullptr) return 0;  // let go of its plug-in
  return SInt16(CXReportFailures("CXAUPlugInEditorDLG::SetManagerSelf failed", [&]() -> SInt32 {
    auto* effect = dynamic_cast<CAudioEffect*>(GetManager());
    ThrowIfNil_(effect);
    ThrowIfOSStatus_(effect->EditorOpen(GetWindowRef()));
    Rect editor{};
    ThrowIfOSStatus_(effect->GetEditorRect(&editor));
    // Only the differences count, so a rectangle need not start at 0: left 10 and right 410 make a
    // width of 400.
    ResizeContentTo(float(editor.right - editor.left), float(editor.bottom - editor.top));
    return 0;
  }));
}

CXAUPlugInNoEditorDLG::CXAUPlugInNoEditorDLG() {
  if (GetWindowRef() != nullptr) ActivateInterface('hdlk');
}

CXAUPlugInNoEditorDLG::~CXAUPlugInNoEditorDLG() = default;

OSStatus CXAUPlugInNoEditorDLG::HandleKeyDown(EventHandlerCallRef, char inCharCode, UInt32, UInt32, UInt32) {
  // Returning eventNotHandledErr lets the key go on to the next Carbon event handler, while noErr
  // ends it here.
  return mList.ScrollByKey(inCharCode) ? OSStatus(noErr) : OSStatus(eventNotHandledErr);
}

SInt16 CXAUPlugInNoEditorDLG::DoUpdateAllParameters() {
  for (CXAudioEffectParamGUI* row : mList.GetRows()) row->RefreshParameters();
  Invalidate();
  return 0;
}

SInt16 CXAUPlugInNoEditorDLG::SetManagerSelf() {
  // The old rows hold references to the previous plug-in, so they go first, whether a new one
  // follows, none does, or binding it fails.
  mList.Remove();
  if (GetManager() == nullptr) return 0;  // let go of its plug-in
  return SInt16(CXReportFailures("CXAUPlugInNoEditorDLG::SetManagerSelf failed", [&]() -> SInt32 {
    auto* effect = dynamic_cast<CAudioEffect*>(GetManager());
    ThrowIfNil_(effect);
    ControlRef root = GetRootControl();
    ThrowIfNil_(root);
    const Rect screen = FreeScreenArea();
    // The list calls back with the size it needs before it lays out its views. ResizeWindowTo is
    // used directly because the list has already held the height to the limit passed here.
    return mList.Make(effect, root, float(screen.bottom - screen.top),
                      [&](CGSize inSize) { ResizeWindowTo(SInt16(inSize.width), SInt16(inSize.height)); });
  }));
}
