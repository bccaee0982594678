// The nib tree: every window of the bundle's nibs is taken by it, and the widgets it makes are those Qt's
// Designer loader makes from the same file (classes, names, every property but the layer's own tb... and
// cp_... names, which reach the records from the tree, pop-up items, visibility, the focus chain); the tree
// is kept while the file's bytes stay and read again when they change; a file it does not take still makes
// its window through the Designer loader, its records the same.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QBuffer>
#include <QComboBox>
#include <QFile>
#include <QMetaProperty>
#include <QWidget>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "Support/TestEnvironment.h"
#include "Toolbox/IBCarbonRuntime.h"
#include "Toolbox/Controls.h"
#include "Toolbox/MacWindows.h"
#include "Toolbox/Qt/Nib/TBNibTree.h"
#include "Toolbox/Qt/Nib/TBUiLoader.h"
#include "Toolbox/TBHost.h"

namespace {

using platform::toolbox::BuildNibTree;
using platform::toolbox::CachedNibTree;
using platform::toolbox::ParseNibTree;
using platform::toolbox::TBNibTree;
using platform::toolbox::TBUiLoader;

// The hook through which BuildNibTree makes its widgets; inLoader must point to a TBUiLoader.
// Going through the same createWidget that the Designer loader calls gives both trees the same
// classes and fills mMade in both loaders.
QWidget* MakeWith(void* inLoader, const QString& inClass, QWidget* inParent, const QString& inName) {
  return static_cast<TBUiLoader*>(inLoader)->createWidget(inClass, inParent, inName);
}

std::string Where(const QWidget* inWidget) {
  return inWidget->objectName().toStdString() + " (" + inWidget->metaObject()->className() + ")";
}

// Differences between two widget trees, each as one line.
void Compare(const QWidget* inLoaded, const QWidget* inBuilt, const QByteArray& inFile,
             std::vector<std::string>* ioDifferences) {
  // Each line is labelled with the loaded widget, which serves as the reference.
  auto differ = [&](const std::string& inWhat) { ioDifferences->push_back(Where(inLoaded) + ": " + inWhat); };
  // With another class or name the pair does not belong together, and comparing further would only
  // bury the real difference under many others.
  if (std::string(inLoaded->metaObject()->className()) != inBuilt->metaObject()->className() ||
      inLoaded->objectName() != inBuilt->objectName()) {
    differ(std::string("made as ") + Where(inBuilt));
    return;
  }
  const QMetaObject* meta = inLoaded->metaObject();
  for (int i = 0; i < meta->propertyCount(); ++i) {
    const QMetaProperty property = meta->property(i);
    const QVariant loaded = property.read(inLoaded);
    if (loaded != loaded) continue;  // a value without equality
    if (loaded != property.read(inBuilt)) differ(std::string("property ") + property.name());
  }
  for (const QByteArray& name : inLoaded->dynamicPropertyNames()) {
    if (name.startsWith("_q_")) continue;  // the Designer loader's translation notes
    // The layer's own names the file gives stay in the tree (the loader gives them to the records from
    // there); those the layer's classes set themselves are the widget's.
    if (platform::toolbox::IsNibConventionName(name) && inFile.contains("name=\"" + name + "\"")) {
      // The comparison is turned round for these names: the loaded widget has the property, and
      // the built one must not.
      if (inBuilt->property(name.constData()).isValid())
        differ("the file's " + name.toStdString() + " set on the widget");
      continue;
    }
    // A property missing from the built widget reads as an invalid value, so it is reported here
    // as well.
    if (inLoaded->property(name.constData()) != inBuilt->property(name.constData()))
      differ("dynamic property " + name.toStdString());
  }
  // The loop above starts from the loaded widget's names; this one goes the other way and finds
  // properties that the built widget alone has.
  for (const QByteArray& name : inBuilt->dynamicPropertyNames()) {
    if (!inLoaded->property(name.constData()).isValid()) differ("extra dynamic property " + name.toStdString());
  }
  // Neither tree is ever shown, so isVisible would be false throughout; isHidden still tells apart
  // a child hidden on purpose.
  if (inLoaded->isHidden() != inBuilt->isHidden()) differ("hidden");
  const auto* loadedPopup = qobject_cast<const QComboBox*>(inLoaded);
  const auto* builtPopup = qobject_cast<const QComboBox*>(inBuilt);
  if (loadedPopup != nullptr && builtPopup != nullptr) {
    // The counts come first, so that the loop over the items cannot run past the shorter list.
    if (loadedPopup->count() != builtPopup->count()) {
      differ("item count");
    } else {
      for (int i = 0; i < loadedPopup->count(); ++i) {
        if (loadedPopup->itemText(i) != builtPopup->itemText(i)) differ("item " + std::to_string(i));
      }
    }
  }
  // Direct children only, because the recursion below reaches the deeper ones. They are compared
  // by position, so a different child order counts as a difference too.
  const QList<QWidget*> loadedChildren = inLoaded->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
  const QList<QWidget*> builtChildren = inBuilt->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
  if (loadedChildren.size() != builtChildren.size()) {
    differ("child count " + std::to_string(loadedChildren.size()) + " against " + std::to_string(builtChildren.size()));
    // Without equal counts the positions no longer match, so the subtrees are left out and this
    // one line stands for them.
    return;
  }
  for (qsizetype i = 0; i < loadedChildren.size(); ++i)
    Compare(loadedChildren[i], builtChildren[i], inFile, ioDifferences);
}

// The names along the focus chain from the top-level widget.
std::vector<QString> FocusChain(QWidget* inTop) {
  std::vector<QString> names;
  // Qt links the focus chain into a ring, so the walk ends when it is back at the top-level
  // widget, whose own name is left out.
  for (QWidget* at = inTop->nextInFocusChain(); at != nullptr && at != inTop; at = at->nextInFocusChain())
    names.push_back(at->objectName());
  return names;
}

TEST(NibTree, MakesEveryWindowOfTheBundleAsTheDesignerLoaderDoes) {
  const std::filesystem::path root = std::filesystem::path(tph::test::ResourcesDir()) / "Nibs";
  ASSERT_TRUE(std::filesystem::is_directory(root));
  int windows = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".ui") continue;
    if (entry.path().parent_path().filename() == "MainMenu") continue;  // menus, made by their own loader
    const std::string path = entry.path().string();
    SCOPED_TRACE(path);
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Read once, so that the tree and the Designer loader work from the same bytes.
    const QByteArray bytes = file.readAll();
    const std::shared_ptr<const TBNibTree> tree = ParseNibTree(bytes);
    // Comes before the comparison because a file that the tree refuses would still open through
    // the Designer loader, and its refusal would go unnoticed.
    ASSERT_TRUE(tree->usable);
    ++windows;
    TBUiLoader loader;
    QBuffer buffer;
    buffer.setData(bytes);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    std::unique_ptr<QWidget> loaded(loader.load(&buffer, nullptr));
    ASSERT_NE(loaded, nullptr);
    // A second loader, so that the number of widgets each one made can be compared at the end.
    TBUiLoader maker;
    std::unique_ptr<QWidget> built(BuildNibTree(*tree, &MakeWith, &maker));
    ASSERT_NE(built, nullptr);
    std::vector<std::string> differences;
    Compare(loaded.get(), built.get(), bytes, &differences);
    for (const std::string& difference : differences) ADD_FAILURE() << difference;
    // The properties do not show the tab order, so it is compared by itself, by the widgets'
    // names.
    EXPECT_EQ(FocusChain(loaded.get()), FocusChain(built.get()));
    EXPECT_EQ(loader.mMade.size(), maker.mMade.size());
  }
  // Guards against a walk that finds few or no windows and therefore passes without having
  // compared much.
  EXPECT_GT(windows, 50);
}

