/*
 * Prepares the unloading remarks for printing. beforeprint has the base class read the document,
 * then prepare turns the model's cursors into two flat ones: a row per goods item, and a row per
 * result of control of the header. Lists kept as memos in an item are unpacked through a scratch
 * cursor and joined into one text each. If a step fails, both cursors are closed and the user is
 * told why, so a report does not run on partial data.
 */
#include "unlprinter.h"

#include "declfactory.h"
#include "declprinter.h"

#include "customs/xmltext.h"
#include "printing/reportprint.h"

#include <functional>

#include "component/model.h"
#include "engine/cursor.h"
#include "engine/cursorxmlio.h"
#include "engine/datasession.h"
#include "shell/classregistry.h"

namespace ncts {

using component::ParamRef;
using engine::Value;

namespace {

// The first two aliases must equal those the factory gives the "printer" component. The third is a
// scratch cursor that listtext creates and closes for each memo.
const QString kHead = QStringLiteral("CA__GDUNLHEAD");
const QString kItems = QStringLiteral("CA__GDUNLITEM");
const QString kList = QStringLiteral("c_gdunlpopis");

QString fieldtext(const engine::Cursor &c, const QString &f) { return engine::alltrim(c.value(f).value_or(Value()).toText()); }

/// A list memo's rows, each made a text by `line`, joined by "; ". False with `why` set when the
/// memo cannot be read.
bool listtext(engine::DataSession &session, const QString &memo, const QString &fields,
              const std::function<QString(const engine::Cursor &)> &line, QString &out, QString *why)
{
    // Cleared before anything can fail, so the caller does not see a text left from an earlier
    // call. An empty memo is a valid empty list and counts as success.
    out.clear();
    if (memo.trimmed().isEmpty()) return true;
    session.close(kList);
    engine::Cursor *rows = session.create(kList, fields, why);
    if (!rows) return false;
    const bool ok = engine::appendAttributeXmlToCursor(*rows, memo, why);
    QStringList lines;
    // Rows that give no text are dropped before joining, so blank rows leave no stray separators:
    // rows giving "A 1", "" and "B 2" become "A 1; B 2".
    if (ok)
        for (bool more = rows->recordCount() > 0 && rows->goTop(); more && !rows->eof(); more = rows->skip()) {
            const QString l = line(*rows).trimmed();
            if (!l.isEmpty()) lines << l;
        }
    session.close(kList);
    out = lines.join(QStringLiteral("; "));
    return ok;
}

// These layouts repeat the ones the factory gives the editor's lists, since both read the same
// memos; they have to be kept alike.
const QString kDocFields = QStringLiteral("doctype C(4), docref C(35), complinf C(26)");
const QString kResFields = QStringLiteral("desc C(140), ctlind C(2), ptrtoattr C(35), corrval C(27)");

// Empty parts are skipped, so no double spaces arise: type "A1", reference "55" and no further
// information give "A1 55".
QString document(const engine::Cursor &r)
{
    QStringList parts;
    for (const char *f : {"doctype", "docref", "complinf"})
        if (const QString t = fieldtext(r, QLatin1String(f)); !t.isEmpty()) parts << t;
    return parts.join(QLatin1Char(' '));
}

// Puts the indicator and description first, then pointer and corrected value in brackets. With
// "X", "Opis", "35" and "120" the text is "X Opis (35: 120)"; without the pointer it is "X Opis
// (120)", and with neither there are no brackets.
QString result(const engine::Cursor &r)
{
    QString text = (fieldtext(r, QStringLiteral("ctlind")) + QLatin1Char(' ') + fieldtext(r, QStringLiteral("desc"))).trimmed();
    const QString pointer = fieldtext(r, QStringLiteral("ptrtoattr"));
    const QString corrected = fieldtext(r, QStringLiteral("corrval"));
    if (!pointer.isEmpty() || !corrected.isEmpty())
        text += QStringLiteral(" (%1)").arg(corrected.isEmpty() ? pointer : pointer.isEmpty() ? corrected : pointer + QStringLiteral(": ") + corrected);
    return text;
}

} // namespace

gdunlprintctrl::gdunlprintctrl(QWidget *parent) : printing::printcontroler(parent) {}

const QString &gdunlprintctrl::form()
{
    static const QString id = QStringLiteral("IE044OSNPOD");
    return id;
}

// Together with controlsAlias this names the print cursors in one place: prepare creates them,
// beforeprint closes them.
const QString &gdunlprintctrl::itemsAlias()
{
    static const QString alias = QStringLiteral("c_gdunlstavke");
    return alias;
}

const QString &gdunlprintctrl::controlsAlias()
{
    static const QString alias = QStringLiteral("c_gdunlkontrola");
    return alias;
}

// Returns true only when the document was read, has a current row and was prepared in full. The
// cursors of an earlier job are closed first, so a failed job cannot leave them behind for the
// next report.
bool gdunlprintctrl::beforeprint(const QString &alias, ParamRef job)
{
    engine::DataSession &session = datasession();
    engine::SessionGuard inSession(session);
    const QString previous = session.selectedAlias();
    session.close(itemsAlias());
    session.close(controlsAlias());
    // The remarks are read by the job's key in their own table; a read that succeeds without a
    // row (remarks deleted since the list was read) is no document either.
    bool ok = printing::printcontroler::beforeprint(alias, job);
    const engine::Cursor *head = model() ? model()->cursorOf(kHead) : nullptr;
    ok = ok && head && head->recordCount() > 0 && !head->eof();
    QString why;
    // prepare uses the header cursor without testing it, so it may run only after the checks above
    // have passed.
    if (ok) ok = prepare(&why);
    if (!ok) {
        // Half the print data is none: the report does not run over it.
        session.close(itemsAlias());
        session.close(controlsAlias());
    }
    // The steps above may select other cursors. The caller's alias is selected again if it changed
    // and is still open.
    if (!previous.isEmpty() && session.selectedAlias() != previous && session.isOpen(previous)) session.select(previous);
    if (!ok) {
        // `why` stays empty when the document or its item cursor was not found; the general
        // message then stands alone.
        const QString said = why.isEmpty() ? ncts::printcontroler::notFound() : ncts::printcontroler::notFound() + QLatin1Char(' ') + why;
        printing::tellNotPrinted(printing::notPrintedMessage(reportjob(*job), said));
    }
    return ok;
}

// Needs a header cursor on a row and a non-null `why`, which is read and rewritten in the error
// texts. On false, cursors may be half filled, and beforeprint closes them.
bool gdunlprintctrl::prepare(QString *why)
{
    engine::DataSession &session = datasession();
    engine::Cursor *head = model()->cursorOf(kHead);
    engine::Cursor *items = model()->cursorOf(kItems);
    if (!items) return false;
    engine::Cursor *controls = session.create(controlsAlias(), kResFields, why);
    if (!controls) return false;
    if (!engine::appendAttributeXmlToCursor(*controls, head->value(QStringLiteral("resofctl")).value_or(Value()).toText(), why)) {
        *why = QStringLiteral("Rezultati kontrole ne mogu se pročitati (%1).").arg(*why);
        return false;
    }
    // Number and text fields keep the item's names so they can be copied by name below; the three
    // memo fields hold the joined lists.
    engine::Cursor *lines = session.create(itemsAlias(),
                                           QStringLiteral("itemnum C(5), commodcode C(10), goodsdesc C(280), grossmass N(12,3), "
                                                          "nettomass N(12,3), packagesmarandnum C(42), packageskind C(2), "
                                                          "packagesnum N(5,0), containers M, documents M, results M"),
                                           why);
    if (!lines) return false;
    for (bool more = items->recordCount() > 0 && items->goTop(); more && !items->eof(); more = items->skip()) {
        const QString number = fieldtext(*items, QStringLiteral("itemnum"));
        QString documents, results;
        // The two-argument arg fills both places in one pass, so a percent sign in the item number
        // is not taken for a placeholder.
        if (!listtext(session, items->value(QStringLiteral("proddoccert")).value_or(Value()).toText(), kDocFields, document, documents, why)) {
            *why = QStringLiteral("Predočene isprave stavke %1 ne mogu se pročitati (%2).").arg(number, *why);
            return false;
        }
        if (!listtext(session, items->value(QStringLiteral("resofctl")).value_or(Value()).toText(), kResFields, result, results, why)) {
            *why = QStringLiteral("Rezultati kontrole stavke %1 ne mogu se pročitati (%2).").arg(number, *why);
            return false;
        }
        // The row must be appended before the replace calls, which write into it.
        if (!lines->append(why)) return false;
        for (const char *f : {"itemnum", "commodcode", "goodsdesc", "grossmass", "nettomass", "packagesmarandnum", "packageskind",
                              "packagesnum"})
            lines->replace(QLatin1String(f), items->value(QLatin1String(f)).value_or(Value()));
        lines->replace(QStringLiteral("containers"),
                       Value::memo(customs::containerNumbers(items->value(QStringLiteral("containers")).value_or(Value()).toText())
                                       .join(QStringLiteral(", "))));
        lines->replace(QStringLiteral("documents"), Value::memo(documents));
        lines->replace(QStringLiteral("results"), Value::memo(results));
    }
    // Appending leaves the cursors away from their first row, so both are set back to the top; an
    // empty one is left as it is.
    if (lines->recordCount() > 0) lines->goTop();
    if (controls->recordCount() > 0) controls->goTop();
    return true;
}

// The class name must match the one the factory's "printer" component asks for.
void registerUnloadingPrinter()
{
    shell::ClassRegistry::addWidget(kModule, QStringLiteral("gdunlprintctrl"),
                                    [](QWidget *p) -> QWidget * { return new gdunlprintctrl(p); });
}

} // namespace ncts
