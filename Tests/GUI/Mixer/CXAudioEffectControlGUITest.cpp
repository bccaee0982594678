// The effect slot strip from the bundle's strip template, bound to a recording slot (what it was asked,
// programs of its own) and to real slots with the built-in effects: the effects menu's layout, each kind
// of choice and what it sends, failures that leave the slot empty, the programs menu, the number field and
// its steps, renames, the balance, and the file filters.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Application/Manager/CPlugInCmdsTable.h"
#include "AudioEngine/CAudioEffectControl.h"
#include "GUI/Mixer/CXAudioEffectControlGUI.h"
#include "GUI/Toolkit/Fields/CXEditNumCntrl.h"
#include "GUI/Toolkit/Menus/CXMenuController.h"
#include "GUI/Toolkit/Sliders/CXSlider.h"
#include "GUI/Toolkit/Text/CXTextControl.h"
#include "MixerTestSupport.h"
#include "Support/CFTestSupport.h"
#include "Toolbox/IBCarbonRuntime.h"
#include "Toolbox/Testing/TBTest.h"

namespace mixer_test {
namespace {

using effects_test::TextOf;

// A slot that records what it is asked and answers programs of its own; a load of a plug-in "succeeds"
// unless told to fail.
class RecordingSlot : public CAudioEffectControl {
public:
  // Every command is logged before it is acted on, so commands.back() is the last thing the strip
  // asked, whether it was answered, refused or passed on to the base class.
  SInt16 DoCommandSelf(SInt32 inCommand, void* ioParam) override {
    commands.push_back(inCommand);
    switch (inCommand) {
      case kAudioEffectCtrlCmd_NewEffect: {
        const auto& message = *static_cast<const NewEffectMsg*>(ioParam);
        // The message is copied, so a test can still read it once the caller's own is gone.
        loads.push_back(message);
        // A load of type none counts as an emptying and answers 0. With failLoads set, any load
        // answers -50 and leaves the slot empty, even if it held an effect before.
        if (failLoads || message.effectType == kAudioEffectTypeNone) {
          type = kAudioEffectTypeNone;
          return failLoads ? SInt16(-50) : SInt16(0);
        }
        type = message.effectType;
        id = message.effectID;
        return 0;
      }
      case kAudioEffectCtrlCmd_DisposeEffect:
        type = kAudioEffectTypeNone;
        return 0;
      case kAudioEffectCtrlCmd_SetProgram:
        // The request is logged before the range check, so refused programs show up in
        // programsAsked too. Programs count from zero: with three names 2 is taken, while 3 gives
        // 2397 and leaves current where it was.
        programsAsked.push_back(*static_cast<const UInt32*>(ioParam));
        if (*static_cast<const UInt32*>(ioParam) >= names.size()) return 2397;
        current = SInt32(*static_cast<const UInt32*>(ioParam));
        return 0;
      case kAudioEffectCtrlCmd_SetProgramName: {
        const auto* name = static_cast<const unsigned char*>(ioParam);
        // The name comes as a Pascal string, its length in name[0] and its text from name + 1. The
        // size test keeps a slot without programs from writing to names[0].
        if (current < SInt32(names.size())) names[size_t(current)].assign(reinterpret_cast<const char*>(name + 1), name[0]);
        return 0;
      }
      case kAudioProcCmd_SetBalance:
        balances.push_back(*static_cast<const double*>(ioParam));
        return 0;
      default:
        return CAudioEffectControl::DoCommandSelf(inCommand, ioParam);
    }
  }
  SInt32 GetAudioEffectType() const override { return type; }
  SInt32 GetAudioEffectID() const override { return id; }
  // Loaded or not follows from the type alone; id keeps its old value after an emptying and means
  // nothing then.
  Boolean IsAudioEffectLoaded() const override { return type != kAudioEffectTypeNone; }
  SInt32 GetNumOfPrograms() override { return SInt32(names.size()); }
  SInt32 GetCurrentProgram() override { return current; }
  SInt16 GetProgramName(SInt32 inIndex, StringPtr outName) override {
    // at() throws for an index outside the names, a negative one included, so a wrong index cannot
    // pass unnoticed.
    const std::string& name = names.at(size_t(inIndex));
    outName[0] = UInt8(name.size());
    std::memcpy(outName + 1, name.data(), name.size());
    return 0;
  }
  SInt16 GetProgramName(StringPtr outName) override { return GetProgramName(current, outName); }

