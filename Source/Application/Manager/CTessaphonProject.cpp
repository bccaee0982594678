#include "Application/Manager/CTessaphonProject.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "Application/GeneratorDocs/CAudioGeneratorDoc.h"
#include "Application/GeneratorDocs/CAudioInputDoc.h"
#include "Application/Shell/CAppSeams.h"
#include "Application/Shell/CXApplication.h"
#include "AudioEngine/CAudioEffectControl.h"
#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/CXAlert.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Files/CFile.h"
#include "Core/Projects/CProjectClient.h"
#include "Core/Streams/CXStream.h"
#include "Core/Text/CStrUtilities.h"
#include "CoreFoundation/CFString.h"
#include "Files/Resources/Resources.h"
#include "System/MacErrors.h"
#include "Toolbox/Dialogs.h"

namespace {

constexpr SInt32 kProjectErrorsList = 12019;
constexpr SInt32 kCannotSaveItem = 3;
constexpr SInt32 kMissingFileBeforeItem = 8;
constexpr SInt32 kMissingFileAfterItem = 9;
constexpr SInt32 kDialogsList = 1002;
constexpr SInt32 kSkipItem = 6;
constexpr SInt32 kAbortItem = 5;
constexpr SInt32 kReplaceItem = 9;
constexpr SInt32 kPlugInWarningsList = 12011;
constexpr SInt32 kMissingVSTItem = 7;
constexpr SInt32 kMissingAUItem = 9;
constexpr SInt32 kMissingAudioFile = 2403;

// The body of one chunk of a stream, read at once, as a stream of its own: positions are those of the
// whole stream, its end is the chunk's end, and it only reads.
class CChunkBodyStream : public CXStream {
public:
  // The body [inStart, inEnd) of the stream; -39 when the stream ends before it.
  CChunkBodyStream(CXStream& inStream, SInt64 inStart, SInt64 inEnd) : mStart(inStart) {
    if (inEnd > inStream.GetLength()) Throw_(eofErr);
    mBody.resize(static_cast<size_t>(std::max<SInt64>(inEnd - inStart, 0)));
    ThrowIfOSErr_(inStream.SetMarker(inStart, streamFrom_Start));
    if (!mBody.empty()) inStream.ReadBlock(mBody.data(), static_cast<SInt32>(mBody.size()));
    CXStream::SetLength(inEnd);
    CXStream::SetMarker(inStart, streamFrom_Start);
  }
  SInt16 GetBytes(void* outBuffer, SInt32& ioCount) override {
    const SInt64 at = GetMarker() - mStart;
    const SInt64 left = at < 0 ? 0 : static_cast<SInt64>(mBody.size()) - at;
    const SInt32 count = static_cast<SInt32>(std::clamp<SInt64>(ioCount, 0, std::max<SInt64>(left, 0)));
    if (count > 0) std::memcpy(outBuffer, mBody.data() + at, static_cast<size_t>(count));
    CXStream::SetMarker(GetMarker() + count, streamFrom_Start);
    const SInt16 result = count < ioCount ? SInt16{eofErr} : SInt16{noErr};
    ioCount = count;
    return result;
  }
  SInt32 ReadSome(void* outBuffer, SInt32 inCount) override {
    SInt32 count = inCount;
    GetBytes(outBuffer, count);
    return count;
  }
  // A body is never written into, nor made longer.
  SInt16 SetLength(SInt64) override { return kStreamWriteError; }

private:
  SInt64 mStart;
  std::vector<UInt8> mBody;
};

// A string-list item as a new string (empty when the list lacks it).
CFStringRef CopyListText(SInt32 inList, SInt32 inItem) {
  Str255 text;
  GetIndString(text, static_cast<SInt16>(inList), static_cast<SInt16>(inItem));
  CFStringRef result = CFStringCreateWithPascalString(kCFAllocatorDefault, text, kCFStringEncodingUTF8);
  return result != nullptr ? result : CFStringCreateWithCString(kCFAllocatorDefault, "", kCFStringEncodingUTF8);
}

struct CFRef {
  CFStringRef text = nullptr;
  ~CFRef() {
    if (text != nullptr) CFRelease(text);
  }
};

enum class MissingFileChoice { Skip, Abort, Replace };

// The question about a document whose audio file is missing: the message around its descriptor, the
// error 2403, Skip / Abort / Replace.
MissingFileChoice AskAboutMissingFile(CAudioGeneratorDoc& inDocument) {
  CFRef before{CopyListText(kProjectErrorsList, kMissingFileBeforeItem)};
  CFRef after{CopyListText(kProjectErrorsList, kMissingFileAfterItem)};
  CFRef name{inDocument.GetDescriptor()};
  CFMutableStringRef message = CFStringCreateMutable(kCFAllocatorDefault, 0);
  if (message == nullptr) return MissingFileChoice::Abort;
  for (CFStringRef part : {before.text, name.text, after.text})
    if (part != nullptr) CFStringAppend(message, part);
  CFRef skip{CopyListText(kDialogsList, kSkipItem)};
  CFRef abort{CopyListText(kDialogsList, kAbortItem)};
  CFRef replace{CopyListText(kDialogsList, kReplaceItem)};
  const SInt16 button = CXAlert::DoWarning(message, nullptr, kMissingAudioFile, skip.text, abort.text, replace.text);
  CFRelease(message);
  if (button == kAlertStdAlertOKButton) return MissingFileChoice::Skip;
  if (button == kAlertStdAlertOtherButton) return MissingFileChoice::Replace;
  return MissingFileChoice::Abort;
}

// The warning about a missing plug-in; true for OK (go on).
bool WarnAboutMissingPlugIn(SInt32 inCode) {
  const SInt32 item = inCode == kAudioEffectCtrlNoVSTPlugIn ? kMissingVSTItem : kMissingAUItem;
  return CAppError::DoWarningConfirmByID(kPlugInWarningsList, item, inCode, kStandardButtonText, kStandardButtonText,
                                         nullptr) == kAlertStdAlertOKButton;
}

// A new document of a project's ID code, not initialised (its chunk initialises it); null for a code
// that names no document. A kind that cannot be made here answers as its missing plug-in would.
SInt32 MakeDocument(UInt32 inIDCode, CAudioGeneratorDoc** outDocument) {
  *outDocument = nullptr;
  switch (inIDCode) {
    case 1:
      return CAppSeams::MakeGeneratorDoc(EAppGeneratorDoc::Editor, nullptr, outDocument);
    case 3:
      *outDocument = new CAudioInputDoc();
      return 0;
    case 5:
      return CAppSeams::MakeGeneratorDoc(EAppGeneratorDoc::InputRecorder, nullptr, outDocument);
    case 6:
      if (!CAppSeams::HasGeneratorDocMaker(EAppGeneratorDoc::VSTInstrument)) return kAudioEffectCtrlNoVSTPlugIn;
      return CAppSeams::MakeGeneratorDoc(EAppGeneratorDoc::VSTInstrument, nullptr, outDocument);
    case 8:
      if (!CAppSeams::HasGeneratorDocMaker(EAppGeneratorDoc::AUInstrument)) return kAudioEffectCtrlNoAUPlugIn;
      return CAppSeams::MakeGeneratorDoc(EAppGeneratorDoc::AUInstrument, nullptr, outDocument);
    default:
      return 0;
  }
}

bool IsDocumentCode(UInt32 inIDCode) {
  return inIDCode == 1 || inIDCode == 3 || inIDCode == 5 || inIDCode == 6 || inIDCode == 8;
}

// Deletes the document of a chunk when the chunk's reading ends without keeping it.
struct LoadingDocument {
  CAudioGeneratorDoc* document = nullptr;
  ~LoadingDocument() { delete document; }
  CAudioGeneratorDoc* Keep() { return std::exchange(document, nullptr); }
};

// One chunk's document: made, read and registered, or dropped after the user's answer. 0 to go on.
SInt32 LoadDocumentChunk(UInt32 inIDCode, CXStream& inBody) {
  LoadingDocument loading;
  SInt32 result = MakeDocument(inIDCode, &loading.document);
  if (result == 0) {
    ThrowIfNil_(loading.document);
    result = loading.document->ReadProjectData(&inBody, nullptr);
  }
  if (result == 0) {
    CXApplication::ProcessCommandByApp(kAppCmd_RegisterLoadedDocument, loading.Keep());
    return 0;
  }
  if (result == kMissingAudioFile && loading.document != nullptr) {
    switch (AskAboutMissingFile(*loading.document)) {
      case MissingFileChoice::Skip:
        return 0;
      case MissingFileChoice::Replace:
        delete loading.Keep();
        CXApplication::ProcessCommandByApp(kAppCmd_OpenAudioFileDialog, nullptr);
        return 0;
      case MissingFileChoice::Abort:
        return userCanceledErr;
    }
  }
  if (result == kAudioEffectCtrlNoVSTPlugIn || result == kAudioEffectCtrlNoAUPlugIn) {
    // a document that could not read its whole chunk is not kept, whatever the answer
    return WarnAboutMissingPlugIn(result) ? 0 : userCanceledErr;
  }
  return result;
}

// Writes a chunk of the type: its header, the body the writer puts, the pad byte and the length.
template <typename Writer>
void WriteChunk(CXStream& ioStream, UInt32 inType, Writer inWriter) {
  ioStream << inType;
  const UInt32 lengthPosition = static_cast<UInt32>(ioStream.GetMarker());
  ioStream << UInt32{0};
  inWriter();
  ThrowIfOSErr_(ioStream.UpdateChunkLength(lengthPosition, true));
}

}  // namespace

