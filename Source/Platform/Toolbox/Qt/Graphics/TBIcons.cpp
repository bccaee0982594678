// Colour icons: Resources/Icons/<id>.png of the main bundle, plotted into the current port while a view
// draws. Each file is decoded once while it stays as it is (its path and modification time): a sheet that
// puts the same six icons into its menus each time it opens reads none of them again.
#include "Toolbox/Qt/Graphics/TBIcons.h"

#include <QPainter>
#include <QString>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <memory>
#include <new>

#include "System/MacErrors.h"
#include "Toolbox/Core/TBInternal.h"
#include "Toolbox/Core/TBPortRecord.h"
#include "Toolbox/Qt/Graphics/TBCGContext.h"
#include "Toolbox/QuickDraw.h"

namespace platform::toolbox {
namespace {

// The handle given to callers is the address of master, so a record must stay at one address for
// its whole life. That is why the map holds it through a unique_ptr.
struct IconRecord {
  CIcon* master = nullptr;
  CIcon record{};
  QImage image;
  // Starts at 1 for the caller of GetCIcon, who gives it back through DisposeCIcon.
  int holds = 1;
};

std::map<Handle, std::unique_ptr<IconRecord>>& Icons() {
  static auto* sIcons = new std::map<Handle, std::unique_ptr<IconRecord>>;
  return *sIcons;
}

// Compares the handle as a key and never dereferences it, so null or a handle of another kind
// simply isn't found.
IconRecord* RecordOfIcon(Handle inHandle) {
  auto found = Icons().find(inHandle);
  return found != Icons().end() ? found->second.get() : nullptr;
}

// Where the icon goes in the rectangle: filling it (no alignment), else scaled down to fit in proportion
// and placed by the alignment.
QRectF PlacedIn(const QRectF& inRect, const QSizeF& inImage, IconAlignmentType inAlign) {
  if (inAlign == kAlignNone || inImage.isEmpty()) return inRect;
  // The 1.0 keeps small icons from being enlarged. A 32 x 32 icon in a rectangle 16 wide and 24
  // high gets min(1, 0.5, 0.75) = 0.5, so it is drawn 16 x 16 and, when centred, 4 below the top.
  const qreal scale = std::min({1.0, inRect.width() / inImage.width(), inRect.height() / inImage.height()});
  const QSizeF size = inImage * scale;
  qreal x = inRect.left() + (inRect.width() - size.width()) / 2;
  qreal y = inRect.top() + (inRect.height() - size.height()) / 2;
  // The two low bits choose the vertical place and the next two the horizontal one, independently.
  // A value that matches no edge leaves the centred position computed above.
  const int vertical = inAlign & 0x03;
  const int horizontal = inAlign & 0x0C;
  if (vertical == kAlignTop) y = inRect.top();
  if (vertical == kAlignBottom) y = inRect.bottom() - size.height();
  if (horizontal == kAlignLeft) x = inRect.left();
  if (horizontal == kAlignRight) x = inRect.right() - size.width();
  return QRectF(QPointF(x, y), size);
}

// The icon file's image, decoded in the format it is drawn in; null when it cannot be read.
QImage DecodedIcon(const std::string& inPath) {
  struct Decoded {
    std::filesystem::file_time_type written;
    QImage image;
  };
  static std::mutex sLock;
  static auto* sDecoded = new std::map<std::string, Decoded>;
  std::error_code error;
  const auto written = std::filesystem::last_write_time(inPath, error);
  // A missing file ends here, before the cache is consulted, so a deleted icon isn't served from
  // memory.
  if (error) return QImage();
  // Held through the decoding too, so two threads asking for the same new icon don't both decode
  // it.
  const std::lock_guard<std::mutex> hold(sLock);
  auto found = sDecoded->find(inPath);
  // Tests for equality, not for a newer time, so a file replaced by an older copy is also read
  // again.
  if (found != sDecoded->end() && found->second.written == written) return found->second.image;
  QImage image;
  if (!image.load(QString::fromStdString(inPath), "PNG") || image.isNull()) {
    // The entry belongs to the file's earlier contents; without it the next call tries the file
    // again.
    if (found != sDecoded->end()) sDecoded->erase(found);
    return QImage();
  }
  // QPainter blends this format directly, so the conversion is paid once here and not at each
  // drawing.
  image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  (*sDecoded)[inPath] = Decoded{written, image};
  return image;
}

}  // namespace

bool IsIconHandle(Handle inHandle) { return RecordOfIcon(inHandle) != nullptr; }

void RetainIconHandle(Handle inHandle) {
  if (IconRecord* record = RecordOfIcon(inHandle)) ++record->holds;
}

// Dropping the last hold erases the record and with it the master pointer the handle points at, so
// the handle must not be used afterwards. Unknown handles are ignored.
void ReleaseIconHandle(Handle inHandle) {
  IconRecord* record = RecordOfIcon(inHandle);
  if (record != nullptr && --record->holds <= 0) Icons().erase(inHandle);
}

// QImage shares its pixels by reference count, so the copy is cheap and stays usable after the
// icon is released.
QImage IconImage(Handle inHandle) {
  IconRecord* record = RecordOfIcon(inHandle);
  return record != nullptr ? record->image : QImage();
}

}  // namespace platform::toolbox

