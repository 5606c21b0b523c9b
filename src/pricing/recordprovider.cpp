/*
 * Finds one record of a master table by code or by key and reads it back on demand, as XML or as a
 * property bag. A lookup keeps just the record's key and code; later reads fetch the row again
 * into a cursor of the provider's own session, so they show its current state. One of the two
 * lookups has to succeed before a read returns a record. The derived classes supply the name,
 * table and key field.
 */
#include "recordprovider.h"

#include "servicequery.h"

#include "engine/cursorxmlio.h"

namespace pricing {

using engine::Value;

namespace {
const QString kKey = QStringLiteral("uq_id");
}

RecordProvider::RecordProvider(QString name, QString table, QString keyField)
    : name_(std::move(name)), table_(std::move(table)), keyField_(std::move(keyField))
{
}

QString RecordProvider::PostaviAktivniZapis(const QString &code)
{
    // The old record is dropped before the code is tested, so after a failed lookup no record is
    // active, rather than the previous one.
    zapisid.clear();
    zapisozn.clear();
    activeKey_ = Value();
    if (!isSearchableCode(code)) return zapisid;
    const CodeCondition match = codeEquals(keyField_, code);
    const auto rs = serviceQuery(name_,
                                 QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 ORDER BY %1").arg(kKey, keyField_, table_, match.sql),
                                 match.params);
    if (!rs || rs->rows.empty()) return zapisid;
    const auto &row = rs->rows.front();
    // The key is kept as read, to be bound as a parameter in later reads; `zapisid` is its text
    // form.
    activeKey_ = row[0];
    zapisid = keyText(row[0]);
    zapisozn = textAt(row, 1);
    return zapisid;
}

QString RecordProvider::PostaviAktivniKljuc(const Value &key)
{
    zapisid.clear();
    zapisozn.clear();
    activeKey_ = Value();
    // A blank key is turned away before any query, with the previous record already dropped.
    if (key.isNull() || keyText(key).isEmpty()) return zapisid;
    const auto rs = serviceQuery(name_, QStringLiteral("SELECT %1, %2 FROM %3 WHERE %1 = ?").arg(kKey, keyField_, table_), {key});
    if (!rs || rs->rows.empty()) return zapisid;
    const auto &row = rs->rows.front();
    activeKey_ = row[0];
    zapisid = keyText(row[0]);
    zapisozn = textAt(row, 1);
    return zapisid;
}

engine::Cursor *RecordProvider::readByKey(const QString &table, const Value &key, const QString &alias)
{
    return readRowsInto(session_, name_, table, kKey, key, alias);
}

int RecordProvider::UzmiZapis(QString &text)
{
    engine::Cursor *cursor = readByKey(table_, activeKey_, QStringLiteral("czapis"));
    // A table that cannot be read leaves `text` as the caller passed it, so the returned count has
    // to be checked before the text is used.
    if (!cursor) return 0;
    text = engine::cursorToXml(*cursor, cursor->alias(), true);
    return cursor->visibleCount();
}

engine::PropertyBag RecordProvider::activeRecordObject()
{
    engine::PropertyBag object;
    if (activeKey_.isNull()) return object;
    engine::Cursor *cursor = readByKey(table_, activeKey_, QStringLiteral("zapisi"));
    // An empty object can thus mean a failed read or a row deleted since the lookup, not only that
    // no record was active.
    if (!cursor || !cursor->goTop() || cursor->eof()) return object;
    for (int i = 0; i < cursor->fieldCount(); ++i) object.set(cursor->fields()[std::size_t(i)].name, cursor->value(i));
    return object;
}

DPUsluge::DPUsluge() : RecordProvider(QStringLiteral("DPUsluge"), QStringLiteral("usluge"), QStringLiteral("sifra")) {}

DPPoreznaTarifa::DPPoreznaTarifa()
    : RecordProvider(QStringLiteral("DPPoreznaTarifa"), QStringLiteral("por_tarifa"), QStringLiteral("sifra"))
{
}

DPOslDav::DPOslDav() : RecordProvider(QStringLiteral("DPOslDav"), QStringLiteral("osl_dav"), QStringLiteral("sifra")) {}

DPPorezi::DPPorezi() : RecordProvider(QStringLiteral("DPPorezi"), QStringLiteral("porezi"), QStringLiteral("sifra")) {}

DPSchemeKnjizenja::DPSchemeKnjizenja()
    : RecordProvider(QStringLiteral("DPSchemeKnjizenja"), QStringLiteral("sch_knj"), QStringLiteral("id_scheme"))
{
}

DPRivora::DPRivora() : RecordProvider(QStringLiteral("DPRivora"), QStringLiteral("rivora"), QStringLiteral("skr_naziv")) {}

// Opens the protected `activeRecordObject` to callers, for partners.
engine::PropertyBag DPRivora::UzmiObjekt() { return activeRecordObject(); }

} // namespace pricing
