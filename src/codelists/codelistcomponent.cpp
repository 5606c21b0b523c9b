#include "codelistcomponent.h"

#include "accesscodebox.h"
#include "viewlayout.h"

#include "component/xchkstd2.h"
#include "component/xedtstd2.h"
#include "component/xtxtstd2.h"
#include "shell/classregistry.h"

namespace codelists {

namespace {

using fk = fieldkind;

viewfield headed(const char *caption, const char *field, int chars, const char *mask = "")
{
    return {QString::fromUtf8(caption), QString::fromLatin1(field), chars, QString::fromLatin1(mask), fk::text, true};
}

viewfield plain(const char *caption, const char *field, int chars, const char *mask = "", fk kind = fk::text)
{
    return {QString::fromUtf8(caption), QString::fromLatin1(field), chars, QString::fromLatin1(mask), kind, false};
}

/// The transit code lists: a code, its description and its English description.
codelistdef transitcodes(const char *table, const char *caption, int chars, const char *mask)
{
    return {QString::fromLatin1(table), QString::fromLatin1(table), QString::fromUtf8(caption), QString(),
            {plain("Šifra", "sifra", chars, mask), plain("Opis", "opis", 50), plain("EN opis", "en_opis", 50)}};
}

} // namespace

codelistfactory::codelistfactory(const codelistdef &def, QObject *parent) : component::factory(parent)
{
    tablename = def.table;
    modulename = def.module;
    caption = def.caption;
    order = def.order;
}

codelisteditorview::codelisteditorview(const codelistdef &def, QWidget *parent) : component::editorview(parent)
{
    constexpr int labels = 12, step = 32;
    const QString cursor = QStringLiteral("ca__") + def.table;
    // The boxes stand right of the longest caption.
    int boxes = 0;
    for (const viewfield &f : def.fields)
        if (f.kind != fk::check) boxes = qMax(boxes, fontMetrics().horizontalAdvance(f.caption));
    boxes += labels + 24;

    auto place = [&](QWidget *on, const viewfield &f, int labelAt, int boxAt, int top) -> QWidget * {
        switch (f.kind) {
        case fk::check: {
            auto *box = placeBound<component::xchkstd2>(on, cursor, f.field, boxAt, top, f.chars);
            box->setText(f.caption);
            box->adjustSize();
            return box;
        }
        case fk::edit: {
            placeLabel(on, f.caption, labelAt, top);
            auto *box = placeBound<component::xedtstd2>(on, cursor, f.field, boxAt, top, f.chars);
            box->resize(box->width(), box->fontMetrics().lineSpacing() * 4 + 12);
            return box;
        }
        case fk::secret: {
            placeLabel(on, f.caption, labelAt, top);
            return placeBound<accesscodebox>(on, cursor, f.field, boxAt, top, f.chars, false);
        }
        case fk::text: break;
        }
        placeLabel(on, f.caption, labelAt, top);
        auto *box = new component::xtxtstd2(on);
        box->setObjectName(QStringLiteral("fld") + f.field);
        box->ControlSource = cursor + QLatin1Char('.') + f.field;
        box->InputMask = f.mask;
        box->Init();
        box->setGeometry(boxAt, top, boxWidth(*box, f.chars), box->sizeHint().height());
        return box;
    };

    int top = 8;
    int headedTop = 28;
    for (const viewfield &f : def.fields) {
        if (!f.headed) continue;
        if (!heading) {
            heading = new component::ctlcomplex(this);
            heading->setObjectName(QStringLiteral("ctlsifra"));
            heading->lblTitle->setText(QStringLiteral("Šifra"));
            heading->lblTitle->adjustSize();
            heading->move(8, top);
        }
        QWidget *box = place(heading, f, labels - 8, boxes - 8, headedTop);
        heading->resize(qMax(heading->width(), box->geometry().right() + 16), box->geometry().bottom() + 10);
        headedTop += step;
    }
    if (heading) top = heading->geometry().bottom() + 10;
    for (const viewfield &f : def.fields) {
        if (f.headed) continue;
        QWidget *box = place(this, f, labels, boxes, top);
        top = box->geometry().bottom() + 8;
    }
    int width = 0;
    for (QWidget *w : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) width = qMax(width, w->geometry().right());
    resize(width + 12, top + 4);
}

QWidget *codelisteditorview::control(const QString &field) const
{
    return findChild<QWidget *>(QStringLiteral("fld") + field.toLower());
}

const std::vector<codelistdef> &componentcodelists()
{
    static const std::vector<codelistdef> lists = [] {
        std::vector<codelistdef> l;
        l.push_back({QStringLiteral("drzave"), QStringLiteral("drzave"), QStringLiteral("Države"), QStringLiteral("naziv"),
                     {headed("3 -z", "ison3", 3), headed("3-s", "isoa3", 3), headed("2-s", "isoa2", 2),
                      plain("Naziv", "naziv", 40), plain("Ugovor o slob. trg.", "ug_slob_tr", 20, "", fk::check),
                      plain("WTO", "wto", 6, "", fk::check), plain("EU", "eu", 6, "", fk::check)}});
        l.push_back({QStringLiteral("tecaji"), QStringLiteral("tecaji"), QStringLiteral("Tečajna lista"), QString(),
                     {headed("3 -z", "nid_val", 3), headed("3-s", "cid_val", 3), plain("Jed.", "jedinica", 3),
                      plain("Tečaj", "ktecaj", 12, "999.999999")}});
        l.push_back({QStringLiteral("carine"), QStringLiteral("carine"), QStringLiteral("Carinarnice"), QString(),
                     {headed("HR", "sifra", 5, "#####"), headed("EU", "offcode", 8), plain("Naziv", "tekst", 40)}});
        l.push_back(transitcodes("gdpackageskind", "Vrste pakiranja", 2, "##"));
        l.back().fields.push_back(plain("EN napomena", "en_comment", 50, "", fk::edit));
        l.push_back(transitcodes("gdctrlrescodes", "Kontrolni kodovi", 2, "##"));
        l.push_back(transitcodes("gddoctype", "Vrste dokumenata", 4, "####"));
        l.push_back(transitcodes("gdguatype", "Vrste garancija", 1, "N"));
        l.push_back(transitcodes("gdtransmean", "Vrste prijevoznih sredstava", 2, "##"));
        l.push_back(transitcodes("gdtransmode", "Vrste prometa", 4, "####"));
        l.push_back({QStringLiteral("g2bmsgcodes"), QStringLiteral("g2bmsgcodes"), QStringLiteral("Vrste IE poruka"), QString(),
                     {plain("Šifra:", "sifra", 5), plain("Naziv:", "naziv", 50), plain("Opis", "opis", 50)}});
        l.push_back({QStringLiteral("ntarules"), QStringLiteral("ntarules"), QStringLiteral("Uvjeti i pravila"), QString(),
                     {plain("Oznaka", "crule", 10), plain("Opis:", "domdesc", 50, "", fk::edit),
                      plain("Opis En.", "origdesc", 50, "", fk::edit)}});
        l.push_back({QStringLiteral("gua"), QStringLiteral("gua"), QStringLiteral("Garancije"), QStringLiteral("refnum"),
                     {plain("Vrsta", "type", 1), plain("GRN", "refnum", 24), plain("Pristupna šifra", "acccode", 4, "", fk::secret),
                      plain("Opis", "opis", 40)}});
        l.push_back({QStringLiteral("sensgoods"), QStringLiteral("sensgoods"), QStringLiteral("Osjetljiva roba"), QString(),
                     {plain("Tarifni broj", "tarbr", 30), plain("Podskupina", "dtarbr", 2),
                      plain("Ne koristi se", "ne_koristi", 14, "", fk::check), plain("Količina iznad", "minkolizn", 14),
                      plain("Jed. mj. količine", "minkolmje", 10), plain("Najmanje jamstvo", "mingarizn", 14),
                      plain("Jed. mj. jamstva", "mingarimj", 10)}});
        l.push_back({QStringLiteral("custtariffquote"), QStringLiteral("custtariffquote"), QStringLiteral("Carinske kvote"),
                     QString(),
                     {plain("Prilog", "prilog", 20), plain("Tarifni broj", "tarbr", 30), plain("Stopa", "stopa", 40),
                      plain("Stopa kvote", "kstopa", 40)}});
        l.push_back({QStringLiteral("lookup"), QStringLiteral("lookup"), QStringLiteral("Lookup"), QString(), {}});
        return l;
    }();
    return lists;
}

const codelistdef *componentcodelist(const QString &module)
{
    for (const codelistdef &d : componentcodelists())
        if (d.module.compare(module, Qt::CaseInsensitive) == 0) return &d;
    return nullptr;
}

void registercodelist(const codelistdef &def, std::function<component::factory *(QObject *)> make, bool withEditor)
{
    component::registerAppClasses();
    if (!make) make = [def](QObject *p) -> component::factory * { return new codelistfactory(def, p); };
    shell::ClassRegistry::addObject(def.module, QStringLiteral("factory"), [make](QObject *p) -> QObject * { return make(p); });
    shell::ClassRegistry::addObject(def.module, QStringLiteral("adapter"), [](QObject *p) { return new component::adapter(p); });
    if (withEditor)
        shell::ClassRegistry::addWidget(def.module, QStringLiteral("editorview"),
                                        [def](QWidget *p) { return new codelisteditorview(def, p); });
}

} // namespace codelists
