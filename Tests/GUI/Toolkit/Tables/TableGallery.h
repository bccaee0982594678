// The tables of the toolkit's tests: a table and an outline that draw their cells as the program's lists
// do (rows 16 px striped #BBBBBB and #B2B2B2, the selected row #757575, text #070707 in the mini font 8 px
// in; the outline's triangles in the first column and its text indented by level) and record the cell
// hooks; and the window "Table Window" (420 x 320: an 18-px header #599A99 with a #757575 left line over a
// scroller with both bars) holding a table of 5000 named rows in three columns scrolled to row 4000, or an
// outline with collapsed and expanded nodes. Usable on the headless and the desktop host.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "CoreFoundation/CFString.h"
#include "GUI/Toolkit/Tables/CXHierarchyTable.h"
#include "GUI/Toolkit/Tables/CXTableGeometry.h"
#include "GUI/Toolkit/Tables/CXTableStorage.h"
#include "GUI/Toolkit/Views/CXScrollerView.h"
#include "GUI/Toolkit/Views/CXViewCreator.h"
#include "GUI/Toolkit/Views/PictureGallery.h"
#include "GUI/Toolkit/Windows/CXWindow.h"
#include "Toolbox/HITheme.h"

namespace toolkit_test {

inline constexpr float kListRowHeight = 16;
inline constexpr float kListHeaderHeight = 18;

inline void FillRGB(CGContextRef inContext, UInt32 inRGB, const CGRect& inRect) {
  CGContextSetRGBFillColor(inContext, ((inRGB >> 16) & 0xFF) / 255.0f, ((inRGB >> 8) & 0xFF) / 255.0f,
                           (inRGB & 0xFF) / 255.0f, 1);
  CGContextFillRect(inContext, inRect);
}

// The row of a list: its stripe (or the selection) and its text, inset by 8 px and the indent.
inline void DrawListCell(CGContextRef inContext, const CGRect& inCell, TableIndexT inRow, bool inSelected,
                         const std::string& inText, float inIndent) {
  FillRGB(inContext, inSelected ? 0x757575 : (inRow % 2 == 0 ? 0xBBBBBB : 0xB2B2B2), inCell);
  if (inText.empty()) return;
  CFStringRef text = CFStringCreateWithCString(kCFAllocatorDefault, inText.c_str(), kCFStringEncodingUTF8);
  HIThemeTextInfo info{};
  info.version = kHIThemeTextInfoVersionZero;
  info.state = kThemeStateActive;
  info.fontID = kThemeMiniSystemFont;
  info.horizontalFlush = kHIThemeTextHorizontalFlushLeft;
  info.verticalFlush = kHIThemeTextVerticalFlushCenter;
  info.truncationPosition = kHIThemeTextTruncationEnd;
  info.truncationMaxLines = 1;
  const HIRect box = CGRectMake(inCell.origin.x + 8 + inIndent, inCell.origin.y, inCell.size.width - 16 - inIndent,
                                inCell.size.height);
  CGContextSetRGBFillColor(inContext, 0x07 / 255.0f, 0x07 / 255.0f, 0x07 / 255.0f, 1);
  HIThemeDrawTextBox(text, &box, &info, inContext, kHIThemeOrientationNormal);
  CFRelease(text);
}

// The text a cell holds (a variable-size storage of UTF-8 bytes).
inline std::string CellText(const CXTableView& inTable, const STableCell& inCell) {
  UInt32 size = 0;
  inTable.GetCellData(inCell, nullptr, size);
  std::string text(size, '\0');
  inTable.GetCellData(inCell, text.data(), size);
  return text;
}

// What the cell hooks heard, and their answers.
struct CellHooks {
  struct Call {
    std::string hook;
    STableCell cell;
  };
  std::vector<Call> calls;
  std::vector<STableCell> drawn;
  Boolean selectAnswer = true;
  SInt32 clickAnswer = 0;
  TableIndexT selectedRow = 0;
  std::vector<std::string> Hooks() const {
    std::vector<std::string> hooks;
    for (const Call& c : calls) hooks.push_back(c.hook);
    return hooks;
  }
};

template <class TBase>
class CXListOf : public TBase, public CellHooks {
public:
  explicit CXListOf(HIViewRef inView) : TBase(inView) {}
  Boolean ClickSelect(const STableCell& inCell, TCarbonEvent&) override {
    calls.push_back(Call{"select", inCell});
    return selectAnswer;
  }
  SInt32 ClickCell(const STableCell& inCell, TCarbonEvent&) override {
    calls.push_back(Call{"click", inCell});
    return clickAnswer;
  }
  void UnselectAllCells() override {
    calls.push_back(Call{"unselectAll", STableCell()});
    TBase::UnselectAllCells();
  }
  void HiliteSelection(Boolean inActively, Boolean inHilite) override {
    calls.push_back(Call{std::string("hilite ") + (inActively ? "actively " : "inactively ") + (inHilite ? "on" : "off"),
                         STableCell()});
  }
};

class CXTestTable : public CXListOf<CXTableView> {
public:
  explicit CXTestTable(HIViewRef inView) : CXListOf<CXTableView>(inView) {}
  static CFStringRef GetClassID() {
    static const CFStringRef sID = MakeClassID("CXTestTable");
    return sID;
  }
  static OSStatus RegisterClass() { return RegisterViewClass<CXTestTable>(GetClassID()); }
  void DrawCell(CGContextRef inContext, const STableCell& inCell, const Rect& inLocalRect) override {
    drawn.push_back(inCell);
    const CGRect cell = CGRectMake(inLocalRect.left, inLocalRect.top, inLocalRect.right - inLocalRect.left,
                                   inLocalRect.bottom - inLocalRect.top);
    DrawListCell(inContext, cell, inCell.row, inCell.row == selectedRow, CellText(*this, inCell), 0);
  }
  // Its cells are filled whole; told so or not.
  bool CellsAreOpaque() const override { return opaque; }
  bool opaque = false;
};

class CXTestOutline : public CXListOf<CXHierarchyTable> {
public:
  explicit CXTestOutline(HIViewRef inView) : CXListOf<CXHierarchyTable>(inView) {}
  static CFStringRef GetClassID() {
    static const CFStringRef sID = MakeClassID("CXTestOutline");
    return sID;
  }
  static OSStatus RegisterClass() { return RegisterViewClass<CXTestOutline>(GetClassID()); }
  void DrawCell(CGContextRef inContext, const STableCell& inCell, const Rect& inLocalRect) override {
    drawn.push_back(inCell);
    const TableIndexT node = GetWideOpenIndex(inCell.row);
    const CGRect cell = CGRectMake(inLocalRect.left, inLocalRect.top, inLocalRect.right - inLocalRect.left,
                                   inLocalRect.bottom - inLocalRect.top);
    const float indent = inCell.col == 1 ? 16.0f * static_cast<float>(GetNestingLevel(node) + 1) : 0;
    DrawListCell(inContext, cell, inCell.row, inCell.row == selectedRow, CellText(*this, STableCell(node, inCell.col)),
                 indent);
    if (inCell.col == 1) DrawDropFlag(inContext, inCell, node);
  }
};

// A list of class T made from code (no parent: the caller places or releases it).
template <class T>
T* MakeList(const HIRect& inFrame, HIViewRef inParent = nullptr) {
  T* list = nullptr;
  HIViewRef ref = nullptr;
  CXViewCreator<T>::Create(&ref, T::GetClassID(), nullptr, inFrame, inParent, &list, nullptr);
  return list;
}

// A text cell's bytes.
inline void SetText(CXTableView& ioTable, const STableCell& inCell, const std::string& inText) {
  ioTable.SetCellData(inCell, inText.data(), static_cast<UInt32>(inText.size()));
}

struct TableWindow {
  CXWindow* window = nullptr;
  CXTestView* header = nullptr;
  CXScrollerView* scroller = nullptr;
};

inline TableWindow MakeTableWindow() {
  TableWindow made;
  made.window = new CXWindow(CFSTR("ToolkitTests"), CFSTR("Table Window"));
  if (made.window->GetWindowRef() == nullptr) return made;
  made.header = MakeView<CXTestView>(made.window->GetRootControl(), CGRectMake(0, 0, 406, kListHeaderHeight));
  if (made.header != nullptr) {
    CXTestView* header = made.header;
    header->draw = [header](CGContextRef inContext) {
      const HIRect bounds = header->Bounds();
      FillRGB(inContext, 0x599A99, bounds);
      FillRGB(inContext, 0x757575, CGRectMake(0, 0, 1, bounds.size.height));
      header->DrawText(nullptr, inContext);
    };
    header->SetDescriptor(CFSTR("Name"));
    const RGBColor text{0x0707, 0x0707, 0x0707};
    header->SetTextColor(&text);
    header->SetFontID(19);  // the mini font
    header->SetFontHJustID(0);
  }
  made.scroller = CXViewCreator<CXScrollerView, CXScrollerViewPrms>::Create(Find(made.window->GetWindowRef(), 'tScr', 1),
                                                                           nullptr, 1, nullptr);
  return made;
}

// The list's look: background #A3A3A3, the storage of text cells, a multi geometry of 16-px rows and the
// columns' widths.
template <class T>
T* MakeListIn(CXScrollerView* inScroller, const std::vector<float>& inWidths) {
  T* list = MakeList<T>(CGRectMake(0, 0, 10, 10));
  if (list == nullptr) return nullptr;
  const RGBColor back{0xA3A3, 0xA3A3, 0xA3A3};
  list->SetBackColor(&back);
  list->SetTableGeometry(new CXTableMultiGeometry(list, 100, static_cast<UInt16>(kListRowHeight)));
  list->SetTableStorage(new CXTableArrayStorage(list, 0));
  list->InsertCols(static_cast<UInt32>(inWidths.size()), 0, nullptr, 0, false);
  for (size_t i = 0; i < inWidths.size(); ++i) {
    const auto col = static_cast<TableIndexT>(i + 1);
    list->SetColWidth(inWidths[i], col, col);
  }
  if (inScroller != nullptr) inScroller->InstallView(list);
  return list;
}

// 5000 rows "Region n", a time "m:ss.000", "Track n mod 99 + 1" scrolled so that row 4000 is the first shown.
inline CXTestTable* FillRegionTable(CXScrollerView* inScroller) {
  CXTestTable* table = MakeListIn<CXTestTable>(inScroller, {200, 110, 80});
  if (table == nullptr) return nullptr;
  table->InsertRows(5000, 0, nullptr, 0, false);
  for (TableIndexT row = 1; row <= 5000; ++row) {
    SetText(*table, STableCell(row, 1), "Region " + std::to_string(row));
    const TableIndexT seconds = row * 7 % 3600;
    const std::string ss = std::to_string(seconds % 60);
    SetText(*table, STableCell(row, 2), std::to_string(seconds / 60) + ":" + (ss.size() < 2 ? "0" : "") + ss + ".000");
    SetText(*table, STableCell(row, 3), "Track " + std::to_string(row % 99 + 1));
  }
  table->selectedRow = 4003;
  table->ScrollToD(CXImagePoint{0, 3999 * kListRowHeight}, true);
  return table;
}

// Documents by kind: "Audio files" (expanded: three files, the second with two expanded regions),
// "Projects" (collapsed: two), "Presets" (expanded: a collapsed folder of one).
inline CXTestOutline* FillDocumentOutline(CXScrollerView* inScroller) {
  CXTestOutline* outline = MakeListIn<CXTestOutline>(inScroller, {260, 146});
  if (outline == nullptr) return nullptr;
  auto add = [outline](TableIndexT inParent, const char* inName, const char* inKind, bool inCollapsable) {
    const std::string name = inName;
    const TableIndexT node = outline->AddLastChildRow(inParent, name.data(), static_cast<UInt32>(name.size()),
                                                      inCollapsable, false);
    SetText(*outline, STableCell(node, 2), inKind);
    return node;
  };
  const TableIndexT audio = add(0, "Audio files", "3 documents", true);
  add(audio, "Take 1.aif", "AIFF", false);
  const TableIndexT take2 = add(audio, "Take 2.wav", "WAVE", true);
  add(take2, "Intro", "Region", false);
  add(take2, "Chorus", "Region", false);
  add(audio, "Ambience.sd2", "Sound Designer II", false);
  const TableIndexT projects = add(0, "Projects", "2 documents", true);
  add(projects, "Album.tpp", "Project", false);
  add(projects, "Single.tpp", "Project", false);
  const TableIndexT presets = add(0, "Presets", "1 folder", true);
  const TableIndexT folder = add(presets, "Reverbs", "Folder", true);
  add(folder, "Hall.efx", "Preset", false);
  outline->ExpandRow(audio);
  outline->ExpandRow(take2);
  outline->ExpandRow(presets);
  outline->selectedRow = 3;
  return outline;
}

}  // namespace toolkit_test
