/*
 * Supplies the factories and editors for three tables: users, branches and the firm. A factory
 * names its table and module, its editor binds boxes to the matching "ca__" cursor, and the
 * registration at the end joins the two. The users' password takes a one-way path: typed text is
 * hashed into the row, while the stored hash is kept off the box, the browser grid and the export.
 * Editors size themselves from their children, so the fitting comes after the placing.
 */
#include "partycomponents.h"

#include "secretsafemodel.h"
#include "viewlayout.h"

#include "component/xpagstd2.h"

#include <QTabBar>
#include "base/passwordhash.h"
#include "engine/cursor.h"
#include "engine/datasession.h"
#include "shell/classregistry.h"

namespace codelists {

using component::xplaintxt2;
using component::xtxtstd2;
using engine::Value;

namespace {

const QString kUsers = QStringLiteral("operateri");
const QString kBranches = QStringLiteral("poslovnice");
const QString kFirm = QStringLiteral("company");

/// Places rows of "caption: box" on a view from `top` down; answers the boxes made.
struct rowplacer {
    QWidget *on;
    QString cursor;
    // `top` is the top of the next row to be placed, not of the last one.
    int labels, boxes, top, step = 30;
    template <class Box = xtxtstd2> Box *row(const QString &caption, const QString &field, int chars, bool init = true)
    {
        placeLabel(on, caption, labels, top);
        Box *box = placeBound<Box>(on, cursor, field, boxes, top, chars, init);
        top += step;
        return box;
    }
};

/// The view as large as what stands on it.
void fitview(QWidget &view)
{
    int right = 0, bottom = 0;
    // Only direct children count, since the geometry of deeper widgets is relative to their own
    // parents.
    for (QWidget *w : view.findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        right = qMax(right, w->geometry().right());
        bottom = qMax(bottom, w->geometry().bottom());
    }
    view.resize(right + 12, bottom + 12);
}

} // namespace

// --- users -------------------------------------------------------------------------------------

operaterifactory::operaterifactory(QObject *parent) : component::factory(parent)
{
    tablename = kUsers;
    modulename = kUsers;
    caption = QStringLiteral("Korisnici");
}

void operaterifactory::initsect1()
{
    // The base call comes first: the loop below changes the definitions found in `components` and
    // skips an id that isn't there.
    component::factory::initsect1();
    // Points the three models at the users' module, under which registerPartyComponents registers
    // the secretsafemodel that guards `sifra`.
    for (const char *id : {"viewer", "editor", "data"})
        if (component::componentdef *d = components.find(QString::fromLatin1(id))) d->model.modulename = kUsers;
}

component::GridConfigRef operaterifactory::createviewgridconfigurationdata(const QString &table, QObject *controller)
{
    // The table name may come in either case; another table gets the base configuration.
    if (table.toLower() != kUsers) return component::factory::createviewgridconfigurationdata(table, controller);
    component::ParamObject shown;
    // The columns are taken from the open cursor, so a new field of the table shows up by itself
    // and only `sifra` is held back. Without the cursor the list stays empty.
    if (const engine::Cursor *c = engine::DataSession::current().cursor(QStringLiteral("ca__operateri")))
        for (const engine::FieldDef &f : c->fields())
            if (f.name.compare(QLatin1String("sifra"), Qt::CaseInsensitive) != 0) shown.set(f.name, Value::logical(true));
    return creategridconfigurationfortable(table, controller, &shown);
}

passwordbox::passwordbox(QWidget *parent) : xtxtstd2(parent) { setEchoMode(QLineEdit::Password); }

void passwordbox::showValue(const Value &)
{
    // Forgetting the hashed text matters when another user is shown: the same password typed for
    // both would otherwise equal `hashed_` and never be written for the second.
    hashed_.clear();
    setText(QString());
}

Value passwordbox::value() const
{
    // Answers from the row, not from the text in the box. Without a cursor, a bound field or a
    // current record it is an empty text, and a field that yields no value gives its blank.
    const engine::Cursor *c = boundCursor();
    const auto field = boundField();
    if (!c || !field || c->eof() || c->bof()) return Value::text(QString());
    return c->value(field->name).value_or(field->blank());
}

void passwordbox::InteractiveChange()
{
    // Each edit marks the editor as changed, lifts an earlier refusal and makes the entry due for
    // validation again.
    setupdatedstatus(true, this);
    valueisvalid = true;
    validationisdone = false;
    refreshstatus();
}

bool passwordbox::procdataentry()
{
    const QString typed = text().trimmed();
    valueisvalid = true;
    // Leaving the box and then saving both come through here. The comparison keeps the second pass
    // from hashing and writing the same text again; a blank box skips the block and counts as
    // valid.
    if (!typed.isEmpty() && typed != hashed_) {
        QString why;
        if (const auto hash = base::hashPassword(typed, &why)) {
            writesource(Value::text(*hash));
            // Remembered only after a successful write, so a failed hash is tried again on the
            // next pass.
            hashed_ = typed;
        } else {
            // When hashing fails the field keeps the hash it had, and the refusal carries the
            // reason.
            valueisvalid = false;
            setrefusal(QStringLiteral("šifra se ne može zapisati (%1)").arg(why));
        }
    }
    validationisdone = true;
    refreshstatus();
    return valueisvalid;
}

operatorieditorview::operatorieditorview(QWidget *parent) : component::editorview(parent)
{
    // Captions stand at 12 and boxes at 130; with rows 30 apart from 10, the ninth and last is at
    // 250.
    rowplacer r{this, QStringLiteral("ca__operateri"), 12, 130, 10};
    r.row(QStringLiteral("ID korisnika :"), QStringLiteral("oper_id"), 10);
    r.row(QStringLiteral("Ime za prijavu :"), QStringLiteral("loginname"), 30);
    // The member is kept typed as passwordbox, the one box here that doesn't show what its field
    // holds.
    sifra = r.row<passwordbox>(QStringLiteral("Šifra :"), QStringLiteral("sifra"), 20, false);
    r.row(QStringLiteral("Ime :"), QStringLiteral("ime"), 30);
    r.row(QStringLiteral("Prezime :"), QStringLiteral("prezime"), 30);
    r.row(QStringLiteral("Tel :"), QStringLiteral("tel1"), 30);
    r.row(QStringLiteral("Fax :"), QStringLiteral("fax1"), 30);
    r.row(QStringLiteral("e-mail :"), QStringLiteral("emailadr"), 40);
    r.row(QStringLiteral("Posl :"), QStringLiteral("posl_id"), 10);
    fitview(*this);
}

// --- branches ----------------------------------------------------------------------------------

poslovnicefactory::poslovnicefactory(QObject *parent) : component::factory(parent)
{
    tablename = kBranches;
    modulename = kBranches;
    caption = QStringLiteral("Poslovnice");
}

poslovniceeditorview::poslovniceeditorview(QWidget *parent) : component::editorview(parent)
{
    rowplacer r{this, QStringLiteral("ca__poslovnice"), 12, 80, 10};
    r.row(QStringLiteral("Šifra:"), QStringLiteral("posl_id"), 10);
    r.row(QStringLiteral("Naziv:"), QStringLiteral("naziv"), 40);
    r.row(QStringLiteral("Adresa:"), QStringLiteral("adresa"), 40);
    // Taken before row() moves on: after three rows it is 100, and the postal code needs it to
    // stand beside the place.
    const int place = r.top;
    auto *mjesto = r.row(QStringLiteral("Mjesto:"), QStringLiteral("mjesto"), 30);
    placeBound<xtxtstd2>(this, r.cursor, QStringLiteral("postbr"), mjesto->geometry().right() + 4, place, 5);
    tel1 = r.row<xplaintxt2>(QStringLiteral("Tel.:"), QStringLiteral("tel1"), 30, false);
    r.row(QStringLiteral("Fax.:"), QStringLiteral("fax1"), 30);
    fitview(*this);
}

// --- the firm ----------------------------------------------------------------------------------

companyfactory::companyfactory(QObject *parent) : component::factory(parent)
{
    tablename = kFirm;
    modulename = kFirm;
    caption = QStringLiteral("Podaci o poduzeću");
}

QObject *companyfactory::create(const QString &componentId)
{
    // Whatever the base builds is handed back, null included; only an editor whose view is a
    // companyeditorview gets its page reset.
    QObject *built = component::factory::create(componentId);
    if (componentId != QLatin1String("editor")) return built;
    auto *controller = dynamic_cast<component::ControllerBase *>(built);
    if (auto *view = controller ? qobject_cast<companyeditorview *>(controller->view()) : nullptr) {
        // Page 0 is "Osnovni podaci", the first tab added by the view's constructor.
        view->pages->setCurrentIndex(0);
        view->pages->update();
    }
    return built;
}

companyeditorview::companyeditorview(QWidget *parent) : component::editorview(parent)
{
    const QString cursor = QStringLiteral("ca__company");
    pages = new component::xpgfstd2(this);
    pages->setObjectName(QStringLiteral("pgfcompany"));
    auto *basic = new component::xpagstd2(pages);
    basic->setObjectName(QStringLiteral("pagosnovni"));
    basic->setCaption(QStringLiteral("Osnovni podaci"));
    auto *other = new component::xpagstd2(pages);
    other->setObjectName(QStringLiteral("pagostalo"));
    other->setCaption(QStringLiteral("Ostalo"));

    constexpr int labels = 12, boxes = 100, second = 400, secondBoxes = 480, step = 30;
    // Caption and box take separate left edges, so one helper serves all the columns of the page.
    auto field = [&](QWidget *on, const QString &caption, const QString &name, int labelAt, int boxAt, int top, int chars) {
        placeLabel(on, caption, labelAt, top);
        return placeBound<xtxtstd2>(on, cursor, name, boxAt, top, chars);
    };
    int top = 10;
    field(basic, QStringLiteral("Naziv:"), QStringLiteral("naziv"), labels, boxes, top, 40);
    // `top += step` in a call opens a new row; a call with plain `top` fills the second column of
    // the same row. The rows come to 10, 40, 70 and 100.
    field(basic, QStringLiteral("Por. br.:"), QStringLiteral("por_br"), labels, boxes, top += step, 15);
    placeLabel(basic, QStringLiteral("OIB:"), second, top);
    oib = placeBound<xplaintxt2>(basic, cursor, QStringLiteral("oib"), secondBoxes, top, 11, false);
    field(basic, QStringLiteral("Šif. CURH:"), QStringLiteral("sif_carobv"), labels, boxes, top += step, 8);
    field(basic, QStringLiteral("Djelatnost:"), QStringLiteral("sifdjel"), second, secondBoxes, top, 8);
    field(basic, QStringLiteral("Žiro rn.:"), QStringLiteral("zirorn"), labels, boxes, top += step, 21);
    field(basic, QStringLiteral("Partija:"), QStringLiteral("partija"), second, secondBoxes, top, 21);
    // The last row is at 100, so the address frames start at 134.
    address = placePartyAddress(basic, cursor, labels, boxes, top + step + 4, QStringLiteral("Poslovna adresa"));

    constexpr int right = 700, rightBoxes = 830;
    top = 10;
    // A person takes three rows and a gap of 6: the first starts at 10, the second at 106, and the
    // row after both is at 202.
    for (const char *n : {"1", "2"}) {
        const QString k = QString::fromLatin1(n);
        field(basic, QStringLiteral("Odgovorna osoba:"), QStringLiteral("osoba_") + k, right, rightBoxes, top, 40);
        field(basic, QStringLiteral("Tel.:"), QStringLiteral("tel_") + k, right, rightBoxes, top += step, 30);
        field(basic, QStringLiteral("Fax.:"), QStringLiteral("fax_") + k, right, rightBoxes, top += step, 30);
        top += step + 6;
    }
    field(basic, QStringLiteral("Povl.stat::"), QStringLiteral("ovlpriodo"), right, rightBoxes, top, 10);
    // Must come before the page frame is sized below, which reads this page's width and height.
    fitview(*basic);

    auto *guarantee = new component::ctlcomplex(other);
    guarantee->setObjectName(QStringLiteral("ctlbankovnojamstvo"));
    guarantee->lblTitle->setText(QStringLiteral("Bankovno jamstvo"));
    guarantee->lblTitle->adjustSize();
    guarantee->move(12, 12);
    // Makes one captioned value bound to "cursor.field", for example "ca__company.guatype". The
    // width adds the 90 of the caption, the box for `chars` characters and 6 to spare.
    auto block = [&](const QString &title, const QString &name, int chars, int at) {
        auto *b = new component::ctlsimple(guarantee);
        b->setObjectName(QStringLiteral("ctl") + name);
        b->lbltitle->setText(title);
        b->lbltitle->setFixedWidth(90);
        b->setControlSource(cursor + QLatin1Char('.') + name);
        b->setGeometry(12, at, 90 + boxWidth(*b->fldvalue, chars) + 6, b->fldvalue->sizeHint().height());
        return b;
    };
    guatype = block(QStringLiteral("Tip"), QStringLiteral("guatype"), 1, 28);
    guarefnum = block(QStringLiteral("Broj (GRN)"), QStringLiteral("guarefnum"), 17, 28 + step);
    // The second block is the lower and the wider one, 17 characters against 1, so its edges alone
    // size the frame.
    guarantee->resize(guarefnum->geometry().right() + 16, guarefnum->geometry().bottom() + 12);

    pages->addTab(basic, basic->caption());
    pages->addTab(other, other->caption());
    pages->setCurrentIndex(0);
    // Sized from the first page, with the height of the tab bar added; the second page has no part
    // in it.
    pages->resize(basic->width() + 8, basic->height() + pages->tabBar()->sizeHint().height() + 12);
    pages->move(4, 4);
    fitview(*this);
}

// --- registration ------------------------------------------------------------------------------

void registerPartyComponents()
{
    component::registertablecomponent<operaterifactory, operatorieditorview>(kUsers);
    // The model is told which field is secret. The name "model" under the users' module is what
    // the module name set in operaterifactory::initsect1 leads to.
    shell::ClassRegistry::addObject(kUsers, QStringLiteral("model"),
                                    [](QObject *p) { return new secretsafemodel({QStringLiteral("sifra")}, p); });
    component::registertablecomponent<poslovnicefactory, poslovniceeditorview>(kBranches);
    component::registertablecomponent<companyfactory, companyeditorview>(kFirm);
}

} // namespace codelists
