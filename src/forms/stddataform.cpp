#include "stddataform.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMdiSubWindow>

namespace forms {

StdDataForm::StdDataForm(QWidget *parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("xfrm"));
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    for (const char *slot : {"olinkedobject", "oprintobject", "osearchobject"})
        props_.setValue(QString::fromLatin1(slot), engine::Value::text(QString()));
    qApp->installEventFilter(this);
}

StdDataForm::~StdDataForm() { qApp->removeEventFilter(this); }

void StdDataForm::release()
{
    if (releasing_) return;
    releasing_ = true;
    auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget());
    const bool closed = sub ? sub->close() : close();
    if (!closed) releasing_ = false;
}

bool StdDataForm::previewKey(QKeyEvent *event)
{
    // Esc closes the form, as it closes every other window; a drop-down list open in it is a
    // window of its own and keeps its Esc.
    if (event->key() == Qt::Key_Escape && (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0) {
        release();
        return true;
    }
    return false;
}

bool StdDataForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        // A key goes first to the focus widget and then up its parents; the form sees it once,
        // on its way to the focus widget.
        auto *widget = static_cast<QWidget *>(watched);
        QWidget *first = QApplication::focusWidget() ? QApplication::focusWidget() : this;
        if (widget == first && (widget == this || isAncestorOf(widget)))
            return previewKey(static_cast<QKeyEvent *>(event));
    }
    return QWidget::eventFilter(watched, event);
}

void StdDataForm::closeEvent(QCloseEvent *event)
{
    // The close box does nothing; the form ends through release.
    if (releasing_)
        event->accept();
    else
        event->ignore();
}

} // namespace forms
