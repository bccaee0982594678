// A plug-in catalogue of folder trees for the plug-in menus' tests (the menu bar's, a slot popup's, on the
// headless host and on the desktop), and the effect slot popup of the test nib's window "Effect Slot".
#pragma once

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "Application/Shell/CAppSeams.h"
#include "Core/Errors/ResultCodes.h"
#include "GUI/Toolkit/Menus/CXMenu.h"
#include "Toolbox/Controls.h"
#include "Toolbox/Menus.h"

namespace apptest {

inline constexpr MenuID kSlotEffectsMenuID = 320;

// A catalogue of folder trees; names are raw bytes (cut at 255). A failure can be planted at one folder's
// plug-in (0: at the folder itself).
struct TestFolder {
  std::string name;
  std::vector<std::pair<SInt32, std::string>> plugIns;  // number, name
};

class TestCatalogue : public CAppPlugInCatalogue {
public:
  std::vector<TestFolder> effects;
  std::vector<TestFolder> instruments;
  std::vector<std::string> synths;  // the instruments by position (the VST catalogue's list)
  std::vector<std::pair<SInt32, std::string>> rootEffects;  // effects filed at the root: number, name
  EAppPlugInKind failKind = EAppPlugInKind::Effects;
  UInt32 failFolder = 0;
  UInt32 failPlugIn = 0;
  SInt16 failCode = 0;

  UInt32 GetNumOfEffects() override { return Count(effects) + UInt32(rootEffects.size()); }
  UInt32 GetNumOfSynths() override { return synths.empty() ? Count(instruments) : UInt32(synths.size()); }
  SInt16 GetSynthName(UInt32 inPosition, StringPtr outName) override {
    if (inPosition == 0 || inPosition > synths.size()) return kResultBadValue;
    Pascal(synths[inPosition - 1], outName);
    return 0;
  }
  UInt32 GetNumOfFolders(EAppPlugInKind inKind) override { return UInt32(Tree(inKind).size()); }
  SInt16 GetFolder(EAppPlugInKind inKind, UInt32 inFolder, StringPtr outName, UInt32* outNumOfPlugIns) override {
    if (Fails(inKind, inFolder, 0)) return failCode;
    const TestFolder& folder = Tree(inKind).at(inFolder - 1);
    Pascal(folder.name, outName);
    *outNumOfPlugIns = UInt32(folder.plugIns.size());
    return 0;
  }
  SInt16 GetFolderPlugIn(EAppPlugInKind inKind, UInt32 inFolder, UInt32 inPlugIn, SInt32* outNumber,
                         StringPtr outName) override {
    if (Fails(inKind, inFolder, inPlugIn)) return failCode;
    const auto& plugIn = Tree(inKind).at(inFolder - 1).plugIns.at(inPlugIn - 1);
    *outNumber = plugIn.first;
    Pascal(plugIn.second, outName);
    return 0;
  }

  UInt32 GetNumOfRootPlugIns(EAppPlugInKind inKind) override {
    return inKind == EAppPlugInKind::Effects ? UInt32(rootEffects.size()) : 0;
  }
  SInt16 GetRootPlugIn(EAppPlugInKind inKind, UInt32 inPlugIn, SInt32* outNumber, StringPtr outName) override {
    if (inKind != EAppPlugInKind::Effects || inPlugIn == 0 || inPlugIn > rootEffects.size()) return kResultBadValue;
    *outNumber = rootEffects[inPlugIn - 1].first;
    Pascal(rootEffects[inPlugIn - 1].second, outName);
    return 0;
  }

private:
  const std::vector<TestFolder>& Tree(EAppPlugInKind inKind) const {
    return inKind == EAppPlugInKind::Effects ? effects : instruments;
  }
  static UInt32 Count(const std::vector<TestFolder>& inTree) {
    UInt32 count = 0;
    for (const TestFolder& folder : inTree) count += UInt32(folder.plugIns.size());
    return count;
  }
  bool Fails(EAppPlugInKind inKind, UInt32 inFolder, UInt32 inPlugIn) const {
    return failCode != 0 && inKind == failKind && inFolder == failFolder && inPlugIn == failPlugIn;
  }
  static void Pascal(const std::string& inBytes, StringPtr outName) {
    const size_t length = std::min<size_t>(inBytes.size(), 255);
    outName[0] = static_cast<unsigned char>(length);
    std::memcpy(outName + 1, inBytes.data(), length);
  }
};

// The popup of the window "Effect Slot" (a bevel button, 'efSl' 1) with the menu inserted as the submenu of
// its first item (ID 320), as a slot strip gives its effects submenu to the builder; null when the window
// has no such popup.
inline ControlRef AttachSlotEffectsMenu(WindowRef inSlotWindow, CXMenu& ioEffects) {
  const ControlID id{'efSl', 1};
  ControlRef popup = nullptr;
  MenuRef popupMenu = nullptr;
  if (GetControlByID(inSlotWindow, &id, &popup) != noErr || GetBevelButtonMenuHandle(popup, &popupMenu) != noErr)
    return nullptr;
  InsertMenu(ioEffects.GetMacMenuH(), kInsertHierarchicalMenu);
  return SetMenuItemHierarchicalID(popupMenu, 1, kSlotEffectsMenuID) == noErr ? popup : nullptr;
}

}  // namespace apptest
