// The toolkit's views on a real X server (the suite runs under Xvfb with TB_COLOR_SCHEME set to light and
// to dark): the view gallery as the desktop host shows it, in the desktop's font, and the scroller with the
// desktop style's scroll bars, the table and the outline with the desktop style's triangles, into
// <build>/Screenshots, and the desktop's colour picker; checked for the surface, the focus frame, the grid,
// the bars at the window's edges and the lists' stripes. Skipped without a display.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QPalette>
#include <QWidget>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "CoreFoundation/Testing/CFTesting.h"
#include "GUI/Toolkit/Decor/DecorGallery.h"
#include "GUI/Toolkit/Meters/MeterGallery.h"
#include "GUI/Toolkit/Sliders/SliderGallery.h"
#include "GUI/Toolkit/Tables/TableGallery.h"
#include "GUI/Toolkit/Views/PictureGallery.h"
#include "GUI/Toolkit/Dialogs/CXTextInputDLG.h"
#include "GUI/Toolkit/Menus/CXMenuController.h"
#include "GUI/Toolkit/Views/ViewGallery.h"
#include "GUI/Toolkit/Text/CTESNTextTraits.h"
#include "GUI/Toolkit/Text/TextGallery.h"
#include "Toolbox/Qt/Menus/TBMenuRecord.h"
#include "Toolbox/Qt/Windows/TBQtWindow.h"
#include "Toolbox/ColorPicker.h"
#include "Toolbox/TBHost.h"
#include "Toolbox/Testing/Desktop/TBDesktopTest.h"

