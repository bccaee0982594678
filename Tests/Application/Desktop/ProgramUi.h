// The built program's windows as a user meets them: what it shows, read from the file it writes for tests
// (TPH_UI_DUMP: its windows, the titles of their menu bands, the open menus with their items, the keyboard
// focus and the texts of controls and views, each with its place on the screen), and the window system's
// own input sent to it with xdotool: clicks at those places, keys, drags. Nothing here calls into the
// program.
#pragma once

#include <chrono>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Application/Desktop/ProgramDesktopSupport.h"
#include "Support/ToolRunner.h"
#include "Support/WaitUntil.h"

namespace programtest {

struct ScreenRect {
  int x = 0, y = 0, width = 0, height = 0;
  int CenterX() const { return x + width / 2; }
  int CenterY() const { return y + height / 2; }
};

struct UiLine {
  std::vector<std::string> fields;  // the kind first
  const std::string& At(size_t inIndex) const {
    static const std::string kNone;
    return inIndex < fields.size() ? fields[inIndex] : kNone;
  }
  ScreenRect RectAt(size_t inIndex) const {
    ScreenRect r;
    try {
      r = {std::stoi(At(inIndex)), std::stoi(At(inIndex + 1)), std::stoi(At(inIndex + 2)), std::stoi(At(inIndex + 3))};
    } catch (...) {
    }
    return r;
  }
};

// One reading of the file the program writes.
class UiDump {
public:
  explicit UiDump(const fs::path& inFile) {
    std::ifstream in(inFile);
    for (std::string line; std::getline(in, line);) {
      UiLine parsed;
      std::stringstream fields(line);
      for (std::string field; std::getline(fields, field, '\t');) parsed.fields.push_back(field);
      if (!parsed.fields.empty()) mLines.push_back(std::move(parsed));
    }
  }

