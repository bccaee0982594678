// Help tags: each view's texts and content callback, shown as Qt tooltips (the extended text while Ctrl,
// the command key, is held), the tag delay and whether tags show at all.
#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QHelpEvent>
#include <QToolTip>
#include <QWidget>

#include "CoreFoundation/CFString.h"
#include "System/MacErrors.h"
#include "Toolbox/Core/TBInternal.h"
#include "Toolbox/Events.h"
#include "Toolbox/MacHelp.h"
#include "Toolbox/Qt/Graphics/TBStyle.h"
#include "Toolbox/Qt/Views/TBViewRecord.h"

namespace platform::toolbox {
namespace {

// HMSetTagDelay refuses negative values, so this stays at zero or above.
Duration sTagDelay = 500;
bool sTagsDisplayed = true;

// Retains the new string before releasing the held one, so that putting back the same string
// cannot free it in between. The caller keeps its own reference.
void Replace(CFStringRef& ioHeld, CFStringRef inText) {
  if (inText != nullptr) CFRetain(inText);
  if (ioHeld != nullptr) CFRelease(ioHeld);
  ioHeld = inText;
}

// Gives a reference the caller must release, or null for a content that is neither kind of string
// or whose string is null.
CFStringRef StringOfContent(const HMHelpContent& inContent) {
  if (inContent.contentType == kHMCFStringContent) {
    return inContent.u.tagCFString != nullptr ? CFStringCreateCopy(kCFAllocatorDefault, inContent.u.tagCFString) : nullptr;
  }
  if (inContent.contentType == kHMPascalStrContent) {
    return CFStringCreateWithPascalString(kCFAllocatorDefault, inContent.u.tagString, kCFStringEncodingMacRoman);
  }
  return nullptr;
}

std::string TextOfContent(const HMHelpContent& inContent) {
  CFStringRef text = StringOfContent(inContent);
  std::string utf8 = UTF8(text);
  if (text != nullptr) CFRelease(text);
  return utf8;
}

// Shows the tags of the views: the content callback asked first, the extended text while Ctrl is held.
class HelpTagFilter final : public QObject {
public:
  using QObject::QObject;
  // The filter sits on the application, so it meets the events of every object; anything but a
  // tooltip request for a widget with a record is passed on untouched.
  bool eventFilter(QObject* inObject, QEvent* inEvent) override {
    if (inEvent->type() != QEvent::ToolTip) return false;
    auto* widget = qobject_cast<QWidget*>(inObject);
    OpaqueControlRef* view = RecordOf(widget);
    if (view == nullptr) return false;
    // With tags off the request is swallowed, or the widget would still show its own Qt tooltip.
    if (!sTagsDisplayed) return true;
    std::string main, extended;
    HelpTexts(view, &main, &extended);
    // Ctrl without an extended text falls back to the main one.
    const bool wantExtended = (QApplication::queryKeyboardModifiers() & Qt::ControlModifier) != 0 && !extended.empty();
    const std::string& text = wantExtended ? extended : main;
    auto* help = static_cast<QHelpEvent*>(inEvent);
    if (text.empty()) {
      QToolTip::hideText();
      inEvent->ignore();
      // There is no text to show. A widget with a Qt tooltip of its own has the event stopped here
      // so that this tooltip does not appear; for others the event goes on its usual way.
      return !widget->toolTip().isEmpty();
    }
    QToolTip::showText(help->globalPos(), QString::fromStdString(text), widget);
    return true;
  }
};

// Installs the filter once. Before the application object exists nothing is done and a later call
// tries again, which is why each way of giving a view help calls this.
void EnsureFilter() {
  static HelpTagFilter* sFilter = nullptr;
  if (sFilter == nullptr && QCoreApplication::instance() != nullptr) {
    sFilter = new HelpTagFilter(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(sFilter);
  }
}

}  // namespace

int HelpTagDelay() { return sTagDelay; }

// Turns the tooltip texts set in the nib into the record's help strings. A widget with neither
// text leaves the record as it was.
void TakeNibHelp(QWidget* inWidget, ControlRef inRecord) {
  const QString main = inWidget->toolTip();
  const QString extended = NibProperty(inWidget, "tbHelpExtended").toString();
  if (main.isEmpty() && extended.isEmpty()) return;
  EnsureFilter();
  auto held = [](const QString& inText) -> CFStringRef {
    if (inText.isEmpty()) return nullptr;
    const QByteArray bytes = inText.toUtf8();
    return CFStringCreateWithBytes(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(bytes.constData()),
                                   static_cast<CFIndex>(bytes.size()), kCFStringEncodingUTF8, false);
  };
  CFStringRef mainText = held(main);
  CFStringRef extendedText = held(extended);
  Replace(inRecord->mHelpMain, mainText);
  Replace(inRecord->mHelpExtended, extendedText);
  // Replace has retained the strings for the record, so the creation's references are given back
  // here.
  if (mainText != nullptr) CFRelease(mainText);
  if (extendedText != nullptr) CFRelease(extendedText);
  inRecord->mHelpSide = kHMDefaultSide;
}

// Asks the view's callback first and uses the strings stored in the record when there is no
// callback or it provides nothing.
void HelpTexts(ControlRef inView, std::string* outMain, std::string* outExtended) {
  outMain->clear();
  outExtended->clear();
  if (inView == nullptr) return;
  if (inView->mHelpCallback != nullptr) {
    HMHelpContentRec content{};
    content.version = kMacHelpVersion;
    // Both contents start as none, so a callback that fills in just one leaves the other text
    // empty.
    content.content[0].contentType = kHMNoContent;
    content.content[1].contentType = kHMNoContent;
    HMContentProvidedType provided = kHMContentNotProvided;
    Point mouse{};
    GetGlobalMouse(&mouse);
    // The callback is the program's code and may drop the view, so a reference is held across the
    // call.
    CFRetain(inView);
    const OSStatus status = inView->mHelpCallback(inView, mouse, kHMSupplyContent, &provided, &content);
    if (status == noErr && provided == kHMContentProvided) {
      *outMain = TextOfContent(content.content[kHMMinimumContentIndex]);
      *outExtended = TextOfContent(content.content[kHMMaximumContentIndex]);
      // The dispose call comes after both texts have been copied, since the callback may free its
      // strings in it.
      inView->mHelpCallback(inView, mouse, kHMDisposeContent, &provided, &content);
      CFRelease(inView);
      return;
    }
    CFRelease(inView);
  }
  *outMain = UTF8(inView->mHelpMain);
  *outExtended = UTF8(inView->mHelpExtended);
}

}  // namespace platform::toolbox

using namespace platform::toolbox;

// The UPP is the procedure pointer itself: nothing is allocated, so the dispose function has
// nothing to free.
HMControlContentUPP NewHMControlContentUPP(HMControlContentProcPtr inProc) { return inProc; }

void DisposeHMControlContentUPP(HMControlContentUPP) {}

OSStatus HMSetControlHelpContent(ControlRef inControl, const HMHelpContentRec* inContent) {
  if (inControl == nullptr || inContent == nullptr || inContent->version != kMacHelpVersion) return paramErr;
  // Both contents are checked before anything changes, so a refused call leaves the earlier help
  // in place.
  for (const HMHelpContent& content : inContent->content) {
    if (content.contentType != kHMNoContent && content.contentType != kHMCFStringContent &&
        content.contentType != kHMPascalStrContent) {
      return paramErr;
    }
  }
  EnsureFilter();
  CFStringRef main = StringOfContent(inContent->content[kHMMinimumContentIndex]);
  CFStringRef extended = StringOfContent(inContent->content[kHMMaximumContentIndex]);
  // A content of none gives a null string here, which clears the text held before.
  Replace(inControl->mHelpMain, main);
  Replace(inControl->mHelpExtended, extended);
  if (main != nullptr) CFRelease(main);
  if (extended != nullptr) CFRelease(extended);
  inControl->mHelpSide = inContent->tagSide;
  inControl->mHelpHotRect = inContent->absHotRect;
  return noErr;
}

OSStatus HMGetControlHelpContent(ControlRef inControl, HMHelpContentRec* outContent) {
  if (inControl == nullptr || outContent == nullptr) return paramErr;
  *outContent = HMHelpContentRec{};
  outContent->version = kMacHelpVersion;
  outContent->absHotRect = inControl->mHelpHotRect;
  outContent->tagSide = inControl->mHelpSide;
  // The strings are handed out without an added reference: they belong to the record and last
  // until its help is replaced, so a caller that keeps one must retain it.
  CFStringRef texts[2] = {inControl->mHelpMain, inControl->mHelpExtended};
  for (int i = 0; i < 2; ++i) {
    outContent->content[i].contentType = texts[i] != nullptr ? kHMCFStringContent : kHMNoContent;
    outContent->content[i].u.tagCFString = texts[i];
  }
  return noErr;
}

OSStatus HMInstallControlContentCallback(ControlRef inControl, HMControlContentUPP inContentUPP) {
  if (inControl == nullptr) return paramErr;
  EnsureFilter();
  // A null callback takes the earlier one away, and HelpTexts goes back to the stored strings.
  inControl->mHelpCallback = inContentUPP;
  return noErr;
}

OSStatus HMGetControlContentCallback(ControlRef inControl, HMControlContentUPP* outContentUPP) {
  if (inControl == nullptr || outContentUPP == nullptr) return paramErr;
  *outContentUPP = inControl->mHelpCallback;
  return noErr;
}

OSStatus HMSetTagDelay(Duration inDelay) {
  if (inDelay < 0) return paramErr;
  sTagDelay = inDelay;
  return noErr;
}

OSStatus HMGetTagDelay(Duration* outDelay) {
  if (outDelay == nullptr) return paramErr;
  *outDelay = sTagDelay;
  return noErr;
}

OSStatus HMSetHelpTagsDisplayed(Boolean inDisplayTags) {
  sTagsDisplayed = inDisplayTags;
  // Turning tags off also removes the one on the screen now, not just those to come.
  if (!inDisplayTags) QToolTip::hideText();
  return noErr;
}

Boolean HMAreHelpTagsDisplayed() { return sTagsDisplayed; }
