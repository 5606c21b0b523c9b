/*
 * Provides the partners' table component, whose model fills in a blank partner code from the name.
 * beforesave refuses a missing name or picks the first free candidate, and notes in `generated_`
 * whether it did so. After a failed save datasave reads that flag to decide between trying the
 * next code and refusing. The code box adds its own message for a taken code during entry, and the
 * editor view lays out the fields around the shared address block.
 */
#include "rivoracomponent.h"

#include "partnercode.h"
#include "viewlayout.h"

#include "engine/cursor.h"

namespace codelists {

using component::xplainchk2;
using component::xplaintxt2;
using component::xtxtstd2;
using engine::Value;

namespace {

// The upper-case form is the one aliases are compared with; the lower-case one binds the boxes.
const QString kAlias = QStringLiteral("CA__RIVORA");
const QString kCursor = QStringLiteral("ca__rivora");
const QString kCode = QStringLiteral("skr_naziv");

} // namespace

// --- factory -----------------------------------------------------------------------------------

rivorafactory::rivorafactory(QObject *parent) : component::factory(parent)
{
    tablename = QStringLiteral("rivora");
    modulename = kRivoraModule;
    caption = QStringLiteral("Partneri");
    order = QStringLiteral("naziv");
}

void rivorafactory::initsect1()
{
    component::factory::initsect1();
    // Sends the editor to the module under which rivoramodel is registered, so its saves run the
    // code generation.
    if (component::componentdef *editor = components.find(QStringLiteral("editor"))) editor->model.modulename = kRivoraModule;
}

component::GridConfigRef rivorafactory::createviewgridconfigurationdata(const QString &table, QObject *controller)
{
    if (table.toUpper() != QLatin1String("RIVORA")) return component::factory::createviewgridconfigurationdata(table, controller);
    component::ParamObject shown;
    // The browser shows these six fields of the partner.
    for (const char *f : {"naziv", "sjedadr", "sjedmje", "drzava", "oib", "skr_naziv"})
        shown.set(QString::fromLatin1(f), Value::logical(true));
    return creategridconfigurationfortable(table, controller, &shown);
}

// --- model -------------------------------------------------------------------------------------

bool rivoramodel::codeisfree(const QString &alias, const Value &code)
{
    // Asks for a search by field value, with `skr_naziv` as the field and `code` as the value
    // sought.
    component::ParamObject sp;
    sp.set(QStringLiteral("searchmode"), Value::text(QStringLiteral("FLD")));
    sp.set(QStringLiteral("searchfld"), Value::text(kCode));
    sp.set(QStringLiteral("searchval"), code);
    sp.set(QStringLiteral("alias"), Value::text(alias));
    return chkisunique(sp);
}

bool rivoramodel::beforesave(const QString &alias)
{
    // Cleared before any early return, so datasave can't read the flag of an earlier save.
    generated_ = false;
    if (alias != kAlias) return true;
    engine::Cursor *c = cursorOf(alias);
    // Without a current record there is nothing to check, and the save goes on.
    if (!c || c->eof() || c->bof()) return true;
    const QString name = c->value(QStringLiteral("naziv")).value_or(Value()).toText();
    // Checked before the code, so a partner without a name is refused even when a code was typed.
    if (name.trimmed().isEmpty()) {
        saverefusal = kPartnerNameMissing;
        return false;
    }
    // A typed code is kept as it is; `generated_` stays false, so a clash is reported rather than
    // numbered away.
    if (!engine::rtrim(c->value(kCode).value_or(Value()).toText()).isEmpty()) return true;
    generated_ = true;
    const QString base = partnerCodeBase(name);
    QString tested;
    // For "Drvo Plus" the candidates are Drvo_Plus, Drvo_Plus_1, Drvo_Plus_2 and so on. With a
    // base of 39 characters there is room for the "_" only, so from number 2 on each equals the
    // one before and is skipped.
    for (int n = 0; n < kPartnerCodeCandidates; ++n) {
        const QString candidate = partnerCodeCandidate(base, n);
        // A candidate cut to the width of one tested before is taken too.
        if (n > 0 && candidate == tested) continue;
        tested = candidate;
        // Written to the row first and read back, so the test gets the code as the field holds it.
        c->replace(kCode, Value::text(candidate));
        if (codeisfree(alias, c->value(kCode).value_or(Value()))) return true;
    }
    // Every candidate is taken (a name as long as the code leaves no room for a number): the
    // user is told, the code stays blank as typed.
    c->replace(kCode, Value::text(QString()));
    saverefusal = partnerCodeTaken(partnerCodeCandidate(base, 0));
    return false;
}

bool rivoramodel::datasave(const QString &alias)
{
    // Trimmed and upper-cased, so "ca__rivora" matches too; other aliases take the plain save.
    if (alias.trimmed().toUpper() != kAlias) return component::model::datasave(alias);
    // Each refusal of a generated code means another partner took it since it was tested, so
    // the generation moves on; the number of candidates bounds the attempts.
    for (int attempt = 0; attempt < kPartnerCodeCandidates; ++attempt) {
        if (component::model::datasave(alias)) return true;
        engine::Cursor *c = cursorOf(kAlias);
        if (!c || c->eof() || c->bof()) return false;
        const Value code = c->value(kCode).value_or(Value());
        // A blank code here covers a missing name and a generation that ran out of candidates;
        // beforesave has set the message for both.
        const bool blank = engine::rtrim(code.toText()).isEmpty();
        if (blank || codeisfree(kAlias, code)) {
            // Refused for another reason: the code stands as the user left it.
            if (generated_) c->replace(kCode, Value::text(QString()));
            return false;
        }
        // A typed code that is now taken ends the save; only generated ones are tried again.
        if (!generated_) {
            saverefusal = kPartnerCodeTaken;
            return false;
        }
        // beforesave leaves a filled code alone, so the code must be blank for the next attempt to
        // generate one.
        c->replace(kCode, Value::text(QString()));
    }
    return false;
}

// --- views -------------------------------------------------------------------------------------

bool partnercodebox::procdataentry()
{
    // The base decides whether the entry is valid. The rest only supplies a message, and only if
    // the base gave none, the box demands a unique value, it isn't empty and the check finds it
    // taken.
    const bool valid = component::xtxtstd2::procdataentry();
    if (!valid && valuerefusal().isEmpty() && rules.mustbeunique && !value().isEmpty() && !chkisunique())
        setrefusal(kPartnerCodeTaken);
    return valid;
}

rivoraeditorview::rivoraeditorview(QWidget *parent) : component::editorview(parent)
{
    constexpr int labels = 12, boxes = 100, right = 700, rightBoxes = 790, step = 30;
    auto field = [this](const QString &caption, const QString &name, int labelAt, int boxAt, int top, int chars) {
        placeLabel(this, caption, labelAt, top);
        return placeBound<xtxtstd2>(this, kCursor, name, boxAt, top, chars);
    };
    int top = 10;
    placeLabel(this, QStringLiteral("Šifra:"), labels, top);
    // The 40 characters equal kPartnerCodeWidth, the width generated codes are cut to.
    skr_naziv = placeBound<partnercodebox>(this, kCursor, kCode, boxes, top, 40);
    naziv = field(QStringLiteral("Naziv:"), QStringLiteral("naziv"), labels, boxes, top += step, 40);
    const int second = 400, secondBoxes = 480;
    field(QStringLiteral("Por. br.:"), QStringLiteral("por_br"), labels, boxes, top += step, 15);
    placeLabel(this, QStringLiteral("OIB:"), second, top);
    oib = placeBound<xplaintxt2>(this, kCursor, QStringLiteral("oib"), secondBoxes, top, 11, false);
    field(QStringLiteral("Šif. CURH:"), QStringLiteral("sif_carobv"), labels, boxes, top += step, 8);
    field(QStringLiteral("Djelatnost:"), QStringLiteral("sifdjel"), second, secondBoxes, top, 8);
    field(QStringLiteral("Žiro rn.:"), QStringLiteral("zirorn"), labels, boxes, top += step, 21);
    field(QStringLiteral("Partija:"), QStringLiteral("partija"), second, secondBoxes, top, 21);
    // The rows above run from 10 to 130, so the address frames start at 164.
    address = placePartyAddress(this, kCursor, labels, boxes, top + step + 4, QStringLiteral("Poslovna adresa"));

    top = 10;
    // The first entry spells out the tuple type, which the braced ones after it take over.
    for (const auto &[caption, name, chars] : {std::tuple{"Osoba 1:", "osoba_1", 40}, {"Tel. 1:", "tel_1", 30},
                                               {"Fax 1:", "fax_1", 30}, {"Osoba 2:", "osoba_2", 40},
                                               {"Tel. 2:", "tel_2", 30}, {"Fax 2:", "fax_2", 30},
                                               {"Povl.stat::", "ovlpriodo", 10}}) {
        field(QString::fromUtf8(caption), QString::fromLatin1(name), right, rightBoxes, top, chars);
        top += step;
    }
    // Seven rows of 30 from 10 put this one at 220; the check boxes follow at 256 and 282.
    id_otpr = field(QStringLiteral("Otpremnik:"), QStringLiteral("id_otpr"), right, rightBoxes, top, 40);
    top += step + 6;
    auto flag = [this](const QString &caption, const QString &name, int left, int at) {
        auto *box = placeBound<xplainchk2>(this, kCursor, name, left, at, 12, false);
        box->setText(caption);
        // The box takes the size of its caption, which is known only after setText.
        box->adjustSize();
        return box;
    };
    lnasaf = flag(QStringLiteral("Interno"), QStringLiteral("lnasaf"), rightBoxes, top);
    lotpremnik = flag(QStringLiteral("Otpremnik"), QStringLiteral("lotpremnik"), rightBoxes + 120, top);
    luvoznik = flag(QStringLiteral("Uvoznik"), QStringLiteral("luvoznik"), rightBoxes, top + 26);
    lprev = flag(QStringLiteral("Prijevoznik"), QStringLiteral("lprev"), rightBoxes + 120, top + 26);

    int width = 0;
    for (QWidget *w : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) width = qMax(width, w->geometry().right());
    // The left column ends with the country row and the right one with the check boxes; the lower
    // of the two sets the height.
    resize(width + 12, qMax(address.bottom, lprev->geometry().bottom()) + 12);
}

void registerRivoraComponent()
{
    // View and model share one module name, the same one initsect1 gives the editor's model.
    component::registertablecomponent<rivorafactory, rivoraeditorview>(kRivoraModule);
    component::registertablemodel<rivoramodel>(kRivoraModule);
}

} // namespace codelists
