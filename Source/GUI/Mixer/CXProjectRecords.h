// The frame of the mixer windows' project records: a stream is needed (2397 without), the body's failure
// (a thrown code) is returned in 16 bits, and the bytes moved over are stored when a length is asked.
// Reading first checks the client's ID code (5923, having read only it) and version (5925).
#pragma once

#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Projects/CProjectClient.h"
#include "Core/Streams/CXStream.h"
#include "GUI/Toolkit/Views/CXFailures.h"

template <class Body>
SInt16 CXWriteProjectRecord(CXStream* inStream, UInt32* outLength, Body&& inBody) {
  if (inStream == nullptr) return kResultBadValue;
  const SInt64 start = inStream->GetMarker();
  const SInt32 result = CatchAsResult([&]() -> SInt32 { return inBody(*inStream); });
  if (outLength != nullptr) *outLength = static_cast<UInt32>(inStream->GetMarker() - start);
  return CXFitCode16(result, kResultBadValue);
}

template <class Body>
SInt16 CXReadProjectRecord(CProjectClient& inClient, CXStream* inStream, UInt32* outLength, Body&& inBody) {
  if (inStream == nullptr) return kResultBadValue;
  const SInt64 start = inStream->GetMarker();
  const SInt32 result = CatchAsResult([&]() -> SInt32 {
    UInt32 idCode = 0;
    *inStream >> idCode;
    if (idCode != inClient.GetProjectClientIDCode()) return kResultProjectDataOtherType;
    float version = 0.0f;
    *inStream >> version;
    if (version != inClient.GetProjectVersion()) return kResultProjectDataNewerVersion;
    return inBody(*inStream);
  });
  if (outLength != nullptr) *outLength = static_cast<UInt32>(inStream->GetMarker() - start);
  return CXFitCode16(result, kResultBadValue);
}
