/*
 * Dresses the main window: flags, background, icon, title and a status line that stays at the
 * bottom. main_w does the whole setup and takes colour and picture from the public variables,
 * creating them with defaults when missing; main_w1 later replaces only the title. An event filter
 * owned by the window moves the status line on every resize.
 */
#include "mainw.h"

#include "statusbox.h"

#include "engine/value.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QIcon>
#include <QMainWindow>
#include <QPixmap>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace base {

namespace {
const int kStatusLineHeight = 24;

/// Keeps the status line at its place whenever the main window changes its size.
class StatusLineFollower : public QObject {
public:
    // Being a child of the window, the follower is deleted with it and needs no other owner.
    StatusLineFollower(QMainWindow *window, statusbox *line)
        : QObject(window), window_(window), line_(line)
    {
        window->installEventFilter(this);
    }

    void place()
    {
        // The guarded pointer turns null when the status line is deleted before the window.
        if (!line_)
            return;
        line_->setGeometry(statusLineGeometry(window_->size(), line_->height()));
        line_->raise();
        window_->update();
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == window_ && event->type() == QEvent::Resize)
            place();
        // The event is only observed; returning true would keep the resize from the window itself.
        return false;
    }

private:
    QMainWindow *window_;
    QPointer<statusbox> line_;
};

// A missing variable is created with the fallback, so code reading it later sees the value used
// here; an existing one is never overwritten.
QString publicText(engine::PropertyBag *publics, const QString &name, const QString &fallback)
{
    if (!publics)
        return fallback;
    if (!publics->has(name))
        publics->set(name, engine::Value::text(fallback));
    return publics->value(name).toText();
}
} // namespace

// Red is the lowest byte, then green, then blue: 255 is pure red, and 12632256 (0xC0C0C0) gives
// 192, 192, 192. Values are clamped first, so a negative number gives black and one above 0xFFFFFF
// white.
QColor colorFromNumber(const QString &number)
{
    const double v = engine::leadingNumber(number, QLatin1Char('.'));
    const auto n = static_cast<quint32>(std::clamp(std::floor(v), 0.0, double(0xFFFFFF)));
    return QColor(int(n & 0xFF), int((n >> 8) & 0xFF), int((n >> 16) & 0xFF));
}

QString mainWindowIconFile(const QString &programFile, const QString &folder)
{
    // Only the last suffix is replaced: "app.v2.exe" looks for "app.v2.png". The folder itself is
    // tried before its "Graphic" subfolder.
    const QString name = QFileInfo(programFile).completeBaseName() + QStringLiteral(".png");
    const QDir dir(folder);
    for (const QString &candidate : {dir.filePath(name), dir.filePath(QStringLiteral("Graphic/") + name)})
        if (QFileInfo(candidate).isFile())
            return candidate;
    return QString();
}

// The top edge is fixed at 30 above the bottom: a window of 800 x 600 and height 24 give x 2, y
// 570, width 798, which leaves 6 free below.
QRect statusLineGeometry(const QSize &window, int height)
{
    return QRect(2, window.height() - 30, window.width() - 2, height);
}

QString mainW1Caption(const QString &caption, const QString &firmName, const QString &businessYear)
{
    return caption + QString(10, QLatin1Char(' ')) + QStringLiteral("Vudirezez: ")
           + engine::alltrim(firmName) + QStringLiteral("( ") + businessYear + QLatin1Char(')');
}

void main_w(QMainWindow *window, const std::optional<QString> &caption,
            const std::optional<QString> &icon, engine::PropertyBag *publicVariables)
{
    if (!window)
        return;
    const QString title = caption.value_or(QString());
    // An icon given as empty text means no icon; only an absent one starts the search by program
    // name.
    const QString iconFile = icon ? *icon
                                  : mainWindowIconFile(QCoreApplication::applicationFilePath(),
                                                       QDir::currentPath());
    const QString colour = publicText(publicVariables, QStringLiteral("bojapozx"),
                                      QStringLiteral("12632256"));
    const QString picture = publicText(publicVariables, QStringLiteral("slikapozx"), QString());

    // Read before the flags change, because setWindowFlags hides a visible window and it must then
    // be shown again.
    const bool wasVisible = window->isVisible();
    window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                           | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint);
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, colorFromNumber(colour));
    const QPixmap background(picture);
    // A picture that is missing or cannot be loaded leaves the plain colour in place.
    if (!picture.isEmpty() && !background.isNull())
        palette.setBrush(QPalette::Window, QBrush(background));
    window->setPalette(palette);
    window->setAutoFillBackground(true);
    window->setWindowIcon(iconFile.isEmpty() ? QIcon() : QIcon(iconFile));
    window->setWindowTitle(title);
    if (wasVisible)
        window->showMaximized();
    else
        window->setWindowState(window->windowState() | Qt::WindowMaximized);

    // A status line already present is kept, along with its follower, when the setup is run again.
    if (!window->findChild<statusbox *>(QStringLiteral("statusbox"), Qt::FindDirectChildrenOnly)) {
        auto *line = new statusbox(window);
        // The height must be set before place(), which passes the line's current height on.
        line->resize(line->width(), kStatusLineHeight);
        (new StatusLineFollower(window, line))->place();
    }
}

void main_w1(QMainWindow *window, const std::optional<QString> &caption, const QString &firmName,
             const QString &businessYear)
{
    if (window)
        window->setWindowTitle(mainW1Caption(caption.value_or(QString()), firmName, businessYear));
}

} // namespace base
