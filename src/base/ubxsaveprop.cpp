/*
 * Writes one property of a control to the settings table as a row found by module, object path and
 * property name. The property is read first, and nothing touches the table if the control lacks
 * it. The key values then serve twice, as bound parameters of the search and as contents of the
 * row. The matching or newly added row is filled through an updatable cursor and committed only if
 * each field was accepted. The temporary cursor is closed and the earlier work area selected again
 * at the end.
 */
#include "ubxsaveprop.h"

#include "appset.h"
#include "querycursor.h"
#include "settingsstore.h"

#include "engine/connection.h"
#include "engine/datasession.h"
#include "engine/propertybag.h"

#include <QMetaProperty>
#include <QObject>
#include <QUuid>

namespace base {

namespace {

// Declared properties are searched before dynamic ones, both in any letter case, so a declared
// property wins over a dynamic one of the same name. An invalid variant means that there is none,
// and the caller then stores nothing.
QVariant propertyOf(const QObject *object, const QString &name)
{
    const QMetaObject *meta = object->metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i)
        if (name.compare(QLatin1String(meta->property(i).name()), Qt::CaseInsensitive) == 0)
            return meta->property(i).read(object);
    for (const QByteArray &dynamic : object->dynamicPropertyNames())
        if (name.compare(QString::fromLatin1(dynamic), Qt::CaseInsensitive) == 0) return object->property(dynamic.constData());
    return {};
}

} // namespace

void saveControlProperty(const QObject *control, const QString &cproptype, bool chkvalue)
{
    engine::Connection *conn = oappset().connection;
    if (!control || !conn || !conn->isOpen()) return;
    // With the native engine the table is checked first; a missing table or a check without an
    // answer ends the save quietly.
    if (conn->engine() == engine::EngineKind::Native) {
        const auto exists = conn->tableExists(QStringLiteral("q7sett"));
        if (!exists || !*exists) return;
    }
    const QString prop = cproptype.isEmpty() ? QStringLiteral("Value") : cproptype;
    const QVariant v = propertyOf(control, prop);
    if (!v.isValid()) return;
    // A logical value gets the engine's own text form instead of Qt's "true" or "false"; other
    // values are stored as trimmed text.
    const QString svalue = v.typeId() == QMetaType::Bool ? engine::valueText(engine::Value::logical(v.toBool()))
                                                          : v.toString().trimmed();

    using engine::Value;
    engine::PropertyBag key;
    // The application code comes from the host suite, which this system does not have.
    // The key texts as their fields hold them (cut to the field's width), so that a long path
    // or property name finds the row it wrote instead of adding another.
    key.set(QStringLiteral("sprogram"), Value::text(QString().leftJustified(15)));
    key.set(QStringLiteral("sproc"), Value::text(settingModuleName(control).toLower().leftJustified(30, QLatin1Char(' '), true)));
    key.set(QStringLiteral("sobjpath"), Value::text(settingObjectPath(control).toLower().leftJustified(200, QLatin1Char(' '), true)));
    // Lower case makes "Value" and "VALUE" share one row. Padding fills the key to 30 characters,
    // so "value" gets 25 blanks, and a longer name is cut at 30.
    key.set(QStringLiteral("sprop"), Value::text(prop.toLower().leftJustified(30, QLatin1Char(' '), true)));
    key.set(QStringLiteral("svalue"), Value::text(svalue));
    QString sql = QStringLiteral("SELECT * FROM q7sett WHERE sprogram = ?oreferenca.sprogram AND sproc = ?oreferenca.sproc "
                                 "AND sobjpath = ?oreferenca.sobjpath AND sprop = ?oreferenca.sprop");
    // The stored value is compared as it is: a value is not a pattern for other values.
    if (chkvalue) sql += QStringLiteral(" AND svalue = ?oreferenca.svalue");
    // If several rows match, the order makes goTop() land on the one with the lowest id, so
    // repeated saves update the same row.
    sql += QStringLiteral(" ORDER BY q7settid");

    engine::DataSession &session = engine::DataSession::current();
    const QString selected = session.selectedAlias();
    const QString alias = QStringLiteral("q7sett_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
    {
        // The adapter is held only inside this block, so it is let go before the alias of its
        // cursor is closed below.
        const auto adapter = crecursorRW(sql, QStringLiteral("q7settID"), QStringLiteral("q7sett"), alias, &key);
        engine::Cursor *c = adapter ? adapter->cursor() : nullptr;
        // An existing row is reused and a missing one appended. If either step fails, no field is
        // written.
        if (c && (c->recordCount() > 0 ? c->goTop() : c->append())) {
            const std::pair<const char *, QString> values[] = {
                {"sprogram", key.value(QStringLiteral("sprogram")).toText()},
                {"sproc", key.value(QStringLiteral("sproc")).toText()},
                {"sobjpath", key.value(QStringLiteral("sobjpath")).toText()},
                {"sprop", key.value(QStringLiteral("sprop")).toText()},
                {"svalue", svalue},
                {"suser", oappset().ckorisnik},
                {"sgrupuser", QString()},
            };
            bool ok = true;
            for (const auto &[field, text] : values) {
                const int i = c->fieldIndex(QLatin1String(field));
                // `ok` stays false after the first missing field or refused value: the remaining
                // fields are skipped and the commit does not happen, so no half-filled row is
                // sent.
                ok = ok && i >= 0 &&
                     c->replace(i, c->fields()[std::size_t(i)].type == engine::Type::Memo ? Value::memo(text)
                                                                                          : Value::text(text));
            }
            if (ok) adapter->commit();
        }
    }
    session.close(alias);
    session.select(selected);
}

} // namespace base
