/*
 * Opens a plug-in's own editor inside one user pane that fills the window's content.
 * SetManagerSelf closes the earlier editor, makes the pane, has the effect open in it and then
 * fits the window to the editor. CloseEditor undoes this and also serves the destructor.
 * mEditorEffect is set only once an effect has accepted the open, so a refused one is not closed
 * later.
 */
#include "GUI/Effects/CXVSTPlugInEditorDLG.h"

#include "ClassLib/LException.h"
#include "Effects/Hosting/CAudioEffect.h"
#include "GUI/Toolkit/Views/CXFailures.h"
#include "Toolbox/Controls.h"
#include "Toolbox/HIView.h"

namespace {

CFStringRef Name(const char* inName) { return CFStringCreateWithCString(nullptr, inName, kCFStringEncodingUTF8); }

struct Names {
  Names() : nib(Name(kCXAUPlugInDLGNib)), window(Name(kCXVSTPlugInEditorDLGWindow)) {}
  ~Names() {
    CFRelease(nib);
    CFRelease(window);
  }
  CFStringRef nib;
  CFStringRef window;
};

// The strings are needed as arguments to the base constructor, before this window has members of
// its own, so they live in a function static made on first use.
const Names& VSTNames() {
  static const Names sNames;
  return sNames;
}

}  // namespace

CXVSTPlugInEditorDLG::CXVSTPlugInEditorDLG() : CXAudioEffectDLG(VSTNames().window, VSTNames().nib) {}

CXVSTPlugInEditorDLG::~CXVSTPlugInEditorDLG() { CloseEditor(); }

// Both pointers are cleared, so a second call, such as the destructor's after the manager was let
// go, does nothing.
void CXVSTPlugInEditorDLG::CloseEditor() {
  if (mEditorEffect != nullptr) mEditorEffect->EditorClose();
  mEditorEffect = nullptr;
  if (mEditorView != nullptr) DisposeControl(mEditorView);
  mEditorView = nullptr;
}

SInt16 CXVSTPlugInEditorDLG::DoUpdateAllParameters() {
  // The plug-in draws its own editor.
  return 0;
}

SInt16 CXVSTPlugInEditorDLG::SetManagerSelf() {
  // The old editor is reached through mEditorEffect, because GetManager() already answers the new
  // manager here.
  CloseEditor();
  if (GetManager() == nullptr) return 0;  // let go of its plug-in
  return SInt16(CXReportFailures("CXVSTPlugInEditorDLG::SetManagerSelf failed", [&]() -> SInt32 {
    auto* effect = dynamic_cast<CAudioEffect*>(GetManager());
    ThrowIfNil_(effect);
    ControlRef root = GetRootControl();
    ThrowIfNil_(root);
    HIRect content{};
    HIViewGetBounds(root, &content);
    const Rect bounds{0, 0, SInt16(content.size.height), SInt16(content.size.width)};
    ThrowIfOSStatus_(CreateUserPaneControl(GetWindowRef(), &bounds, 0, &mEditorView));
    // The new pane may already sit in the root; it is added only when it does not.
    if (HIViewGetSuperview(mEditorView) != root) ThrowIfOSStatus_(HIViewAddSubview(root, mEditorView));
    if (const SInt16 refused = effect->EditorOpen(GetWindowRef(), mEditorView)) {
      // The pane goes before the throw, so a refusal leaves neither a view nor an effect behind.
      DisposeControl(mEditorView);
      mEditorView = nullptr;
      ThrowIfOSStatus_(refused);
    }
    mEditorEffect = effect;
    // Plug-ins may know their size only once open; a null or empty one keeps the window's until 140.
    Rect* editor = nullptr;
    if (effect->GetEditorRect(&editor) == 0 && editor != nullptr)
      ResizeContentTo(float(editor->right - editor->left), float(editor->bottom - editor->top));
    return 0;
  }));
}

void CXVSTPlugInEditorDLG::ResizeContentTo(float inWidth, float inHeight) {
  // The base resizes first, so that the bounds read below are the new ones.
  CXAudioEffectDLG::ResizeContentTo(inWidth, inHeight);
  ControlRef root = GetRootControl();
  if (mEditorView == nullptr || root == nullptr) return;
  HIRect content{};
  HIViewGetBounds(root, &content);
  HIViewSetFrame(mEditorView, &content);
}