  std::vector<SInt32> commands;
  std::vector<NewEffectMsg> loads;
  std::vector<UInt32> programsAsked;
  std::vector<double> balances;
  std::vector<std::string> names;
  // Counts from zero, while the items of the programs menu count from one: program 1 is item 2.
  SInt32 current = 0;
  SInt32 type = kAudioEffectTypeNone;
  SInt32 id = 0;
  bool failLoads = false;
};

// Owns the window, the strip on it and the slots. Slots stay alive until the end of the test, even
// when Strip has moved on to another one, so a bound strip does not lose its slot.
class CXAudioEffectControlGUITest : public MixerTest {
protected:
  // The strip goes first, because it is bound to a slot and works on the window's views; only then
  // may the slots and the window go. A test that never called Strip has no window, hence the null
  // check.
  void ReleaseObjects() override {
    mStrip.reset();
    mSlots.clear();
    if (mWindow != nullptr) DisposeWindow(mWindow);
    mWindow = nullptr;
  }
  // The strip finished on the template and bound to the slot.
  CXAudioEffectControlGUI& Strip(CAudioEffectControl& inSlot) {
    mStrip.reset();
    if (mWindow != nullptr) DisposeWindow(mWindow);
    mWindow = nullptr;
    IBNibRef nib = nullptr;
    // These checks are EXPECT because gtest's ASSERT returns without a value, which a function
    // returning a reference does not allow.
    EXPECT_EQ(CreateNibReference(CFSTR("Effx"), &nib), noErr);
    EXPECT_EQ(CreateWindowFromNib(nib, CFSTR("CXSerialMixerEffXHCompGUI"), &mWindow), noErr);
    DisposeNibReference(nib);
    EXPECT_EQ(HIViewFindByID(HIViewGetRoot(mWindow), ControlID{'msFV', 1500}, &mTemplate), noErr);
    mStrip = std::make_unique<CXAudioEffectControlGUI>();
    // The strip has to find its controls in the template before it is bound, since binding already
    // fills the menus and fields that the tests read right after this call.
    EXPECT_EQ(mStrip->FinishCreate(mTemplate), 0);
    EXPECT_EQ(mStrip->SetManager(&inSlot), 0);
    return *mStrip;
  }
  // The reference stays good when more slots are added: the vector may move its pointers, but the
  // slots themselves stay where they are on the heap.
  RecordingSlot& Recording(std::vector<std::string> inNames = {}) {
    auto slot = std::make_unique<RecordingSlot>();
    slot->names = std::move(inNames);
    RecordingSlot& kept = *slot;
    mSlots.push_back(std::move(slot));
    return kept;
  }
  CAudioEffectControl& RealSlot() {
    mSlots.push_back(std::make_unique<CAudioEffectControl>());
    EXPECT_EQ(mSlots.back()->Initialize(0, 256), 0);
    return *mSlots.back();
  }
  // Reads the title as a Pascal string. A title that starts with an exclamation mark and a zero
  // byte loses those two bytes, so such a "Chorus" compares as plain "Chorus"; the length given to
  // the constructor is what carries the zero byte this far.
  static std::string ItemText(CXBevelController* inMenu, MenuItemIndex inItem) {
    Str255 text = {0};
    inMenu->GetMenuItemText(inItem, text);
    std::string shown(reinterpret_cast<const char*>(text + 1), text[0]);
    if (shown.size() >= 2 && shown[0] == '!' && shown[1] == 0) shown.erase(0, 2);
    return shown;
  }
  // Asks the Toolbox menu for its mark characters instead of the controller for its current item,
  // so a test can check that the two agree and that no old mark was left behind.
  static std::vector<MenuItemIndex> Marked(CXBevelController* inMenu) {
    std::vector<MenuItemIndex> marked;
    for (MenuItemIndex i = 1; i <= inMenu->CountMenuItems(); ++i) {
      CharParameter mark = 0;
      GetItemMark(inMenu->GetMacMenuH(), i, &mark);
      if (mark != 0) marked.push_back(i);
    }
    return marked;
  }
  // Builds the command as if the user had chosen the item; fields that are not set here are zero.
  static HICommandExtended MenuCommand(MenuRef inMenu, MenuItemIndex inItem, UInt32 inCommand) {
    HICommandExtended command{};
    command.attributes = kHICommandFromMenu;
    command.commandID = inCommand;
    command.source.menu.menuRef = inMenu;
    command.source.menu.menuItemIndex = inItem;
    return command;
  }

