#include "Toolbox/Qt/Nib/TBUiLoader.h"

#include <QAbstractButton>
#include <QApplication>
#include <QByteArray>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolBox>
#include <QMetaProperty>
#include <QMouseEvent>
#include <QVariant>
#include <QXmlStreamReader>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include "CoreFoundation/CFString.h"
#include "System/MacErrors.h"
#include "Toolbox/Core/TBInternal.h"
#include "Toolbox/Core/TBWindowRecord.h"
#include "Toolbox/IBCarbonRuntime.h"
#include "Toolbox/Qt/Nib/TBNibTree.h"
#include "Toolbox/Qt/Views/TBStandardControls.h"
#include "Toolbox/Qt/Views/TBViewRecord.h"
#include "Toolbox/Qt/Views/TBViewWidget.h"
#include "Toolbox/Qt/Windows/TBQtWindow.h"

namespace platform::toolbox {
namespace {


// A placeholder of one of the program's views: draws nothing. Empty, it lets clicks through to what lies
// under it. Holding widgets (a port chooser's popup and the views made in its placeholders), it must take
// mouse events, or the window system would pass over its whole subtree: its children then get their
// presses as everywhere else, and a press on the placeholder itself goes to the view tree, which passes
// over the placeholder to the view under it.
class PlaceholderWidget final : public QWidget {
public:
  explicit PlaceholderWidget(QWidget* inParent) : QWidget(inParent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
  }

protected:
  void childEvent(QChildEvent* inEvent) override {
    QWidget::childEvent(inEvent);
    if (inEvent->added() || inEvent->removed())
      setAttribute(Qt::WA_TransparentForMouseEvents, findChildren<QWidget*>(Qt::FindDirectChildrenOnly).isEmpty());
  }
  void mousePressEvent(QMouseEvent* inEvent) override { PressIntoViewTree(this, inEvent); }
  void mouseDoubleClickEvent(QMouseEvent* inEvent) override { PressIntoViewTree(this, inEvent); }
  void mouseMoveEvent(QMouseEvent* inEvent) override { MoveIntoViewTree(this, inEvent); }
  void mouseReleaseEvent(QMouseEvent* inEvent) override { ReleaseIntoViewTree(this, inEvent); }
};

QWidget* MakePlaceholder(QWidget* inParent, const QString& inName) {
  auto* widget = new PlaceholderWidget(inParent);
  widget->setObjectName(inName);
  return widget;
}

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
bool IsPlain(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

// Reads four bytes of a cp_ name from position ioPos.
bool ReadCode(const std::string& inName, size_t& ioPos, UInt32* outCode) {
  UInt32 code = 0;
  for (int i = 0; i < 4; ++i) {
    if (ioPos >= inName.size()) return false;
    const char c = inName[ioPos];
    UInt8 byte = 0;
    if (c == '_' && ioPos + 2 < inName.size() && IsHex(inName[ioPos + 1]) && IsHex(inName[ioPos + 2])) {
      byte = static_cast<UInt8>(std::stoi(inName.substr(ioPos + 1, 2), nullptr, 16));
      ioPos += 3;
    } else if (IsPlain(c)) {
      byte = static_cast<UInt8>(c);
      ++ioPos;
    } else {
      return false;
    }
    code = (code << 8) | byte;
  }
  *outCode = code;
  return true;
}

// A character as Latin-1 writes it ('?' for one it lacks).
UInt8 Latin1Byte(QChar inChar) { return inChar.unicode() < 0x100 ? static_cast<UInt8>(inChar.unicode()) : UInt8{'?'}; }

// A four-character code written in a nib: 'abcd' (quotes kept, spaces too) or a decimal number.
bool ParseCommand(const QString& inText, UInt32* outCommand) {
  if (inText.size() == 6 && inText.front() == QLatin1Char('\'') && inText.back() == QLatin1Char('\'')) {
    UInt32 code = 0;
    for (int i = 1; i < 5; ++i) code = (code << 8) | Latin1Byte(inText[i]);
    *outCommand = code;
    return true;
  }
  bool ok = false;
  const qulonglong number = inText.toULongLong(&ok);
  if (!ok || number > 0xFFFFFFFFull) return false;
  *outCommand = static_cast<UInt32>(number);
  return true;
}

bool ParseSignature(const QVariant& inValue, OSType* outSignature) {
  if (!inValue.isValid()) return false;
  const QString text = inValue.toString();
  if (text.size() != 4) return false;
  OSType code = 0;
  for (QChar c : text) code = (code << 8) | Latin1Byte(c);
  *outSignature = code;
  return true;
}

bool ParseLayout(const QString& inText) {
  if (inText.size() != 4) return false;
  for (QChar c : inText) {
    if (c != QLatin1Char('0') && c != QLatin1Char('1') && c != QLatin1Char('2')) return false;
  }
  return true;
}

struct ClassName {
  const char* name;
  WindowClass windowClass;
};
constexpr ClassName kWindowClasses[] = {
    {"document", kDocumentWindowClass}, {"floating", kFloatingWindowClass}, {"utility", kUtilityWindowClass},
    {"movableModal", kMovableModalWindowClass}, {"modal", kModalWindowClass}, {"sheet", kSheetWindowClass},
    {"drawer", kDrawerWindowClass}, {"alert", kMovableAlertWindowClass}, {"plain", kPlainWindowClass},
};

bool ParseWindowClass(const QString& inText, WindowClass* outClass) {
  for (const ClassName& entry : kWindowClasses) {
    if (inText == QLatin1String(entry.name)) {
      *outClass = entry.windowClass;
      return true;
    }
  }
  return false;
}

struct AttributeName {
  const char* name;
  WindowAttributes bit;
};
constexpr AttributeName kAttributes[] = {
    {"closeBox", kWindowCloseBoxAttribute}, {"collapseBox", kWindowCollapseBoxAttribute},
    {"resizable", kWindowResizableAttribute}, {"hideOnSuspend", kWindowHideOnSuspendAttribute},
    {"inWindowMenuBar", kWindowInWindowMenuAttribute}, {"noActivates", kWindowNoActivatesAttribute},
};

bool ParseAttributes(const QString& inText, WindowAttributes* outAttributes) {
  WindowAttributes attributes = 0;
  for (const QString& part : inText.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    bool found = false;
    for (const AttributeName& entry : kAttributes) {
      if (part.trimmed() == QLatin1String(entry.name)) {
        attributes |= entry.bit;
        found = true;
      }
    }
    if (!found) return false;
  }
  *outAttributes = attributes;
  return true;
}

// Qt's widget classes the Designer loader makes, asked once (the loader builds the list at each call).
const QSet<QString>& KnownWidgetClasses(const QUiLoader& inLoader) {
  static const auto* sClasses = [&] {
    const QStringList names = inLoader.availableWidgets();
    return new QSet<QString>(names.begin(), names.end());
  }();
  return *sClasses;
}

bool IsOwnClass(const QString& inName) { return inName.startsWith(QLatin1String("TB")); }
bool IsProgramClass(const QString& inName) { return inName.startsWith(QLatin1String("CX")); }

// The top-level widget's geometry as the file gives it (the loader keeps only the size of a top-level
// widget, while a nib's x and y are the window's global position).
QRect TopLevelGeometry(const QString& inPath) {
  QFile file(inPath);
  if (!file.open(QIODevice::ReadOnly)) return {};
  QXmlStreamReader xml(&file);
  int widgetDepth = 0;
  int depth = 0;
  bool inGeometry = false;
  QRect rect;
  while (!xml.atEnd()) {
    const QXmlStreamReader::TokenType token = xml.readNext();
    if (token == QXmlStreamReader::StartElement) {
      ++depth;
      if (xml.name() == QLatin1String("widget")) {
        if (widgetDepth != 0) return rect;  // a child widget: the top-level's own properties are done
        widgetDepth = depth;
      } else if (widgetDepth != 0 && depth == widgetDepth + 1 && xml.name() == QLatin1String("property") &&
                 xml.attributes().value(QLatin1String("name")) == QLatin1String("geometry")) {
        inGeometry = true;
      } else if (inGeometry && xml.name() != QLatin1String("rect")) {
        const QString name = xml.name().toString();
        const int value = xml.readElementText().toInt();  // also reads the element's end
        --depth;
        if (name == QLatin1String("x")) {
          rect.moveLeft(value);
        } else if (name == QLatin1String("y")) {
          rect.moveTop(value);
        } else if (name == QLatin1String("width")) {
          rect.setWidth(value);
        } else if (name == QLatin1String("height")) {
          rect.setHeight(value);
        }
      }
    } else if (token == QXmlStreamReader::EndElement) {
      if (inGeometry && xml.name() == QLatin1String("property")) return rect;
      --depth;
    }
  }
  return rect;
}

// The classes the nibs place most, made as the Designer loader makes them (the class's constructor with the
// parent; the caller gives the object name) without its lookup of the class among all of Qt's; null for the
// others and under the containers whose pages the loader parents itself.
QWidget* MakePlainWidget(const QString& inClassName, QWidget* inParent) {
  if (inParent != nullptr && (qobject_cast<QTabWidget*>(inParent) != nullptr ||
                              qobject_cast<QStackedWidget*>(inParent) != nullptr ||
                              qobject_cast<QToolBox*>(inParent) != nullptr))
    return nullptr;
  if (inClassName == QLatin1String("QLabel")) return new QLabel(inParent);
  if (inClassName == QLatin1String("QComboBox")) return new QComboBox(inParent);
  if (inClassName == QLatin1String("QPushButton")) return new QPushButton(inParent);
  if (inClassName == QLatin1String("QCheckBox")) return new QCheckBox(inParent);
  if (inClassName == QLatin1String("QRadioButton")) return new QRadioButton(inParent);
  if (inClassName == QLatin1String("QWidget")) return new QWidget(inParent);
  return nullptr;
}

// A widget of a nib's tree: the plain classes made directly, the others by the loader.
QWidget* MakeNibWidget(void* inLoader, const QString& inClassName, QWidget* inParent, const QString& inName) {
  auto* loader = static_cast<TBUiLoader*>(inLoader);
  if (QWidget* widget = MakePlainWidget(inClassName, inParent)) {
    widget->setObjectName(inName);
    loader->mMade.push_back(TBUiLoader::Made{widget, inClassName, false});
    return widget;
  }
  return loader->createWidget(inClassName, inParent, inName);
}

QWidget* LoadFile(const QString& inPath, TBUiLoader& ioLoader, std::string* outError) {
  QFile file(inPath);
  if (!file.open(QIODevice::ReadOnly)) {
    *outError = "cannot open " + inPath.toStdString();
    return nullptr;
  }
  QWidget* top = ioLoader.load(&file, nullptr);
  if (top == nullptr) *outError = ioLoader.errorString().toStdString();
  return top;
}

// A value of a tree's widget (NibValueLookup): the last of that name, as the widget keeps it.
QVariant TreeValue(const void* inNode, const char* inName) {
  const auto& properties = static_cast<const TBNibTree::Widget*>(inNode)->properties;
  // Asked for every name the conventions know, most of which a widget lacks: the length first.
  const auto length = static_cast<qsizetype>(std::strlen(inName));
  for (auto each = properties.rbegin(); each != properties.rend(); ++each) {
    if (each->name.size() == length && std::memcmp(each->name.constData(), inName, static_cast<size_t>(length)) == 0)
      return each->kind == TBNibTree::Property::kValue ? each->value : QVariant();
  }
  return {};
}

// The widgets of a tree in the order they are made: each before its children.
void MadeOrder(const TBNibTree::Widget& inNode, std::vector<const TBNibTree::Widget*>* ioOrder) {
  ioOrder->push_back(&inNode);
  for (const TBNibTree::Widget& child : inNode.children) MadeOrder(child, ioOrder);
}

// The layer's values of a tree's widget that every record takes, found in one pass over its values (the
// last of a name counts, as the widget would keep it), and whether it has any other of the layer's names.
struct NodeValues {
  QVariant signature, id, command, item, hidden, layout;
  bool others = false;
};
NodeValues ValuesOf(const TBNibTree::Widget& inNode) {
  NodeValues values;
  struct Slot {
    const char* name;
    QVariant NodeValues::*value;
  };
  static constexpr Slot kSlots[] = {{"tbSignature", &NodeValues::signature}, {"tbID", &NodeValues::id},
                                    {"tbCommand", &NodeValues::command},     {"tbItem", &NodeValues::item},
                                    {"tbHidden", &NodeValues::hidden},       {"tbLayout", &NodeValues::layout}};
  for (const TBNibTree::Property& each : inNode.properties) {
    if (!IsNibConventionName(each.name)) continue;
    const Slot* slot = std::find_if(std::begin(kSlots), std::end(kSlots),
                                    [&](const Slot& inSlot) { return each.name == inSlot.name; });
    if (slot == std::end(kSlots)) {
      values.others = true;
    } else {
      values.*(slot->value) = each.kind == TBNibTree::Property::kValue ? each.value : QVariant();
    }
  }
  return values;
}

// Applies the conventions' dynamic properties of a widget to its record (inNode: the widget's values in the
// file's tree, when it was made from one).
void ApplyViewProperties(QWidget* inWidget, OpaqueControlRef* inRecord, const TBNibTree::Widget* inNode) {
  std::optional<NibValuesScope> fromTree;
  NodeValues values;
  if (inNode != nullptr) {
    fromTree.emplace(inWidget, &TreeValue, inNode);
    values = ValuesOf(*inNode);
  } else {
    values.signature = NibProperty(inWidget, "tbSignature");
    values.id = NibProperty(inWidget, "tbID");
    values.command = NibProperty(inWidget, "tbCommand");
    values.item = NibProperty(inWidget, "tbItem");
    values.hidden = NibProperty(inWidget, "tbHidden");
    values.layout = NibProperty(inWidget, "tbLayout");
    values.others = true;
  }
  OSType signature = 0;
  if (ParseSignature(values.signature, &signature)) inRecord->mID.signature = signature;
  bool ok = false;
  const int id = values.id.toInt(&ok);
  if (ok) inRecord->mID.id = id;
  UInt32 command = 0;
  if (values.command.isValid() && ParseCommand(values.command.toString(), &command)) inRecord->mCommand = command;
  if (values.item.isValid()) {
    const int number = values.item.toInt(&ok);
    inRecord->mDialogItem = ok && number >= 1 ? number : -1;
  }
  if (values.hidden.toBool()) inWidget->hide();
  TakeNibHelp(inWidget, inRecord);
  if (values.layout.isValid()) TakeNibLayout(inRecord, values.layout.toString());
  // The controls' own names (menus, tabs, increments, text traits), and a radio group's range.
  if (values.others || inRecord->mKind == 'rgrp') ApplyNibControlProperties(inWidget, inRecord);
  if (!values.others) return;
  QList<QByteArray> names;
  if (inNode != nullptr) {
    for (const TBNibTree::Property& each : inNode->properties) {
      if (each.kind == TBNibTree::Property::kValue && each.name.startsWith("cp_") && !names.contains(each.name))
        names.append(each.name);
    }
  } else {
    names = inWidget->dynamicPropertyNames();
  }
  for (const QByteArray& name : names) {
    if (!name.startsWith("cp_")) continue;
    UInt32 creator = 0;
    UInt32 tag = 0;
    if (!ParseCreationPropertyName(name.toStdString(), &creator, &tag)) {
      Trace("the creation property name " + name.toStdString() + " of \"" + inWidget->objectName().toStdString() +
            "\" is malformed: left out");
      continue;
    }
    const QVariant value = inNode != nullptr ? TreeValue(inNode, name.constData()) : inWidget->property(name.constData());
    ViewProperty property;
    switch (value.typeId()) {
      case QMetaType::Bool:
        property.type = ViewProperty::kBool;
        property.integer = value.toBool() ? 1 : 0;
        break;
      case QMetaType::Int:
      case QMetaType::UInt:
      case QMetaType::LongLong:
      case QMetaType::ULongLong:
        property.type = ViewProperty::kInt;
        property.integer = value.toLongLong();
        break;
      case QMetaType::Double:
      case QMetaType::Float:
        property.type = ViewProperty::kDouble;
        property.real = value.toDouble();
        break;
      case QMetaType::QString:
      case QMetaType::QByteArray: {
        property.type = ViewProperty::kString;
        const QByteArray text = value.toString().toUtf8();
        property.bytes.assign(text.begin(), text.end());
        break;
      }
      default:
        Trace("the creation property " + name.toStdString() + " of \"" + inWidget->objectName().toStdString() +
              "\" is of a type the views do not read (" + std::string(value.typeName()) + "): left out");
        continue;
    }
    inRecord->mProperties[{creator, tag}] = std::move(property);
  }
}

}  // namespace

// Only with the application made: before it the paths lack the program's folder, which it adds unless
// they were set.
TBWithoutDesignerPlugIns::TBWithoutDesignerPlugIns() : mActive(QCoreApplication::instance() != nullptr) {
  if (!mActive) return;
  mLibraryPaths = QCoreApplication::libraryPaths();
  QCoreApplication::setLibraryPaths({});
}

TBUiLoader::TBUiLoader() {
  if (mActive) QCoreApplication::setLibraryPaths(mLibraryPaths);
}

QWidget* TBUiLoader::createWidget(const QString& inClassName, QWidget* inParent, const QString& inName) {
  QWidget* widget = nullptr;
  bool placeholder = false;
  if (IsProgramClass(inClassName)) {
    widget = MakePlaceholder(inParent, inName);
    placeholder = true;
  } else if (IsOwnClass(inClassName)) {
    // The layer's promoted classes (a class it does not have: a plain pane, which the check reports).
    widget = CreateLayerWidget(inClassName, inParent, inName);
    if (widget == nullptr) widget = QUiLoader::createWidget(QStringLiteral("QWidget"), inParent, inName);
  } else if (!KnownWidgetClasses(*this).contains(inClassName)) {
    // A class promoted to something neither Qt nor the layer nor the program knows: a plain pane, kept
    // under its own name so that the conventions check can report it.
    widget = QUiLoader::createWidget(QStringLiteral("QWidget"), inParent, inName);
  } else {
    widget = QUiLoader::createWidget(inClassName, inParent, inName);
  }
  if (widget != nullptr) mMade.push_back(Made{widget, inClassName, placeholder});
  return widget;
}

bool ParseNibCommand(const QString& inText, UInt32* outCommand) { return ParseCommand(inText, outCommand); }

bool ParseCreationPropertyName(const std::string& inName, UInt32* outCreator, UInt32* outTag) {
  if (inName.rfind("cp_", 0) != 0) return false;
  size_t pos = 3;
  if (!ReadCode(inName, pos, outCreator)) return false;
  if (pos >= inName.size() || inName[pos] != '_') return false;
  ++pos;
  if (!ReadCode(inName, pos, outTag)) return false;
  return pos == inName.size();
}

OSStatus LoadNibWindow(const std::string& inNibFolder, CFStringRef inName, WindowRef* outWindow) {
  *outWindow = nullptr;
  const std::string name = UTF8(inName);
  const QString path = QString::fromStdString(inNibFolder + "/" + TBNibFileName(inName) + ".ui");
  if (!QFileInfo::exists(path)) return kIBCarbonRuntimeCantFindObject;
  // The file's tree, parsed once, makes the widgets; a file it does not take goes through the Designer
  // loader.
  std::vector<TBUiLoader::Made> made;
  std::vector<const TBNibTree::Widget*> nodes;  // the made widgets' values in the tree, when from one
  QWidget* top = nullptr;
  QRect geometry;
  std::shared_ptr<const TBNibTree> tree = CachedNibTree(path);
  if (tree != nullptr && tree->usable) {
    static auto* sMaker = new TBUiLoader;
    sMaker->mMade.clear();
    top = BuildNibTree(*tree, &MakeNibWidget, sMaker);
    if (top != nullptr) {
      made.swap(sMaker->mMade);
      MadeOrder(tree->top, &nodes);
      // The layer's own values are in the tree only: without each widget's node, the Designer loader.
      if (nodes.size() != made.size()) {
        delete top;
        top = nullptr;
        made.clear();
        nodes.clear();
      }
    }
    sMaker->mMade.clear();
    geometry = tree->topGeometry;
  }
  if (top == nullptr) {
    TBUiLoader loader;
    std::string error;
    top = LoadFile(path, loader, &error);
    if (top == nullptr) {
      Trace("the nib object \"" + name + "\" could not be read: " + error);
      return kIBCarbonRuntimeObjectNotOfRequestedType;
    }
    made.swap(loader.mMade);
    geometry = TopLevelGeometry(path);
  }
  // The top-level widget's own names: from the tree it was made of, else from the widget.
  const TBNibTree::Widget* topNode = nodes.empty() ? nullptr : nodes.front();
  auto topValue = [&](const char* inName) {
    return topNode != nullptr ? TreeValue(topNode, inName) : NibProperty(top, inName);
  };
  if (topValue("tbName").toString().toStdString() != name) {
    Trace("the nib file " + path.toStdString() + " does not hold \"" + name + "\" (tbName is \"" +
          topValue("tbName").toString().toStdString() + "\")");
    delete top;
    return kIBCarbonRuntimeObjectNotOfRequestedType;
  }
  WindowClass windowClass = kDocumentWindowClass;
  if (topValue("tbWindowClass").isValid() && !ParseWindowClass(topValue("tbWindowClass").toString(), &windowClass)) {
    Trace("the window \"" + name + "\" has an unknown tbWindowClass");
    delete top;
    return kIBCarbonRuntimeObjectNotOfRequestedType;
  }
  WindowAttributes attributes = windowClass == kDocumentWindowClass ? WindowAttributes{kWindowInWindowMenuAttribute} : WindowAttributes{0};
  if (topValue("tbAttributes").isValid()) {
    WindowAttributes parsed = 0;
    if (!ParseAttributes(topValue("tbAttributes").toString(), &parsed)) {
      Trace("the window \"" + name + "\" has unknown tbAttributes");
      delete top;
      return kIBCarbonRuntimeObjectNotOfRequestedType;
    }
    attributes = parsed;
  }
  if (geometry.isEmpty()) geometry = QRect(QPoint(0, 0), top->size());
  const Rect bounds{static_cast<SInt16>(geometry.top()), static_cast<SInt16>(geometry.left()),
                    static_cast<SInt16>(geometry.top() + geometry.height()),
                    static_cast<SInt16>(geometry.left() + geometry.width())};
  const QString title = top->windowTitle();
  const QSize minimum = top->minimumSize();
  const QSize maximum = top->maximumSize();
  const bool visible = topValue("tbVisible").toBool();
  top->setWindowTitle(QString());

  SetPendingContent(top);
  OpaqueWindowPtr* window = NewWindowRecord(windowClass, attributes, bounds);
  SetPendingContent(nullptr);
  if (window == nullptr) return memFullErr;
  if (window->mHostWindow == nullptr) {  // a host without widgets
    delete top;
    DisposeWindow(window);
    return unimpErr;
  }
  for (size_t i = 0; i < made.size(); ++i) {
    const TBUiLoader::Made& each = made[i];
    OpaqueControlRef* record = AttachRecord(each.widget, window);
    record->mPlaceholder = each.placeholder;
    if (each.placeholder) record->mClassName = each.className.toStdString();
    ApplyViewProperties(each.widget, record, nodes.empty() ? nullptr : nodes[i]);
  }
  if (OpaqueControlRef* content = TBWindowContentRecord(window);
      content != nullptr && !topValue("tbSignature").isValid()) {
    content->mID = ControlID{'wind', 1};
  }
  HISize minSize{static_cast<float>(minimum.width()), static_cast<float>(minimum.height())};
  HISize maxSize{static_cast<float>(std::min(maximum.width(), 32767)), static_cast<float>(std::min(maximum.height(), 32767))};
  SetWindowResizeLimits(window, &minSize, &maxSize);
  if (!title.isEmpty()) {
    const QByteArray bytes = title.toUtf8();
    CFStringRef cfTitle = CFStringCreateWithBytes(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(bytes.constData()),
                                                  static_cast<CFIndex>(bytes.size()), kCFStringEncodingUTF8, false);
    if (cfTitle != nullptr) {
      SetWindowTitleWithCFString(window, cfTitle);
      CFRelease(cfTitle);
    }
  }
  if (visible) ShowWindow(window);
  *outWindow = window;
  return noErr;
}

NibCheck CheckNibFile(const std::string& inPath) {
  NibCheck check;
  auto problem = [&](const std::string& inText) { check.problems.push_back(inText); };
  const QFileInfo info(QString::fromStdString(inPath));
  const std::string fileStem = info.completeBaseName().toStdString();
  if (fileStem.find(' ') != std::string::npos || info.dir().dirName().contains(QLatin1Char(' '))) {
    problem("a space in the file or folder name (write '_')");
  }
  TBUiLoader loader;
  std::string error;
  QWidget* top = LoadFile(QString::fromStdString(inPath), loader, &error);
  if (top == nullptr) {
    problem("not readable: " + error);
    return check;
  }
  const std::string name = top->property("tbName").toString().toStdString();
  std::string mapped = name;
  for (char& c : mapped) {
    if (c == ' ') c = '_';
  }
  if (name.empty()) {
    problem("no tbName on the top-level widget");
  } else if (mapped != fileStem) {
    problem("tbName \"" + name + "\" does not map to the file name \"" + fileStem + "\"");
  }
  if (top->property("tbWindowClass").isValid()) {
    WindowClass windowClass = 0;
    if (!ParseWindowClass(top->property("tbWindowClass").toString(), &windowClass)) problem("unknown tbWindowClass");
  }
  if (top->property("tbAttributes").isValid()) {
    WindowAttributes attributes = 0;
    if (!ParseAttributes(top->property("tbAttributes").toString(), &attributes)) problem("unknown tbAttributes");
  }
  std::map<std::pair<OSType, SInt32>, int> ids;
  // A dialog-item list (folder DITL) numbers its items with tbItem, 1 to n, each once.
  const bool itemList = info.dir().dirName() == QStringLiteral("DITL");
  std::map<int, int> itemNumbers;
  bool itemsOk = true;
  for (const TBUiLoader::Made& made : loader.mMade) {
    const QVariant item = made.widget->property("tbItem");
    if (!item.isValid()) continue;
    bool ok = false;
    const int number = item.toInt(&ok);
    if (!itemList) {
      const std::string name = made.widget->objectName().toStdString();
      problem("\"" + name + "\": tbItem outside a dialog-item list");
    } else if (!ok || number < 1 || ++itemNumbers[number] > 1) {
      itemsOk = false;
    }
  }
  if (itemList) {
    int expected = 1;
    for (const auto& entry : itemNumbers) itemsOk = itemsOk && entry.first == expected++;
    if (!itemsOk || itemNumbers.empty()) problem("the items of the dialog-item list are not numbered 1 to n");
  }
  for (const TBUiLoader::Made& made : loader.mMade) {
    QWidget* widget = made.widget;
    const std::string name = widget->objectName().toStdString();
    const std::string where = "\"" + name + "\" (" + made.className.toStdString() + ")";
    // A menu bar's main window lays out its own bar: that layout is Qt's, not the nib's.
    if (widget->layout() != nullptr && qobject_cast<QMainWindow*>(widget) == nullptr) problem(where + " has a layout");
    if (!made.className.startsWith(QLatin1Char('Q')) && !IsOwnClass(made.className) &&
        !IsProgramClass(made.className)) {
      problem(where + ": a promoted class that is neither the layer's (TB...) nor the program's (CX...)");
    } else if (IsOwnClass(made.className) && LayerWidgetKind(widget) == 0) {
      problem(where + ": a class the layer does not have");
    }
    const QVariant signature = widget->property("tbSignature");
    OSType code = 0;
    if (signature.isValid() && !ParseSignature(signature, &code)) problem(where + ": tbSignature is not 4 bytes");
    if (widget->property("tbCommand").isValid()) {
      UInt32 command = 0;
      if (!ParseCommand(widget->property("tbCommand").toString(), &command)) problem(where + ": malformed tbCommand");
    }
    if (widget->property("tbLayout").isValid() && !ParseLayout(widget->property("tbLayout").toString())) {
      problem(where + ": malformed tbLayout");
    }
    for (const QByteArray& property : widget->dynamicPropertyNames()) {
      if (!property.startsWith("cp_")) continue;
      UInt32 creator = 0;
      UInt32 tag = 0;
      if (!ParseCreationPropertyName(property.toStdString(), &creator, &tag)) {
        problem(where + ": malformed creation property name " + property.toStdString());
      }
      const int type = widget->property(property.constData()).typeId();
      if (type != QMetaType::Bool && type != QMetaType::Int && type != QMetaType::UInt &&
          type != QMetaType::LongLong && type != QMetaType::ULongLong && type != QMetaType::Double &&
          type != QMetaType::Float && type != QMetaType::QString && type != QMetaType::QByteArray) {
        problem(where + ": the creation property " + property.toStdString() + " is of a type the views do not read");
      }
    }
    bool idOk = false;
    const int id = widget->property("tbID").toInt(&idOk);
    if (signature.isValid() && idOk && ++ids[{code, id}] == 2) {
      check.duplicateIDs.push_back(signature.toString().toStdString() + " " + std::to_string(id));
    }
  }
  delete top;
  return check;
}

namespace {

QString LongestItem(const QComboBox& inPopup) {
  QString longest;
  for (int i = 0; i < inPopup.count(); ++i) {
    const QString text = inPopup.itemText(i);
    if (inPopup.fontMetrics().horizontalAdvance(text) > inPopup.fontMetrics().horizontalAdvance(longest)) longest = text;
  }
  return longest;
}

}  // namespace

std::vector<TextFitReport> CheckTextFit(const std::string& inPath, int inPixels) {
  std::vector<TextFitReport> reports;
  TBUiLoader loader;
  std::string error;
  QWidget* top = LoadFile(QString::fromStdString(inPath), loader, &error);
  if (top == nullptr) return reports;
  // The whole nib in the larger font: every text widget that keeps no font of its own takes it.
  QFont font = QApplication::font();
  font.setPixelSize(inPixels);
  top->setFont(font);
  for (const TBUiLoader::Made& made : loader.mMade) {
    QWidget* widget = made.widget;
    const auto* label = qobject_cast<QLabel*>(widget);
    const auto* popup = qobject_cast<QComboBox*>(widget);
    const bool button = qobject_cast<QPushButton*>(widget) != nullptr || qobject_cast<QCheckBox*>(widget) != nullptr ||
                        qobject_cast<QRadioButton*>(widget) != nullptr;
    if (label == nullptr && popup == nullptr && !button) continue;
    const QRect frame = widget->geometry();
    TextFitReport report;
    // A pop-up's hint holds its longest item beside the arrow.
    report.needed = widget->sizeHint().width();
    report.width = frame.width();
    bool tooWide = report.needed > report.width;
    if (label != nullptr && label->wordWrap()) {
      // A wrapped text needs the lines its width gives it.
      report.needed = label->heightForWidth(frame.width());
      report.width = frame.height();
      tooWide = report.needed > report.width;
    }
    if (!tooWide) continue;
    report.nib = inPath;
    report.object = widget->objectName().toStdString();
    report.text = (label != nullptr   ? label->text()
                   : popup != nullptr ? LongestItem(*popup)
                                      : static_cast<QAbstractButton*>(widget)->text())
                      .toStdString();
    const QVariant signature = widget->property("tbSignature");
    if (signature.isValid()) {
      report.controlID = '\'';
      report.controlID += signature.toString().toStdString();
      report.controlID += "' ";
      report.controlID += widget->property("tbID").toString().toStdString();
    }
    reports.push_back(report);
  }
  delete top;
  return reports;
}

}  // namespace platform::toolbox
