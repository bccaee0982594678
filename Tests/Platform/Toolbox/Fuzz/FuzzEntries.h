// What the Toolbox layer's fuzzers run on one input, shared with the tests that replay the kept inputs
// (NibTest.cpp, FuzzFixturesTest.cpp): the bundle's cursor table and the Designer files of windows and
// dialog-item lists, as a damaged or foreign bundle may hold them; the text-traits file's text, menu texts
// from outside bytes, a menu nib, and the list of files another program's drop carries. Nothing here may crash, read out of bounds, loop or allocate from an
// unchecked size, whatever the bytes; a file the conventions check passes loads. Each entry takes the
// input and the folder the fuzzer runs in. The nib fuzzers run on the layer's headless host (SetUpNibs).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QWidget>

#include "CoreFoundation/CFString.h"
#include "Platform/Toolbox/AppleEventFiles.h"
#include "Support/FuzzCheck.h"
#include "System/MacErrors.h"
#include "System/Testing/SystemTesting.h"
#include "Toolbox/Controls.h"
#include "Toolbox/Core/TBInternal.h"
#include "Toolbox/Core/TBLaunchMessage.h"
#include "Toolbox/IBCarbonRuntime.h"
#include "Toolbox/MacWindows.h"
#include "Toolbox/Menus.h"
#include "Toolbox/QuickDraw.h"
#include "Toolbox/Qt/Drag/TBDragMime.h"
#include "Toolbox/Qt/Nib/TBMenuNib.h"
#include "Toolbox/Qt/Nib/TBUiLoader.h"
#include "Toolbox/Qt/Windows/TBQtWindow.h"
#include "Toolbox/TBHost.h"
#include "Toolbox/UTextTraits.h"

