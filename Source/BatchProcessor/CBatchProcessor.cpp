/*
 * Keeps an ordered list of audio items and the settings for their output files, and describes both
 * as Pascal strings for display. Commands arrive in DoCommandSelf, which hands them to the Do
 * methods; items are addressed by their place in mItems, counted from 1, so an ID shifts when an
 * earlier item goes. The engine listens to the file owner behind each item, and the owner's
 * messages can remove or resync its items or ask whether it may close. Initialize supplies the
 * destination folder, buffers and file processor, and Dispose takes the audio parts down again.
 */
#include "BatchProcessor/CBatchProcessor.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "AudioEngine/CAudioFilePlayer.h"
#include "AudioEngine/CAudioSendsMgr.h"
#include "AudioEngine/CAudioGenerator.h"
#include "AudioFiles/CAudioFileFactory.h"
#include "AudioFiles/CAudioFileProcessor.h"
#include "BatchProcessor/BatchProcessorText.h"
#include "BatchProcessor/CBatchProcessorItem.h"
#include "ClassLib/LException.h"
#include "Core/EditModel/CAudioSelection.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Files/CXFileUtilities.h"
#include "Core/Objects/CAppCommandProcessor.h"
#include "Core/Text/CXString.h"
#include "Core/Utilities/CResourceUtilities.h"
#include "Files/FSRefURL.h"

using tph::batch::NewCFString;
using tph::batch::UTF8Of;

