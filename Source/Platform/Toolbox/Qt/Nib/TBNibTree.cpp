#include "Toolbox/Qt/Nib/TBNibTree.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QFont>
#include <QHash>
#include <QLabel>
#include <QMetaEnum>
#include <QMetaProperty>
#include <QSize>
#include <QWidget>
#include <QXmlStreamReader>
#include <sys/stat.h>
#include <time.h>
#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

namespace platform::toolbox {
namespace {

using Reader = QXmlStreamReader;

// Reads the children of the current element up to its end; false on an element the tree does not take.
template <class Each>
bool ForEachChild(Reader& ioXml, Each inEach) {
  while (ioXml.readNextStartElement()) {
    if (!inEach(ioXml.name())) return false;
  }
  return !ioXml.hasError();
}

bool ReadRect(Reader& ioXml, QRect* outRect, bool inWithPosition) {
  int x = 0, y = 0, width = 0, height = 0;
  const bool ok = ForEachChild(ioXml, [&](QStringView inName) {
    const int value = ioXml.readElementText().toInt();
    if (inName == u"width") {
      width = value;
    } else if (inName == u"height") {
      height = value;
    } else if (inWithPosition && inName == u"x") {
      x = value;
    } else if (inWithPosition && inName == u"y") {
      y = value;
    } else {
      return false;
    }
    return true;
  });
  *outRect = QRect(x, y, width, height);
  return ok;
}

bool ReadFont(Reader& ioXml, QFont* outFont) {
  return ForEachChild(ioXml, [&](QStringView inName) {
    const QString text = ioXml.readElementText();
    if (inName == u"pointsize") {
      if (text.toInt() > 0) outFont->setPointSize(text.toInt());
    } else if (inName == u"bold") {
      outFont->setBold(text == QLatin1String("true"));
    } else if (inName == u"italic") {
      outFont->setItalic(text == QLatin1String("true"));
    } else if (inName == u"family") {
      if (!text.isEmpty()) outFont->setFamily(text);
    } else {
      return false;
    }
    return true;
  });
}

// The value element of a <property>, read to its end.
bool ReadValue(Reader& ioXml, TBNibTree::Property* ioProperty) {
  bool read = false;
  const bool ok = ForEachChild(ioXml, [&](QStringView inName) {
    if (read) return false;  // one value a property
    read = true;
    if (inName == u"string") {
      ioProperty->value = ioXml.readElementText();
    } else if (inName == u"number") {
      ioProperty->value = ioXml.readElementText().toInt();
    } else if (inName == u"bool") {
      ioProperty->value = ioXml.readElementText() == QLatin1String("true");
    } else if (inName == u"double") {
      ioProperty->value = ioXml.readElementText().toDouble();
    } else if (inName == u"rect" || inName == u"size") {
      QRect rect;
      const bool withPosition = inName == u"rect";
      if (!ReadRect(ioXml, &rect, withPosition)) return false;
      ioProperty->value = withPosition ? QVariant(rect) : QVariant(rect.size());
    } else if (inName == u"enum" || inName == u"set") {
      ioProperty->kind = inName == u"enum" ? TBNibTree::Property::kEnum : TBNibTree::Property::kSet;
      ioProperty->value = ioXml.readElementText();
    } else if (inName == u"font") {
      QFont font;
      if (!ReadFont(ioXml, &font)) return false;
      ioProperty->value = QVariant::fromValue(font);
    } else if (inName == u"stringlist") {
      QStringList list;
      if (!ForEachChild(ioXml, [&](QStringView inItem) {
            if (inItem != u"string") return false;
            list.append(ioXml.readElementText());
            return true;
          }))
        return false;
      ioProperty->value = list;
    } else {
      return false;
    }
    return true;
  });
  return ok && read;
}

bool ReadProperty(Reader& ioXml, std::vector<TBNibTree::Property>* ioList) {
  TBNibTree::Property property;
  property.name = ioXml.attributes().value(QLatin1String("name")).toUtf8();
  if (property.name.isEmpty() || !ReadValue(ioXml, &property)) return false;
  ioList->push_back(std::move(property));
  return true;
}

bool ReadItem(Reader& ioXml, TBNibTree::Widget* ioWidget) {
  std::vector<TBNibTree::Property> properties;
  if (!ForEachChild(ioXml, [&](QStringView inName) { return inName == u"property" && ReadProperty(ioXml, &properties); }))
    return false;
  // A pop-up's item holds its text only.
  if (properties.size() > 1 || (properties.size() == 1 && (properties[0].name != "text" ||
                                                            properties[0].value.typeId() != QMetaType::QString)))
    return false;
  ioWidget->items.push_back(properties.empty() ? QString() : properties[0].value.toString());
  return true;
}

bool ReadWidget(Reader& ioXml, TBNibTree::Widget* outWidget) {
  outWidget->className = ioXml.attributes().value(QLatin1String("class")).toString();
  outWidget->name = ioXml.attributes().value(QLatin1String("name")).toString();
  if (outWidget->className.isEmpty()) return false;
  const bool ok = ForEachChild(ioXml, [&](QStringView inName) {
    if (inName == u"property") return ReadProperty(ioXml, &outWidget->properties);
    if (inName == u"widget") {
      outWidget->children.emplace_back();
      return ReadWidget(ioXml, &outWidget->children.back());
    }
    if (inName == u"item") return outWidget->className == QLatin1String("QComboBox") && ReadItem(ioXml, outWidget);
    return false;
  });
  return ok;
}

// A section of the file that must hold nothing the tree would drop.
bool EmptySection(Reader& ioXml) {
  return ForEachChild(ioXml, [](QStringView) { return false; });
}

void Parse(TBNibTree* ioTree) {
  Reader xml(ioTree->bytes);
  if (!xml.readNextStartElement() || xml.name() != u"ui") return;
  bool haveWidget = false;
  const bool ok = ForEachChild(xml, [&](QStringView inName) {
    if (inName == u"widget") {
      if (haveWidget) return false;
      haveWidget = true;
      return ReadWidget(xml, &ioTree->top);
    }
    if (inName == u"class") {
      xml.skipCurrentElement();
      return true;
    }
    // Promoted classes are made by name; their base classes are not needed.
    if (inName == u"customwidgets") {
      xml.skipCurrentElement();
      return true;
    }
    if (inName == u"tabstops") {
      return ForEachChild(xml, [&](QStringView inStop) {
        if (inStop != u"tabstop") return false;
        ioTree->tabStops.append(xml.readElementText());
        return true;
      });
    }
    if (inName == u"resources" || inName == u"connections") return EmptySection(xml);
    return false;
  });
  if (!ok || !haveWidget) return;
  // Nothing after the root element but what XML allows.
  while (!xml.atEnd()) {
    if (xml.readNext() == Reader::StartElement) return;
  }
  if (xml.hasError()) return;
  for (const TBNibTree::Property& property : ioTree->top.properties) {
    if (property.name == "geometry" && property.value.typeId() == QMetaType::QRect) {
      ioTree->topGeometry = property.value.toRect();
    }
  }
  ioTree->usable = true;
}

// A class's property by name (index -1 without one), and the value of each enum or set text written to it:
// looked up once for each class and name (the nibs set the same few on every widget of a class).
struct ClassProperty {
  int index = -1;
  QMetaProperty property;
  // The few the nibs set on nearly every widget, when the class keeps Qt's own: called directly (the same
  // setter the meta-object's write would call, without its variant dispatch).
  enum class Setter { kNone, kGeometry, kLabelText, kButtonText, kLabelAlignment };
  Setter setter = Setter::kNone;
  // An enum's or set's text: its value, none when unknown, and that value as the property's own type
  // (written without a conversion at each widget).
  struct Key {
    std::optional<int> value;
    QVariant typed;
  };
  std::map<QString, Key> keys;
};

ClassProperty& PropertyOf(const QMetaObject* inMeta, const QByteArray& inName) {
  struct Key {
    const QMetaObject* meta;
    QByteArray name;
    bool operator==(const Key& inOther) const { return meta == inOther.meta && name == inOther.name; }
  };
  struct Hash {
    size_t operator()(const Key& inKey) const { return qHash(inKey.name, reinterpret_cast<size_t>(inKey.meta)); }
  };
  static auto* sProperties = new std::unordered_map<Key, ClassProperty, Hash>;
  auto [found, added] = sProperties->try_emplace(Key{inMeta, inName});
  if (added) {
    found->second.index = inMeta->indexOfProperty(inName.constData());
    if (found->second.index >= 0) {
      ClassProperty& entry = found->second;
      entry.property = inMeta->property(entry.index);
      const QMetaObject* owner = entry.property.enclosingMetaObject();
      using Setter = ClassProperty::Setter;
      if (inName == "geometry" && owner == &QWidget::staticMetaObject) entry.setter = Setter::kGeometry;
      if (inName == "text" && owner == &QLabel::staticMetaObject) entry.setter = Setter::kLabelText;
      if (inName == "text" && owner == &QAbstractButton::staticMetaObject) entry.setter = Setter::kButtonText;
      if (inName == "alignment" && owner == &QLabel::staticMetaObject) entry.setter = Setter::kLabelAlignment;
    }
  }
  return found->second;
}

// Sets one property as the Designer loader does: enums and sets by the keys of the widget's own property
// (refused when it has none or a key is unknown), everything else by name (a name the class does not have
// becomes a dynamic property).
bool ApplyProperty(QWidget* inWidget, const TBNibTree::Property& inProperty, bool inTop) {
  if (inTop && inProperty.name == "geometry") {
    inWidget->resize(inProperty.value.toRect().size());
    return true;
  }
  ClassProperty& target = PropertyOf(inWidget->metaObject(), inProperty.name);
  if (inProperty.kind == TBNibTree::Property::kValue) {
    if (target.index < 0) {
      // The layer's own names stay in the tree, from which the loader gives them to the widget's record.
      if (IsNibConventionName(inProperty.name)) return true;
      inWidget->setProperty(inProperty.name.constData(), inProperty.value);  // a dynamic one
    } else if (target.setter == ClassProperty::Setter::kGeometry && inProperty.value.typeId() == QMetaType::QRect) {
      inWidget->setGeometry(*static_cast<const QRect*>(inProperty.value.constData()));
    } else if (target.setter == ClassProperty::Setter::kLabelText &&
               inProperty.value.typeId() == QMetaType::QString) {
      static_cast<QLabel*>(inWidget)->setText(*static_cast<const QString*>(inProperty.value.constData()));
    } else if (target.setter == ClassProperty::Setter::kButtonText &&
               inProperty.value.typeId() == QMetaType::QString) {
      static_cast<QAbstractButton*>(inWidget)->setText(*static_cast<const QString*>(inProperty.value.constData()));
    } else {
      target.property.write(inWidget, inProperty.value);
    }
    return true;
  }
  if (target.index < 0) return false;
  const QString text = inProperty.value.toString();
  auto [known, added] = target.keys.try_emplace(text);
  if (added) {
    const QMetaEnum keys = target.property.enumerator();
    bool ok = false;
    const QByteArray bytes = text.toUtf8();
    const int value = !keys.isValid()                                  ? 0
                      : inProperty.kind == TBNibTree::Property::kSet ? keys.keysToValue(bytes.constData(), &ok)
                                                                     : keys.keyToValue(bytes.constData(), &ok);
    if (ok) {
      known->second.value = value;
      known->second.typed = value;
      if (!known->second.typed.convert(target.property.metaType())) known->second.typed = value;
    }
  }
  if (!known->second.value.has_value()) return false;
  if (target.setter == ClassProperty::Setter::kLabelAlignment) {
    static_cast<QLabel*>(inWidget)->setAlignment(Qt::Alignment(*known->second.value));
  } else if (target.property.isWritable()) {
    target.property.write(inWidget, known->second.typed);
  } else {
    inWidget->setProperty(inProperty.name.constData(), *known->second.value);  // Qt's warning for it
  }
  return true;
}

QWidget* Build(const TBNibTree::Widget& inNode, QWidget* inParent, TBNibWidgetMaker inMake, void* inContext) {
  QWidget* widget = inMake(inContext, inNode.className, inParent, inNode.name);
  if (widget == nullptr) return nullptr;
  widget->setObjectName(inNode.name);
  // A failure leaves the widgets made to the top-level widget, which goes.
  auto failed = [&]() -> QWidget* {
    if (inParent == nullptr) delete widget;
    return nullptr;
  };
  for (const TBNibTree::Property& property : inNode.properties) {
    if (!ApplyProperty(widget, property, inParent == nullptr)) return failed();
  }
  for (const TBNibTree::Widget& child : inNode.children) {
    if (Build(child, widget, inMake, inContext) == nullptr) return failed();
  }
  if (!inNode.items.empty()) {
    auto* popup = qobject_cast<QComboBox*>(widget);
    if (popup == nullptr) return failed();
    for (const QString& item : inNode.items) popup->addItem(item);
    for (const TBNibTree::Property& property : inNode.properties) {
      if (property.name == "currentIndex") popup->setCurrentIndex(property.value.toInt());
    }
  }
  return widget;
}

}  // namespace

bool IsNibConventionName(const QByteArray& inName) { return inName.startsWith("tb") || inName.startsWith("cp_"); }

std::shared_ptr<const TBNibTree> ParseNibTree(const QByteArray& inBytes) {
  auto tree = std::make_shared<TBNibTree>();
  tree->bytes = inBytes;
  Parse(tree.get());
  return tree;
}

namespace {

// What the file system tells of a file, to know that it was not written since.
struct FileStamp {
  dev_t device = 0;
  ino_t node = 0;
  off_t size = 0;
  timespec modified{};
  timespec changed{};
  bool operator==(const FileStamp& inOther) const {
    return device == inOther.device && node == inOther.node && size == inOther.size &&
           modified.tv_sec == inOther.modified.tv_sec && modified.tv_nsec == inOther.modified.tv_nsec &&
           changed.tv_sec == inOther.changed.tv_sec && changed.tv_nsec == inOther.changed.tv_nsec;
  }
};

bool StampOf(const QString& inPath, FileStamp* outStamp) {
  struct stat info {};
  if (::stat(QFile::encodeName(inPath).constData(), &info) != 0) return false;
  *outStamp = FileStamp{info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim};
  return true;
}

struct KeptTree {
  std::shared_ptr<const TBNibTree> tree;
  FileStamp stamp;
  // The file's times were older than the clock's coarse steps when it was read: a write since then would
  // show in them. A file read just after a write is read again the next time.
  bool settled = false;
};

}  // namespace

std::shared_ptr<const TBNibTree> CachedNibTree(const QString& inPath) {
  static auto* sTrees = new std::map<QString, KeptTree>;
  FileStamp stamp;
  if (!StampOf(inPath, &stamp)) return nullptr;
  KeptTree& kept = (*sTrees)[inPath];
  if (kept.tree != nullptr && kept.settled && kept.stamp == stamp) return kept.tree;
  QFile file(inPath);
  if (!file.open(QIODevice::ReadOnly)) return nullptr;
  const QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) return nullptr;
  if (kept.tree == nullptr || kept.tree->bytes != bytes) kept.tree = ParseNibTree(bytes);
  // Read after the stamp: a write between the two leaves a stamp that differs at the next call.
  kept.stamp = stamp;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  const auto latest = std::max(stamp.modified.tv_sec, stamp.changed.tv_sec);
  kept.settled = now.tv_sec - latest >= 2;
  return kept.tree;
}

QWidget* BuildNibTree(const TBNibTree& inTree, TBNibWidgetMaker inMake, void* inContext) {
  if (!inTree.usable) return nullptr;
  QWidget* top = Build(inTree.top, nullptr, inMake, inContext);
  if (top == nullptr) return nullptr;
  QWidget* previous = nullptr;
  for (const QString& name : inTree.tabStops) {
    QWidget* stop = top->findChild<QWidget*>(name);
    if (stop == nullptr) continue;
    if (previous != nullptr) QWidget::setTabOrder(previous, stop);
    previous = stop;
  }
  return top;
}

}  // namespace platform::toolbox