namespace tph::fuzz {

inline void WriteInput(const std::filesystem::path& inPath, const uint8_t* inData, size_t inSize) {
  std::error_code error;
  std::filesystem::create_directories(inPath.parent_path(), error);
  std::ofstream(inPath, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(inData), static_cast<std::streamsize>(inSize));
}

// ---------------------------------------------------------------------------------------------------
// The cursor table

// The input is the bundle's Resources/Cursors/cursors.txt ("id hotX hotY" lines), beside the images of
// cursors 1000 and 1001. A cursor found is the one asked for, with its hot spot inside its 256 pixels.
inline void ReadCursorTable(const uint8_t* inData, size_t inSize, const std::string& inFolder) {
  const std::filesystem::path root = std::filesystem::path(inFolder) / "cursor-bundle";
  const std::filesystem::path cursors = root / "Resources" / "Cursors";
  WriteInput(cursors / "cursors.txt", inData, inSize);
  for (const char* image : {"1000.png", "1001.png"}) std::ofstream(cursors / image).put('\0');
  std::ofstream(root / "Resources" / "Info.txt");
  SystemTesting::SetMainBundleRoot(root.string());
  std::vector<SInt16> ids = {1000, 1001, 0, -1, 32767};
  const std::string text(reinterpret_cast<const char*>(inData), inSize);
  for (size_t at = 0; at < text.size() && ids.size() < 12;) {
    ids.push_back(static_cast<SInt16>(std::strtol(text.c_str() + at, nullptr, 10)));
    const size_t end = text.find('\n', at);
    if (end == std::string::npos) break;
    at = end + 1;
  }
  for (SInt16 id : ids) {
    CCrsrHandle cursor = GetCCursor(id);
    if (cursor == nullptr) continue;
    TPH_FUZZ_CHECK((**cursor).crsrID == id && (**cursor).crsrHotSpot.h >= 0 && (**cursor).crsrHotSpot.h <= 255 &&
                   (**cursor).crsrHotSpot.v >= 0 && (**cursor).crsrHotSpot.v <= 255);
    SetCCursor(cursor);
    DisposeCCursor(cursor);
  }
  SetThemeCursor(kThemeArrowCursor);
  SystemTesting::ClearMainBundleRoot();
}

// ---------------------------------------------------------------------------------------------------
// Nibs and dialog-item lists

// The fuzzer's host: the layer's Qt implementation on the offscreen platform.
inline void SetUpNibs() {
  static int argc = 1;
  static char name[] = "FuzzNib";
  static char* argv[] = {name, nullptr};
  TBStartUp(argc, argv, kTBHeadlessHost);
}

// The first byte picks the file: the window "Fuzz Window" of the nib "Fuzz" (Fuzz/Fuzz_Window.ui), or the
// dialog-item list 128 (DITL/128.ui); the rest is the Designer file. A file that does not load as a window
// breaks a convention the conventions check reports; a window that loads lists its items in order (a
// dialog-item list) or refuses them with a code, shows and hides, and goes.
inline void ReadNib(const uint8_t* inData, size_t inSize, const std::string& inFolder) {
  if (inSize == 0) return;
  const bool itemList = (inData[0] & 1) != 0;
  const std::filesystem::path root = std::filesystem::path(inFolder) / "nibs";
  const std::filesystem::path file = itemList ? root / "DITL" / "128.ui" : root / "Fuzz" / "Fuzz_Window.ui";
  WriteInput(file, inData + 1, inSize - 1);
  const std::string previousRoot = TBNibRoot();
  TBSetNibRoot(root.string());
  IBNibRef nib = nullptr;
  if (CreateNibReference(itemList ? CFSTR("DITL") : CFSTR("Fuzz"), &nib) == noErr) {
    WindowRef window = nullptr;
    const OSStatus loaded = CreateWindowFromNib(nib, itemList ? CFSTR("128") : CFSTR("Fuzz Window"), &window);
    if (loaded != noErr) {
      TPH_FUZZ_CHECK(!platform::toolbox::CheckNibFile(file.string()).problems.empty());
    }
    if (loaded == noErr && window != nullptr) {
      if (itemList) {
        std::vector<ControlRef> items;
        if (platform::toolbox::Host().ListDialogItems(window, &items) == noErr) {
          for (ControlRef item : items) TPH_FUZZ_CHECK(item != nullptr);
        }
      }
      ShowWindow(window);
      HideWindow(window);
      DisposeWindow(window);
    }
    DisposeNibReference(nib);
  }
  TBSetNibRoot(previousRoot);
}

// ---------------------------------------------------------------------------------------------------
// Text traits and menus

// A text-traits file's text, line by line: every line that does not parse is named, never more problems
// than lines.
inline void ReadTextTraits(const uint8_t* inData, size_t inSize, const std::string&) {
  const std::string text(reinterpret_cast<const char*>(inData), inSize);
  const auto problems = TBCheckTextTraits(text);
  const size_t lines = static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
  TPH_FUZZ_CHECK(problems.size() <= lines);
  for (const std::string& problem : problems) TPH_FUZZ_CHECK(problem.rfind("line ", 0) == 0);
}

// The next Pascal string of the input: up to 255 bytes, the first byte its length.
inline std::vector<UInt8> NextText(const uint8_t*& ioData, size_t& ioSize) {
  std::vector<UInt8> text(1, 0);
  if (ioSize == 0) return text;
  const size_t length = std::min<size_t>(ioData[0], ioSize - 1);
  text[0] = static_cast<UInt8>(length);
  text.insert(text.end(), ioData + 1, ioData + 1 + length);
  ioData += 1 + length;
  ioSize -= 1 + length;
  return text;
}

inline bool WholeUTF8(const Str255 inText) {
  CFStringRef string = CFStringCreateWithBytes(nullptr, inText + 1, inText[0], kCFStringEncodingUTF8, false);
  if (string == nullptr) return false;
  CFRelease(string);
  return true;
}

// Menu texts in the item syntax (AppendMenu, InsertMenuItem) and as literal texts (SetMenuItemText, the
// CFString calls); every text read back is at most 255 bytes of whole UTF-8 characters.
inline void ReadMenuTexts(const uint8_t* inData, size_t inSize, const std::string&) {
  MenuRef menu = nullptr;
  if (CreateNewMenu(128, 0, &menu) != noErr) return;
  AppendMenu(menu, NextText(inData, inSize).data());
  InsertMenuItem(menu, NextText(inData, inSize).data(), 1);
  AppendMenuItemText(menu, NextText(inData, inSize).data());
  const std::vector<UInt8> literal = NextText(inData, inSize);
  if (CountMenuItems(menu) > 0) SetMenuItemText(menu, 1, literal.data());
  CFStringRef rest =
      CFStringCreateWithBytes(nullptr, inData, static_cast<CFIndex>(inSize), kCFStringEncodingMacRoman, false);
  if (rest != nullptr) {
    InsertMenuItemTextWithCFString(menu, rest, 0, 0, 'fuzz');
    CFRelease(rest);
  }
  for (MenuItemIndex item = 0; item <= CountMenuItems(menu) + 1; ++item) {
    Str255 text;
    GetMenuItemText(menu, item, text);
    TPH_FUZZ_CHECK(WholeUTF8(text));
    CharParameter mark = 0;
    GetItemMark(menu, item, &mark);
  }
  ReleaseMenu(menu);
}

// A menu nib (a Qt Designer file holding a QMenu), read as CreateMenuFromNib reads it: a menu or a code,
// never both; a menu's items all readable. Needs the layer's host (SetUpNibs).
inline void ReadMenuNib(const uint8_t* inData, size_t inSize, const std::string& inFolder) {
  const std::filesystem::path folder = std::filesystem::path(inFolder) / "menunib";
  WriteInput(folder / "Effect_Menu.ui", inData, inSize);
  MenuRef menu = nullptr;
  const OSStatus status = platform::toolbox::LoadNibMenu(folder.string(), CFSTR("Effect Menu"), &menu);
  TPH_FUZZ_CHECK((status == noErr) == (menu != nullptr));
  if (menu == nullptr) return;
  for (MenuItemIndex item = 1; item <= CountMenuItems(menu); ++item) {
    Str255 text;
    GetMenuItemText(menu, item, text);
    TPH_FUZZ_CHECK(WholeUTF8(text));
    MenuRef submenu = nullptr;
    TPH_FUZZ_CHECK(GetMenuItemHierarchicalMenu(menu, item, &submenu) != menuItemNotFoundErr);
  }
  ReleaseMenu(menu);
}

// ---------------------------------------------------------------------------------------------------
// The second launch's message

// A message as the running instance receives it over its socket: refused, or paths that are exactly what
// a second launch could have sent (each non-empty, without a zero byte, within the limits), whose message
// is the input itself.
inline void ReadLaunchMessage(const uint8_t* inData, size_t inSize, const std::string&) {
  std::vector<std::string> paths;
  const bool read = platform::toolbox::ParseLaunchMessage(inData, inSize, &paths);
  if (!read) {
    TPH_FUZZ_CHECK(paths.empty());
    return;
  }
  TPH_FUZZ_CHECK(paths.size() <= platform::toolbox::kLaunchMessageMaxPaths);
  const std::vector<UInt8> again = platform::toolbox::EncodeLaunchMessage(paths);
  TPH_FUZZ_CHECK(again.size() == inSize && std::equal(again.begin(), again.end(), inData));
}


// ---------------------------------------------------------------------------------------------------
// Drops from other programs

// The input is the "text/uri-list" of a drop from another program on a window of the program with no view
// that takes files ("@HOME@" stands for the fuzzer's folder, which holds drops/One.aif, drops/Two words.wav
// and drops/Ünï.sd2). The files the list names are absolute paths, at most one for each line; the window takes
// the drop when there is one; and the program then opens, in one open-documents event, exactly the files among
// them that exist, in their order (nothing when none does).
inline OSErr RecordOpenedDocuments(const AppleEvent* inEvent, AppleEvent*, void* inOpened) {
  static_cast<std::vector<std::vector<std::string>>*>(inOpened)->push_back(DirectObjectPaths(inEvent));
  return noErr;
}

inline void ReadDroppedURIList(const uint8_t* inData, size_t inSize, const std::string& inFolder) {
  const std::filesystem::path drops = std::filesystem::path(inFolder) / "drops";
  if (!std::filesystem::exists(drops / "One.aif")) {
    for (const char* name : {"One.aif", "Two words.wav", "\xC3\x9Cn\xC3\xAF.sd2"}) WriteInput(drops / name, inData, 0);
  }
  std::string list(reinterpret_cast<const char*>(inData), inSize);
  for (size_t at = list.find("@HOME@"); at != std::string::npos; at = list.find("@HOME@", at + inFolder.size()))
    list.replace(at, 6, inFolder);
  QMimeData data;
  data.setData(QStringLiteral("text/uri-list"), QByteArray::fromStdString(list));

  const std::vector<std::string> files = platform::toolbox::LocalFilesOf(&data);
  const size_t lines = static_cast<size_t>(std::count(list.begin(), list.end(), '\n')) + 1;
  TPH_FUZZ_CHECK(files.size() <= lines);
  std::vector<std::string> existing;
  for (const std::string& file : files) {
    TPH_FUZZ_CHECK(!file.empty() && file[0] == '/');
    FSRef ref{};
    FSSpec spec{};
    UInt8 path[1024] = {};
    if (file.find('\0') == std::string::npos &&
        FSPathMakeRef(reinterpret_cast<const UInt8*>(file.c_str()), &ref, nullptr) == noErr &&
        FSRefMakeFSSpec(&ref, &spec) == noErr && FSRefMakePath(&ref, path, sizeof path) == noErr)
      existing.emplace_back(reinterpret_cast<const char*>(path));
  }

  std::vector<std::vector<std::string>> opened;
  AEInstallEventHandler(kCoreEventClass, kAEOpenDocuments, &RecordOpenedDocuments, &opened, false);
  Rect bounds{100, 100, 300, 400};
  WindowRef window = nullptr;
  if (CreateNewWindow(kDocumentWindowClass, kWindowCloseBoxAttribute, &bounds, &window) == noErr) {
    ShowWindow(window);
    QWidget* structure = platform::toolbox::TBWindowStructure(window);
    TPH_FUZZ_CHECK(structure != nullptr);
    const QPointF centre(structure->width() / 2.0, structure->height() / 2.0);
    QDragEnterEvent enter(centre.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(structure, &enter);
    TPH_FUZZ_CHECK(enter.isAccepted() == !files.empty());
    QDropEvent drop(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(structure, &drop);
    TPH_FUZZ_CHECK(drop.isAccepted() == !files.empty());
    DisposeWindow(window);
  }
  TBLoopTurn();  // the open-documents event
  AERemoveEventHandler(kCoreEventClass, kAEOpenDocuments, &RecordOpenedDocuments, false);
  TPH_FUZZ_CHECK(opened.size() == (existing.empty() ? 0u : 1u));
  if (!opened.empty()) {
    TPH_FUZZ_CHECK(opened[0] == existing);
  }
  // The window's widgets, deleted at the next turn of a running loop, go now.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace tph::fuzz
