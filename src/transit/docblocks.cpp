/*
 * Builds the bound field blocks of the transit views and arranges them on pages. Most blocks pass
 * a table of names, labels and columns to ctlboxes, which creates one text or check box per entry
 * through boundto; the two grid blocks only set up title, scrolling and size. The remaining
 * functions find the session a widget belongs to, make single-field blocks and pages, and lay the
 * blocks out in columns. Widgets are created with a Qt parent, which then owns them.
 */
#include "docblocks.h"

#include "component/xchkstd2.h"
#include "component/xgrdstd2.h"
#include "component/xfrmstd2.h"
#include "component/xtxtstd2.h"

#include "engine/datasession.h"

#include <QGridLayout>

namespace ncts {

namespace {

// Creates a box and binds it to a source of the form cursor.column. The name and `ControlSource`
// are set before Init, which takes no arguments and can only work with what is already in place.
template <class Box>
Box *boundto(QWidget *parent, const QString &name, const QString &controlSource, int chars)
{
    auto *box = new Box(parent);
    box->setObjectName(name);
    box->ControlSource = controlSource;
    box->Init();
    // The width is capped at 24 characters: 35 characters give 24 * 6 + 12 = 156 pixels, while 4
    // give 36. It is a minimum, so the layout may stretch the box.
    box->setMinimumWidth(qMin(chars, 24) * 6 + 12);
    return box;
}

void titled(component::ctlcomplex *block, const QString &text)
{
    block->lblTitle->setText(text);
    // The label does not resize itself to the new text outside a layout, so its size is adjusted
    // here.
    block->lblTitle->adjustSize();
}

} // namespace

ctldesttrader::ctldesttrader(QWidget *parent, const QString &name, const QString &cursor)
    : ctltrader(parent, name, QStringLiteral("Primatelj"), cursor, QStringLiteral("desttrader"), true)
{
}

ctlboxes::ctlboxes(QWidget *parent, const QString &name, const QString &caption, const QString &cursor,
                   std::initializer_list<field> fields)
    : component::ctlcomplex(parent)
{
    setObjectName(name);
    titled(this, caption);
    auto *grid = new QGridLayout(this);
    // The title label is not added to this layout, so the deeper top margin leaves room for it.
    grid->setContentsMargins(10, 28, 10, 8);
    grid->setSpacing(3);
    int row = 0;
    for (const field &f : fields) {
        // Labels are read as UTF-8 because they hold letters such as "ž" and "đ"; names and
        // columns are plain ASCII.
        const QString text = QString::fromUtf8(f.label);
        const QString source = cursor + QLatin1Char('.') + QString::fromLatin1(f.column);
        // The marker selects a check box and is cut from its text: "[x]Usklađeno" shows as
        // "Usklađeno". The box carries its own text, so it spans both columns, and the entry's
        // `chars` is not used for it.
        if (text.startsWith(QLatin1String("[x]"))) {
            auto *check = boundto<component::xchkstd2>(this, QString::fromLatin1(f.name), source, 10);
            check->setText(text.mid(3));
            grid->addWidget(check, row, 0, 1, 2);
        } else {
            auto *l = new component::xlblstd2(this);
            l->setText(text);
            grid->addWidget(l, row, 0);
            grid->addWidget(boundto<component::xtxtstd2>(this, QString::fromLatin1(f.name), source, f.chars), row, 1);
        }
        ++row;
    }
}

// Both lookups go by object name and widget type together and return null when no child matches,
// so a caller must use the name from the block's table and the function for its kind of box.
component::xtxtstd2 *ctlboxes::box(const QString &name) const { return findChild<component::xtxtstd2 *>(name); }
component::xchkstd2 *ctlboxes::check(const QString &name) const { return findChild<component::xchkstd2 *>(name); }

ctlincident::ctlincident(QWidget *parent, const QString &name, const QString &cursor)
    : ctlboxes(parent, name, QStringLiteral("Incident"), cursor,
               {{"fldincflg", "[x]Incident na putu", "incflg", 10},
                {"fldincinfo", "opis", "incinfo", 35},
                {"fldincendordate", "datum ovjere", "incendordate", 10},
                {"fldincendorplace", "mjesto ovjere", "incendorplace", 35},
                {"fldincendorctycode", "država ovjere", "incendorctycode", 2},
                {"fldincendorauth", "tijelo ovjere", "incendorauth", 35}})
{
}

ctltrsh::ctltrsh(QWidget *parent, const QString &name, const QString &cursor)
    : ctlboxes(parent, name, QStringLiteral("Pretovar"), cursor,
               {{"fldtrshendordate", "datum ovjere", "trshendordate", 10},
                {"fldtrshendorplace", "mjesto ovjere", "trshendorplace", 35},
                {"fldtrshendorctycode", "država ovjere", "trshendorctycode", 2},
                {"fldtrshendorauth", "tijelo ovjere", "trshendorauth", 35},
                {"fldtrshidtrmnew", "novo prijevozno sredstvo", "trshidtrmnew", 27},
                {"fldtrshnattrmnew", "nacionalnost", "trshnattrmnew", 2}})
{
}

ctlseals::ctlseals(QWidget *parent, const QString &name, const QString &cursor)
    : ctlboxes(parent, name, QStringLiteral("Carinske oznake"), cursor,
               {{"fldsealsnum", "broj", "sealsnum", 4}, {"fldsealsid", "oznake", "sealsid", 30}})
{
}

ctlunlrem::ctlunlrem(QWidget *parent, const QString &name, const QString &cursor)
    : ctlboxes(parent, name, QStringLiteral("Bilješke o istovaru"), cursor,
               {{"fldsealsok", "[x]Stanje plombi u redu", "sealsok", 10},
                {"fldconform", "[x]Usklađeno", "conform", 10},
                {"fldunlcpl", "[x]Istovar završen", "unlcpl", 10},
                {"fldunlrem", "Bilješke", "unlrem", 35},
                {"fldunldate", "Datum", "unldate", 10}})
{
}

ctlere::ctlere(QWidget *parent, const QString &name) : component::ctlgrid(parent)
{
    setObjectName(name);
    lbltitle->setText(QStringLiteral("Događaji na putu"));
    // The vertical bar appears only when the rows do not fit.
    grddata->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setMinimumSize(320, 150);
}

ctlresofctl::ctlresofctl(QWidget *parent, const QString &name) : component::ctlgrid(parent)
{
    setObjectName(name);
    lbltitle->setText(QStringLiteral("Rezultati kontrole"));
    grddata->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setMinimumSize(320, 150);
}

// Climbs from the widget itself through its parents to the nearest form window. A null widget, or
// one not yet placed in such a window, gets the current session, so the parent must be set before
// this is called.
engine::DataSession &windowsession(QWidget *w)
{
    for (; w; w = w->parentWidget())
        if (auto *window = qobject_cast<component::xfrmstd2 *>(w)) return window->datasession();
    return engine::DataSession::current();
}

ctlfield *fieldblock(QWidget *parent, const char *name, const char *caption, const QString &cursor, const char *column)
{
    return new ctlfield(parent, QString::fromLatin1(name), QString::fromUtf8(caption), cursor + QLatin1Char('.') + QString::fromLatin1(column));
}

QWidget *checkblock(QWidget *parent, const char *name, const char *caption, const QString &cursor, const char *column)
{
    auto *check = boundto<component::xchkstd2>(parent, QString::fromLatin1(name), cursor + QLatin1Char('.') + QString::fromLatin1(column), 10);
    check->setText(QString::fromUtf8(caption));
    return check;
}

component::xpagstd2 *addpage(component::xpgfstd2 *frame, const QString &name, const QString &caption)
{
    auto *p = new component::xpagstd2(frame);
    p->setObjectName(name);
    p->setCaption(caption);
    // The page keeps its own caption, and the tab needs the same text separately.
    frame->addTab(p, caption);
    return p;
}

// Fills the grid from left to right, with `at` counting cells across all rows. `columns` must be
// above zero because it divides, and a block's span should not exceed it, since wrapping cannot
// make such a block fit.
void layoutblocks(QWidget *page, const QList<QWidget *> &blocks, int columns)
{
    auto *grid = new QGridLayout(page);
    grid->setContentsMargins(6, 6, 6, 6);
    grid->setSpacing(4);
    int at = 0;
    for (QWidget *b : blocks) {
        // An unset, zero or negative "span" property counts as one column.
        const int span = b->property("span").toInt() > 0 ? b->property("span").toInt() : 1;
        // A block that would cross the right edge moves to the next row. With 3 columns, `at` 2
        // and span 2, 2 + 2 exceeds 3, so `at` becomes 3, which is row 1, column 0.
        if (at % columns + span > columns) at += columns - at % columns;
        grid->addWidget(b, at / columns, at % columns, 1, span);
        at += span;
    }
    // This row lies below the last block and takes the spare height, so the blocks stay together
    // at the top. With 2 columns and three single blocks `at` ends at 3, and row 2 stretches.
    grid->setRowStretch(at / columns + 1, 1);
}

} // namespace ncts
