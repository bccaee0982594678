// The sends clipboard: the one place through which the copy and paste commands of every insert chain move
// a whole chain. It holds at most one chain, in the chain data layout (CAudioExtSendsMgr), in a temporary
// file of the audio file factory (type and creator "trsh", made exclusively in the factory's temporary
// folder, not kept in the factory's list), written from position 0; every copy replaces the file, a paste
// leaves it. The file goes from the disk when it is released: at the next copy, or with the instance.
//
// The application makes the one instance at start-up and disposes of it at shutdown. Main thread only.
#pragma once

#include "System/MacTypes.h"

class CFile;

class CAESendsMgrClipboard {
public:
  CAESendsMgrClipboard() = default;
  // Releases the clipboard file (which deletes it).
  virtual ~CAESendsMgrClipboard();
  CAESendsMgrClipboard(const CAESendsMgrClipboard&) = delete;
  CAESendsMgrClipboard& operator=(const CAESendsMgrClipboard&) = delete;

  // True without a file or with a file of no bytes.
  virtual Boolean IsClipboardEmpty();
  // Releases the present file, then asks the audio file factory for a new one ("nilP" without the
  // factory, else the factory's code); the clipboard is empty after a failure.
  virtual SInt16 CreateNewClipboardFile();
  virtual CFile* GetClipboardFile();

  // Disposes of an existing instance first; "nilP" when it cannot be made.
  static SInt16 CreateAESendsMgrClipStaticInstance();
  static void DisposeAESendsMgrClipStaticInstance();
  // The instance, or null.
  static CAESendsMgrClipboard* GetAESendsMgrClip();

private:
  void ReleaseClipboardFile();

  CFile* mClipboardFile = nullptr;  // holds one reference
};

extern CAESendsMgrClipboard* gAESendsMgrClipboard;