// A nib folder of its own with one window file.
class NibTreeFile : public ::testing::Test {
protected:
  void SetUp() override {
    // A folder of this process and test: CTest runs the cases as processes side by side.
    const std::string own = std::to_string(::getpid()) + "-" +
                            ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // The nib is the inner folder Tree, and its parent, unique to this process and test, becomes
    // the nib root. That is why Tree is the name given to CreateNibReference.
    mFolder = std::filesystem::path(::testing::TempDir()) / ("NibTreeTest-" + own) / "Tree";
    std::filesystem::create_directories(mFolder);
    TBSetNibRoot(mFolder.parent_path().string());
  }
  void TearDown() override {
    TBSetNibRoot("");
    // The overload with an error code does not throw, so a folder that cannot be removed does not
    // fail the test.
    std::error_code ignored;
    std::filesystem::remove_all(mFolder.parent_path(), ignored);
  }
  // Replaces the window's file. inWidgets goes inside the top-level widget, and inAfter behind it
  // but still within the ui element, where connections stand. The stream is a temporary that
  // closes at the end of the statement, so the file is complete for the next reader.
  void Write(const std::string& inWidgets, const std::string& inAfter = "") {
    std::ofstream(mFolder / "Tree_Window.ui")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ui version=\"4.0\">\n"
           "<widget class=\"QWidget\" name=\"Tree_Window\">\n"
           "<property name=\"geometry\"><rect><x>40</x><y>60</y><width>200</width><height>100</height></rect></property>\n"
           "<property name=\"tbName\" stdset=\"0\"><string>Tree Window</string></property>\n"
        << inWidgets << "</widget>\n" << inAfter << "</ui>\n";
  }
  QString Path() const { return QString::fromStdString((mFolder / "Tree_Window.ui").string()); }
  // The window's first control of a signature, its text.
  std::string LoadedText(OSStatus* outStatus) {
    // Loads the window by the public calls, as a program would, and disposes of it again before
    // returning. When a call fails the text is empty and outStatus holds the error.
    IBNibRef nib = nullptr;
    WindowRef window = nullptr;
    *outStatus = CreateNibReference(CFSTR("Tree"), &nib);
    if (*outStatus != noErr) return {};
    *outStatus = CreateWindowFromNib(nib, CFSTR("Tree Window"), &window);
    // The reference can go as soon as the window is made; the window does not need it any more.
    DisposeNibReference(nib);
    if (window == nullptr) return {};
    std::string text;
    ControlRef control = nullptr;
    const ControlID id{'tree', 1};
    // A window without this control leaves outStatus at noErr and the text empty, so a caller has
    // to check both.
    if (GetControlByID(window, &id, &control) == noErr) {
      CFStringRef title = nullptr;
      CopyControlTitleAsCFString(control, &title);
      char bytes[256] = {};
      if (title != nullptr) {
        CFStringGetCString(title, bytes, sizeof bytes, kCFStringEncodingUTF8);
        // The title came from a Copy call, so the reference belongs to this method and is released
        // here.
        CFRelease(title);
      }
      text = bytes;
    }
    Rect bounds{};
    GetWindowBounds(window, kWindowContentRgn, &bounds);
    mBounds = bounds;
    DisposeWindow(window);
    return text;
  }
  // The signature and number are those LoadedText looks for. The text goes into the XML as it is,
  // so it must not hold characters such as an ampersand or an opening angle bracket.
  std::string Button(const std::string& inText) {
    return "<widget class=\"QPushButton\" name=\"b\">"
           "<property name=\"geometry\"><rect><x>10</x><y>10</y><width>80</width><height>24</height></rect></property>"
           "<property name=\"text\"><string>" + inText + "</string></property>"
           "<property name=\"tbSignature\" stdset=\"0\"><string>tree</string></property>"
           "<property name=\"tbID\" stdset=\"0\"><number>1</number></property></widget>\n";
  }
  std::filesystem::path mFolder;
  Rect mBounds{};
};