CTessaphonProject::CTessaphonProject() { SetProjectFileType(kProjectHeaderChunk); }

CTessaphonProject::~CTessaphonProject() = default;

SInt16 CTessaphonProject::CreateProjectManagerStaticInstance() {
  DisposeProjectManagerStaticInstance();
  const SInt16 result = CatchAsResult([]() -> SInt16 {
    SetProjectManagerStaticInstance(new CTessaphonProject());
    return 0;
  });
  if (result != 0) {
    Str255 text;
    CStrUtilities::C2PStrCpy("CProjectManager::CreateProjectManagerStaticInstance FAILED!!", text, 255);
    CAppError::DoError(text, result, false);
  }
  return result;
}

Boolean CTessaphonProject::IsProjectDirty() { return true; }

SInt32 CTessaphonProject::DoCloseAll() {
  for (SInt32 command : {kAppCmd_ClearPlayList, kAppCmd_HidePlayListWindow, kAppCmd_ClearBatchList,
                         kAppCmd_HideBatchWindow, kAppCmd_CloseAllDocuments, kAppCmd_ClearMasterEffects})
    CXApplication::ProcessCommandByApp(command, nullptr);
  return 0;
}

SInt32 CTessaphonProject::DoSaveSelf() {
  const SInt32 result = CatchAsResult([&]() -> SInt32 {
    CFile* file = GetProjectFile();
    ThrowIfNil_(file);
    ThrowIfOSErr_(file->SetMarker(0, streamFrom_Start));
    const std::vector<CProjectClient*>& clients = GetProjectClients();
    WriteChunk(*file, kProjectHeaderChunk, [&] { *file << static_cast<UInt32>(clients.size()); });
    for (CProjectClient* client : clients) {
      if (client == nullptr) continue;
      WriteChunk(*file, client->GetProjectClientIDCode(),
                 [&] { ThrowIfOSErr_(client->WriteProjectData(file, nullptr)); });
    }
    WriteChunk(*file, kProjectClosingChunk,
               [&] { CXApplication::ProcessCommandByApp(kAppCmd_ProjectSaveEnd, file); });
    return 0;
  });
  if (result != 0 && !CAppError::DoErrorByCode(result, false))
    CAppError::DoErrorByID(kProjectErrorsList, kCannotSaveItem, result, false);
  return result;
}