  WindowRef mWindow = nullptr;
  // A view inside mWindow, not released on its own; it is dead once the window is disposed.
  HIViewRef mTemplate = nullptr;
  std::unique_ptr<CXAudioEffectControlGUI> mStrip;
  std::vector<std::unique_ptr<CAudioEffectControl>> mSlots;
};

TEST_F(CXAudioEffectControlGUITest, TheEffectsMenuHoldsTheStripsItemsThenTheNibsWithItemOneCurrent) {
  CXAudioEffectControlGUI& strip = Strip(Recording());
  CXBevelController* menu = strip.GetEffectsMenu();
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->CountMenuItems(), 24);
  // A sample of the titles, by item number from one. The separators are checked apart below, by
  // their attribute and not by their text.
  const std::vector<std::pair<MenuItemIndex, std::string>> texts{
      {1, "No Effect"},  {3, "Parametric Filter"}, {4, "7 Bands EQ"}, {12, "Chorus"},
      {15, "Delay"},     {19, "Reverb 1"},          {20, "Reverb 2"},   {22, "Audio Unit Effects"},
      {23, "VST Effects"}, {24, "Audio Unit"}};
  for (const auto& [item, text] : texts) EXPECT_EQ(ItemText(menu, item), text) << "item " << item;
  for (MenuItemIndex line : {2, 5, 11, 14, 18, 21}) {
    MenuItemAttributes attributes = 0;
    GetMenuItemAttributes(menu->GetMacMenuH(), line, &attributes);
    EXPECT_TRUE(attributes & kMenuItemAttrSeparator) << "item " << line;
  }
  EXPECT_EQ(menu->GetCurrentMenuItem(), 1);
  EXPECT_EQ(Marked(menu), std::vector<MenuItemIndex>{1});
  EXPECT_EQ(TextOf(strip.GetEffectName()), "No Effect");
  // Starts as null, so the check below fails if the call finds no submenu and leaves it alone.
  MenuRef submenu = nullptr;
  GetMenuItemHierarchicalMenu(menu->GetMacMenuH(), 22, &submenu);
  EXPECT_NE(submenu, nullptr) << "the Audio Units' submenu";
  // A rebuild (145) leaves the same menu, not a second copy of the strip's items.
  strip.ListenFromManager(145, nullptr);
  EXPECT_EQ(menu->CountMenuItems(), 24);
  // The count alone would not notice items that changed places; the title at 22 does.
  EXPECT_EQ(ItemText(menu, 22), "Audio Unit Effects");
}

TEST_F(CXAudioEffectControlGUITest, EachItemOfTheMenuSendsItsEffectOrIsRefusedAndLeavesTheSlotEmpty) {
  struct Case {
    MenuItemIndex item;
    SInt16 result;
    SInt32 type;  // of the last load sent (-1: none sent)
    SInt32 id;
    MenuItemIndex current;
  };
  // The item number is not the effect's ID: item 12 loads effect 9 and item 15 effect 17, and only
  // for item 20 are the two the same. Items 2 and 5 are separators and 22 merely opens a submenu,
  // so these three load nothing, answer 2397 and end on item 1.
  for (const Case& c : {Case{12, 0, kAudioEffectTypeIntEffect, 9, 12}, Case{19, 0, kAudioEffectTypeIntEffect, 8, 19},
                        Case{15, 0, kAudioEffectTypeIntEffect, 17, 15}, Case{3, 0, kAudioEffectTypeIntEffect, 6, 3},
                        Case{20, 0, kAudioEffectTypeIntEffect, 20, 20}, Case{2, 2397, -1, 0, 1},
                        Case{5, 2397, -1, 0, 1}, Case{22, 2397, -1, 0, 1}}) {
    SCOPED_TRACE(testing::Message() << "item " << c.item);
    // A fresh slot for each case, so that one entry in loads means this choice sent exactly one
    // load.
    RecordingSlot& slot = Recording();
    CXAudioEffectControlGUI& strip = Strip(slot);
    EXPECT_EQ(strip.DoUserSelectedEffectCntrl(c.item, kCXEffChoiceMenuItem), c.result);
    if (c.type < 0) {
      EXPECT_TRUE(slot.loads.empty());
      EXPECT_EQ(slot.commands.back(), kAudioEffectCtrlCmd_DisposeEffect) << "the slot emptied";
    } else {
      ASSERT_EQ(slot.loads.size(), 1u);
      EXPECT_EQ(slot.loads[0].effectType, c.type);
      EXPECT_EQ(slot.loads[0].effectID, c.id);
    }
    EXPECT_EQ(strip.GetEffectsMenu()->GetCurrentMenuItem(), c.current);
    // The whole list is compared, so an old mark left on item 1 would fail as much as a missing
    // one.
    EXPECT_EQ(Marked(strip.GetEffectsMenu()), std::vector<MenuItemIndex>{c.current});
  }
  RecordingSlot& slot = Recording();
  CXAudioEffectControlGUI& strip = Strip(slot);
  // An effect is loaded first, so that choosing item 1 has something to take away. "No Effect" is
  // a valid choice and answers 0, unlike the separators, though both end in a dispose.
  ASSERT_EQ(strip.DoUserSelectedEffectCntrl(12, kCXEffChoiceMenuItem), 0);
  EXPECT_EQ(strip.DoUserSelectedEffectCntrl(1, kCXEffChoiceMenuItem), 0);
  EXPECT_EQ(slot.commands.back(), kAudioEffectCtrlCmd_DisposeEffect);
  EXPECT_EQ(strip.GetEffectsMenu()->GetCurrentMenuItem(), 1);
  EXPECT_EQ(TextOf(strip.GetEffectName()), "No Effect");
}

TEST_F(CXAudioEffectControlGUITest, PlugInCommandsAndKindsBecomeTheirLoadsAndAFailedLoadEmptiesTheSlot) {
  struct Case {
    UInt32 command;  // a menu command of a submenu (0: a kind of its own)
    SInt32 choice;
    SInt32 kind;
    SInt32 type;
    SInt32 id;
    MenuItemIndex current;
  };
  // Enters the command in the program's global table before the strip is asked about it. The table
  // outlives the test, so the entry is taken out again after the loop.
  gPlugInCmdsTable.AddItem({6004, 6004});
  // The expected IDs count from one within each range of commands: 2300 gives 1, 2599 gives 300
  // and 6004 gives 5. With a kind of its own the choice is the ID itself, so VST 7 stays 7. The
  // menu then shows the general item, 23 for VST and 24 for Audio Unit.
  for (const Case& c : {Case{6004, 0, 0, kAudioEffectTypeAUEffect, 5, 24}, Case{2300, 0, 0, kAudioEffectTypeVSTEffect, 1, 23},
                        Case{2599, 0, 0, kAudioEffectTypeVSTEffect, 300, 23},
                        Case{0, 7, kCXEffChoiceVST, kAudioEffectTypeVSTEffect, 7, 23},
                        Case{0, 2, kCXEffChoiceAU, kAudioEffectTypeAUEffect, 2, 24}}) {
    SCOPED_TRACE(testing::Message() << "command " << c.command << " choice " << c.choice);
    RecordingSlot& slot = Recording();
    CXAudioEffectControlGUI& strip = Strip(slot);
    if (c.command != 0) {
      MenuRef submenu = nullptr;
      GetMenuItemHierarchicalMenu(strip.GetEffectsMenu()->GetMacMenuH(), 22, &submenu);
      // All commands come from the same submenu and item 1, even the VST ones, so the different
      // loads can only come from the command ID.
      EXPECT_TRUE(strip.ListenToCommandFromController(MenuCommand(submenu, 1, c.command)));
    } else {
      EXPECT_EQ(strip.DoUserSelectedEffectCntrl(c.choice, c.kind), 0);
    }
    ASSERT_EQ(slot.loads.size(), 1u);
    EXPECT_EQ(slot.loads[0].effectType, c.type);
    EXPECT_EQ(slot.loads[0].effectID, c.id);
    EXPECT_EQ(strip.GetEffectsMenu()->GetCurrentMenuItem(), c.current);
  }
  gPlugInCmdsTable.RemoveCmd(6004);

  RecordingSlot& failing = Recording();
  failing.failLoads = true;
  CXAudioEffectControlGUI& strip = Strip(failing);
  // The slot's own code comes back to the caller, and the strip still sends a dispose afterwards,
  // so the menu does not stay on an effect that failed to load.
  EXPECT_EQ(strip.DoUserSelectedEffectCntrl(12, kCXEffChoiceMenuItem), -50);
  EXPECT_EQ(failing.commands.back(), kAudioEffectCtrlCmd_DisposeEffect);
  EXPECT_EQ(strip.GetEffectsMenu()->GetCurrentMenuItem(), 1);
  // Choice 1 would be valid as a menu item; here it is the kind that is refused.
  EXPECT_EQ(strip.DoUserSelectedEffectCntrl(1, 9), 2397) << "an unknown kind";
  // A command for a plug-in gone since the scan: the real slot without its catalogue loads nothing.
  CAudioEffectControl& real = RealSlot();
  CXAudioEffectControlGUI& realStrip = Strip(real);
  // Only a failure is required, not a certain code, because the answer is the real slot's.
  EXPECT_NE(realStrip.DoUserSelectedEffectCntrl(6009, kCXEffChoicePlugInCmd), 0);
  EXPECT_FALSE(real.IsAudioEffectLoaded());
  EXPECT_EQ(realStrip.GetEffectsMenu()->GetCurrentMenuItem(), 1);
  // A menu command of no plug-in is not the strip's.
  EXPECT_FALSE(realStrip.ListenToCommandFromController(MenuCommand(nullptr, 0, 4242)));
}

TEST_F(CXAudioEffectControlGUITest, ABuiltInEffectLoadedFromTheMenuIsTheSlotsAndItsNoticesMoveTheMenu) {
  CAudioEffectControl& slot = RealSlot();
  CXAudioEffectControlGUI& strip = Strip(slot);
  ASSERT_EQ(strip.DoUserSelectedEffectCntrl(12, kCXEffChoiceMenuItem), 0);
  EXPECT_EQ(slot.GetAudioEffectType(), kAudioEffectTypeIntEffect);
  EXPECT_EQ(slot.GetAudioEffectID(), 9);
  // The test holds its own reference to the name and has to release it; the name may be null.
  CFStringRef name = slot.GetAudioEffectName();
  EXPECT_EQ(TextOf(strip.GetEffectName()), cftest::UTF8(name));
  if (name != nullptr) CFRelease(name);
  // A load by someone else (a project, a preset) reaches the strip as 129, an emptying as 130.
  CAudioEffectControl::NewEffectMsg reverb{kAudioEffectTypeIntEffect, 8};
  ASSERT_EQ(slot.DoCommand(kAudioEffectCtrlCmd_NewEffect, &reverb), 0);
  EXPECT_EQ(strip.GetEffectsMenu()->GetCurrentMenuItem(), 19);
  ASSERT_EQ(slot.DoCommand(kAudioEffectCtrlCmd_DisposeEffect, nullptr), 0);
  EXPECT_EQ(strip.GetEffectsMenu()->GetCurrentMenuItem(), 1);
  EXPECT_EQ(TextOf(strip.GetEffectName()), "No Effect");
}

TEST_F(CXAudioEffectControlGUITest, TheProgramsMenuAndFieldFollowTheProgramsAndStepsStopAtTheEnds) {
  struct Case {
    std::vector<std::string> names;
    SInt32 current;
    std::vector<std::string> items;
    SInt32 maximum;
    std::vector<MenuItemIndex> marked;
  };
  // With three programs and current 1, item 2 is marked. Without programs the menu still shows one
  // item, "Unknown", which carries no mark since there is no program to choose.
  for (const Case& c : {Case{{"Room", "Hall", "Plate"}, 1, {"Room", "Hall", "Plate"}, 3, {2}},
                        Case{{}, 0, {"Unknown"}, 1, {}}}) {  // 1 .. 0 asked: the field holds 1 .. 1
    SCOPED_TRACE(testing::Message() << c.names.size() << " programs");
    RecordingSlot& slot = Recording(c.names);
    // Set directly and before Strip binds the slot, so the strip meets a loaded effect without any
    // command having been sent.
    slot.type = kAudioEffectTypeIntEffect;
    slot.current = c.current;
    CXAudioEffectControlGUI& strip = Strip(slot);
    std::vector<std::string> items;
    for (MenuItemIndex i = 1; i <= strip.GetProgramsMenu()->CountMenuItems(); ++i)
      items.push_back(ItemText(strip.GetProgramsMenu(), i));
    EXPECT_EQ(items, c.items);
    EXPECT_EQ(Marked(strip.GetProgramsMenu()), c.marked);
    EXPECT_EQ(TextOf(strip.GetProgramName()), c.items[size_t(c.current)]);
    EXPECT_EQ(strip.GetProgramNumber()->GetMaximum(), c.maximum);
    EXPECT_EQ(strip.GetProgramNumber()->GetMinimum(), 1);
  }
  RecordingSlot& slot = Recording({"Room", "Hall", "Plate"});
  slot.type = kAudioEffectTypeIntEffect;
  // The last of the three programs, so a single step forward already leaves the range.
  slot.current = 2;
  CXAudioEffectControlGUI& strip = Strip(slot);
  // 2 + 1 = 3 is past the last index, 2. The strip refuses this itself, with a code other than the
  // slot's 2397, which shows that the slot was never asked.
  EXPECT_EQ(strip.DoAdvanceProgramBy(1), -9378);
  EXPECT_TRUE(slot.programsAsked.empty()) << "nothing sent past the end";
  // 2 - 2 = 0 is the first program and still allowed, so it is sent as it is and not as item 1.
  EXPECT_EQ(strip.DoAdvanceProgramBy(-2), 0);
  EXPECT_EQ(slot.programsAsked, std::vector<UInt32>{0});
  EXPECT_EQ(Marked(strip.GetProgramsMenu()), std::vector<MenuItemIndex>{1}) << "the 133 notice marks it";
  // The number field counts from one: 2 typed there is program 1 for the slot, which is "Hall".
  SInt32 typed = 2;
  strip.ListenToMessageFromController(kCXEffCntrlProgramNumber, &typed);
  EXPECT_EQ(slot.programsAsked.back(), 1u);
  EXPECT_EQ(TextOf(strip.GetProgramName()), "Hall");
  // A program the slot refuses puts the menu back on the current one.
  EXPECT_EQ(strip.DoUserSelectedProgramCntrl(7), 2397);
  EXPECT_EQ(Marked(strip.GetProgramsMenu()), std::vector<MenuItemIndex>{2});
  // A rename goes to the slot as 134 and retitles the current item.
  strip.GetProgramName()->SetDescriptor(CFSTR("Big Hall"));
  strip.ListenToMessageFromController(kCXEffCntrlProgramName, nullptr);
  EXPECT_EQ(slot.commands.back(), kAudioEffectCtrlCmd_SetProgramName);
  EXPECT_EQ(slot.names[1], "Big Hall");
  EXPECT_EQ(ItemText(strip.GetProgramsMenu(), 2), "Big Hall");
  // The balance sends 126 with the slider's position.
  SliderValueMsg moved{0.25, 0.25, 0};
  strip.ListenToMessageFromController(kCXEffCntrlBalance, &moved);
  // 0.25 has an exact binary form, so the doubles can be compared for equality.
  EXPECT_EQ(slot.balances, std::vector<double>{0.25});
}

TEST_F(CXAudioEffectControlGUITest, PresetAndBankFiltersGoByCaseSensitiveExtensionOrByType) {
  // Neither finished on views nor bound to a slot: the filters need the strip only as a pointer
  // that is not null.
  CXAudioEffectControlGUI strip;
  struct Case {
    const char* name;
    bool preset;
    bool bank;
  };
  // Only the last extension counts, so "Hall.prg.txt" is refused, and "prg" without a dot has no
  // extension at all.
  for (const Case& c : {Case{"Hall.prg", true, false}, Case{"Hall.PRG", false, false}, Case{"Reverb.bnk", false, true},
                        Case{"Reverb.BNK", false, false}, Case{"prg", false, false}, Case{"Hall.prg.txt", false, false}}) {
    SCOPED_TRACE(c.name);
    CFStringRef name = CFStringCreateWithCString(nullptr, c.name, kCFStringEncodingUTF8);
    EXPECT_EQ(bool(CXAudioEffectControlGUI::NavNavSupportPresetFileByDotExtCallback(name, &strip, nullptr)), c.preset);
    EXPECT_EQ(bool(CXAudioEffectControlGUI::NavNavSupportBankFileByDotExtCallback(name, &strip, nullptr)), c.bank);
    CFRelease(name);
  }
  EXPECT_TRUE(CXAudioEffectControlGUI::NavNavSupportPresetFileByOSTypeCallback('AFxP', &strip, nullptr));
  EXPECT_FALSE(CXAudioEffectControlGUI::NavNavSupportPresetFileByOSTypeCallback('AFxB', &strip, nullptr));
  EXPECT_TRUE(CXAudioEffectControlGUI::NavNavSupportBankFileByOSTypeCallback('AFxB', &strip, nullptr));
  // Without a strip the actions answer -1 and the filters let every file through.
  EXPECT_EQ(CXAudioEffectControlGUI::NavDoLoadPresetCallback(nullptr, nullptr, nullptr), -1);
  EXPECT_EQ(CXAudioEffectControlGUI::CXNavDoSaveBankAs(nullptr, false, nullptr, nullptr), -1);
  EXPECT_TRUE(CXAudioEffectControlGUI::NavNavSupportPresetFileByOSTypeCallback('TEXT', nullptr, nullptr));
  // Without a slot the file commands are refused.
  EXPECT_EQ(strip.DoLoadPreset(nullptr), err_NilPointer);
  // Unlike DoLoadPreset, this call answers 0 without a slot, so its result does not tell whether
  // anything was done.
  EXPECT_EQ(strip.DoEffxFileIO(1), 0);
}

TEST_F(CXAudioEffectControlGUITest, AStripOverViewsWithoutItsControlsDoesWithoutThem) {
  // The sends window's views hold none of the strip's controls.
  IBNibRef nib = nullptr;
  ASSERT_EQ(CreateNibReference(CFSTR("Effx"), &nib), noErr);
  WindowRef bare = nullptr;
  ASSERT_EQ(CreateWindowFromNib(nib, CFSTR("CXAudioSendsHMixerWnd"), &bare), noErr);
  DisposeNibReference(nib);
  RecordingSlot& slot = Recording({"Room"});
  {
    // The inner block ends the strip's life before the window under its views is disposed.
    CXAudioEffectControlGUI strip;
    ASSERT_EQ(strip.FinishCreate(HIViewGetRoot(bare)), 0);
    EXPECT_EQ(strip.GetEffectsMenu(), nullptr);
    EXPECT_EQ(strip.GetProgramsMenu(), nullptr);
    EXPECT_EQ(strip.GetBalanceSlider(), nullptr);
    ASSERT_EQ(strip.SetManager(&slot), 0);
    // The answer is 0 although nothing was loaded, so the empty list of loads below is the real
    // check.
    EXPECT_EQ(strip.DoUserSelectedEffectCntrl(12, kCXEffChoiceMenuItem), 0) << "no menu: nothing chosen";
    EXPECT_EQ(strip.DoUpdateProgramsMenuList(), -10245);
    EXPECT_TRUE(slot.loads.empty());
    // There is nothing to compare here; the step passes if the notice comes back from a strip that
    // has no menu to update.
    strip.ListenFromManager(kAudioEffectCtrlCmd_NewEffect, nullptr);
  }
  DisposeWindow(bare);
}

TEST_F(CXAudioEffectControlGUITest, APresetOrBankFileOfZeroBytesIsRefusedWithItsCodeAndTheProgramsStay) {
  CAudioEffectControl& slot = RealSlot();
  CXAudioEffectControlGUI& strip = Strip(slot);
  // An effect has to be loaded first, so that there are programs which a bad file could damage.
  ASSERT_EQ(strip.DoUserSelectedEffectCntrl(19, kCXEffChoiceMenuItem), 0);  // the reverb
  const SInt32 programs = slot.GetNumOfPrograms();
  const MenuItemIndex items = strip.GetProgramsMenu()->CountMenuItems();
  std::filesystem::create_directories(Path("presets"));
  const std::string path = Path("presets/empty.prg");
  { std::ofstream(path, std::ios::binary); }
  // The length is given in bytes of the path, and false says that the path names a file and not a
  // folder.
  CFURLRef url = CFURLCreateFromFileSystemRepresentation(nullptr, reinterpret_cast<const UInt8*>(path.data()),
                                                         CFIndex(path.size()), false);
  for (bool bank : {false, true}) {
    SCOPED_TRACE(bank ? "bank" : "preset");
    // Sets the answer for an alert before each load, so a message about the bad file does not keep
    // the test waiting.
    TBTest::Alert(1);
    EXPECT_NE(bank ? strip.DoLoadBank(url) : strip.DoLoadPreset(url), 0);
    EXPECT_EQ(slot.GetNumOfPrograms(), programs);
    EXPECT_EQ(strip.GetProgramsMenu()->CountMenuItems(), items);
    // A refused file leaves the effect loaded, unlike a failed load of an effect, which empties
    // the slot.
    EXPECT_TRUE(slot.IsAudioEffectLoaded());
  }
  CFRelease(url);
}

}  // namespace
}  // namespace mixer_test
