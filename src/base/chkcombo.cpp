/*
 * Makes a combo box into a multiple choice whose whole state is one text. The combo's own list
 * holds just that text, while the choices stand in a menu that showPopup builds anew from the
 * cursor. There prompts_ and marks_ are filled as parallel lists, and zitemchecked flips one mark
 * by the index kept in the action and rebuilds the value from both.
 */
#include "chkcombo.h"

#include "engine/datasession.h"
#include "engine/guid.h"

#include <QAction>
#include <QMenu>

namespace base {

// The marks run parallel to the prompts: "A| C" against A, B, C gives true, false, true. A part
// that matches no prompt is ignored.
QList<bool> chkcomboMarks(const QStringList &prompts, const QString &value)
{
    QStringList parts = value.split(QLatin1Char('|'));
    for (QString &p : parts)
        p = engine::alltrim(p);
    QList<bool> marks;
    for (const QString &prompt : prompts)
        marks << parts.contains(prompt, Qt::CaseSensitive);
    return marks;
}

QString chkcomboValue(const QStringList &prompts, const QList<bool> &marks)
{
    QStringList checked;
    for (int i = 0; i < prompts.size() && i < marks.size(); ++i)
        if (marks.at(i))
            checked << prompts.at(i);
    return checked.isEmpty() ? QStringLiteral("All") : checked.join(QLatin1Char('|'));
}

QString chkcomboTooltip(const QString &value)
{
    return QString(value).replace(QLatin1Char('|'), QStringLiteral(" AND "));
}

chkcombo::chkcombo(QWidget *parent)
    : QComboBox(parent)
{
    setEditable(false);
    resize(140, sizeHint().height());
    zcmenuname = QStringLiteral("mnu") + engine::getGUID();
}

chkcombo::~chkcombo() = default;

void chkcombo::setValue(const QString &value)
{
    value_ = value;
    // The value becomes the only list entry, so the closed box shows it whole.
    clear();
    addItem(value);
    setCurrentIndex(0);
}

void chkcombo::showPopup()
{
    engine::DataSession &session = engine::DataSession::current();
    engine::Cursor *rows = session.cursor(chkcomborowsource);
    if (!rows)
        return;
    const int field = rows->fieldIndex(QStringLiteral("zValue"));
    if (field < 0)
        return;
    session.select(chkcomborowsource);

    // The old menu's actions hold indexes into the old prompts, so it goes before the lists are
    // rebuilt.
    delete menu_;
    prompts_.clear();
    for (int recno : rows->visibleRows()) {
        const engine::Value &v = rows->valueAt(recno, field);
        prompts_ << engine::alltrim(v.isText() ? v.toText() : engine::valueText(v));
    }
    marks_ = chkcomboMarks(prompts_, value_);

    menu_ = new QMenu(this);
    menu_->setObjectName(zcmenuname);
    for (int i = 0; i < prompts_.size(); ++i) {
        // A single "&" in a menu text marks a shortcut key; doubled, it is shown. prompts_ keeps
        // the plain text for the value.
        QAction *item = menu_->addAction(QString(prompts_.at(i)).replace(QLatin1Char('&'),
                                                                         QStringLiteral("&&")));
        item->setData(i);
        item->setCheckable(true);
        item->setChecked(marks_.at(i));
    }
    connect(menu_, &QMenu::triggered, this, &chkcombo::zitemchecked);
    menu_->popup(mapToGlobal(QPoint(0, height())));
}

void chkcombo::zitemchecked(QAction *item)
{
    if (!item)
        return;
    const int i = item->data().toInt();
    if (i < 0 || i >= marks_.size())
        return;
    marks_[i] = !marks_.at(i);
    item->setChecked(marks_.at(i)); // a checkable action may have toggled itself already
    setValue(chkcomboValue(prompts_, marks_));
    setToolTip(chkcomboTooltip(value_));
}

} // namespace base
