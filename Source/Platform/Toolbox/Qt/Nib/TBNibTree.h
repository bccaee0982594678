// A nib window's file read once: the parsed tree of its widgets, kept per file and rebuilt only when the
// file's bytes change, from which each window is made without reading or parsing the file again. The tree
// takes what the nibs use (widgets placed by geometry, their properties of the Designer's value kinds, a
// pop-up's items, tab stops); a file with anything else (layouts, actions, connections, an unknown value
// kind) is left to Qt's Designer loader, which makes the same widgets from the file each time.
#pragma once

#include <QByteArray>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

class QWidget;

namespace platform::toolbox {

struct TBNibTree {
  struct Property {
    QByteArray name;
    enum Kind { kValue, kEnum, kSet } kind = kValue;  // an enum or a set: keys resolved on the widget's class
    QVariant value;                                    // kValue: the value; else the keys as a string
  };
  struct Widget {
    QString className;
    QString name;
    std::vector<Property> properties;
    std::vector<QString> items;  // a QComboBox's item texts
    std::vector<Widget> children;
  };
  QByteArray bytes;     // the file as read
  bool usable = false;  // false: the file holds what the tree does not take (or no widget)
  Widget top;
  QRect topGeometry;    // the top-level widget's geometry as written (empty without one)
  QStringList tabStops;
};

// The tree of the file's bytes (never null).
std::shared_ptr<const TBNibTree> ParseNibTree(const QByteArray& inBytes);

// The tree of the file at inPath; null when the file cannot be read. The file's stamp (size, times, node) is
// asked each time; the file is read again when the stamp changed or was too recent to tell a later write,
// and parsed again only when its bytes differ from the last ones read there. Main thread only.
std::shared_ptr<const TBNibTree> CachedNibTree(const QString& inPath);

// The layer's own names of a nib's properties (tb..., cp_...), which no widget class declares.
bool IsNibConventionName(const QByteArray& inName);

// Makes the widgets of a usable tree as the Designer loader would: each made by inMake (class, parent,
// object name), its properties set, its children made, a pop-up's items added, then the tab order; the
// layer's own names (IsNibConventionName) the class does not declare are left in the tree, not set as
// dynamic properties: the loader reads them from there into the records. The top-level widget takes only
// the size of its geometry. Null when a widget is not made.
using TBNibWidgetMaker = QWidget* (*)(void* inContext, const QString& inClassName, QWidget* inParent,
                                      const QString& inName);
QWidget* BuildNibTree(const TBNibTree& inTree, TBNibWidgetMaker inMake, void* inContext);

}  // namespace platform::toolbox
