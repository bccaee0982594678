// A drag of the program as the window system carries it: the checked token that finds it again inside the
// program, and for other programs the files of its 'hfs ' items and of its promises (written, when they
// are first asked for, into a fresh private folder).
#pragma once

#include <QMimeData>
#include <QStringList>
#include <vector>

#include "Toolbox/Drag.h"

namespace platform::toolbox {

inline constexpr const char* kDragTokenFormat = "application/x-tessaphon-drag";

class TBDragMime final : public QMimeData {
public:
  explicit TBDragMime(DragRef inDrag);
  QStringList formats() const override;
  bool hasFormat(const QString& inFormat) const override;

protected:
  QVariant retrieveData(const QString& inFormat, QMetaType inType) const override;

private:
  DragRef mDrag;
  bool mHasFiles = false;
  mutable bool mDelivered = false;
  mutable QList<QUrl> mFiles;
};

// The program's drag a carrier names (its token checked), else null.
DragRef DragOfMimeData(const QMimeData* inData);
// The local files a carrier from outside names, as absolute paths: URLs that are no files, that name a file of
// another host or no absolute path, are left out.
std::vector<std::string> LocalFilesOf(const QMimeData* inData);

}  // namespace platform::toolbox
