// What the fuzzer of the program's own drops runs on one input: the first byte picks the flavour ("TpAD",
// "PtFv" or "SSeD") and the rest is that flavour's data on item 1 of a drag, as another program or a
// damaged drag could hand it. While a drag of each kind is registered, whatever the bytes, a drop target
// finds nothing unless they are exactly the token of the live drag of that kind, and then exactly what
// that drag stands for. The replaying test (CAppDropTokensFuzzTest.cpp) runs it on the seeds and the kept
// inputs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "Application/Drags/CDocumentDragTask.h"
#include "Application/Drags/CDragTokens.h"
#include "Application/Drags/CPLTrackDragTask.h"
#include "Application/Drags/CSelectionDragTask.h"
#include "Application/GeneratorDocs/CAudioGeneratorDoc.h"
#include "Support/FuzzCheck.h"  // an invariant of the drop targets
#include "Toolbox/Drag.h"

namespace tph::fuzz {

inline void ReadDropTokens(const uint8_t* inData, size_t inSize, const std::string&) {
  if (inSize == 0) return;
  static const FlavorType kFlavors[] = {kDocumentsDragFlavor, kTrackDragFlavor, kSelectionDragFlavor};
  const FlavorType flavor = kFlavors[inData[0] % 3];

  // One live drag of each kind; the objects are never touched by a lookup, only handed back.
  static int sDocuments = 0;
  static int sTrack = 0;
  static int sSample = 0;
  const DragObjectToken documents = CDragTokens::Register(kDocumentsDragFlavor, &sDocuments, {1, 2});
  const DragObjectToken track = CDragTokens::Register(kTrackDragFlavor, &sTrack);
  const DragObjectToken sample = CDragTokens::Register(kSelectionDragFlavor, &sSample);

  DragRef drag = nullptr;
  if (NewDrag(&drag) == noErr) {
    AddDragItemFlavor(drag, 1, flavor, inData + 1, static_cast<Size>(inSize - 1), 0);
    const DragObjectToken& live = flavor == kDocumentsDragFlavor ? documents : flavor == kTrackDragFlavor ? track : sample;
    const bool exact = inSize - 1 == sizeof(live) && std::memcmp(inData + 1, &live, sizeof(live)) == 0;

    CAudioGeneratorDocArray dropped;
    const bool foundDocuments = CDocumentDragTask::GetDraggedDocuments(drag, 1, dropped) != 0;
    TPH_FUZZ_CHECK(foundDocuments == (exact && flavor == kDocumentsDragFlavor));
    TPH_FUZZ_CHECK(dropped.GetItemsArray().GetCount() == 0);  // no document with those IDs is open
    const void* foundTrack = CPLTrackDragTask::GetDraggedTrack(drag, 1);
    TPH_FUZZ_CHECK(foundTrack == ((exact && flavor == kTrackDragFlavor) ? &sTrack : nullptr));
    const void* foundSample = CSelectionDragTask::GetDraggedSample(drag, 1);
    TPH_FUZZ_CHECK(foundSample == ((exact && flavor == kSelectionDragFlavor) ? &sSample : nullptr));
    DisposeDrag(drag);
  }
  // The live token itself finds its object: the checks above are not vacuous.
  DragRef exact = nullptr;
  if (NewDrag(&exact) == noErr) {
    CDragTokens::AddToDrag(exact, 1, kTrackDragFlavor, track);
    TPH_FUZZ_CHECK(CPLTrackDragTask::GetDraggedTrack(exact, 1) == static_cast<const void*>(&sTrack));
    DisposeDrag(exact);
  }
  CDragTokens::Revoke(documents);
  CDragTokens::Revoke(track);
  CDragTokens::Revoke(sample);
}

}  // namespace tph::fuzz
