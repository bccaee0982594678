// The nib loader: Qt Designer files with the layer's conventions (see CheckNibFile), turned into window
// records with a record for every widget of the file.
#pragma once

#include <QStringList>
#include <QUiLoader>
#include <string>
#include <vector>

#include "CoreFoundation/CFBase.h"
#include "Toolbox/TBRefs.h"

namespace platform::toolbox {

// The application's library paths, emptied from the construction of this base of TBUiLoader until the
// loader's own constructor puts them back. QUiLoader's constructor loads every Qt Designer plug-in of the
// "designer" folder under each library path (Qt's own holds the Quick widget's, which maps the Quick, QML
// and network libraries): at the first nib, the splash's, that took about a tenth of the program's start.
// The nibs use Qt's widgets and the layer's and program's classes only.
struct TBWithoutDesignerPlugIns {
  TBWithoutDesignerPlugIns();
  bool mActive;
  QStringList mLibraryPaths;
};

// A QUiLoader that makes a placeholder (a plain user pane that draws nothing and lets clicks through) for
// a class promoted to one of the program's views (CX...) and the base widget for the layer's own
// promoted classes (TB...), and remembers every widget it made. It loads no Designer plug-in.
class TBUiLoader final : private TBWithoutDesignerPlugIns, public QUiLoader {
public:
  TBUiLoader();
  QWidget* createWidget(const QString& inClassName, QWidget* inParent, const QString& inName) override;

  struct Made {
    QWidget* widget;
    QString className;
    bool placeholder;
  };
  std::vector<Made> mMade;
};

// Loads Resources/Nibs/<folder>/<name with '_'>.ui as a window: -10962 without the file, -10961 when it
// cannot be read, has another top-level name or kind (the reason goes to the debug trace).
OSStatus LoadNibWindow(const std::string& inNibFolder, CFStringRef inName, WindowRef* outWindow);

// The conventions check of one nib file: the problems found (empty: conforms), and the duplicate
// ControlIDs of the file (reported, not failures). inExpectedName is the object name the file name maps
// to (underscores for spaces).
struct NibCheck {
  std::vector<std::string> problems;
  std::vector<std::string> duplicateIDs;
};
NibCheck CheckNibFile(const std::string& inPath);

// The text-fit check of one nib file: each label, push button, check box, radio button and pop-up (its
// longest item beside its arrow) whose text needs more width than its frame gives when the nib is shown in
// a font of inPixels pixels (a wrapped label: more height). Nibs are drawn at 13 pixels and meant to fit
// at 15.
struct TextFitReport {
  std::string nib;        // the file
  std::string object;     // the widget's object name
  std::string controlID;  // "'sign' id", empty without one
  std::string text;
  int needed = 0;         // pixels the text asks for
  int width = 0;          // pixels its frame gives (a wrapped label: heights)
};
std::vector<TextFitReport> CheckTextFit(const std::string& inPath, int inPixels = 15);

// Parses a command written in a nib: 'abcd' (a quoted four-character code) or a decimal number.
bool ParseNibCommand(const QString& inText, UInt32* outCommand);

// Parses a cp_<creator>_<tag> property name (bytes outside [A-Za-z0-9] written _HH); false when malformed.
bool ParseCreationPropertyName(const std::string& inName, UInt32* outCreator, UInt32* outTag);

}  // namespace platform::toolbox