  const std::vector<UiLine>& Lines() const { return mLines; }
  std::vector<UiLine> OfKind(const std::string& inKind) const {
    std::vector<UiLine> found;
    for (const UiLine& line : mLines)
      if (line.At(0) == inKind) found.push_back(line);
    return found;
  }
  // The shown windows' titles, in the order the file lists them.
  std::vector<std::string> Windows() const {
    std::vector<std::string> titles;
    for (const UiLine& line : OfKind("window")) titles.push_back(line.At(1));
    return titles;
  }
  // The modal windows shown (alerts and dialogs).
  std::vector<UiLine> ModalWindows() const {
    std::vector<UiLine> found;
    for (const UiLine& line : OfKind("window"))
      if (line.At(7) == "1") found.push_back(line);
    return found;
  }
  std::optional<ScreenRect> MenuTitle(const std::string& inWindow, const std::string& inTitle) const {
    for (const UiLine& line : OfKind("title"))
      if (line.At(1) == inWindow && line.At(2) == inTitle) return line.RectAt(3);
    return std::nullopt;
  }
  std::vector<std::string> MenuTitles(const std::string& inWindow) const {
    std::vector<std::string> titles;
    for (const UiLine& line : OfKind("title"))
      if (line.At(1) == inWindow) titles.push_back(line.At(2));
    return titles;
  }
  // The items of the open menu of that title.
  std::vector<UiLine> Items(const std::string& inMenu) const {
    std::vector<UiLine> found;
    for (const UiLine& line : OfKind("item"))
      if (line.At(1) == inMenu) found.push_back(line);
    return found;
  }
  std::optional<UiLine> Item(const std::string& inMenu, const std::string& inText) const {
    for (const UiLine& line : OfKind("item"))
      if (line.At(1) == inMenu && line.At(2) == inText) return line;
    return std::nullopt;
  }
  bool MenuOpen() const { return !OfKind("menu").empty(); }
  // The texts of the window's controls and views of that name (a view's drawn texts joined by " | ").
  std::vector<std::string> Texts(const std::string& inWindow, const std::string& inName) const {
    std::vector<std::string> found;
    for (const UiLine& line : OfKind("text"))
      if (line.At(1) == inWindow && line.At(2) == inName) found.push_back(line.At(3));
    return found;
  }
  std::string Text(const std::string& inWindow, const std::string& inName) const {
    const std::vector<std::string> found = Texts(inWindow, inName);
    return found.empty() ? std::string() : found.front();
  }
  // Every text of the window, one a line, for failure messages and for the alerts' messages.
  std::string AllTexts(const std::string& inWindow) const {
    std::string all;
    for (const UiLine& line : OfKind("text"))
      if (line.At(1) == inWindow) all += line.At(2) + ": " + line.At(3) + "\n";
    return all;
  }
  // Where the window's control or view of that name is.
  std::optional<ScreenRect> Place(const std::string& inWindow, const std::string& inName) const {
    for (const UiLine& line : OfKind("text"))
      if (line.At(1) == inWindow && line.At(2) == inName) return line.RectAt(4);
    for (const UiLine& line : OfKind("view"))
      if (line.At(1) == inWindow && line.At(2) == inName) return line.RectAt(3);
    return std::nullopt;
  }
  std::optional<ScreenRect> Tab(const std::string& inWindow, const std::string& inText) const {
    for (const UiLine& line : OfKind("tab"))
      if (line.At(1) == inWindow && line.At(2) == inText) return line.RectAt(3);
    return std::nullopt;
  }
  // The windows shown, with the texts of the modal ones: what a failure message says of the screen.
  std::string Describe() const {
    std::string text;
    for (const UiLine& window : OfKind("window")) {
      text += "window \"" + window.At(1) + "\"" + (window.At(7) == "1" ? " (modal)" : "") + "\n";
      if (window.At(7) == "1") text += AllTexts(window.At(1));
    }
    if (MenuOpen()) text += "a menu is open\n";
    return text;
  }
  std::string Focus(const std::string& inWindow) const {
    for (const UiLine& line : OfKind("focus"))
      if (line.At(1) == inWindow) return line.At(2);
    return {};
  }

private:
  std::vector<UiLine> mLines;
};

// The program's screen as it shows it now, read again until the condition holds or the time is up (the
// last reading either way).
class ProgramScreen {
public:
  explicit ProgramScreen(const fs::path& inHome) : mFile(inHome / kUiDumpName) {}
  UiDump Now() const { return UiDump(mFile); }
  template <class Condition>
  std::optional<UiDump> WaitFor(Condition inCondition, int inSeconds = 20) const {
    std::optional<UiDump> seen;
    const bool held = tph::test::WaitUntil(
        [&] {
          seen.emplace(mFile);
          return inCondition(*seen);
        },
        std::chrono::seconds(inSeconds), std::chrono::milliseconds(100));
    if (!held) return std::nullopt;
    return seen;
  }
  bool WaitForWindow(const std::string& inTitle, int inSeconds = 20) const {
    return WaitFor([&](const UiDump& d) {
             for (const std::string& title : d.Windows())
               if (title == inTitle) return true;
             return false;
           },
           inSeconds)
        .has_value();
  }
  bool WaitForNoWindow(const std::string& inTitle, int inSeconds = 20) const {
    return WaitFor([&](const UiDump& d) {
             for (const std::string& title : d.Windows())
               if (title == inTitle) return false;
             return true;
           },
           inSeconds)
        .has_value();
  }

private:
  fs::path mFile;
};

// The window system's input, as a user gives it.
inline void Xdo(const std::string& inArguments) { tph::test::RunCommand("xdotool " + inArguments + " 2>/dev/null"); }
inline void ClickAt(int inX, int inY) {
  Xdo("mousemove --sync " + std::to_string(inX) + " " + std::to_string(inY) + " click 1");
}
inline void ClickAt(const ScreenRect& inRect) { ClickAt(inRect.CenterX(), inRect.CenterY()); }
// Keys in xdotool's names ("space", "ctrl+z", "Return"), to the window with the keyboard focus.
inline void PressKeys(const std::string& inKeys) { Xdo("key --clearmodifiers " + inKeys); }

// Opens the menu of that title in the window's band with a click on its title, then clicks its item: what
// a user does to choose a command. False (and the menu closed again) when the title or the item is not
// shown, or the item is dimmed; the item's line in outItem when found.
inline bool ChooseMenuItem(const ProgramScreen& inScreen, const std::string& inWindow, const std::string& inMenu,
                           const std::string& inItem, UiLine* outItem = nullptr) {
  const auto title = inScreen.WaitFor([&](const UiDump& d) { return d.MenuTitle(inWindow, inMenu).has_value(); });
  if (!title) return false;
  ClickAt(*title->MenuTitle(inWindow, inMenu));
  const auto open = inScreen.WaitFor([&](const UiDump& d) { return d.Item(inMenu, inItem).has_value(); }, 10);
  if (!open) {
    PressKeys("Escape");
    return false;
  }
  const UiLine item = *open->Item(inMenu, inItem);
  if (outItem != nullptr) *outItem = item;
  if (item.At(7) != "1") {
    PressKeys("Escape");
    return false;
  }
  ClickAt(item.RectAt(3));
  inScreen.WaitFor([](const UiDump& d) { return !d.MenuOpen(); }, 5);
  return true;
}

// Types a path into the file dialog that has the keyboard (or into the name field of the dialog named,
// clicked first: a sheet leaves the keyboard with its window) and confirms it. With a dialog named, Return
// waits until its field shows the whole path: keys typed while the field's completion list opens arrive
// late, and a Return among them would take the list's first entry.
inline void TypePathInto(const ProgramScreen& inScreen, const fs::path& inPath, const std::string& inDialog = {}) {
  if (!inDialog.empty())
    if (const auto field = inScreen.Now().Place(inDialog, "fileNameEdit")) ClickAt(*field);
  PressKeys("ctrl+a");
  Xdo("type --delay 20 '" + inPath.string() + "'");
  if (!inDialog.empty())
    inScreen.WaitFor([&](const UiDump& d) { return d.Text(inDialog, "fileNameEdit") == inPath.string(); }, 10);
  PressKeys("Return");
}

// Opens the menu of the window's pop-up control of that name with a click and clicks its item of that text:
// true once the menu has closed and the control shows the item; false (the menu closed) when the control or
// the item is not shown.
inline bool PickItem(const ProgramScreen& inScreen, const std::string& inWindow, const std::string& inName,
                     const std::string& inItem) {
  const auto control = inScreen.Now().Place(inWindow, inName);
  if (!control) return false;
  ClickAt(*control);
  const auto open = inScreen.WaitFor([&](const UiDump& d) {
    for (const UiLine& item : d.OfKind("item"))
      if (item.At(2) == inItem) return true;
    return false;
  }, 10);
  if (!open) {
    PressKeys("Escape");
    return false;
  }
  for (const UiLine& item : open->OfKind("item"))
    if (item.At(2) == inItem) {
      ClickAt(item.RectAt(3));
      break;
    }
  return inScreen.WaitFor([&](const UiDump& d) { return !d.MenuOpen() && d.Text(inWindow, inName) == inItem; }, 10)
      .has_value();
}

// The text line of a window's control (by its nib name).
inline std::optional<UiLine> ControlText(const UiDump& inDump, const std::string& inWindow, const std::string& inName) {
  for (const UiLine& line : inDump.OfKind("text"))
    if (line.At(1) == inWindow && line.At(2) == inName) return line;
  return std::nullopt;
}

// Clicks the window's tab of that text once it shows; false when it does not.
inline bool ClickTab(const ProgramScreen& inScreen, const std::string& inWindow, const std::string& inTab) {
  const auto tabs = inScreen.WaitFor([&](const UiDump& d) {
    for (const UiLine& tab : d.OfKind("tab"))
      if (tab.At(1) == inWindow && tab.At(2) == inTab) return true;
    return false;
  });
  if (!tabs) return false;
  for (const UiLine& tab : tabs->OfKind("tab"))
    if (tab.At(1) == inWindow && tab.At(2) == inTab) ClickAt(tab.RectAt(3));
  return true;
}

// Tessaphon > "Preferences…", then a click on the dialog's tab of that text: false when the dialog or the
// tab does not show.
inline bool OpenPreferencesTab(const ProgramScreen& inScreen, const std::string& inTab) {
  return ChooseMenuItem(inScreen, "Tessaphon", "Tessaphon", "Preferences…") && inScreen.WaitForWindow("Preferences") &&
         ClickTab(inScreen, "Preferences", inTab);
}

// The display as a PNG file (ffmpeg's X11 grab of the whole screen); false without ffmpeg or a display.
inline bool SaveScreen(const fs::path& inFile) {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || !tph::test::HaveTool("ffmpeg")) return false;
  fs::create_directories(inFile.parent_path());
  int status = -1;
  tph::test::RunCommand("ffmpeg -loglevel error -y -f x11grab -video_size 1280x1024 -i '" + std::string(display) +
                            "' -frames:v 1 '" + inFile.string() + "' 2>&1",
                        &status);
  return status == 0 && fs::exists(inFile);
}

// Where a screenshot of this run goes: <build>/Screenshots/<name>-<scheme>.png.
inline fs::path ScreenshotFile(const std::string& inName) {
  const char* scheme = std::getenv("TB_COLOR_SCHEME");
  const std::string suffix = scheme != nullptr && *scheme != '\0' ? scheme : "default";
  return fs::path(TPH_BUNDLE_DIR) / ".." / "Screenshots" / ("Program" + inName + "-" + suffix + ".png");
}

}  // namespace programtest
