#include "recordnavigator.h"

#include "memberops.h"
#include "auxcontrols.h"
#include "standardform.h"

#include "engine/cursor.h"
#include "engine/datasession.h"

#include <QHBoxLayout>

namespace forms {

RecordNavigatorButton::RecordNavigatorButton(const QString &target, RecordNavigator *navigator)
    : StdCommandButton(navigator), target_(target), navigator_(navigator)
{
}

bool RecordNavigatorButton::onclick() { return navigator_->navigate(target_); }

RecordNavigator::RecordNavigator(QWidget *parent) : StdContainer(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    struct Row {
        const char *name;
        const char *caption;
        const char *tip;
        const char *target;
        StdCommandButton **slot;
    };
    const Row rows[] = {
        {"cmdFirst", "&First", "prvi zapis u datoteci", "FIRST", &first_},
        {"cmdPrev", "&Prev", "prethodni zapis", "PREV", &prev_},
        {"cmdNext", "&Next", "slijedeci zapis", "NEXT", &next_},
        {"cmdLast", "&Last", "zadnji zapis u datoteci", "LAST", &last_},
    };
    for (const Row &row : rows) {
        auto *button = new RecordNavigatorButton(QString::fromLatin1(row.target), this);
        button->setObjectName(QString::fromLatin1(row.name));
        button->setText(QString::fromLatin1(row.caption));
        button->setToolTip(QString::fromLatin1(row.tip));
        layout->addWidget(button);
        *row.slot = button;
    }
}

bool RecordNavigator::navigate(const QString &target)
{
    const QString to = target.trimmed().toUpper();
    if (to != QLatin1String("FIRST") && to != QLatin1String("PREV") && to != QLatin1String("NEXT") &&
        to != QLatin1String("LAST"))
        return false;
    engine::Cursor *c = windowSession(this).selected();
    if (!c) return false;

    QString position = QStringLiteral("MID");
    if (to == QLatin1String("NEXT")) {
        c->skip(1);
        if (c->eof()) {
            c->goBottom();
            position = QStringLiteral("LAST");
        } else {
            const int reached = c->recno();
            c->skip(1);
            if (c->eof()) position = QStringLiteral("LAST");
            c->goTo(reached);
        }
    } else if (to == QLatin1String("PREV")) {
        c->skip(-1);
        if (c->bof()) {
            c->goTop();
            position = QStringLiteral("FIRST");
        } else {
            const int reached = c->recno();
            c->skip(-1);
            if (c->bof()) position = QStringLiteral("FIRST");
            c->goTo(reached);
        }
    } else if (to == QLatin1String("LAST")) {
        c->goBottom();
        position = QStringLiteral("LAST");
    } else {
        c->goTop();
        position = QStringLiteral("FIRST");
    }

    QWidget *win = window();
    const bool updates = win->updatesEnabled();
    win->setUpdatesEnabled(false);
    setbuttons(engine::Value::text(position));
    if (c->visibleCount() == 0) {
        // A table without rows: no button leads anywhere.
        for (StdCommandButton *b : {first_, prev_, next_, last_}) b->setEnabled(false);
    }
    refreshparent();
    win->setUpdatesEnabled(updates);
    return true;
}

bool RecordNavigator::setbuttons(const engine::Value &position)
{
    QString pos;
    if (position.isNumber()) {
        const double n = position.toNumber();
        if (n == 1)
            pos = QStringLiteral("FIRST");
        else if (n == 2)
            pos = QStringLiteral("MID");
        else if (n == 3)
            pos = QStringLiteral("LAST");
        else
            return false;
    } else if (position.isText()) {
        pos = position.toText().trimmed().toUpper();
    } else {
        return false;
    }
    for (QWidget *member : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) member->setEnabled(true);
    if (pos == QLatin1String("FIRST")) {
        first_->setEnabled(false);
        prev_->setEnabled(false);
    } else if (pos == QLatin1String("LAST")) {
        last_->setEnabled(false);
        next_->setEnabled(false);
    } else if (pos != QLatin1String("MID")) {
        return false;
    }
    return true;
}

void RecordNavigator::refreshparent()
{
    if (StandardForm *form = formOf(this)) {
        form->refreshform();
        return;
    }
    QWidget *win = window();
    if (!callOperation(win, "refreshform")) win->update();
}

} // namespace forms
