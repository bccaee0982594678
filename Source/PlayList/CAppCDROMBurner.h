// The application's audio CD burner: the burner behind the shell's seam (the disc information, a burn
// of an audio file the user picks), and the editor's check and store of disc codes. Install puts the
// maker in place at start-up.
#pragma once

#include <memory>
#include <string>

#include "Application/Shell/CAppSeams.h"
#include "Editor/Document/CEditorTransferRecords.h"

class CAudioCDROMBurner;

class CAppCDROMBurner : public CAppCDBurner {
public:
  CAppCDROMBurner();
  ~CAppCDROMBurner() override;

  // The shell's maker of the burner (start-up step 20).
  static void Install();
  // The editor's disc code seam: checks without alerts and takes codes into the burner's disc code.
  static CDiscCodeTaker* DiscCodeTaker();

  SInt32 DoEditDiscInfo() override;
  // The PlayList document's CD tracks burned from an image in the temporary folder; "nilP" for another
  // PlayList than the document's.
  SInt32 DoBurnPlayList(CAppPlayList* inPlayList) override;
  // The user picks an audio file at 44100 Hz (another rate is refused with an alert to resample first);
  // its CD points give the tracks, else it burns as one track. -128 when the user cancels the choice.
  SInt32 DoBurnFile(Boolean inFlag) override;
  // The same burn of a file already chosen.
  SInt32 DoBurnFileAt(const std::string& inPath);

  CAudioCDROMBurner* GetBurner() const { return mBurner; }

private:
  CAudioCDROMBurner* mBurner;
};
