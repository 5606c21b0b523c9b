#include "proportionalresizer.h"

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QListView>
#include <QTabWidget>
#include <QTableView>
#include <QVariant>

#include <algorithm>
#include <cmath>

namespace forms {

namespace {
constexpr char kWidth[] = "nOriginalWidth";
constexpr char kHeight[] = "nOriginalHeight";
constexpr char kTop[] = "nOriginalTop";
constexpr char kLeft[] = "nOriginalLeft";
constexpr char kFont[] = "nOriginalFontSize";
constexpr char kRow[] = "nOriginalRowHeight";
constexpr char kHeader[] = "nOriginalHeaderHeight";
constexpr char kColumns[] = "nOriginalColumnWidths";

int scaled(const QWidget *w, const char *name, double ratio)
{
    return static_cast<int>(std::lround(w->property(name).toDouble() * ratio));
}

/// A page or a container whose controls are scaled with it.
bool isContainer(const QWidget *w)
{
    const QMetaObject *meta = w->metaObject();
    return meta == &QWidget::staticMetaObject || meta == &QFrame::staticMetaObject || qobject_cast<const QGroupBox *>(w);
}

bool hasColumnWidths(const QWidget *w)
{
    return (qobject_cast<const QComboBox *>(w) || qobject_cast<const QListView *>(w)) && w->property("ColumnWidths").isValid();
}

QList<QWidget *> directControls(QWidget *parent)
{
    return parent->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
}

/// The members whose layout goes with a control: the pages of a page frame, the controls of a
/// page or container.
QList<QWidget *> members(QWidget *control)
{
    QList<QWidget *> out;
    if (auto *tabs = qobject_cast<QTabWidget *>(control)) {
        for (int i = 0; i < tabs->count(); ++i)
            out << tabs->widget(i);
    } else if (isContainer(control)) {
        out = directControls(control);
    }
    return out;
}
} // namespace

ProportionalResizer::ProportionalResizer(QWidget *form) : QObject(form), form_(form)
{
    form_->setProperty(kHeight, form_->height());
    form_->setProperty(kWidth, form_->width());
    form_->setMinimumSize(form_->width() / 2, form_->height() / 2);
    for (QWidget *control : directControls(form_))
        saveoriginaldimensions(control);
}

void ProportionalResizer::saveoriginaldimensions(QWidget *control)
{
    control->setProperty(kWidth, control->width());
    control->setProperty(kHeight, control->height());
    control->setProperty(kTop, control->y());
    control->setProperty(kLeft, control->x());
    if (control->font().pointSizeF() > 0) control->setProperty(kFont, control->font().pointSizeF());
    if (auto *grid = qobject_cast<QTableView *>(control)) {
        control->setProperty(kRow, grid->verticalHeader()->defaultSectionSize());
        control->setProperty(kHeader, grid->horizontalHeader()->height());
        QVariantList widths;
        const int columns = grid->model() ? grid->model()->columnCount() : 0;
        for (int i = 0; i < columns; ++i)
            widths << grid->columnWidth(i);
        control->setProperty(kColumns, widths);
    } else if (hasColumnWidths(control)) {
        control->setProperty(kColumns, control->property("ColumnWidths").toString());
    }
    for (QWidget *member : members(control))
        saveoriginaldimensions(member);
}

void ProportionalResizer::resizecontrols(QWidget *control)
{
    if (!control->property(kWidth).isValid()) return; // added after the layout was recorded
    const double x = form_->width() / form_->property(kWidth).toDouble();
    const double y = form_->height() / form_->property(kHeight).toDouble();
    control->setGeometry(scaled(control, kLeft, x), scaled(control, kTop, y), scaled(control, kWidth, x),
                         scaled(control, kHeight, y));
    if (control->property(kFont).isValid()) {
        QFont font = control->font();
        // The font follows the width only, in whole points, never below 1.
        font.setPointSize(std::max(1, static_cast<int>(control->property(kFont).toDouble() * x)));
        control->setFont(font);
    }
    if (auto *grid = qobject_cast<QTableView *>(control)) {
        grid->verticalHeader()->setDefaultSectionSize(scaled(control, kRow, y));
        grid->horizontalHeader()->setFixedHeight(scaled(control, kHeader, y));
        const QVariantList widths = control->property(kColumns).toList();
        for (int i = 0; i < widths.size(); ++i)
            grid->setColumnWidth(i, static_cast<int>(std::lround(widths[i].toDouble() * x)));
    } else if (hasColumnWidths(control) && control->property(kColumns).isValid()) {
        if (control->property("ColumnCount").toInt() < 2) {
            control->setProperty("ColumnWidths", QString::number(control->width()));
        } else {
            QStringList out;
            for (const QString &width : control->property(kColumns).toString().split(QLatin1Char(',')))
                out << QString::number(std::lround(width.trimmed().toDouble() * x));
            control->setProperty("ColumnWidths", out.join(QLatin1Char(',')));
        }
    }
    for (QWidget *member : members(control))
        resizecontrols(member);
}

void ProportionalResizer::adjustcontrols()
{
    form_->setUpdatesEnabled(false);
    for (QWidget *control : directControls(form_))
        resizecontrols(control);
    form_->setUpdatesEnabled(true);
}

} // namespace forms
