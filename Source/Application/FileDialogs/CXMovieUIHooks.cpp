/*
 * Runs the export chooser as a modal Navigation dialog and turns the user's answer into a format,
 * a path and a bit rate. ChooseExport builds two CF arrays in the order of the offered formats, so
 * one index selects the pop-up item, the extension and the MovieExportFormat. The dialog reports
 * to ExportDialog::Handle, whose state lives on ChooseExport's stack, and Accept copies the answer
 * out while the dialog still exists. The progress methods pass texts and fractions to the
 * inherited progress calls, and a cancel comes back as false from Progress.
 */
#include "Application/FileDialogs/CXMovieUIHooks.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <new>
#include <vector>

#include "Application/FileDialogs/CXNavFileUtilities.h"
#include "Core/Utilities/CResourceUtilities.h"
#include "CoreFoundation/CFArray.h"
#include "CoreFoundation/CFString.h"
#include "CoreFoundation/CFURL.h"
#include "Files/Files.h"
#include "System/MacErrors.h"
#include "System/TextUtils.h"
#include "Toolbox/Dialogs.h"

namespace {

// Both limits are inclusive: BitRateOfText accepts 8 and 640 and gives the default for 7 and 641.
constexpr UInt32 kLeastKbits = 8;
constexpr UInt32 kMostKbits = 640;
constexpr SInt16 kSettingsWidth = 400;
constexpr SInt16 kSettingsHeight = 32;

// A held CF object, released with its holder.
struct Held {
  CFTypeRef ref = nullptr;
  explicit Held(CFTypeRef inRef) : ref(inRef) {}
  ~Held() {
    if (ref != nullptr) CFRelease(ref);
  }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
};

// The caller owns the returned string and usually puts it in a Held. Bytes that are not valid
// UTF-8 give null, so callers that need the string test for it.
CFStringRef NewCFString(const std::string& inText) {
  return CFStringCreateWithBytes(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(inText.data()),
                                 CFIndex(inText.size()), kCFStringEncodingUTF8, false);
}

std::string UTF8Of(CFStringRef inText) {
  if (inText == nullptr) return std::string();
  // CFStringGetLength counts UTF-16 units, and one unit takes at most three bytes in UTF-8 (a
  // surrogate pair takes four for two units). Ten units therefore get 31 bytes, the last for the
  // terminator.
  std::vector<char> buffer(size_t(CFStringGetLength(inText)) * 3 + 1);
  if (!CFStringGetCString(inText, buffer.data(), CFIndex(buffer.size()), kCFStringEncodingUTF8)) return std::string();
  return buffer.data();
}

// The text of the "Localizable" table for the English key (the key itself when the table lacks it).
std::string Localized(const std::string& inKey) {
  Held key(NewCFString(inKey));
  if (key.ref == nullptr) return inKey;
  // The looked-up string is released here with its Held, so its text is copied to a std::string
  // first.
  Held text(CResourceUtilities::GetStringByID(CFSTR("Localizable"), static_cast<CFStringRef>(key.ref)));
  const std::string localized = UTF8Of(static_cast<CFStringRef>(text.ref));
  return localized.empty() ? inKey : localized;
}

// UTF-8 as a Str255, cut at a character boundary.
void ToStr255(const std::string& inText, Str255 outText) {
  // A Str255 keeps its length in byte 0, which limits the text to 255 bytes after it.
  const UInt32 length =
      TextCutLength(reinterpret_cast<const UInt8*>(inText.data()), static_cast<UInt32>(inText.size()), 255);
  outText[0] = static_cast<unsigned char>(length);
  std::memcpy(outText + 1, inText.data(), length);
}

// Compares from the last character backwards, so "Song.WAV" ends with ".wav". The size test comes
// first because std::equal walks the whole of inEnd and would otherwise run past the start of
// inText.
bool EndsWithNoCase(const std::string& inText, const std::string& inEnd) {
  if (inEnd.size() > inText.size()) return false;
  return std::equal(inEnd.rbegin(), inEnd.rend(), inText.rbegin(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  });
}

// One run of the export chooser: what the dialog's callbacks share.
struct ExportDialog {
  // Borrowed from ChooseExport's caller, and valid for the whole run because the dialog ends
  // before ChooseExport returns.
  const MovieExportOffer* offer = nullptr;
  CXNavFileUtilities names;  // gives the save name the chosen format's extension
  // Index into offer->formats. It starts at 0 to agree with the save name, which is built with the
  // first format's extension; ChooseExport refuses an empty offer, so Format() has an element to
  // return.
  size_t format = 0;
  bool accepted = false;
  std::string path;
  UInt32 bitRate = 0;

  const MovieExportFormat& Format() const { return offer->formats[format]; }