namespace {

constexpr SInt16 kNil = static_cast<SInt16>(err_NilPointer);
// The list's working limit: DoAddItemAt refuses an item once the reserved capacity is used up, so
// raising the limit means raising this number.
constexpr size_t kReservedItems = 4096;
constexpr SInt32 kBPStrings = 6173;
constexpr SInt32 kAppCmd_CloseDocumentOfFile = 1249;
const CFStringRef kTable = CFSTR("BatchProcessor");

// The process-wide destination folder; cleared when the engine is made.
FSRef gBPFolderFSRef{};

// Writes a Pascal string: a length byte, then the bytes without a terminator. "WAVE" becomes 4, W,
// A, V, E. A full text takes 256 bytes, so the caller's buffer needs that much room.
void SetPString(unsigned char* outText, const std::string& inText) {
  const size_t length = std::min<size_t>(inText.size(), 255);
  outText[0] = static_cast<unsigned char>(length);
  std::memcpy(outText + 1, inText.data(), length);
}

// Item i of the Batch Processor's list of texts, or the fallback.
std::string ListText(SInt32 inIndex, const char* inFallback) {
  Str255 text;
  text[0] = 0;
  // An empty text counts as missing, just like a failed lookup, so a label is not left blank while
  // a fallback exists.
  if (CResourceUtilities::GetStringByID(kBPStrings, inIndex, text) != 0 || text[0] == 0) return inFallback;
  return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

std::string FourChars(UInt32 inType) {
  std::string text(4, ' ');
  // Takes the highest byte first, so 0x57415645 reads "WAVE" whatever the machine's byte order.
  for (int i = 0; i < 4; ++i) text[size_t(i)] = char((inType >> (24 - 8 * i)) & 0xFF);
  return text;
}

CFStringRef Localized(CFStringRef inTable, CFStringRef inKey) { return CResourceUtilities::GetStringByID(inTable, inKey); }

// Releases a string the caller owns when the scope ends, on early returns too; null is accepted.
// It must not be copied, since both copies would release the same reference.
struct OwnedCF {
  CFStringRef ref;
  ~OwnedCF() {
    if (ref != nullptr) CFRelease(ref);
  }
};

}  // namespace

CBatchProcessor::CBatchProcessor() {
  std::memset(&gBPFolderFSRef, 0, sizeof gBPFolderFSRef);
  mItems.reserve(kReservedItems);
  DoReset();
}

CBatchProcessor::~CBatchProcessor() {
  // The list goes first, with the close flag set, while the file processor and the effect chain
  // still exist.
  DoClearTable(1);
  Dispose();
}

SInt16 CBatchProcessor::Initialize(const FSRef* inFolder, UInt32 inEffectSlots, UInt32 inBufferFrames, UInt8 inReset) {
  const LockGuard lock(*this);
  return CatchAsResult([&]() -> SInt16 {
    // Frees what an earlier call built before the buffers, chain and file processor are made anew.
    // This comes before the folder check, so a bad folder leaves the engine without them.
    if (inReset) Dispose();
    ThrowIfNil_(inFolder);
    if (!(CXFileUtilities::ExistsOnDisk(inFolder) && CXFileUtilities::FSRefIsFolder(inFolder))) {
      DoErrorByID(kTable,
                  CFSTR("ERROR: It is impossible to assign this folder for processed files. Please check if it exists "
                        "on disk."),
                  kBPFolderMissing, nullptr, kStandardButtonCFText);
      return kBPFolderMissing;
    }
    gBPFolderFSRef = *inFolder;
    // Doubled in 64 bits so that the range check sees the true value: 0x80000000 frames give
    // 0x100000000 and are refused, where 32 bits would wrap to 0.
    const UInt64 frames = UInt64(inBufferFrames) * 2;
    ThrowIfNot_(frames > 0 && frames <= 0xFFFFFFFFu, kResultBadValue);
    ThrowIfOSErr_(AllocateAudioBuffers(2, UInt32(frames), 2));
    if (inEffectSlots > 0) {
      auto chain = std::make_unique<CAudioSendsMgr>();
      ThrowIfOSErr_(chain->Initialize(UInt32(frames), inEffectSlots, this));
      // Until this point the unique_ptr frees the chain if its Initialize fails; from here on
      // SetAudioSendsManager has it.
      SetAudioSendsManager(chain.release());
    }
    mFileProcessor = tph::MakeAudioFileProcessor();
    ThrowIfNil_(mFileProcessor);
    UInt8 on = 1;
    DoCommand(kAudioGenCmd_TurnOn, &on);
    return 0;
  });
}

SInt16 CBatchProcessor::Dispose() {
  const LockGuard lock(*this);
  SetAudioSendsManager(nullptr);
  delete mFileProcessor;
  // Cleared so that a second Dispose, such as the destructor's, deletes nothing.
  mFileProcessor = nullptr;
  DeallocateAudioBuffers();
  return 0;
}

// --- The list ---

UInt32 CBatchProcessor::GetTracksCount() { return UInt32(mItems.size()); }

CBatchProcessorItem* CBatchProcessor::GetItemByID(SInt32 inID) const {
  // ID 1 is mItems[0]. Zero, negative IDs and those beyond the count give null, which the callers
  // use as their test for a missing item.
  return inID >= 1 && size_t(inID) <= mItems.size() ? mItems[size_t(inID) - 1] : nullptr;
}

SInt32 CBatchProcessor::PositionOf(const CBatchProcessorItem* inItem) const {
  // Compares pointers, not names or files, so two items of the same file stay distinct. The result
  // counts from 1 and can be used as an ID directly.
  const auto found = std::find(mItems.begin(), mItems.end(), inItem);
  return found == mItems.end() ? -1 : SInt32(found - mItems.begin()) + 1;
}

Boolean CBatchProcessor::IsItemSelected(SInt32 inID) {
  CBatchProcessorItem* item = GetItemByID(inID);
  return item != nullptr && item->IsItemSelected();
}

Boolean CBatchProcessor::IsThereASelectedItem(SInt32* outFirst) {
  for (size_t i = 0; i < mItems.size(); ++i)
    if (mItems[i]->IsItemSelected()) {
      // Written only when a selected item is found; a caller that needs just the yes or no passes
      // null.
      if (outFirst) *outFirst = SInt32(i) + 1;
      return true;
    }
  return false;
}

UInt32 CBatchProcessor::GetNumOfSelectedItems() {
  return UInt32(std::count_if(mItems.begin(), mItems.end(), [](CBatchProcessorItem* i) { return i->IsItemSelected(); }));
}

Boolean CBatchProcessor::GetFirstAndLastSelectedItems(SInt32* outFirst, SInt32* outLast) {
  // One pass finds both ends. With items 2, 3 and 5 selected the result is 2 and 5, and the gap at
  // 4 is not reported. Without a selection both outputs stay untouched.
  SInt32 first = -1, last = -1;
  for (size_t i = 0; i < mItems.size(); ++i)
    if (mItems[i]->IsItemSelected()) {
      if (first < 0) first = SInt32(i) + 1;
      last = SInt32(i) + 1;
    }
  if (first < 0) return false;
  if (outFirst) *outFirst = first;
  if (outLast) *outLast = last;
  return true;
}

// --- Item getters ---

SInt16 CBatchProcessor::GetItemName(SInt32 inID, unsigned char* outName) {
  if (outName == nullptr) return kResultBadValue;
  outName[0] = 0;
  CBatchProcessorItem* item = GetItemByID(inID);
  if (item == nullptr) return kBPItemMissing;
  const OwnedCF name{item->GetAudioTrackItemName()};
  // At most 255 bytes, never cut inside a character.
  std::string text = UTF8Of(name.ref);
  if (text.size() > 255) {
    // text[cut] is the first byte to be dropped. While it is a UTF-8 continuation byte (10xxxxxx)
    // the cut moves back: a two-byte character at 254 and 255 moves it to 254, and the whole
    // character goes.
    size_t cut = 255;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    text.resize(cut);
  }
  SetPString(outName, text);
  return 0;
}

float CBatchProcessor::GetItemSampleRate(SInt32 inID) {
  CBatchProcessorItem* item = GetItemByID(inID);
  // The -1 marks a missing item; the text version below turns it into "-".
  return item != nullptr ? item->GetSamplingFreq() : -1.0f;
}

UInt32 CBatchProcessor::GetItemLength(SInt32 inID) {
  CBatchProcessorItem* item = GetItemByID(inID);
  return item != nullptr ? item->GetAudioTrackItemLength() : 0;
}

UInt32 CBatchProcessor::GetItemStart(SInt32 inID) {
  CBatchProcessorItem* item = GetItemByID(inID);
  return item != nullptr ? item->GetAudioTrackItemStartFrame() : 0;
}

UInt32 CBatchProcessor::GetItemEnd(SInt32 inID) {
  CBatchProcessorItem* item = GetItemByID(inID);
  return item != nullptr ? item->GetAudioTrackItemEndFrame() : 0;
}

SInt16 CBatchProcessor::GetItemSampleRate(SInt32 inID, unsigned char* outText) {
  if (outText == nullptr) return kResultBadValue;
  const float rate = GetItemSampleRate(inID);
  // Written as a negated comparison so that NaN is caught along with zero, negative rates and the
  // -1 of a missing item.
  if (!(rate > 0.0f)) {
    SetPString(outText, "-");
    return kResultBadValue;
  }
  // The fraction is dropped, not rounded: 44100.5 shows as "44100".
  SetPString(outText, std::to_string(SInt64(rate)));
  return 0;
}

// A text of the item at the place: "-" and 2397 without one.
template <class Describe>
SInt16 ItemText(CBatchProcessorItem* inItem, unsigned char* outText, Describe&& inDescribe) {
  if (outText == nullptr) return kResultBadValue;
  if (inItem == nullptr) {
    SetPString(outText, "-");
    return kResultBadValue;
  }
  // Reached only with an item present, so the describing functions take a reference and need no
  // null check.
  SetPString(outText, inDescribe(*inItem));
  return 0;
}

SInt16 CBatchProcessor::GetItemFileFormat(SInt32 inID, unsigned char* outText) {
  return ItemText(GetItemByID(inID), outText, [](CBatchProcessorItem& item) { return FourChars(item.GetAudioFileType()); });
}

SInt16 CBatchProcessor::GetItemChannelsFormat(SInt32 inID, unsigned char* outText) {
  return ItemText(GetItemByID(inID), outText, [](CBatchProcessorItem& item) {
    const UInt16 channels = item.GetNumOfChannels();
    if (channels == 1) return ListText(1, "Mono");
    if (channels != 2) return std::to_string(channels) + "-ch";
    // Only a two-channel item is asked for its code, where 0 and 1 pick one side and other values
    // mean both. CheckDuplicateItemName uses the same codes for its name suffixes.
    const SInt32 code = item.GetChannelCode();
    return code == 0 ? ListText(2, "Left") : code == 1 ? ListText(3, "Right") : ListText(4, "Stereo");
  });
}

SInt16 CBatchProcessor::GetItemBitsFormat(SInt32 inID, unsigned char* outText) {
  return ItemText(GetItemByID(inID), outText, [](CBatchProcessorItem& item) {
    const UInt16 bits = item.GetNumOfBitsPerSample();
    // The "f" tells float from integer samples and is considered only at 32 bits, giving "32f" or
    // "32", while 24 bits is just "24".
    return std::to_string(bits) + (bits == 32 && item.GetAre32BitsFloats() ? "f" : "");
  });
}

SInt16 CBatchProcessor::GetItemPathName(SInt32 inID, unsigned char* outText) {
  return ItemText(GetItemByID(inID), outText, [](CBatchProcessorItem& item) {
    const OwnedCF path{item.GetFullPathName()};
    return UTF8Of(path.ref);
  });
}

// --- Output and step getters ---

SInt16 CBatchProcessor::GetOutFileFileFormat(unsigned char* outText) {
  if (outText == nullptr) return kResultBadValue;
  // Values outside 1 to 3 are shown as the source's format, so a newly added format needs its own
  // case here.
  switch (mOutFilePrms.mFileFormat) {
    case 1: SetPString(outText, "AIFF"); break;
    case 2: SetPString(outText, "WAVE"); break;
    case 3: SetPString(outText, "SDII"); break;
    default: SetPString(outText, ListText(5, "Source")); break;
  }
  return 0;
}

SInt16 CBatchProcessor::GetOutFileChannelsFormat(unsigned char* outText) {
  if (outText == nullptr) return kResultBadValue;
  // -1 stands for the source's own count, as it does for bits and sample rate below. One channel
  // with mono source 2 reads "Mono-L" when the default texts are used, and 6 channels read "6-Ch".
  const SInt32 channels = mOutFilePrms.mChannels;
  if (channels == 1) {
    const SInt32 source = mOutFilePrms.mMonoSource;
    SetPString(outText, ListText(1, "Mono") + (source == 2 ? "-L" : source == 3 ? "-R" : ""));
  } else if (channels == 2) {
    SetPString(outText, ListText(4, "Stereo"));
  } else if (channels == -1) {
    SetPString(outText, ListText(5, "Source"));
  } else {
    SetPString(outText, std::to_string(channels) + "-Ch");
  }
  return 0;
}

SInt16 CBatchProcessor::GetOutFileBitsFormat(unsigned char* outText) {
  if (outText == nullptr) return kResultBadValue;
  const SInt32 bits = mOutFilePrms.mBitsPerSample;
  if (bits == -1)
    SetPString(outText, ListText(5, "Source"));
  else
    SetPString(outText, std::to_string(bits) + (bits == 32 && mOutFilePrms.mFloat ? "f" : ""));
  return 0;
}

SInt16 CBatchProcessor::GetOutFileSampleRate(unsigned char* outText) {
  if (outText == nullptr) return kResultBadValue;
  if (mOutFilePrms.mSampleRate == -1)
    SetPString(outText, ListText(5, "Source"));
  else
    SetPString(outText, std::to_string(mOutFilePrms.mSampleRate));
  return 0;
}

SInt16 CBatchProcessor::GetOutFileSRCQuality(unsigned char* outText) {
  if (outText == nullptr) return kResultBadValue;
  static const char* const kQualities[] = {"Lowest", "Low", "Normal", "High"};
  const SInt32 quality = mOutFilePrms.mSRCQuality;
  // Qualities 1 to 4 use texts 6 to 9 of the list: quality 3 takes text 8, or "Normal" from
  // kQualities[2] as the fallback. Values outside that range show as the best quality.
  if (quality >= 1 && quality <= 4)
    SetPString(outText, ListText(5 + quality, kQualities[quality - 1]));
  else
    SetPString(outText, ListText(10, "Best"));
  return 0;
}

SInt16 CBatchProcessor::GetFileFormat(OutFilePrms* outPrms) {
  if (outPrms == nullptr) return kResultBadValue;
  *outPrms = mOutFilePrms;
  return 0;
}

UInt8 CBatchProcessor::GetIsFuncOnByID(SInt32 inID) {
  // Function numbers count from 0, unlike item IDs, and one outside the table reads as off.
  return inID >= 0 && inID < kBPNumOfFunctions ? mFunctions[inID] : 0;
}

// Sets how DoAskPermissionToDisposeFileOwner answers: 0 permits, 1 permits only if the file's
// items are all selected, 2 asks the user, 3 refuses. The old mode is returned so that a caller
// can put it back after a temporary change.
SInt16 CBatchProcessor::SetAlwaysAllowDisposingFlag(SInt16 inMode) {
  const SInt16 old = mAlwaysAllowDisposing;
  mAlwaysAllowDisposing = inMode;
  return old;
}

SInt16 CBatchProcessor::GetDesFolderSpecifier(FSRef* outFolder) {
  if (outFolder == nullptr) return kResultBadValue;
  *outFolder = gBPFolderFSRef;
  return 0;
}

// --- Changes ---

SInt16 CBatchProcessor::DoSelectItem(SInt32 inID, UInt8 inSelect) {
  CBatchProcessorItem* item = GetItemByID(inID);
  if (item == nullptr) return kBPItemMissing;
  item->SetItemSelected(inSelect);
  return 0;
}

SInt16 CBatchProcessor::DoSelectAllItems(UInt8 inSelect) {
  // Sends one command per item instead of calling DoSelectItem, so each change takes the same
  // route as a single selection.
  for (SInt32 id = 1; id <= SInt32(mItems.size()); ++id) DoCommand(inSelect ? kBPCmd_SelectItem : kBPCmd_DeselectItem, &id);
  return 0;
}

// The list is taken by value on purpose: DoClearTable passes mItems itself, which shrinks while
// the walk runs. The result is the first error met, even when later removals succeed.
SInt16 CBatchProcessor::RemoveWalk(std::vector<CBatchProcessorItem*> inItems, UInt8 inCloseDocuments, bool inStopAtError) {
  // The items are collected first and each is found again by identity, so that a removal (or a document
  // closing with its items) never makes the walk skip one.
  for (CBatchProcessorItem* item : inItems) item->AddRef(nullptr);
  SInt16 result = 0;
  for (CBatchProcessorItem* item : inItems) {
    // Places move during the walk: once item 1 is gone, the former item 2 is found at 1.
    SInt32 id = PositionOf(item);
    if (id < 0) continue;  // gone with its document
    SInt16 err = 0;
    CAudioFilePlayer* owner = item->GetFileOwner();
    if (inCloseDocuments && owner != nullptr) {
      FSRef file{};
      if (owner->GetSpecifier(&file) == 0) err = SInt16(tph::ProcessCommandByApp(kAppCmd_CloseDocumentOfFile, &file));
      // Closing the document may already have removed the item through kPlayerMsg_WillDispose, so
      // the place is looked up afresh and only an item still listed is removed here.
      id = PositionOf(item);
      if (id > 0) err = DoCommand(kBPCmd_RemoveItemAt, &id);
    } else {
      err = DoCommand(kBPCmd_RemoveItemAt, &id);
    }
    if (err != 0 && result == 0) result = err;
    if (err != 0 && inStopAtError) break;
  }
  // Gives back the references taken before the loop, which kept the pointers valid after
  // DoRemoveItemAt released the list's own. A break above still comes through here.
  for (CBatchProcessorItem* item : inItems) item->Release(nullptr);
  return result;
}

SInt16 CBatchProcessor::DoClearTable(UInt8 inCloseDocuments) {
  const LockGuard lock(*this);
  EnterRepeatedDialogCycle(0);
  // In mode 0 the permission question is answered with 0 at once, so closing the documents does
  // not bring up the Batch Processor's own warning for each file.
  const SInt16 mode = SetAlwaysAllowDisposingFlag(0);
  const SInt16 result = RemoveWalk(mItems, inCloseDocuments, false);
  SetAlwaysAllowDisposingFlag(mode);
  ExitRepeatedDialogCycle();
  // Takes out whatever the walk left behind. The last place is valid while the list is not empty,
  // so each round erases one item and the loop must end.
  while (!mItems.empty()) {
    SInt32 last = SInt32(mItems.size());
    DoRemoveItemAt(last);
  }
  return result;
}

SInt16 CBatchProcessor::DoRemoveSelectedItems(UInt8 inCloseDocuments) {
  const LockGuard lock(*this);
  std::vector<CBatchProcessorItem*> selected;
  for (CBatchProcessorItem* item : mItems)
    if (item->IsItemSelected()) selected.push_back(item);
  if (selected.empty()) {
    DoErrorByID(kTable,
                CFSTR("There are not selected items to remove. Please select first the items you wish to remove from the "
                      "list."),
                0, nullptr, kStandardButtonCFText);
    return 0;
  }
  EnterRepeatedDialogCycle(0);
  // In mode 1 a file that an unselected item still uses is refused permission to close. The
  // previous mode has to be restored after the walk, or later closings would be judged by this
  // rule too.
  const SInt16 mode = SetAlwaysAllowDisposingFlag(1);
  const SInt16 result = RemoveWalk(selected, inCloseDocuments, true);
  SetAlwaysAllowDisposingFlag(mode);
  ExitRepeatedDialogCycle();
  return result;
}

SInt16 CBatchProcessor::DoRemoveItemAt(SInt32 inID) {
  const LockGuard lock(*this);
  CBatchProcessorItem* item = GetItemByID(inID);
  // A missing item is not an error, so removing a place that no longer exists does nothing.
  if (item == nullptr) return 0;
  mItems.erase(mItems.begin() + (inID - 1));
  // The item has to be out of the list before the search below, or it would count as a user of its
  // own file and the engine would go on listening to the owner.
  CAudioFilePlayer* owner = item->GetFileOwner();
  if (owner != nullptr &&
      std::none_of(mItems.begin(), mItems.end(), [owner](CBatchProcessorItem* i) { return i->GetFileOwner() == owner; }))
    owner->RemoveReceiver(this);
  // Released last, since the owner was read from the item and this may be its final reference.
  item->Release(nullptr);
  return 0;
}

SInt16 CBatchProcessor::DoAddItemAt(NewItemPrms* ioPrms) {
  const LockGuard lock(*this);
  return CatchAsResult([&]() -> SInt16 {
    ThrowIfNil_(ioPrms);
    // Cleared before anything can fail. The kBPCmd_AddItem command returns 0 either way, so its
    // caller recognises a failure by the null left here.
    ioPrms->mItem = nullptr;
    CAudioFilePlayer* owner = ioPrms->mPlayer;
    ThrowIfNil_(owner);
    FSRef file{};
    ThrowIfOSErr_(owner->GetSpecifier(&file));
    ThrowIfNot_(mItems.size() < mItems.capacity(), kResultBadValue);  // the storage never moves
    auto* item = new CBatchProcessorItem();
    const SInt16 made = item->Initialize(&file, ioPrms->mSelection, owner, 0, 8192);
    if (made != 0) {
      item->Release(nullptr);
      return made;
    }
    CXString name;
    {
      const OwnedCF itemName{item->GetAudioTrackItemName()};
      name.Assign(itemName.ref != nullptr && CFStringGetLength(itemName.ref) > 0 ? itemName.ref : CFSTR("Untitled"));
    }
    CAudioFileFactory::RemoveExtension(&name);
    // Runs while the item is not yet in the list, so that its own name does not count as taken. If
    // no free name is found, the item becomes "Untitled".
    if (CheckDuplicateItemName(&name, item->GetChannelCode()) != 0) name.Assign(CFSTR("Untitled"));
    item->DoCommand(kItemCmd_SetName, const_cast<void*>(static_cast<const void*>(name.GetStringRef())));
    const SInt32 count = SInt32(mItems.size());
    const SInt32 position = ioPrms->mPosition;
    // With 3 items, position 2 puts the new one second and moves the rest down; 0, 4 or another
    // place outside the list appends it.
    if (position >= 1 && position <= count)
      mItems.insert(mItems.begin() + (position - 1), item);
    else
      mItems.push_back(item);
    ioPrms->mItem = item;
    // From here on the owner's closing, undo and redo reach ListenToMessageFromController.
    // DoRemoveItemAt ends this when the owner's last item goes.
    owner->AddReceiver(this);
    return 0;
  });
}

SInt16 CBatchProcessor::DoSetFileFormat(const OutFilePrms* inPrms) {
  if (inPrms == nullptr) return kResultBadValue;
  const LockGuard lock(*this);
  mOutFilePrms = *inPrms;
  return 0;
}

SInt16 CBatchProcessor::DoReset() {
  const LockGuard lock(*this);
  // Only the processing settings return to their defaults; the items, the destination folder and
  // the file extension flag stay as they are.
  mOutFilePrms = OutFilePrms{};
  std::memset(mFunctions, 0, sizeof mFunctions);
  mNormalizeTo = 0.0f;
  mFadeIn = mFadeOut = 0;
  mFadeInExp = 0.5;
  mFadeOutExp = 0.75;
  // A sends manager exists only if Initialize was given effect slots, so there may be no effects
  // to clear.
  if (GetAudioSendsManager() != nullptr) DoCommand(kAudioGenCmd_ClearAllSendsEffects, nullptr);
  return 0;
}

SInt16 CBatchProcessor::DoSetDestinationFolder(CFURLRef inFolder) {
  const LockGuard lock(*this);
  return CatchAsResult([&]() -> SInt16 {
    FSRef folder{};
    ThrowIfNot_(inFolder != nullptr && CFURLGetFSRef(inFolder, &folder), err_AssertFailed);
    // The factory shows its alerts; a folder it cannot write into is not taken even where it answers 0.
    if (CAudioFileFactory::SetBatchProcFolderFSRef(&folder) == 0 && CXFileUtilities::VerifyDirRdWrPrivileges(&folder))
      gBPFolderFSRef = folder;
    // A folder that is turned down also gives 0, and the earlier destination stays in force. Only
    // a null or unresolvable URL comes back as an error.
    return 0;
  });
}

SInt16 CBatchProcessor::DoSetNormalizeTo(float inLevel) {
  mNormalizeTo = inLevel;
  return 0;
}

SInt16 CBatchProcessor::DoAddFileExtension(UInt8 inFlag) {
  mAddFileExtension = inFlag;
  return 0;
}

// --- File owners ---

SInt16 CBatchProcessor::ListenToMessageFromController(SInt32 inMessage, void* ioParam) {
  // The cast holds only for messages whose parameter is the owner, which is why the default case
  // passes on the untouched ioParam.
  auto* owner = static_cast<CAudioFilePlayer*>(ioParam);
  switch (inMessage) {
    case kPlayerMsg_AskPermissionToDispose: return DoAskPermissionToDisposeFileOwner(owner);
    case kPlayerMsg_WillDispose: return DoRemoveItemsByFileOwner(owner);
    // Answered here without effect, so these messages do not go on to CAudioTrack's handling.
    case kPlayerMsg_RegionBoundaryDragged:
    case kPlayerMsg_RegionRemoved:
    case kPlayerMsg_AllRegionsRemoved:
    case 199:
    case 200: return 0;
    case kPlayerMsg_UndoRedoDone:
    // The resync reports kResultUnchanged, which is dropped here so that the sender gets 0.
    case 171: DoResyncItemsWFileOwner(owner); return 0;
    default: return CAudioTrack::ListenToMessageFromController(inMessage, ioParam);
  }
}

SInt32 CBatchProcessor::ShowRepeatedDialogSelf() {
  const OwnedCF close{Localized(CFSTR("Localizable"), CFSTR("Close"))};
  const OwnedCF hide{Localized(kTable, CFSTR("Hide"))};
  const SInt16 button = DoWarningConfirmByID(
      kTable,
      CFSTR("This AudioFile is used by the Batch Processor, too. Closing the AudioFile, you will remove it also from the "
            "Batch Processor. You can hide the AudioFile instead of closing it, keeping the Batch Processor as it is "
            "now."),
      0, nullptr, close.ref, hide.ref, nullptr);
  // Close gives 0, which permits the disposal. Hide gives its own code so that the asker can tell
  // it from a plain cancel, and other answers become -128, the Mac's code for a user's cancel.
  return button == 1 ? 0 : button == 2 ? kBPFileOwnerHidden : -128;
}

SInt16 CBatchProcessor::DoAskPermissionToDisposeFileOwner(CAudioFilePlayer* inOwner) {
  if (inOwner == nullptr) return kNil;
  switch (mAlwaysAllowDisposing) {
    case 0: return 0;
    case 3: return -1;
    case 1:
      // One unselected item is enough to refuse: if a file is used by items 1 and 3 and only 1 is
      // selected, the answer is -1.
      for (CBatchProcessorItem* item : mItems)
        if (item->GetFileOwner() == inOwner && !item->IsItemSelected()) return -1;
      return 0;
    case 2:
      for (CBatchProcessorItem* item : mItems)
        if (item->GetFileOwner() == inOwner) {
        {
          // Once per cycle: a walk's own cycle, or one around this question alone.
          const bool ownCycle = !IsInRepeatedDialogCycle();
          if (ownCycle) EnterRepeatedDialogCycle(0);
          const SInt32 answer = ShowRepeatedDialog(-1);
          if (ownCycle) ExitRepeatedDialogCycle();
          return SInt16(answer);
        }
        }
      // No item uses this file, so it may close without a question.
      return 0;
    default: return 0;
  }
}

SInt16 CBatchProcessor::DoEditByFileOwner(CAudioFilePlayer* inOwner) {
  DisableUndoRedo();
  const SInt16 result = inOwner == nullptr ? kNil : SInt16(kResultUnchanged);
  EnableUndoRedo();
  return result;
}

SInt16 CBatchProcessor::DoRemoveItemsByFileOwner(CAudioFilePlayer* inOwner) {
  // Collected first, because the removals below change mItems, which would invalidate a loop
  // running over it.
  std::vector<CBatchProcessorItem*> owned;
  for (CBatchProcessorItem* item : mItems)
    if (item->GetFileOwner() == inOwner) owned.push_back(item);
  // The extra reference keeps each pointer usable after the removal command has released the
  // list's own; it is given back at the end of each round.
  for (CBatchProcessorItem* item : owned) item->AddRef(nullptr);
  for (CBatchProcessorItem* item : owned) {
    SInt32 id = PositionOf(item);
    if (id > 0) DoCommand(kBPCmd_RemoveItemAt, &id);
    item->Release(nullptr);
  }
  return 0;
}

SInt16 CBatchProcessor::DoResyncItemsWFileOwner(CAudioFilePlayer* inOwner) {
  for (CBatchProcessorItem* item : mItems)
    if (item->GetFileOwner() == inOwner) {
      item->ResyncWFileOwner();
      BroadcastMessageToGUI(kBPMsg_ItemResynced, nullptr, 0, true);
    }
  return kResultUnchanged;
}

// --- Names ---

Boolean CBatchProcessor::ItemNameAlreadyExits(CFStringRef inName) {
  for (CBatchProcessorItem* item : mItems) {
    const OwnedCF name{item->GetAudioTrackItemName()};
    // Compared without options, so case counts: "Take 1" and "take 1" are different names. Items
    // without a name are passed over.
    if (name.ref != nullptr && CFStringCompare(name.ref, inName, 0) == kCFCompareEqualTo) return true;
  }
  return false;
}

SInt16 CBatchProcessor::CheckDuplicateItemName(CXString* ioName, SInt32 inChannelCode) {
  if (ioName == nullptr) return kNil;
  const std::string base = UTF8Of(ioName->GetStringRef());
  // The suffix is added even when the name is free, and the counter goes in front of it: for the
  // left channel "Kick" becomes "Kick - L", or "Kick - 001 - L" if that is taken.
  const std::string suffix = inChannelCode == 0 ? " - L" : inChannelCode == 1 ? " - R" : "";
  auto taken = [&](const std::string& inCandidate) {
    const OwnedCF candidate{CFStringCreateWithCString(nullptr, inCandidate.c_str(), kCFStringEncodingUTF8)};
    // Text that cannot be made into a string counts as taken, which keeps null away from the
    // comparison and lets the counter limit end the loop.
    return candidate.ref == nullptr || ItemNameAlreadyExits(candidate.ref);
  };
  std::string candidate = base + suffix;
  for (SInt32 counter = 1; taken(candidate); ++counter) {
    // The last number tried is 9998. After that the search gives up and ioName keeps its old text,
    // as it is assigned only on success.
    if (counter > 9998) return kResultBadValue;
    std::string number = std::to_string(counter);
    // Pads to three digits: 7 becomes "007" and 1000 stays as it is. The size test is needed
    // because 3 minus 4 would wrap around in the unsigned type.
    number.insert(0, number.size() < 3 ? 3 - number.size() : 0, '0');
    candidate = base + " - " + number + suffix;
  }
  ioName->Assign(candidate.c_str());
  return 0;
}

// --- Commands ---

SInt16 CBatchProcessor::DoCommandSelf(SInt32 inCommand, void* ioParam) {
  // Meaningful only for commands that carry an SInt32; the others cast ioParam to their own type
  // and must not read through id.
  auto* id = static_cast<SInt32*>(ioParam);
  switch (inCommand) {
    // Without a parameter the documents are closed too, so a caller that wants to keep them must
    // pass a 0.
    case kBPCmd_ClearTable: return DoClearTable(id ? UInt8(*id != 0) : 1);
    case kBPCmd_RemoveItemAt: return id ? DoRemoveItemAt(*id) : 0;
    case kBPCmd_RemoveSelectedItems: return DoRemoveSelectedItems(id ? UInt8(*id != 0) : 1);
    case kBPCmd_AddItem:
      if (ioParam) DoAddItemAt(static_cast<NewItemPrms*>(ioParam));
      return 0;
    case kBPCmd_ToggleSelection:
      if (!id) return 0;
      // Hands over to the plain select or deselect command. An ID without an item reads as not
      // selected, so it ends in DoSelectItem, which returns kBPItemMissing.
      return DoCommand(IsItemSelected(*id) ? kBPCmd_DeselectItem : kBPCmd_SelectItem, id);
    case kBPCmd_SelectItem: return id ? DoSelectItem(*id, 1) : 0;
    case kBPCmd_DeselectItem: return id ? DoSelectItem(*id, 0) : 0;
    case kBPCmd_SelectAll: return DoSelectAllItems(1);
    case kBPCmd_DeselectAll: return DoSelectAllItems(0);
    case kBPCmd_SetFunctionOn:
    case kBPCmd_SetFunctionOff:
      // The index is checked before the write into the fixed table; one outside it is ignored and
      // still gives 0.
      if (id && *id >= 0 && *id < kBPNumOfFunctions) mFunctions[*id] = inCommand == kBPCmd_SetFunctionOn ? 1 : 0;
      return 0;
    case kBPCmd_Reset: return DoReset();
    // Here ioParam is the URL reference itself, not the address of one, unlike the numeric
    // commands. Loading a preset works the same way.
    case kBPCmd_SetDestinationFolder: return ioParam ? DoSetDestinationFolder(static_cast<CFURLRef>(ioParam)) : 0;
    case kBPCmd_SetAddFileExtension: return ioParam ? DoAddFileExtension(*static_cast<UInt8*>(ioParam)) : 0;
    case kBPCmd_ProcessAll: return DoProcess(1);
    case kBPCmd_ProcessSelected: return DoProcess(0);
    case kBPCmd_SetNormalizeTo: return ioParam ? DoSetNormalizeTo(*static_cast<float*>(ioParam)) : 0;
    case kBPCmd_SetFades:
      if (ioParam) {
        const auto* fades = static_cast<const FadePrms*>(ioParam);
        mFadeIn = fades->mFadeIn;
        mFadeOut = fades->mFadeOut;
        mFadeInExp = fades->mFadeInExp;
        mFadeOutExp = fades->mFadeOutExp;
      }
      return 0;
    case kBPCmd_SetFileFormat: return ioParam ? DoSetFileFormat(static_cast<const OutFilePrms*>(ioParam)) : 0;
    case kBPCmd_LoadPreset: return ioParam ? DoLoadPreset(static_cast<CFURLRef>(ioParam)) : 0;
    // Commands without a case here belong to the base class, such as kAudioGenCmd_TurnOn, which
    // Initialize sends.
    default: return CAudioTrack::DoCommandSelf(inCommand, ioParam);
  }
}
