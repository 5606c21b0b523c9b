#include "earlieringrid.h"

#include "inputsearch.h"
#include "sgrid.h"

#include "base/datacursor.h"
#include "engine/cursor.h"
#include "engine/datasession.h"

#include <QColor>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPalette>

namespace auxui::earlier {

const QString ingrid::kValueName = QStringLiteral("earliersearch");

namespace {
const QString kSearchChars = QStringLiteral(" .,-/'\"ČĆŽŠĐčćžšđ*+()&");

// The characters the search takes: the codes 48 to 126 (digits, letters, "_", "@", ":" and the
// like) and the ones listed above; "%" never.
bool searchable(const QString &text)
{
    if (text.size() != 1) return false;
    const char16_t u = text[0].unicode();
    return (u >= 48 && u <= 126) || kSearchChars.contains(text);
}
} // namespace

ingrid::ingrid(sgrid *grid, int column) : grid_(grid), column_(column)
{
    grid->installEventFilter(this);
    opensearch = [this](const QString &) {
        if (!grid_) return;
        inputsearch dialog(grid_, column_, grid_);
        dialog.exec();
    };
}

ingrid::~ingrid()
{
    // The HAVING condition of a search goes with the box's values (see AdapterValues).
    if (grid_) grid_->removeEventFilter(this);
}

QColor ingrid::headerColour() const
{
    if (!grid_) return {};
    return grid_->horizontalHeader()->palette().color(QPalette::Button);
}

bool ingrid::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != grid_ || event->type() != QEvent::KeyPress) return false;
    if (grid_->currentIndex().column() != column_) return false;
    return keyPress(static_cast<QKeyEvent *>(event));
}

bool ingrid::keyPress(QKeyEvent *event)
{
    const int key = event->key();
    auto setColour = [this](const QColor &colour) {
        QPalette p = grid_->horizontalHeader()->palette();
        p.setColor(QPalette::Button, colour);
        grid_->horizontalHeader()->setPalette(p);
    };
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (csearchstring.isEmpty()) return false;
        search();
        csearchstring.clear();
        // The search stays in its column over the rows shown now.
        if (grid_->model() && grid_->model()->rowCount() > 0 && grid_->currentIndex().column() != column_)
            grid_->setCurrentIndex(grid_->model()->index(qMax(0, grid_->currentIndex().row()), column_));
        setColour(QColor(192, 192, 192));
        return true;
    }
    if (key == Qt::Key_Backspace) {
        csearchstring.chop(1);
        setColour(Qt::white);
        return true;
    }
    const QString text = event->text();
    if (!searchable(text)) return false;
    csearchstring += text;
    if (lsqlsearch && opensearch) opensearch(csearchstring);
    return true;
}

bool ingrid::search()
{
    if (!grid_) return false;
    engine::DataSession &session = engine::DataSession::current();
    const QString alias = grid_->recordSource();
    const qsizetype dot = clocateexpression.indexOf(QLatin1Char('.'));
    const QString field = (dot >= 0 ? clocateexpression.mid(dot + 1) : clocateexpression).trimmed();
    if (!lsqlsearch) {
        engine::Cursor *c = session.cursor(alias);
        if (!c) return false;
        const int index = c->fieldIndex(field);
        if (index < 0) return false;
        for (int r : c->visibleRows()) {
            if (c->valueAt(r, index).toText().startsWith(csearchstring)) {
                c->goTo(r);
                return true;
            }
        }
        return false;
    }
    base::datacursor *adapter = base::datacursor::owning(session, alias);
    if (!adapter) return false;
    // The text is a value of the condition, never a part of its SQL; the values the adapter's
    // own query binds stay beside it.
    adapterValues_.bindTo(adapter, session, alias);
    adapterValues_.values().set(kValueName, engine::Value::text(csearchstring));
    adapter->setChaving(field + QStringLiteral(" = ?oreferenca.") + kValueName);
    grid_->save_grid_status();
    adapter->requeryca(true);
    grid_->restore_grid_status();
    engine::Cursor *c = session.cursor(alias);
    if (c) c->goTop();
    return c && c->visibleCount() > 0;
}

} // namespace auxui::earlier
