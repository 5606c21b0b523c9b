#include "lazyicon.h"

#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPaintDevice>

#include <algorithm>

namespace base {

namespace {

int area(const QSize &s) { return s.width() * s.height(); }

/// Decodes each picture on the first request it answers; what it has decoded goes into a plain
/// icon, which then scales, generates the disabled and selected forms and paints as usual.
class LazyIconEngine : public QIconEngine {
public:
    explicit LazyIconEngine(std::vector<IconPicture> pictures) : pictures_(std::move(pictures)) {}

    QIconEngine *clone() const override { return new LazyIconEngine(*this); }
    QString key() const override { return QStringLiteral("ncts-lazy-picture"); }
    bool isNull() override { return pictures_.empty(); }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        QList<QSize> sizes;
        if (mode != QIcon::Normal || state != QIcon::Off) return sizes;
        for (const IconPicture &p : pictures_) sizes << p.size;
        return sizes;
    }

    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        load(size);
        return decoded_.actualSize(size, mode, state);
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        load(size);
        return decoded_.pixmap(size, 1.0, mode, state);
    }

    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        load(size);
        return decoded_.pixmap(size / scale, scale, mode, state);
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal dpr = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
        load(rect.size() * dpr);
        decoded_.paint(painter, rect, Qt::AlignCenter, mode, state);
    }

private:
    /// Decodes the picture a request at `size` is answered from: the smallest one at least that
    /// big, else the biggest. That one is also what the decoded subset picks, so the answer is
    /// the same as from an icon with every picture decoded.
    void load(const QSize &size)
    {
        IconPicture *best = nullptr;
        for (IconPicture &p : pictures_) {
            if (!best) {
                best = &p;
                continue;
            }
            const int want = area(size), a = area(best->size), b = area(p.size);
            const bool pBetter = std::min(a, b) >= want ? b < a : b > a;
            if (pBetter) best = &p;
        }
        if (!best || loaded_.contains(best->file)) return;
        loaded_.insert(best->file, true);
        decoded_.addFile(best->file, best->size);
    }

    std::vector<IconPicture> pictures_;
    QHash<QString, bool> loaded_;
    QIcon decoded_;
};

/// The file stem of the common style's own picture of `pixmap` and whether it comes in 128 px
/// too; empty for pictures taken elsewhere.
std::pair<QString, bool> commonPicture(QStyle::StandardPixmap pixmap)
{
    switch (pixmap) {
    case QStyle::SP_FileIcon: return {QStringLiteral("file"), true};
    case QStyle::SP_DialogOpenButton: return {QStringLiteral("standardbutton-open"), true};
    case QStyle::SP_DialogSaveButton: return {QStringLiteral("standardbutton-save"), true};
    case QStyle::SP_DialogResetButton: return {QStringLiteral("standardbutton-clear"), true};
    case QStyle::SP_TrashIcon: return {QStringLiteral("trash"), true};
    case QStyle::SP_FileDialogContentsView: return {QStringLiteral("filecontents"), true};
    case QStyle::SP_ArrowLeft: return {QStringLiteral("left"), true};
    case QStyle::SP_ArrowRight: return {QStringLiteral("right"), true};
    case QStyle::SP_MediaSkipBackward: return {QStringLiteral("media-skip-backward"), false};
    case QStyle::SP_MediaSkipForward: return {QStringLiteral("media-skip-forward"), false};
    default: return {};
    }
}

} // namespace

QIcon lazyIcon(std::vector<IconPicture> pictures)
{
    return QIcon(new LazyIconEngine(std::move(pictures)));
}

QIcon standardIcon(const QStyle *style, QStyle::StandardPixmap pixmap)
{
    const auto [stem, big] = commonPicture(pixmap);
    // With an icon theme the style answers from the theme (itself read lazily); other styles and
    // style sheets draw or pick their own pictures.
    const QString name = style ? style->name().toLower() : QString();
    const bool own = !stem.isEmpty() && (name == QLatin1String("fusion") || name == QLatin1String("windows")) &&
                     (!QGuiApplication::desktopSettingsAware() || QIcon::themeName().isEmpty()) &&
                     !style->inherits("QStyleSheetStyle");
    if (!own) return style ? style->standardIcon(pixmap) : QIcon();
    const QString base = QStringLiteral(":/qt-project.org/styles/commonstyle/images/") + stem;
    std::vector<IconPicture> pictures;
    for (int px : {16, 32, 128}) {
        if (px == 128 && !big) continue;
        const QString file = base + QLatin1Char('-') + QString::number(px) + QStringLiteral(".png");
        if (!QFile::exists(file)) return style->standardIcon(pixmap);
        pictures.push_back({file, QSize(px, px)});
    }
    return lazyIcon(std::move(pictures));
}

} // namespace base