namespace {

int sArgc = 1;
char sName[] = "ToolkitDesktopTests";
char* sArgv[] = {sName, nullptr};

// <build>/Screenshots/<name>-<scheme>.png, the folder made when this suite runs first.
std::string Shot(const char* inName) {
  const char* scheme = std::getenv("TB_COLOR_SCHEME");
  const std::string suffix = scheme != nullptr && *scheme != '\0' ? scheme : "default";
  const std::string folder = std::string(TPH_BUNDLE_DIR) + "/../Screenshots/";
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  return folder + inName + "-" + suffix + ".png";
}

using TBDesktopTest::RunFor;

// A menu shown open as the desktop draws it, with its marks and icons.
void ShootMenu(MenuRef inMenu, const char* inName) {
  QMenu* menu = platform::toolbox::QMenuOf(inMenu);
  ASSERT_NE(menu, nullptr);
  menu->popup(QPoint(200, 200));
  RunFor(0.2);
  EXPECT_TRUE(menu->grab().toImage().save(QString::fromStdString(Shot(inName)), "PNG"));
  menu->hide();
}

// The input dialog in front, grabbed and cancelled as its Cancel button would, from a timer inside its
// modal loop: the toolbox's own dialogs end their loop on the command, not on the window system's close.
void ShootDialog(EventLoopTimerRef, void* inName) {
  WindowRef front = GetUserFocusWindow();
  if (QWidget* structure = platform::toolbox::TBWindowStructure(front)) {
    EXPECT_TRUE(structure->grab().toImage().save(QString::fromStdString(Shot(static_cast<const char*>(inName))), "PNG"));
  }
  EventRef event = nullptr;
  CreateEvent(nullptr, kEventClassCommand, kEventCommandProcess, GetCurrentEventTime(), 0, &event);
  HICommandExtended command{};
  command.commandID = kHICommandCancel;
  SetEventParameter(event, kEventParamDirectObject, typeHICommand, sizeof(command), &command);
  SendEventToEventTarget(event, GetWindowEventTarget(front));
  ReleaseEvent(event);
}

// Runs the call with ShootDialog set 0.3 s into the modal loop the call opens.
template <class Run>
void ShootDialogWhile(char* inName, Run&& inRun) {
  EventLoopTimerRef timer = nullptr;
  InstallEventLoopTimer(GetMainEventLoop(), 0.3, 0, &ShootDialog, inName, &timer);
  inRun();
  RemoveEventLoopTimer(timer);
}

void ShootMenusAndDialogs() {
  CXWindow window(CFSTR("ToolkitTests"), CFSTR("Controls Window"));
  ASSERT_NE(window.GetWindowRef(), nullptr);
  window.Show();
  RunFor(0.1);
  CXPopupMenuController popup(window.FindControlByID('ctlT', 2));
  popup.SetMenuItemMark(2, true);
  popup.SetMenuItemIconByResID(1, 300);
  popup.SetMenuItemIconByResID(3, 301);
  popup.DisableMenuItem(3);
  ShootMenu(popup.GetMacMenuH(), "ToolkitPopupMenuDesktop");
  CXBevelController bevel(window.FindControlByID('ctlT', 3));
  bevel.SetCurrentMenuItem(1);
  bevel.SetMenuItemMark(1, true);
  bevel.SetMenuItemIconByResID(2, 302);
  ShootMenu(bevel.GetMacMenuH(), "ToolkitBevelMenuDesktop");
  window.Hide();

  TBSetNibRoot("");  // the input dialogs are the bundle's
  static char sText[] = "TextInputDLGDesktop";
  static char sTime[] = "TimeInputDLGDesktop";
  static char sInteger[] = "IntegerInputDLGDesktop";
  static char sFloating[] = "FloatingInputDLGDesktop";
  ShootDialogWhile(sText, [] {
    CFMutableStringRef text = CFStringCreateMutableCopy(nullptr, 0, CFSTR("Region 1"));
    EXPECT_EQ(CXTextInputDLG::ExecuteDialog(text, CGPoint{100, 100}, -1), 0);
    CFRelease(text);
  });
  ShootDialogWhile(sTime, [] {
    SInt32 value = 3723004;
    EXPECT_EQ(CXTimeTextInputDLG::ExecuteDialog(value, CGPoint{100, 100}), 0);
  });
  ShootDialogWhile(sInteger, [] {
    SInt32 count = 440;
    EXPECT_EQ(CXIntegerNumericalTextInputDLG::ExecuteDialog(count, CGPoint{100, 100}), 0);
  });
  ShootDialogWhile(sFloating, [] {
    double level = -6.02;
    EXPECT_EQ(CXFloatingNumericalTextInputDLG::ExecuteDialog(level, CGPoint{100, 100}), 0);
  });
}

// The text views and numeric fields in the desktop's font and style, with the application's text styles.
void ShootTextViews() {
  CAppTextTraits::AssignCAppTextTraitsStaticInstance(new CTESNTextTraits);
  toolkit_test::UseTestNibs();
  toolkit_test::TextGallery gallery = toolkit_test::MakeTextGallery();
  TBSetNibRoot("");
  ASSERT_NE(gallery.window->GetWindowRef(), nullptr);
  ASSERT_EQ(gallery.fields.size(), 8u);
  gallery.window->Show();
  RunFor(0.3);
  QWidget* structure = platform::toolbox::TBWindowStructure(gallery.window->GetWindowRef());
  ASSERT_NE(structure, nullptr);
  const QImage shot = structure->grab().toImage();
  EXPECT_TRUE(shot.save(QString::fromStdString(Shot("ToolkitTextViewsDesktop")), "PNG"));
  Rect widths{};
  GetWindowStructureWidths(gallery.window->GetWindowRef(), &widths);
  // The theme's field, in the palette's field colour.
  EXPECT_EQ(shot.pixel(widths.left + 16, widths.top + 26), QApplication::palette().color(QPalette::Base).rgba());
  EXPECT_EQ(shot.pixel(widths.left + 300, widths.top + 240), 0xFF26262Au);  // the surface
  delete gallery.window;
  CAppTextTraits::DisposeCAppTextTraitsStaticInstance();
}

// The standard sliders in both orientations with the desktop style's grooves and ticks.
void ShootStandardSliders() {
  toolkit_test::UseTestNibs();
  slider_test::StandardSliderGallery gallery = slider_test::MakeStandardSliderGallery();
  TBSetNibRoot("");
  ASSERT_NE(gallery.horizontal, nullptr);
  ASSERT_NE(gallery.vertical, nullptr);
  gallery.window->Show();
  RunFor(0.3);
  QWidget* structure = platform::toolbox::TBWindowStructure(gallery.window->GetWindowRef());
  ASSERT_NE(structure, nullptr);
  EXPECT_TRUE(structure->grab().toImage().save(QString::fromStdString(Shot("ToolkitStandardSlidersDesktop")), "PNG"));
  EXPECT_EQ(GetControl32BitValue(gallery.vertical->GetSliderControl()), 70);
  delete gallery.window;
}

// The decorative views, and a document window with a sheet of the window system and a drawer open on its right.
void ShootDecorAndSheet() {
  CFTesting::SetMainBundleRoot(std::string(TPH_SOURCE_DIR) + "/Tests/GUI/Toolkit/Fixtures/Bundle");
  toolkit_test::UseTestNibs();
  toolkit_test::DecorGallery* gallery = toolkit_test::MakeDecorGallery();
  ASSERT_NE(gallery->swatch, nullptr);
  gallery->window->Show();
  RunFor(0.3);
  QWidget* structure = platform::toolbox::TBWindowStructure(gallery->window->GetWindowRef());
  ASSERT_NE(structure, nullptr);
  EXPECT_TRUE(structure->grab().toImage().save(QString::fromStdString(Shot("ToolkitDecorViewsDesktop")), "PNG"));
  toolkit_test::SheetAndDrawer shown = toolkit_test::MakeSheetAndDrawer();
  ASSERT_NE(shown.sheet, nullptr);
  RunFor(0.3);
  QWidget* parent = platform::toolbox::TBWindowStructure(shown.window->GetWindowRef());
  QWidget* sheet = platform::toolbox::TBWindowStructure(shown.sheet->GetWindowRef());
  ASSERT_TRUE(parent != nullptr && sheet != nullptr);
  EXPECT_TRUE(parent->grab().toImage().save(QString::fromStdString(Shot("ToolkitSheetAndDrawerDesktop")), "PNG"));
  EXPECT_TRUE(sheet->grab().toImage().save(QString::fromStdString(Shot("ToolkitSheetDesktop")), "PNG"));
  EXPECT_EQ(shown.drawer->GetDrawerState(), kWindowDrawerOpen);
  TBSetNibRoot("");
  delete shown.drawer;
  delete shown.sheet;
  delete shown.window;
  delete gallery->window;
  delete gallery;
  CFTesting::ClearMainBundleRoot();
}

// The desktop's colour picker as the swatch's click opens it (GetColor), grabbed and cancelled from a timer inside its own loop:
// the colour stays as it was.
void ShootColorPickerDialog() {
  const RGBColor initial{15045, 24225, 23460};
  RGBColor chosen{1, 2, 3};
  static const unsigned char kPrompt[] = "\x0F" "Choose a Colour";
  EXPECT_TRUE(TBDesktopTest::ShootWhile(Shot("ToolkitColorPickerDesktop"),
                                        [&] { EXPECT_FALSE(GetColor(Point{100, 100}, kPrompt, &initial, &chosen)); }));
  EXPECT_EQ(chosen.red, 1);  // a cancelled picker sets nothing
}

// The meters' bridge as the desktop draws it: its +2 dB bar red near its top, a lit clip light.
void ShootMeters() {
  toolkit_test::UseTestNibs();
  CAppTextTraits::AssignCAppTextTraitsStaticInstance(new CTESNTextTraits);
  CXWindow* window = new CXWindow(CFSTR("ToolkitTests"), CFSTR("Slider Window"));
  TBSetNibRoot("");
  ASSERT_NE(window->GetWindowRef(), nullptr);
  meter_test::MeterGallery gallery;
  meter_test::MakeMeterGallery(gallery, window->FindControlByID('tPan', 1),
                               [](HIViewRef inParent, const HIRect& inFrame, UInt32 inRGB) -> HIViewRef {
                                 toolkit_test::CXTestView* view = toolkit_test::MakeSurface(inParent, inFrame, inRGB, nullptr);
                                 return view != nullptr ? view->GetViewRef() : nullptr;
                               });
  ASSERT_NE(gallery.horizontal, nullptr);
  window->Show();
  RunFor(0.3);
  QWidget* structure = platform::toolbox::TBWindowStructure(window->GetWindowRef());
  ASSERT_NE(structure, nullptr);
  const QImage shot = structure->grab().toImage();
  EXPECT_TRUE(shot.save(QString::fromStdString(Shot("ToolkitMetersDesktop")), "PNG"));
  Rect widths{};
  GetWindowStructureWidths(window->GetWindowRef(), &widths);
  const int x = widths.left + static_cast<int>(meter_test::kGalleryStripX + 3 * meter_test::kGalleryPitch + 12);
  EXPECT_EQ(shot.pixel(x, widths.top + static_cast<int>(meter_test::kGalleryBarTop) + 119 - 105), 0xFFE8412Fu);
  EXPECT_EQ(shot.pixel(x, widths.top + 13), 0xFFFF3B30u);
  delete window;
  CAppTextTraits::DisposeCAppTextTraitsStaticInstance();
}

TEST(ToolkitDesktopScreenshots, TheViewGalleryOnTheWindowSystem) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display (the suite runs again under Xvfb)";
  ASSERT_EQ(TBStartUp(sArgc, sArgv, kTBDesktopHost), noErr);
  toolkit_test::UseTestNibs();
  toolkit_test::ViewGallery gallery = toolkit_test::MakeViewGallery();
  ASSERT_NE(gallery.window->GetWindowRef(), nullptr);
  ASSERT_NE(gallery.grid, nullptr);
  gallery.window->Show();
  RunFor(0.3);
  QWidget* structure = platform::toolbox::TBWindowStructure(gallery.window->GetWindowRef());
  ASSERT_NE(structure, nullptr);
  const QImage shot = structure->grab().toImage();
  EXPECT_TRUE(shot.save(QString::fromStdString(Shot("ToolkitViewsDesktop")), "PNG"));
  // The content's top-left in the structure.
  Rect widths{};
  GetWindowStructureWidths(gallery.window->GetWindowRef(), &widths);
  const int left = widths.left, top = widths.top;
  EXPECT_EQ(shot.pixel(left + 8, top + 8), 0xFF26262Au);            // a font view's surface
  EXPECT_EQ(shot.pixel(left + 577, top + 26), 0xFF3A7D7Cu);         // the control's focus frame
  EXPECT_EQ(shot.pixel(left + 576 + 5, top + 52 + 3), 0xFF599A99u);  // the grid's first column
  // The gallery's window stays until the end: the window system's queued events may still name it.
  toolkit_test::PictureGallery pictures = toolkit_test::MakePictureGallery();
  ASSERT_NE(pictures.scroller, nullptr);
  ASSERT_NE(pictures.image, nullptr);
  pictures.scrollerWindow->Show();
  RunFor(0.3);
  QWidget* scrollerStructure = platform::toolbox::TBWindowStructure(pictures.scrollerWindow->GetWindowRef());
  ASSERT_NE(scrollerStructure, nullptr);
  EXPECT_TRUE(scrollerStructure->grab().toImage().save(QString::fromStdString(Shot("ToolkitScrollerDesktop")), "PNG"));
  HIRect h{};
  HIRect v{};
  HIViewGetFrame(pictures.scroller->GetHorizontalBar(), &h);
  HIViewGetFrame(pictures.scroller->GetVerticalBar(), &v);
  EXPECT_TRUE(CGRectEqualToRect(h, CGRectMake(0, 306, 406, 14)));
  EXPECT_TRUE(CGRectEqualToRect(v, CGRectMake(406, 0, 14, 306)));
  EXPECT_EQ(GetControl32BitValue(pictures.scroller->GetHorizontalBar()), 15);
  // The lists, their triangles from the desktop style.
  toolkit_test::TableWindow table = toolkit_test::MakeTableWindow();
  toolkit_test::TableWindow outline = toolkit_test::MakeTableWindow();
  ASSERT_NE(table.scroller, nullptr);
  ASSERT_NE(outline.scroller, nullptr);
  ASSERT_NE(toolkit_test::FillRegionTable(table.scroller), nullptr);
  ASSERT_NE(toolkit_test::FillDocumentOutline(outline.scroller), nullptr);
  for (toolkit_test::TableWindow* shown : {&table, &outline}) {
    shown->window->Show();
    RunFor(0.3);
    QWidget* listStructure = platform::toolbox::TBWindowStructure(shown->window->GetWindowRef());
    ASSERT_NE(listStructure, nullptr);
    const QImage listShot = listStructure->grab().toImage();
    EXPECT_TRUE(listShot.save(QString::fromStdString(Shot(shown == &table ? "ToolkitTableDesktop" : "ToolkitOutlineDesktop")),
                              "PNG"));
    // The second row's stripe, beside its text (18-px header, then rows of 16): the table's row 4001, the
    // outline's row 2.
    EXPECT_EQ(listShot.pixel(left + 386, top + 18 + 16 + 4), shown == &table ? 0xFFB2B2B2u : 0xFFBBBBBBu);
    shown->window->Hide();
  }
  delete pictures.window;
  delete pictures.scrollerWindow;
  ShootMenusAndDialogs();
  delete table.window;
  delete outline.window;
  ShootTextViews();
  ShootStandardSliders();
  ShootDecorAndSheet();
  ShootColorPickerDialog();
  ShootMeters();
  delete gallery.window;
  TBShutDown();
}

}  // namespace
