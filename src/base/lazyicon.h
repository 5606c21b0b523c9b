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
QIcon lazyIcon(std::vector<IconPicture> pictures);

/// The standard icon `pixmap` of `style`, as `style->standardIcon(pixmap)` gives it, but with its
/// pictures decoded only at the sizes shown when the style takes them from its own picture files
/// (the common and Fusion styles without an icon theme); otherwise the style's icon itself.
QIcon standardIcon(const QStyle *style, QStyle::StandardPixmap pixmap);

} // namespace base
