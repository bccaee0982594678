#include "Toolbox/Qt/Drag/TBDragMime.h"

#include <QUrl>
#include <string>

#include "Toolbox/Core/TBDragRecord.h"
#include "Toolbox/Core/TBInternal.h"
#include "Toolbox/Qt/Drag/TBDragTracking.h"

namespace platform::toolbox {

TBDragMime::TBDragMime(DragRef inDrag) : mDrag(inDrag) {
  for (const TBDragItem& item : inDrag->mItems) {
    for (const TBFlavor& flavor : item.flavors) {
      if (flavor.type == flavorTypeHFS || flavor.type == flavorTypePromiseHFS) mHasFiles = true;
    }
  }
}

QStringList TBDragMime::formats() const {
  QStringList list{QString::fromLatin1(kDragTokenFormat)};
  if (mHasFiles) list << QStringLiteral("text/uri-list");
  return list;
}

bool TBDragMime::hasFormat(const QString& inFormat) const { return formats().contains(inFormat); }

QVariant TBDragMime::retrieveData(const QString& inFormat, QMetaType) const {
  if (inFormat == QLatin1String(kDragTokenFormat)) {
    return QByteArray::fromStdString(DragToken(mDrag));
  }
  if (inFormat != QLatin1String("text/uri-list") || !mHasFiles || !IsLiveDrag(mDrag)) return {};
  if (!mDelivered) {
    mDelivered = true;
    std::vector<std::string> paths = DragFilePaths(mDrag);
    const std::string folder = NewPromiseFolder(std::string());
    if (!folder.empty()) {
      for (const std::string& file : DeliverPromisedFiles(mDrag, folder)) paths.push_back(file);
    }
    for (const std::string& path : paths) mFiles << QUrl::fromLocalFile(QString::fromStdString(path));
  }
  return QVariant::fromValue(mFiles);
}

DragRef DragOfMimeData(const QMimeData* inData) {
  if (inData == nullptr || !inData->hasFormat(QString::fromLatin1(kDragTokenFormat))) return nullptr;
  const QByteArray token = inData->data(QString::fromLatin1(kDragTokenFormat));
  if (token.size() > 64) return nullptr;
  return DragOfToken(token.toStdString());
}

std::vector<std::string> LocalFilesOf(const QMimeData* inData) {
  std::vector<std::string> paths;
  if (inData == nullptr || !inData->hasUrls()) return paths;
  for (const QUrl& url : inData->urls()) {
    if (!url.isLocalFile()) continue;
    // A file URL names an absolute path on this machine ("localhost" being this machine too). Qt makes the
    // URL of another host "//host/path", which here is a path of this machine, and a URL such as
    // "file:a.wav" a path read against the working folder: neither is the file the drop named.
    const QString host = url.host();
    if (!host.isEmpty() && host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0) continue;
    const std::string path = url.path(QUrl::FullyDecoded).toStdString();
    if (path.empty() || path[0] != '/') continue;
    paths.push_back(path);
  }
  return paths;
}

}  // namespace platform::toolbox