TEST_F(NibTreeFile, IsKeptWhileTheBytesStayAndReadAgainWhenTheyChange) {
  Write(Button("First"));
  const std::shared_ptr<const TBNibTree> first = CachedNibTree(Path());
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->usable);
  // Compares the pointers, not the contents: the second call must hand out the very same tree and
  // not an equal one read again.
  EXPECT_EQ(CachedNibTree(Path()), first);
  OSStatus status = 0;
  EXPECT_EQ(LoadedText(&status), "First");
  EXPECT_EQ(status, noErr);
  EXPECT_EQ(first->topGeometry, QRect(40, 60, 200, 100));
  // The same length, other bytes: a fresh tree, and the window shows them.
  Write(Button("Other"));
  // First and Other both have five letters, so a check of the file's length would miss the change.
  // The test still holds the first tree, so a new one cannot turn up at the same address.
  EXPECT_NE(CachedNibTree(Path()), first);
  EXPECT_EQ(LoadedText(&status), "Other");
  std::filesystem::remove(mFolder / "Tree_Window.ui");
  // Once the file is gone the result is null, not the tree kept from before.
  EXPECT_EQ(CachedNibTree(Path()), nullptr);
}

TEST_F(NibTreeFile, WhatTheTreeDoesNotTakeGoesThroughTheDesignerLoader) {
  // Each case names one thing put into an otherwise plain window, with the text that goes inside
  // the widget and the text that goes after it.
  struct Case {
    const char* what;
    std::string widgets;
    std::string after;
  };
  const std::string layout =
      "<layout class=\"QVBoxLayout\" name=\"l\"><item>" + Button("In a layout") + "</item></layout>\n";
  const Case cases[] = {
      {"a layout", layout, ""},
      {"a connection", Button("Connected"),
       "<connections><connection><sender>b</sender><signal>clicked()</signal><receiver>Tree_Window</receiver>"
       "<slot>close()</slot></connection></connections>\n"},
      {"an unknown value kind", Button("Coloured") + "<property name=\"tbTint\" stdset=\"0\"><color><red>1</red>"
                                                     "<green>2</green><blue>3</blue></color></property>\n",
       ""},
      {"an enum the class lacks", Button("Odd") + "<property name=\"tbOdd\" stdset=\"0\"><enum>Qt::Vertical</enum></property>\n",
       ""},
  };
  // The demand is the same for each case: a window comes out and its button still has a title,
  // whichever way it was made.
  for (const Case& each : cases) {
    SCOPED_TRACE(each.what);
    Write(each.widgets, each.after);
    const std::shared_ptr<const TBNibTree> tree = CachedNibTree(Path());
    // A tree object comes back even for content it does not take; null would mean that there is no
    // file.
    ASSERT_NE(tree, nullptr);
    OSStatus status = 0;
    const std::string text = LoadedText(&status);
    EXPECT_EQ(status, noErr);
    EXPECT_FALSE(text.empty());
  }
  // Here the layout stands directly in the top-level widget, and the parser itself is asked,
  // without a file or the cache.
  EXPECT_FALSE(ParseNibTree(QByteArray("<ui><widget class=\"QWidget\"><layout class=\"QVBoxLayout\"/></widget></ui>"))->usable);
}

