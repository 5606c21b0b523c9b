/*
 * Applies the declaration's own rules on top of the template model: the defaults of a new header,
 * the checks and changes before a save, and the customs message built from the cursors. A save
 * enters at datasave, which opens a transaction and runs the template's save inside it; beforesave
 * then checks the lists and, for a header, seals the access code and takes the LRN. A step that
 * refuses returns false with its reason in `saverefusal`, and datasave rolls back. The table of
 * lists drives the row check, so save and check agree on aliases and key fields.
 */
#include "declmodel.h"

#include "tariff/guarow.h"

#include "customs/msgwriter.h"

#include "base/secrets.h"
#include "engine/connection.h"
#include "engine/cursor.h"
#include "engine/saveunit.h"
#include "shell/app.h"
#include "shell/context.h"
#include "shell/db.h"
#include "shell/lrn.h"

#include <QDate>

namespace ncts {

using engine::Value;

namespace {

const QString kHead = QStringLiteral("CA__GDHEAD");
const QString kItem = QStringLiteral("CA__GDITEM");

QString trimmed(const QString &s) { return engine::rtrim(s).trimmed(); }

// A null record gives an empty string, so the defaults can be set without testing whether a
// company, user or branch is loaded.
QString member(const std::shared_ptr<shell::RecordObject> &record, const char *name)
{
    return record ? trimmed(record->text(QString::fromLatin1(name))) : QString();
}

} // namespace

// Built once, on the first call, and shared afterwards. listrefusal compares `master` exactly with
// an upper-cased alias, so a new entry must use the upper-case constants; a list missing here
// would escape the check for rows without a key.
const std::vector<declarationlist> &declarationlists()
{
    static const std::vector<declarationlist> lists{
        {QStringLiteral("CA__GDHEADTRCUSTOFF"), kHead, QStringLiteral("transitcustoff"), QStringLiteral("Provozne carinarnice"),
         QStringLiteral("custoffrefnum"), QStringLiteral("ispostava"), QStringLiteral("custoffrefnum C(8), arrtime T")},
        {QStringLiteral("CA__GDHEADITINERARY"), kHead, QStringLiteral("itinerary"), QStringLiteral("Zemlje rute"),
         QStringLiteral("ctycode"), QStringLiteral("šifra zemlje"), QStringLiteral("ctycode C(2)")},
        {QStringLiteral("CA__GDITEMPREVADMREF"), kItem, QStringLiteral("prevadmref"), QStringLiteral("Prethodne isprave"),
         QStringLiteral("doctype"), QStringLiteral("vrsta isprave"), QStringLiteral("doctype C(6), docref C(35), complinf C(26)")},
        {QStringLiteral("CA__GDITEMPRODDOCCERT"), kItem, QStringLiteral("proddoccert"), QStringLiteral("Predočene isprave"),
         QStringLiteral("doctype"), QStringLiteral("vrsta isprave"), QStringLiteral("doctype C(4), docref C(35), complinf C(26)")},
        {QStringLiteral("CA__GDITEMGUAAMTCALC"), kItem, QStringLiteral("guaamtcalc"), QStringLiteral("Izračun mogućeg duga"),
         QStringLiteral("fakvrido"), QStringLiteral("vrijednost u kunama"), tariff::guaranteeRowFields()},
    };
    return lists;
}

QString countryalpha2(const QString &ison3)
{
    const QString code = trimmed(ison3);
    auto db = shell::oapp().db;
    if (code.isEmpty() || !db) return QString();
    // The order by `uq_id` makes the choice repeatable should several rows share the code, since
    // just the first row is used. A failed query and an empty result both end in the blank answer
    // below.
    const auto rows = db->connection().query(QStringLiteral("SELECT isoa2 FROM drzave WHERE ison3 = ? ORDER BY uq_id"),
                                             {Value::text(code)});
    if (!rows || rows->rows.empty()) return QString();
    return trimmed(rows->rows.front().front().toText());
}

void model::adddataprepare(const QString &alias, component::ParamObject &record)
{
    // The template prepares the record first, so the header values set below are applied after its
    // own.
    component::model::adddataprepare(alias, record);
    if (alias.compare(kHead, Qt::CaseInsensitive) != 0) return;
    const shell::app &app = shell::oapp();
    // The cast is unchecked and relies on the object really being a RecordObject; a null pointer
    // stays null and yields blank fields through member().
    const auto company = std::static_pointer_cast<shell::RecordObject>(app.company);
    record.set(QStringLiteral("principalname"), Value::text(member(company, "naziv")));
    record.set(QStringLiteral("principalstrandnum"), Value::text(member(company, "sjedadr")));
    record.set(QStringLiteral("principalcity"), Value::text(member(company, "sjedmje")));
    // The two-letter field takes the firm country's two-letter code, not its numeric one.
    record.set(QStringLiteral("principalctycode"), Value::text(countryalpha2(member(company, "sif_drzave"))));
    record.set(QStringLiteral("principalpostcode"), Value::text(member(company, "sjedpb")));
    record.set(QStringLiteral("principaltype"), Value::text(QStringLiteral("SL")));
    record.set(QStringLiteral("principaltin"), Value::text(QStringLiteral("HR") + member(company, "oib")));
    record.set(QStringLiteral("guatype"), Value::text(member(company, "guatype")));
    record.set(QStringLiteral("guarefnum"), Value::text(member(company, "guarefnum")));
    const auto user = std::static_pointer_cast<shell::RecordObject>(app.user);
    // The outer trim removes the joining space when the first name, the surname or both are blank.
    record.set(QStringLiteral("representativename"),
               Value::text((member(user, "ime") + QLatin1Char(' ') + member(user, "prezime")).trimmed()));
    record.set(QStringLiteral("decldate"), Value::date(QDate::currentDate()));
    // The branch's place is preferred; the firm's seat steps in when there is no branch or its
    // place is blank.
    const QString branchCity = member(std::static_pointer_cast<shell::RecordObject>(app.ou), "mjesto");
    record.set(QStringLiteral("declplace"), Value::text(branchCity.isEmpty() ? member(company, "sjedmje") : branchCity));
}

// Walks the lists that a save of `alias` writes and stops at the first bad row. For the item alias
// these are the three item lists; for the header alias all five are checked.
QString model::listrefusal(const QString &alias) const
{
    const QString key = alias.trimmed().toUpper();
    for (const declarationlist &l : declarationlists()) {
        // A header save writes the header's lists and, with the items, the current item's.
        if (l.master != key && !(key == kHead && l.master == kItem)) continue;
        // A list whose cursor is absent, or whose cursor lacks the key field, is passed over
        // rather than refused.
        const engine::Cursor *c = cursorOf(l.alias);
        if (!c) continue;
        const int keyIndex = c->fieldIndex(l.keyfield);
        if (keyIndex < 0) continue;
        // Counts the undeleted rows for the message, because record numbers also count deleted
        // ones. With record 1 deleted, 2 complete and 3 lacking its key, the message names row 2.
        int shown = 0;
        for (int recno = 1; recno <= c->heldCount(); ++recno) {
            if (c->isDeleted(recno)) continue;
            ++shown;
            if (!c->valueAt(recno, keyIndex).isEmpty()) continue;
            // A single filled field besides the key is enough to refuse the row; a row with no
            // values at all passes.
            for (int f = 0; f < c->fieldCount(); ++f)
                if (f != keyIndex && !c->valueAt(recno, f).isEmpty())
                    return QStringLiteral("Lista \"%1\", red %2: nije upisana %3, a red sadrži podatke. Upišite je ili obrišite red.")
                        .arg(l.caption)
                        .arg(shown)
                        .arg(l.keyname);
        }
    }
    return QString();
}

bool model::beforesave(const QString &alias)
{
    const QString key = alias.trimmed().toUpper();
    if (key != kHead && key != kItem) return true;
    // The lists are checked before the header is touched, so a refusal here neither seals a code
    // nor draws a number.
    if (const QString why = listrefusal(key); !why.isEmpty()) {
        saverefusal = why;
        return false;
    }
    if (key != kHead) return true;
    engine::Cursor *head = cursorOf(kHead);
    // Without a current header row there is nothing to seal or number, and the save goes on.
    if (!head || head->eof()) return true;
    // Sealing comes first, and the short circuit means that a failed seal never draws an LRN.
    return sealaccesscode(*head) && takelrn(*head);
}

bool model::takelrn(engine::Cursor &head)
{
    // A header that already has a number keeps it, so saving again does not advance the counter.
    if (!trimmed(head.value(QStringLiteral("locrefnum")).value_or(Value()).toText()).isEmpty()) return true;
    engine::Connection *conn = connection();
    const auto company = shell::oapp().company;
    if (!conn || !company) {
        saverefusal = QStringLiteral("nema podataka o tvrtki za LRN.");
        return false;
    }
    QString why;
    const auto lrn = shell::dbLRNGetNextValue(*conn, *company, &why);
    if (!lrn) {
        saverefusal = why;
        return false;
    }
    return head.replace(QStringLiteral("locrefnum"), Value::text(*lrn));
}

// Replaces a clear access code in the header row by its sealed form, before the row is written.
bool model::sealaccesscode(engine::Cursor &head)
{
    const QString code = trimmed(head.value(QStringLiteral("guaacccode")).value_or(Value()).toText());
    // A code already sealed is left as it is; without this test each later save would seal the
    // sealed text again.
    if (code.isEmpty() || base::isSealedSecret(code)) return true;
    QString why;
    const auto sealed = base::sealSecret(code, &why);
    if (!sealed) {
        // The reason names the key file, never the code.
        saverefusal = QStringLiteral("pristupna šifra garancije ne može se zaštititi: ") + why;
        return false;
    }
    return head.replace(QStringLiteral("guaacccode"), Value::text(*sealed));
}

// Answers true only when the database was asked and holds no row with this key. No connection, a
// blank key or a failed query gives false, and datasave then saves just the alias it was given.
bool model::headerunsaved(const engine::Cursor &head) const
{
    engine::Connection *conn = connection();
    const QString key = trimmed(head.value(QStringLiteral("uq_id")).value_or(Value()).toText());
    if (!conn || key.isEmpty()) return false;
    const auto rows = conn->query(QStringLiteral("SELECT COUNT(*) FROM gdhead WHERE uq_id = ?"), {Value::text(key)});
    return rows && !rows->rows.empty() && rows->rows.front().front().toNumber() == 0;
}

bool model::datasave(const QString &alias)
{
    const QString key = alias.trimmed().toUpper();
    engine::Connection *conn = connection();
    if ((key != kHead && key != kItem) || !conn) return component::model::datasave(alias);
    // The LRN is drawn inside this transaction: when the save fails, the counter and the header
    // row both return to what they held, and the retry takes the same number again.
    engine::SaveScope scope(*conn);
    if (!scope.isOpen()) return component::model::datasave(alias);
    engine::Cursor *head = cursorOf(kHead);
    // The header must be protected before the template's save starts, because beforesave writes
    // the sealed code and the LRN into this cursor.
    if (head) scope.protect(*head);
    // Items of a declaration that was never stored go with their header: the header save
    // writes it (taking its LRN) with its lists and every item, so no item is left without
    // its header and a revert finds both.
    const bool withHeader = key == kItem && head && !head->eof() && headerunsaved(*head);
    // Saving CA__GDITEM while the header's count is 0 becomes a save of CA__GDHEAD; with a count
    // of 1 the item alias is kept.
    if (!component::model::datasave(withHeader ? kHead : alias)) {
        scope.rollback();
        return false;
    }
    // The save counts as done only if the commit succeeds too.
    return scope.commit();
}

int model::getdata(const component::ParamObject &datarequest, component::ParamObject &result)
{
    const QString format = datarequest.value(QStringLiteral("format")).toText();
    const QString scheme = datarequest.value(QStringLiteral("scheme")).toText();
    const bool g2b = format == QLatin1String("G2B");
    // Both comparisons are case-sensitive, and "XML" is taken over only together with CC015B. For
    // "G2B" the scheme goes to the writer unchecked.
    if (!g2b && !(format == QLatin1String("XML") && scheme == QLatin1String("CC015B")))
        return component::model::getdata(datarequest, result);
    // The writer reads the declaration from this component's own cursors.
    const engine::Cursor *head = cursorOf(kHead);
    // The session comes from the header cursor, so the writer sees unsaved edits as well; without
    // that cursor it gets a null session.
    customs::ntamsggenerator writer(customs::WriterEnvironment::fromApp(), head ? head->session() : nullptr);
    customs::MessageParams para;
    para.TraderMsgId = datarequest.value(QStringLiteral("TraderMsgId")).toText();
    para.Content_Description = datarequest.value(QStringLiteral("Content_Description")).toText();
    para.cancellreason = datarequest.value(QStringLiteral("cancellreason")).toText();
    // Only the G2B message carries the access code.
    para.withAccessCode = g2b;
    QString data;
    const bool ok = g2b ? writer.geng2bmsg(scheme, para, data) : writer.gencc015b(para, data);
    if (!ok) {
        result.set(QStringLiteral("error"), Value::text(writer.error()));
        return 0;
    }
    result.set(QStringLiteral("data"), Value::memo(data));
    return 1;
}

} // namespace ncts