using namespace platform::toolbox;

// Each call makes a new record with its own handle, even for an ID already loaded; only the pixels
// are shared with the cache. Every handle therefore needs its own DisposeCIcon. A negative ID, a
// missing bundle root or an unreadable file gives null.
CIconHandle GetCIcon(SInt16 inIconID) {
  const std::string root = MainBundleRoot();
  if (root.empty() || inIconID < 0) return nullptr;
  const QImage image = DecodedIcon(root + "/Resources/Icons/" + std::to_string(inIconID) + ".png");
  if (image.isNull()) return nullptr;
  auto record = std::unique_ptr<IconRecord>(new (std::nothrow) IconRecord);
  if (record == nullptr) return nullptr;
  record->image = image;
  record->record.iconID = inIconID;
  // Rect is ordered top, left, bottom, right, so the height comes before the width: an image 48
  // wide and 32 high gives {0, 0, 32, 48}. The caps keep large images within SInt16.
  record->record.iconBounds = Rect{0, 0, static_cast<SInt16>(std::min(image.height(), 32767)),
                                   static_cast<SInt16>(std::min(image.width(), 32767))};
  // Points into the same heap object. Moving the unique_ptr into the map below moves only the
  // owner, so both this pointer and the handle stay valid.
  record->master = &record->record;
  auto handle = reinterpret_cast<Handle>(&record->master);
  Icons().emplace(handle, std::move(record));
  return reinterpret_cast<CIconHandle>(handle);
}

void DisposeCIcon(CIconHandle inIcon) { ReleaseIconHandle(reinterpret_cast<Handle>(inIcon)); }

OSErr PlotCIconHandle(const Rect* inRect, IconAlignmentType inAlign, IconTransformType inTransform,
                      CIconHandle inIcon) {
  IconRecord* record = RecordOfIcon(reinterpret_cast<Handle>(inIcon));
  if (inRect == nullptr || record == nullptr) return paramErr;
  GrafPtr port = nullptr;
  GetPort(&port);
  auto* context = port != nullptr ? static_cast<CGContextRef>(port->drawing) : nullptr;
  // Having no drawing context counts as success: nothing is painted or recorded, and the caller
  // sees no error.
  if (context == nullptr) return noErr;  // outside a view's drawing
  const QRectF target = PlacedIn(QRectF(inRect->left, inRect->top, inRect->right - inRect->left,
                                        inRect->bottom - inRect->top),
                                 QSizeF(record->image.size()), inAlign);
  // Records the rectangle after alignment and scaling, not inRect, and then paints as usual.
  if (context->recording != nullptr) {
    context->recording->push_back(TBDrawingCall{"PlotCIconHandle",
                                                {target.x(), target.y(), target.width(), target.height(),
                                                 static_cast<double>(record->record.iconID)},
                                                {}});
  }
  QPainter& painter = *context->painter;
  painter.save();
  painter.setWorldTransform(QTransform());  // the port's coordinates, whatever the context's CTM
  painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
  // Tested as a bit, so it also works combined with other transform flags; those don't alter the
  // drawing here.
  if ((inTransform & kTransformDisabled) != 0) painter.setOpacity(0.4);
  painter.drawImage(target, record->image);
  painter.restore();
  context->ForgetPaintState();
  return noErr;
}

// kAlignNone stretches the icon to the whole rectangle, whatever its proportions. The error code
// is dropped.
void PlotCIcon(const Rect* inRect, CIconHandle inIcon) { PlotCIconHandle(inRect, kAlignNone, kTransformNone, inIcon); }
