// The project file as the application lays it out, for the project tests and the project file's fuzzer
// (no GoogleTest here): a "TPpj" chunk with the number of clients, one chunk per client named by its ID
// code, then the closing chunk "PrjC"; each chunk is read by the registered client of its ID code.
#pragma once

#include <string>
#include <vector>

#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Files/CFile.h"
#include "Core/Projects/CProjectClient.h"
#include "Core/Projects/CProjectManager.h"

namespace tph::test {

// A client whose project data is its ID code, its version and a text.
class TextProjectClient : public CProjectClient {
public:
  TextProjectClient(UInt32 inCode, std::string inText, float inVersion = 1.1f) : mText(std::move(inText)) {
    mIDCode = inCode;
    mProjectVersion = inVersion;
  }

  SInt16 WriteProjectData(CXStream* inStream, UInt32*) override {
    if (mWriteFailure != 0) return mWriteFailure;
    try {
      *inStream << mIDCode << mProjectVersion;
      inStream->WriteCString(mText.c_str());
    } catch (const LException& e) {
      return static_cast<SInt16>(e.GetErrorCode());
    }
    return 0;
  }

  SInt16 ReadProjectData(CXStream* inStream, UInt32*) override {
    try {
      UInt32 code = 0;
      float version = 0;
      *inStream >> code >> version;
      if (code != mIDCode) return kProjectDataTypeMismatch;
      if (!(version <= mProjectVersion)) return kResultProjectDataNewerVersion;  // NaN refused too
      std::vector<char> text(4096);
      inStream->ReadCString(text.data(), static_cast<UInt32>(text.size()));
      mText = text.data();
      ++mReads;
    } catch (const LException& e) {
      return static_cast<SInt16>(e.GetErrorCode());
    }
    return 0;
  }

  std::string mText;
  SInt16 mWriteFailure = 0;
  int mReads = 0;
};

// The project file laid out as the application lays it out; a chunk is read by the registered client
// of its ID code, a chunk of any other code is stepped over.
class FakeProject : public CProjectManager {
public:
  SInt32 DoSaveSelf() override {
    CFile* file = GetProjectFile();
    if (file == nullptr) return static_cast<SInt16>(err_NilPointer);
    try {
      ThrowIfOSErr_(file->SetMarker(0, streamFrom_Start));
      *file << static_cast<UInt32>('TPpj') << static_cast<UInt32>(4) << CountProjectClients();
      for (CProjectClient* client : GetProjectClients()) {
        *file << client->GetProjectClientIDCode();
        const UInt32 position = static_cast<UInt32>(file->GetMarker());
        *file << static_cast<UInt32>(0);
        ThrowIfOSErr_(client->WriteProjectData(file, nullptr));
        ThrowIfOSErr_(file->UpdateChunkLength(position, true));
      }
      *file << static_cast<UInt32>('PrjC');
      const UInt32 position = static_cast<UInt32>(file->GetMarker());
      *file << static_cast<UInt32>(0);
      if (!mClosingData.empty()) file->WriteBlock(mClosingData.data(), static_cast<SInt32>(mClosingData.size()));
      ThrowIfOSErr_(file->UpdateChunkLength(position, true));
      ++mSaves;
      return 0;
    } catch (const LException& e) {
      const SInt32 code = static_cast<SInt16>(e.GetErrorCode());
      if (!CAppError::DoErrorByCode(code, false)) CAppError::DoErrorByID(12019, 3, code, false);
      return code;
    }
  }

  SInt32 DoLoadSelf() override {
    CFile* file = GetProjectFile();
    if (file == nullptr) return static_cast<SInt16>(err_NilPointer);
    mLoadedCodes.clear();
    SInt32 found = 0;
    SInt16 err = file->FindChunk('TPpj', 0, &found);
    if (err != noErr) return err;
    UInt32 count = 0;
    try {
      *file >> count;
    } catch (const LException& e) {
      return static_cast<SInt16>(e.GetErrorCode());
    }
    for (UInt32 i = 0; i < count; ++i) {
      const SInt64 position = file->GetMarker();
      CXStream::ChunkHeader header{};
      err = file->GetCurrentChunkHeader(&header);
      if (err != noErr) return err;
      for (CProjectClient* client : GetProjectClients()) {
        if (client->GetProjectClientIDCode() != header.type) continue;
        const SInt16 read = client->ReadProjectData(file, nullptr);
        if (read != noErr) return read;
        mLoadedCodes.push_back(header.type);
        break;
      }
      err = file->SetMarker(position, streamFrom_Start);
      if (err == noErr) err = file->GoToNextChunk(nullptr);
      if (err != noErr) return err;
    }
    if (file->FindChunk('PrjC', 0, &found) == noErr) {
      CXStream::ChunkHeader header{};
      file->SetMarker(found, streamFrom_Start);
      if (file->GetCurrentChunkHeader(&header) == noErr && header.length <= 4096) {
        std::string data(header.length, '\0');
        SInt32 n = static_cast<SInt32>(header.length);
        file->GetBytes(data.data(), n);
        mClosingData = data.substr(0, static_cast<size_t>(n));
      }
    }
    return 0;
  }

  SInt32 DoCloseAll() override {
    ++mCloseAlls;
    return mCloseAllResult;
  }

  using CProjectManager::GetProjectFile;

  std::string mClosingData;
  std::vector<UInt32> mLoadedCodes;
  int mSaves = 0;
  int mCloseAlls = 0;
  SInt32 mCloseAllResult = 0;
};

}  // namespace tph::test