  // Gives null until the control list has been added to the dialog, so both users of it test the
  // result.
  static ControlRef BitRateControl(NavDialogRef inDialog) {
    WindowRef area = NavDialogGetWindow(inDialog);
    ControlRef control = nullptr;
    if (area != nullptr) GetControlByID(area, &kMovieExportBitRateControl, &control);
    return control;
  }

  // The settings of the chosen format: its default bit rate, or no bit rate at all.
  void ShowSettings(NavDialogRef inDialog) const {
    ControlRef bitRate = BitRateControl(inDialog);
    if (bitRate == nullptr) return;
    const MovieExportFormat& format = Format();
    if (format.hasBitRate) {
      // The control shows whole kbit/s while the format holds bits per second: 128000 is shown as
      // "128".
      Held text(NewCFString(std::to_string(format.defaultBitRate / 1000)));
      if (text.ref != nullptr) HIViewSetText(bitRate, static_cast<CFStringRef>(text.ref));
      EnableControl(bitRate);
    } else {
      HIViewSetText(bitRate, CFSTR(""));
      DisableControl(bitRate);
    }
  }

  // Leaves accepted false when the reply cannot be read, is not valid, or gives no path that fits
  // the buffer; ChooseExport then reports false, just as for a cancel.
  void Accept(NavDialogRef inDialog) {
    NavReplyRecord reply;
    if (NavDialogGetReply(inDialog, &reply) != noErr) return;
    if (reply.validRecord) {
      Held url(CXNavFileUtilities::GetCFURLFromNavReply(&reply));
      UInt8 path[4096];
      if (url.ref != nullptr &&
          CFURLGetFileSystemRepresentation(static_cast<CFURLRef>(url.ref), true, path, sizeof path)) {
        this->path = reinterpret_cast<const char*>(path);
        // A name typed without the format's extension gets it.
        if (!EndsWithNoCase(this->path, Format().extension)) this->path += Format().extension;
        accepted = true;
      }
    }
    NavDisposeReply(&reply);
    if (!accepted) return;
    // The default stands for a format without a bit rate, for a missing control and for text that
    // BitRateOfText turns down.
    const UInt32 fallback = Format().defaultBitRate;
    bitRate = fallback;
    if (ControlRef control = BitRateControl(inDialog); control != nullptr && Format().hasBitRate) {
      Held text(HIViewCopyText(control));
      bitRate = CXMovieUIHooks::BitRateOfText(UTF8Of(static_cast<CFStringRef>(text.ref)), fallback);
    }
  }

  static void Handle(NavEventCallbackMessage inSelector, NavCBRecPtr ioParams, NavCallBackUserData inContext) {
    auto* self = static_cast<ExportDialog*>(inContext);
    NavDialogRef dialog = ioParams->context;
    switch (inSelector) {
      case kNavCBCustomize:
        // The custom area is sized from its own left and top corner: with left at 10, right
        // becomes 410.
        ioParams->customRect.right = SInt16(ioParams->customRect.left + kSettingsWidth);
        ioParams->customRect.bottom = SInt16(ioParams->customRect.top + kSettingsHeight);
        break;
      case kNavCBStart: {
        // When the folder cannot be resolved the location is left alone, and the dialog opens
        // where it would by itself.
        FSRef folder{};
        if (FSPathMakeRef(reinterpret_cast<const UInt8*>(self->offer->defaultFolder.c_str()), &folder, nullptr) ==
            noErr) {
          AEDesc where;
          AEInitializeDesc(&where);
          if (AECreateDesc(typeFSRef, &folder, sizeof folder, &where) == noErr) {
            NavCustomControl(dialog, kNavCtlSetLocation, &where);
            AEDisposeDesc(&where);
          }
        }
        // The control list must be added before ShowSettings, which looks up the bit rate control
        // in the dialog's window.
        SInt16 list = kMovieExportSettingsList;
        NavCustomControl(dialog, kNavCtlAddControlList, &list);
        self->ShowSettings(dialog);
        break;
      }
      case kNavCBPopupMenuSelect: {
        const auto* item = static_cast<const NavMenuItemSpec*>(ioParams->eventData.eventDataParms.param);
        // The item's menuType is used as the index of the format, so a value beyond the offered
        // formats is ignored.
        if (item == nullptr || item->menuType >= self->offer->formats.size()) break;
        // Set before ShowSettings, which reads the chosen format through Format().
        self->format = item->menuType;
        self->names.SetCurrentFileFileFormat(dialog, item->menuType);
        self->ShowSettings(dialog);
        break;
      }
      case kNavCBUserAction:
        if (ioParams->userAction == kNavUserActionSaveAs) self->Accept(dialog);
        break;
      default:
        break;
    }
  }
};

}  // namespace

