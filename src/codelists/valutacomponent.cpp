/*
 * Builds the table component of the currency code list: a factory that names the table, module,
 * caption and sort order, and an edit view of captions and boxes bound to the cursor `ca__valuta`.
 * The view places its controls at fixed positions through two local helpers and takes its own size
 * from the finished boxes. registerValutaComponent ties both classes to one module name.
 */
#include "valutacomponent.h"

#include "component/plaincontrols.h"

#include <QFontMetrics>

namespace codelists {

namespace {

/// A caption on the view at a place.
component::xlblstd2 *caption(QWidget *parent, const QString &text, int left, int top)
{
    auto *label = new component::xlblstd2(parent);
    label->setText(text);
    label->move(left, top + 4);
    label->adjustSize();
    return label;
}

/// A text box bound to a field of the currencies' cursor, wide enough for `chars` characters.
component::xtxtstd2 *field(QWidget *parent, const QString &name, int left, int top, int chars)
{
    auto *box = new component::xtxtstd2(parent);
    box->setObjectName(QStringLiteral("txt") + name);
    // The binding is set before Init, which reads the box's settings; the font and the size hint
    // are asked for after it.
    box->ControlSource = QStringLiteral("ca__valuta.") + name;
    box->Init();
    // Two characters and 8 pixels are added to the width asked for: a box for 3 characters is as
    // wide as five capital W's plus 8.
    const int width = QFontMetrics(box->font()).horizontalAdvance(QString(chars + 2, QLatin1Char('W'))) + 8;
    box->setGeometry(left, top, width, box->sizeHint().height());
    return box;
}

} // namespace

valutafactory::valutafactory(QObject *parent) : component::factory(parent)
{
    tablename = QStringLiteral("valuta");
    modulename = kValutaModule;
    caption = QStringLiteral("Valute");
    order = QStringLiteral("sifra");
}

valutaeditorview::valutaeditorview(QWidget *parent) : component::editorview(parent)
{
    constexpr int labels = 12, boxes = 110;
    sifraBlock = new component::ctlcomplex(this);
    sifraBlock->setObjectName(QStringLiteral("ctlsifra"));
    sifraBlock->lblTitle->setText(QStringLiteral("Šifra"));
    sifraBlock->lblTitle->adjustSize();
    caption(sifraBlock, QStringLiteral("3 -z"), labels, 28);
    // Positions inside the block count from its own corner, which lies 8 to the right on the view,
    // so 110 - 8 = 102 here lines up with the boxes placed at 110 below.
    sifra = field(sifraBlock, QStringLiteral("sifra"), boxes - 8, 28, 3);
    caption(sifraBlock, QStringLiteral("3-s"), labels, 60);
    tekst = field(sifraBlock, QStringLiteral("tekst"), boxes - 8, 60, 3);
    // The block is sized last because its width follows from the right edge of the box just
    // placed.
    sifraBlock->setGeometry(8, 8, tekst->geometry().right() + 16, 96);

    caption(this, QStringLiteral("Naziv"), labels + 8, 116);
    imeval = field(this, QStringLiteral("imeval"), boxes, 116, 25);
    caption(this, QStringLiteral("Kom. oznaka"), labels + 8, 148);
    kozn = field(this, QStringLiteral("kozn"), boxes, 148, 10);
    resize(qMax(imeval->geometry().right(), sifraBlock->geometry().right()) + 12, kozn->geometry().bottom() + 12);
}

void registerValutaComponent()
{
    component::registertablecomponent<valutafactory, valutaeditorview>(kValutaModule);
}

} // namespace codelists