TEST_F(NibTreeFile, TheLayersOwnValuesReachTheRecordsAsThroughTheDesignerLoader) {
  // Makes a widget at a given height; further properties go in behind the geometry as ready-made
  // XML.
  auto item = [](const char* inClass, const char* inName, int inY, const std::string& inMore) {
    return std::string("<widget class=\"") + inClass + "\" name=\"" + inName +
           "\"><property name=\"geometry\"><rect><x>10</x><y>" + std::to_string(inY) +
           "</y><width>80</width><height>20</height></rect></property>" + inMore + "</widget>\n";
  };
  // Takes the typed element whole, so one helper serves strings, numbers and booleans.
  auto value = [](const char* inName, const std::string& inValue) {
    return std::string("<property name=\"") + inName + "\" stdset=\"0\">" + inValue + "</property>";
  };
  // The button comes first in the file but has item number 2, and the label behind it has number
  // 1. The opposite order lets the item list below show which of the two it follows.
  const std::string widgets =
      value("tbWindowClass", "<string>movableModal</string>") +
      item("QPushButton", "ok", 10,
           value("tbSignature", "<string>tree</string>") + value("tbID", "<number>1</number>") +
               value("tbCommand", "<string>'ok  '</string>") + value("tbItem", "<number>2</number>")) +
      item("QLabel", "note", 40,
           value("tbSignature", "<string>tree</string>") + value("tbID", "<number>2</number>") +
               value("tbHidden", "<bool>true</bool>") + value("tbItem", "<number>1</number>"));
  // The same window through the tree, and through the Designer loader (a connection the tree does not take).
  const std::string through[] = {"", "<connections><connection><sender>ok</sender><signal>clicked()</signal>"
                                     "<receiver>Tree_Window</receiver><slot>close()</slot></connection>"
                                     "</connections>\n"};
  for (const std::string& after : through) {
    SCOPED_TRACE(after.empty() ? "the tree" : "the Designer loader");
    Write(widgets, after);
    // Makes sure that each round takes the way its trace names: without the connection the tree is
    // usable, with it the Designer loader has to do the work.
    ASSERT_EQ(CachedNibTree(Path())->usable, after.empty());
    IBNibRef nib = nullptr;
    WindowRef window = nullptr;
    ASSERT_EQ(CreateNibReference(CFSTR("Tree"), &nib), noErr);
    ASSERT_EQ(CreateWindowFromNib(nib, CFSTR("Tree Window"), &window), noErr);
    DisposeNibReference(nib);
    WindowClass windowClass = 0;
    GetWindowClass(window, &windowClass);
    EXPECT_EQ(windowClass, kMovableModalWindowClass);
    ControlRef ok = nullptr;
    ControlRef note = nullptr;
    const ControlID okID{'tree', 1};
    const ControlID noteID{'tree', 2};
    ASSERT_EQ(GetControlByID(window, &okID, &ok), noErr);
    ASSERT_EQ(GetControlByID(window, &noteID, &note), noErr);
    UInt32 command = 0;
    GetControlCommandID(ok, &command);
    // The file writes the command between single quotes, which keep its two trailing spaces; the
    // quotes are not part of the code.
    EXPECT_EQ(command, UInt32{'ok  '});
    EXPECT_TRUE(IsControlVisible(ok));
    // The label's tbHidden value must reach its record, while the button, which has none, stays
    // visible.
    EXPECT_FALSE(IsControlVisible(note));
    std::vector<ControlRef> items;
    EXPECT_EQ(TBGetHost().ListDialogItems(window, &items), noErr);
    // The label leads although the file names it second, so the list is ordered by tbItem and not
    // by position in the file.
    EXPECT_EQ(items, (std::vector<ControlRef>{note, ok}));
    DisposeWindow(window);
  }
}

TEST_F(NibTreeFile, MalformedBytesAreRefusedAsBefore) {
  // In turn: nothing at all, an element left open, a closing tag that does not match, a different
  // root element, and two top-level widgets.
  const QByteArray bad[] = {"", "<ui>", "<ui><widget class=\"QWidget\" name=\"w\"></ui>", "<nib/>",
                            "<ui><widget class=\"QWidget\" name=\"a\"/><widget class=\"QWidget\" name=\"b\"/></ui>"};
  for (const QByteArray& bytes : bad) {
    SCOPED_TRACE(bytes.toStdString());
    // The parser returns a tree for bad input too, marked as not usable, so its result can be read
    // without a null check.
    EXPECT_FALSE(ParseNibTree(bytes)->usable);
    std::ofstream(mFolder / "Tree_Window.ui") << bytes.toStdString();
    OSStatus status = 0;
    // The text is of no interest here; the call is made for its status. The file is there each
    // time, so the error is the one for a wrong object and not the one for a missing one.
    LoadedText(&status);
    EXPECT_EQ(status, kIBCarbonRuntimeObjectNotOfRequestedType);
  }
}

}  // namespace
