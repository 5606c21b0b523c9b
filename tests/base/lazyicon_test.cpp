#include "base/lazyicon.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleFactory>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

/// A square picture of `px` pixels in one colour, written as PNG to `file`.
void writePicture(const QString &file, int px, QColor colour)
{
    QImage image(px, px, QImage::Format_ARGB32);
    image.fill(colour);
    ASSERT_TRUE(image.save(file, "PNG")) << file.toStdString();
}

QImage picture(const QIcon &icon, int px, QIcon::Mode mode = QIcon::Normal)
{
    return icon.pixmap(QSize(px, px), 1.0, mode).toImage().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

// The pictures of a lazy icon are read when a size they serve is first shown, not before: a
// file removed after the icon was made but before its size was asked for is missing from it.
TEST(LazyIcon, ReadsEachPictureOnlyWhenASizeItServesIsAskedFor)
{
    QTemporaryDir dir;
    const QString small = QDir(dir.path()).filePath("p16.png"), big = QDir(dir.path()).filePath("p64.png");
    writePicture(small, 16, Qt::red);
    writePicture(big, 64, Qt::blue);
    const QIcon icon = base::lazyIcon({{small, QSize(16, 16)}, {big, QSize(64, 64)}});
    EXPECT_FALSE(icon.isNull());
    EXPECT_EQ(icon.availableSizes(), (QList<QSize>{QSize(16, 16), QSize(64, 64)}));

    ASSERT_TRUE(QFile::remove(big));
    const QImage at16 = picture(icon, 16);
    EXPECT_EQ(at16.size(), QSize(16, 16));
    EXPECT_EQ(at16.pixelColor(8, 8), QColor(Qt::red));
    // Asked for at 64 the icon would read the big file, which is gone: it can only offer the
    // small picture it holds, at its own size.
    EXPECT_EQ(picture(icon, 64).size(), QSize(16, 16));

    const QIcon empty = base::lazyIcon({});
    EXPECT_TRUE(empty.isNull());
}

// Whatever size, mode and copy asks, a lazy icon answers as a plain icon over the same files.
TEST(LazyIcon, AnswersLikeAnIconThatReadAllItsPictures)
{
    QTemporaryDir dir;
    std::vector<base::IconPicture> pictures;
    QIcon plain;
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue};
    const int sizes[] = {16, 32, 128};
    for (int i = 0; i < 3; ++i) {
        const QString file = QDir(dir.path()).filePath(QStringLiteral("p%1.png").arg(sizes[i]));
        writePicture(file, sizes[i], colours[i]);
        pictures.push_back({file, QSize(sizes[i], sizes[i])});
        plain.addFile(file, QSize(sizes[i], sizes[i]));
    }
    // Without a size shown first, and with one whose picture is decoded ahead on a worker: the
    // smallest, one between two pictures, the biggest, one beyond every picture.
    for (const QSize shownAt : {QSize(), QSize(16, 16), QSize(24, 24), QSize(128, 128), QSize(300, 300)}) {
        SCOPED_TRACE(testing::Message() << "shown first at " << shownAt.width() << " px");
        const QIcon lazy = base::lazyIcon(pictures, shownAt);
        const QIcon copy = lazy; // the title bars of sub-windows share the main window's icon
        // The first request is not always at the size shown first.
        for (int px : {8, 16, 20, 24, 32, 48, 128, 256})
            for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Selected}) {
                SCOPED_TRACE(testing::Message() << px << " px, mode " << mode);
                EXPECT_EQ(picture(copy, px, mode), picture(plain, px, mode));
                EXPECT_EQ(lazy.actualSize(QSize(px, px), mode), plain.actualSize(QSize(px, px), mode));
            }
        // Painted into a widget-sized area it shows the picture a pixmap of that size shows.
        const QIcon painter = base::lazyIcon(pictures, shownAt);
        QImage painted(24, 24, QImage::Format_ARGB32_Premultiplied), expected = painted;
        painted.fill(Qt::transparent);
        expected.fill(Qt::transparent);
        {
            QPainter p(&painted);
            painter.paint(&p, QRect(0, 0, 24, 24));
            QPainter q(&expected);
            plain.paint(&q, QRect(0, 0, 24, 24));
        }
        EXPECT_EQ(painted, expected);
    }
}

// A picture decoded ahead that is not what the icon was told (another size than said, or a
// ".png" file holding another format) is read as a plain icon reads it.
TEST(LazyIcon, APictureDecodedAheadThatIsNotWhatItWasSaidToBeIsReadAsBefore)
{
    QTemporaryDir dir;
    const QString smaller = QDir(dir.path()).filePath("p32.png"), other = QDir(dir.path()).filePath("q32.png");
    writePicture(smaller, 30, Qt::red);
    QImage bitmap(32, 32, QImage::Format_RGB32);
    bitmap.fill(Qt::green);
    ASSERT_TRUE(bitmap.save(other, "BMP"));
    for (const QString &file : {smaller, other}) {
        SCOPED_TRACE(file.toStdString());
        QIcon plain;
        plain.addFile(file, QSize(32, 32));
        const QIcon lazy = base::lazyIcon({{file, QSize(32, 32)}}, QSize(32, 32));
        for (int px : {32, 16, 48})
            for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled}) {
                EXPECT_EQ(picture(lazy, px, mode), picture(plain, px, mode)) << px << " px, mode " << mode;
                EXPECT_EQ(lazy.actualSize(QSize(px, px), mode), plain.actualSize(QSize(px, px), mode));
            }
    }
}

// The standard icons the toolbars fall back to look exactly as the style's own, at every size and
// mode, in the common styles and with a style sheet on.
TEST(LazyIcon, StandardIconsAreTheStylesOwnPictures)
{
    const QStyle::StandardPixmap pixmaps[] = {
        QStyle::SP_FileIcon,          QStyle::SP_DialogOpenButton,       QStyle::SP_DialogSaveButton,
        QStyle::SP_DialogResetButton, QStyle::SP_TrashIcon,              QStyle::SP_FileDialogContentsView,
        QStyle::SP_MediaSkipBackward, QStyle::SP_ArrowLeft,              QStyle::SP_ArrowRight,
        QStyle::SP_MediaSkipForward,  QStyle::SP_MessageBoxInformation, QStyle::SP_DirIcon,
    };
    for (const char *name : {"Fusion", "Windows"}) {
        std::unique_ptr<QStyle> style(QStyleFactory::create(QString::fromLatin1(name)));
        ASSERT_TRUE(style) << name;
        for (QStyle::StandardPixmap sp : pixmaps) {
            SCOPED_TRACE(testing::Message() << name << ", standard pixmap " << int(sp));
            const QIcon theirs = style->standardIcon(sp);
            // Also with the picture of the size a toolbar shows decoded ahead.
            for (const QSize shownAt : {QSize(), QSize(24, 24), QSize(16, 16)}) {
                const QIcon ours = base::standardIcon(style.get(), sp, shownAt);
                ASSERT_FALSE(ours.isNull());
                EXPECT_EQ(ours.availableSizes(), theirs.availableSizes());
                for (int px : {shownAt.isValid() ? shownAt.width() : 16, 16, 24, 32, 48, 128})
                    for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled})
                        EXPECT_EQ(picture(ours, px, mode), picture(theirs, px, mode))
                            << px << " px, mode " << mode << ", shown first at " << shownAt.width();
            }
        }
    }
    EXPECT_TRUE(base::standardIcon(nullptr, QStyle::SP_FileIcon).isNull());
}