SInt32 CTessaphonProject::DoLoadSelf() {
  CFile* file = GetProjectFile();
  if (file == nullptr) return err_NilPointer;
  CXApplication::ProcessCommandByApp(kAppCmd_HideAppWindows, nullptr);
  SInt32 found = 0;
  SInt32 result = file->FindChunk(kProjectHeaderChunk, 0, &found);
  if (result != noErr) return result;
  return CatchAsResult([&]() -> SInt32 {
    ThrowIfOSErr_(file->SetMarker(found, streamFrom_Start));
    CXStream::ChunkHeader first{};
    ThrowIfOSErr_(file->GetCurrentChunkHeader(&first));
    CChunkBodyStream countBody(*file, found + 8, found + 8 + SInt64{first.length});
    UInt32 count = 0;
    countBody >> count;
    // the clients' chunks start after the header's own
    ThrowIfOSErr_(file->SetMarker(found, streamFrom_Start));
    ThrowIfOSErr_(file->GoToNextChunk(nullptr));
    for (UInt32 i = 0; i < count; ++i) {
      const SInt64 start = file->GetMarker();
      CXStream::ChunkHeader header{};
      ThrowIfOSErr_(file->GetCurrentChunkHeader(&header));
      const SInt64 bodyStart = start + 8, bodyEnd = bodyStart + header.length;
      if (IsDocumentCode(header.type)) {
        CChunkBodyStream body(*file, bodyStart, bodyEnd);
        ThrowIfOSErr_(LoadDocumentChunk(header.type, body));
      } else if (header.type == kApplicationClientID) {
        // what the application could not read stays as it was; the load goes on
        CChunkBodyStream body(*file, bodyStart, bodyEnd);
        CXApplication::ProcessCommandByApp(kAppCmd_ReadAppProjectData, static_cast<CXStream*>(&body));
      } else if (header.type == kBatchProcessorClientID) {
        CChunkBodyStream body(*file, bodyStart, bodyEnd);
        CXApplication::ProcessCommandByApp(kAppCmd_ReadBatchProjectData, static_cast<CXStream*>(&body));
      } else if (bodyEnd > file->GetLength()) {
        Throw_(eofErr);
      }
      ThrowIfOSErr_(file->SetMarker(start, streamFrom_Start));
      ThrowIfOSErr_(file->GoToNextChunk(nullptr));
    }
    SInt32 closing = 0;
    if (file->FindChunk(kProjectClosingChunk, 0, &closing) == noErr)
      CXApplication::ProcessCommandByApp(kAppCmd_ProjectLoadEnd, file);
    return 0;
  });
}