CXMovieUIHooks::~CXMovieUIHooks() {
  // Hooks that someone else has installed in the meantime stay in place.
  if (GetMovieUIHooks() == this) SetMovieUIHooks(nullptr);
}

UInt32 CXMovieUIHooks::BitRateOfText(const std::string& inText, UInt32 inDefault) {
  // At most four digits are let through, so std::stoul can neither throw nor overflow. "320" gives
  // 320000 and "0128" gives 128000, while "12a" and "12800" give the default.
  if (inText.empty() || inText.size() > 4 ||
      !std::all_of(inText.begin(), inText.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return inDefault;
  }
  const UInt32 kbits = UInt32(std::stoul(inText));
  return kbits >= kLeastKbits && kbits <= kMostKbits ? kbits * 1000 : inDefault;
}

bool CXMovieUIHooks::ChooseExport(const MovieExportOffer& inOffer, MovieExportChoice& outChoice) {
  if (inOffer.formats.empty()) return false;
  ExportDialog state;
  state.offer = &inOffer;
  Held popup(CFArrayCreateMutable(kCFAllocatorDefault, 0, &kCFTypeArrayCallBacks));
  Held extensions(CFArrayCreateMutable(kCFAllocatorDefault, 0, &kCFTypeArrayCallBacks));
  if (popup.ref == nullptr || extensions.ref == nullptr) return false;
  for (const MovieExportFormat& format : inOffer.formats) {
    Held name(NewCFString(Localized(format.name)));
    Held extension(NewCFString(format.extension));
    if (name.ref == nullptr || extension.ref == nullptr) return false;
    // The array retains what is appended, so the Held objects may release their strings at the end
    // of each pass. Both arrays grow together, which keeps their indexes equal to those of
    // inOffer.formats.
    CFArrayAppendValue(static_cast<CFMutableArrayRef>(const_cast<void*>(popup.ref)), name.ref);
    CFArrayAppendValue(static_cast<CFMutableArrayRef>(const_cast<void*>(extensions.ref)), extension.ref);
  }
  if (state.names.InitFileExtensionCFArray(static_cast<CFArrayRef>(extensions.ref)) != noErr) return false;
  Held title(NewCFString(Localized("Export Audio")));
  Held message(NewCFString(Localized("Choose the format of the exported file and where to save it.")));
  // The name and the extension are joined with nothing in between, so the extension has to bring
  // its own dot.
  Held saveName(NewCFString(inOffer.defaultName + inOffer.formats.front().extension));
  NavDialogCreationOptions options;
  NavGetDefaultDialogCreationOptions(&options);
  options.optionFlags |= kNavPreserveSaveFileExtension;
  options.modality = kWindowModalityAppModal;
  options.windowTitle = static_cast<CFStringRef>(title.ref);
  options.message = static_cast<CFStringRef>(message.ref);
  options.saveFileName = static_cast<CFStringRef>(saveName.ref);
  options.popupExtension = static_cast<CFArrayRef>(popup.ref);
  NavDialogRef dialog = nullptr;
  // The dialog keeps the address of state for its callbacks, so it must be disposed of before this
  // function returns.
  if (NavCreatePutFileDialog(&options, 0, 'Tph+', &ExportDialog::Handle, &state, &dialog) != noErr) return false;
  const OSStatus run = NavDialogRun(dialog);
  NavDialogDispose(dialog);
  // A cancelled or failed run leaves outChoice as the caller passed it.
  if (run != noErr || !state.accepted) return false;
  outChoice.format = state.Format().format;
  outChoice.path = state.path;
  outChoice.settings.bitRate = state.bitRate;
  return true;
}

void CXMovieUIHooks::ProgressBegin(MovieConversionKind inKind, const std::string& inName) {
  Str255 title;
  Str255 text;
  ToStr255(Localized(inKind == MovieConversionKind::kImport ? "Importing Audio" : "Exporting Audio"), title);
  ToStr255(inName, text);
  ProgressInitialize(100, 20, 0, 0, true, true);
  ProgressSetText(title, text);
  ProgressStart(false);
}

// Only userCanceledErr stops the conversion; with another result it goes on.
bool CXMovieUIHooks::Progress(float inFraction) { return ProgressUpdate(inFraction) != userCanceledErr; }

// The class name is needed: a plain ProgressEnd() would call this method again without end.
void CXMovieUIHooks::ProgressEnd() { CProgressBarUser::ProgressEnd(); }

void CXMovieUIHooks::InstallProgramHooks() {
  // Created at the first call and never deleted, so the installed pointer stays valid until the
  // program exits.
  static CXMovieUIHooks* sHooks = new CXMovieUIHooks;
  if (GetMovieUIHooks() != sHooks) SetMovieUIHooks(sHooks);
}
