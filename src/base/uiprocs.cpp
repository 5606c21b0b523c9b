#include "uiprocs.h"

#include "notices.h"
#include "widthvalidator.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QObject>

namespace base {

namespace {

/// Swallows key events while it is installed.
class KeySwallower : public QObject {
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride: return true;
        default: return QObject::eventFilter(watched, event);
        }
    }
};

} // namespace

void Talk(bool on)
{
    if (on)
        showMessage(QStringLiteral(" Radim ... "));
    else
        clearMessage();
}

void TON(int frequency, int durationMs)
{
    Q_UNUSED(frequency);
    Q_UNUSED(durationMs);
    QApplication::beep();
}

void ClearKeyboarBuffer()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app) return;
    KeySwallower swallower;
    app->installEventFilter(&swallower);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    app->removeEventFilter(&swallower);
}

engine::Value btoz(const QLineEdit *box)
{
    if (!box) return engine::Value::logical(false);
    if (box->maxLength() == 0) {
        messageBox(QStringLiteral("GREŠKA maxlength je jednaka 0!"));
        return engine::Value::logical(false);
    }
    // A box of a C(n) field allows more UTF-16 units than the n characters it takes; its
    // maximum length is those characters.
    const auto *width = dynamic_cast<const CharacterWidthValidator *>(box->validator());
    const int length = width ? width->width() : box->maxLength();
    return engine::Value::text(box->text().trimmed().rightJustified(length, QLatin1Char('0')));
}

} // namespace base
