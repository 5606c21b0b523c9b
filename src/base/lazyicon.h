#pragma once

#include <QIcon>
#include <QSize>
#include <QString>
#include <QStyle>

#include <vector>

namespace base {

/// One picture file of an icon and the size of the picture in it.
struct IconPicture {
    QString file;
    QSize size;
};

/// An icon over picture files whose sizes are known beforehand: a file is decoded only when a
/// pixmap is first asked for at a size that file serves (the same file a plain icon over all of
/// them would pick), so pictures of sizes nobody shows are never read.
///
/// `shownAt`, when valid, is the size the icon will be shown at first: the PNG file serving it
/// is decoded at once on a worker thread, and the first request at that size takes that picture
/// instead of reading the file then (should the worker not have begun by then, the request reads
/// the file itself; a file that does not decode as PNG is read as before).
QIcon lazyIcon(std::vector<IconPicture> pictures, QSize shownAt = {});

/// The standard icon `pixmap` of `style`, as `style->standardIcon(pixmap)` gives it, but with its
/// pictures decoded only at the sizes shown when the style takes them from its own picture files
/// (the common and Fusion styles without an icon theme); otherwise the style's icon itself.
/// `shownAt` as for lazyIcon().
QIcon standardIcon(const QStyle *style, QStyle::StandardPixmap pixmap, QSize shownAt = {});

} // namespace base
