#include "lazyicon.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QPaintDevice>
#include <QPixmap>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <deque>
#include <future>
#include <memory>
#include <mutex>

namespace base {

namespace {

int area(const QSize &s) { return s.width() * s.height(); }

/// The picture `pictures` answers a request at `size` from: the smallest one at least that big,
/// else the biggest (what a plain icon over the same files picks).
const IconPicture *servingPicture(const std::vector<IconPicture> &pictures, const QSize &size)
{
    const IconPicture *best = nullptr;
    for (const IconPicture &p : pictures) {
        if (!best) {
            best = &p;
            continue;
        }
        const int want = area(size), a = area(best->size), b = area(p.size);
        const bool pBetter = std::min(a, b) >= want ? b < a : b > a;
        if (pBetter) best = &p;
    }
    return best;
}

/// A PNG file decoded by Qt's built-in PNG reader, the one a plain icon reads a ".png" file with;
/// named explicitly, so that no picture plugin is loaded to be asked first (loading them on a
/// worker would hold up the window's first paint). Null when the file does not decode.
QImage decodePng(const QString &file)
{
    QImageReader reader(file, "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

/// One picture decoded ahead on a worker; whichever of the worker and the first request claims
/// it first decodes it, so the request never waits for a worker that has not begun.
struct DecodedAhead {
    QString file;
    std::atomic<bool> claimed{false};
    std::promise<QImage> promise;
    std::shared_future<QImage> result = promise.get_future().share();

    QImage take()
    {
        if (claimed.exchange(true)) return result.get();
        QImage image = decodePng(file);
        promise.set_value(image);
        return image;
    }
};

void decodeInTurn(std::shared_ptr<DecodedAhead> ahead);

/// Decodes each picture on the first request it answers; what it has decoded goes into a plain
/// icon, which then scales, generates the disabled and selected forms and paints as usual.
class LazyIconEngine : public QIconEngine {
public:
    explicit LazyIconEngine(std::vector<IconPicture> pictures, QSize shownAt) : pictures_(std::move(pictures))
    {
        const IconPicture *best = shownAt.isValid() ? servingPicture(pictures_, shownAt) : nullptr;
        if (!best || QFileInfo(best->file).suffix().compare(QLatin1String("png"), Qt::CaseInsensitive) != 0) return;
        ahead_ = std::make_shared<DecodedAhead>();
        ahead_->file = best->file;
        decodeInTurn(ahead_);
    }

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
        const IconPicture *best = servingPicture(pictures_, size);
        if (!best || loaded_.contains(best->file)) return;
        loaded_.insert(best->file, true);
        if (ahead_ && ahead_->file == best->file) {
            const QImage image = ahead_->take();
            ahead_.reset();
            // The picture a plain icon would hold for this file; anything else is read as before.
            if (image.size() == best->size) {
                decoded_.addPixmap(QPixmap::fromImage(image));
                return;
            }
        }
        decoded_.addFile(best->file, best->size);
    }

    std::vector<IconPicture> pictures_;
    QHash<QString, bool> loaded_;
    QIcon decoded_;
    std::shared_ptr<DecodedAhead> ahead_; ///< the picture of the first size shown, until taken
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

/// Decodes the pictures handed to it one after another on one worker of the global pool, so a
/// toolbar's icons do not start a thread each.
void decodeInTurn(std::shared_ptr<DecodedAhead> ahead)
{
    static std::mutex mutex;
    static std::deque<std::shared_ptr<DecodedAhead>> waiting;
    static bool draining = false;
    {
        const std::lock_guard<std::mutex> lock(mutex);
        waiting.push_back(std::move(ahead));
        if (draining) return;
        draining = true;
    }
    QThreadPool::globalInstance()->start([] {
        for (;;) {
            std::shared_ptr<DecodedAhead> next;
            {
                const std::lock_guard<std::mutex> lock(mutex);
                if (waiting.empty()) {
                    draining = false;
                    return;
                }
                next = std::move(waiting.front());
                waiting.pop_front();
            }
            if (!next->claimed.exchange(true)) next->promise.set_value(decodePng(next->file));
        }
    });
}

} // namespace

QIcon lazyIcon(std::vector<IconPicture> pictures, QSize shownAt)
{
    return QIcon(new LazyIconEngine(std::move(pictures), shownAt));
}

QIcon standardIcon(const QStyle *style, QStyle::StandardPixmap pixmap, QSize shownAt)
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
    return lazyIcon(std::move(pictures), shownAt);
}

} // namespace base
