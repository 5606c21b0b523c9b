#include "searchdialog.h"

#include "formsetlink.h"
#include "grid.h"
#include "standardform.h"

#include "shell/app.h"

#include "engine/cursor.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <QVBoxLayout>

namespace forms {

xfrmsrch::xfrmsrch(xgrdstd *grid, SearchHost *provider, int gridColumn, QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint), grid_(grid), provider_(provider), ngridcolumn_(gridColumn),
      text1_(new QLineEdit(this))
{
    setWindowTitle(QStringLiteral("Traženje"));
    setModal(false);
    setAttribute(Qt::WA_DeleteOnClose);
    text1_->setObjectName(QStringLiteral("Text1"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(text1_);
    resize(240, sizeHint().height());

    // Placed over the grid, inside the usable area, never larger than it.
    const shell::env &e = shell::oenv();
    if (e.nuiwidth > 0 && e.nuiheight > 0) setMaximumSize(e.nuiwidth, e.nuiheight);
    QPoint at = grid ? grid->mapToGlobal(QPoint(20, 20)) : pos();
    move(StandardForm::keepInsideUsableArea(at));

    // The window sees every key before its text box.
    text1_->installEventFilter(this);
    connect(text1_, &QLineEdit::textEdited, this, [this] { search(); });
    prepare();
}

xgrdstd *xfrmsrch::ocallerid() const { return grid_.data(); }

void xfrmsrch::prepare()
{
    if (!grid_) return;
    srchalias_ = grid_->recordSource();
    srchmode_ = QStringLiteral("PART");
    for (xclmnstd *column : grid_->columns()) {
        if (column->columnOrder() == ngridcolumn_) {
            srchfld_ = column->controlsource();
            break;
        }
    }
}

bool xfrmsrch::search()
{
    if (!provider_) return false;
    provider_->setSearchmode(srchmode_);
    if (srchmode_ != QLatin1String("PART")) return false;
    provider_->setSearchfld(srchfld_);
    // The typed text is handed over as a value: the provider compares it, it is never code.
    provider_->setSearchval(engine::Value::text(engine::rtrim(text1_->text())));
    // A text that no row begins with leaves the table past its end while the grid and the
    // entry form still show the row found last: the table goes back to that row, so that what
    // the user then types lands in the row the window shows.
    engine::Cursor *searched = grid_ ? grid_->cursor() : nullptr;
    const int shown = searched && !searched->eof() && !searched->bof() ? searched->recno() : 0;
    if (!provider_->finddata(srchalias_)) {
        if (shown > 0 && searched->eof()) searched->goTo(shown);
        return false;
    }
    if (grid_) {
        grid_->setFocus();
        text1_->setFocus();
        grid_->takeCursorRow();
        grid_->refresh();
    }
    return true;
}

bool xfrmsrch::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == text1_ && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            search();
            close();
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            close();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

SearchHost *xfrmsrch::providerOf(StandardForm &form)
{
    if (FormsetLink *link = form.formset()) {
        if (SearchHost *host = link->searchHost()) return host;
        if (auto *host = dynamic_cast<SearchHost *>(link)) return host;
    }
    // The data formset owns its member forms.
    for (QObject *o = form.parent(); o; o = o->parent())
        if (auto *host = dynamic_cast<SearchHost *>(o)) return host;
    return nullptr;
}

xfrmsrch *xfrmsrch::open(StandardForm &form, QObject *gridObject)
{
    // The active control may be the editor of one of the grid's cells.
    xgrdstd *grid = nullptr;
    for (QObject *o = gridObject; o && !grid; o = o->parent()) grid = qobject_cast<xgrdstd *>(o);
    SearchHost *provider = form.formset() ? providerOf(form) : nullptr;
    if (!grid || !provider) return nullptr;
    if (auto *old = qobject_cast<QWidget *>(form.properties().object(QStringLiteral("oSearchObject")))) old->close();
    auto *dialog = new xfrmsrch(grid, provider, grid->activeColumn(), grid->window());
    dialog->show();
    // The dialog is the window the user types into next: it is activated (the window manager is
    // asked to, when there is one) and its text box takes the focus, so the typed letters and Esc
    // reach it and not the grid or the document window behind it.
    dialog->raise();
    dialog->activateWindow();
    dialog->text1_->setFocus(Qt::ActiveWindowFocusReason);
    return dialog;
}

void xfrmsrch::install()
{
    StandardForm::setSearchDialogOpener([](StandardForm &form, QObject *grid) -> QObject * { return open(form, grid); });
}

} // namespace forms
