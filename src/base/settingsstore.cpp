/*
 * Keeps setting values as rows of table q7sett and reads them back. Both SaveSetting forms turn
 * their input into text, fill a SettingRow and hand it to storeSetting, which finds the row by its
 * key fields, rewrites or appends it through a writable cursor and commits. RestoreSetting builds
 * its own query from the caller's condition and returns one field of the first row. Writing and
 * reading both ask settingsConnection first, so without a usable connection they end in false or
 * empty text. For objects, module name and path start from the same pathRoot, which keeps the two
 * key parts consistent.
 */
#include "settingsstore.h"

#include "appset.h"
#include "querycursor.h"
#include "workcursor.h"

#include "engine/connection.h"
#include "engine/cursor.h"
#include "engine/datasession.h"
#include "engine/propertybag.h"

#include <QDate>
#include <QDateTime>
#include <QMetaProperty>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QWidget>

namespace base {

namespace {

using engine::Value;

// The SQL texts below spell out the table and key names themselves, so a change here has to be
// made there too.
const QString kTable = QStringLiteral("q7sett");
const QString kKey = QStringLiteral("q7settid");

/// The values of one q7sett row as SaveSetting writes them.
struct SettingRow {
    QString sprogram;
    QString sproc;
    QString sobjpath;
    QString sprop;
    QString svalue;
    // Filled for plain values only, with the name in its original letter case; stays empty for
    // object properties.
    QString skey;
};

/// The application code of the host suite's application array; this system has none.
QString applicationCode() { return {}; }

/// The run's connection when the settings table can be used: on the native engine a database
/// without q7sett stores and restores nothing (over ODBC its absence is a failed query).
engine::Connection *settingsConnection()
{
    engine::Connection *conn = oappset().connection;
    if (!conn || !conn->isOpen()) return nullptr;
    if (conn->engine() == engine::EngineKind::Native) {
        // A check that fails counts like a missing table.
        const auto exists = conn->tableExists(kTable);
        if (!exists || !*exists) return nullptr;
    }
    return conn;
}

// Finds or adds the row for `row` and writes all its fields. A cleared `lchkuser` or `lchkprogram`
// does not widen the search: the field is then matched, and stored, as empty text. In
// RestoreSetting the same flags drop the condition instead.
bool storeSetting(SettingRow row, bool chkvalue, bool lchkuser, bool lchkprogram)
{
    if (!settingsConnection()) return false;
    // The key texts as their fields hold them, so that a long name finds the row it wrote.
    const QString user = (lchkuser ? engine::rtrim(oappset().ckorisnik) : QString()).left(20);
    if (!lchkprogram) row.sprogram.clear();
    // Names that differ only past these lengths share one row: two property names with the same
    // first 30 characters overwrite each other.
    row.sprogram.truncate(15);
    row.sproc.truncate(30);
    row.sobjpath.truncate(200);
    row.sprop.truncate(30);

    engine::PropertyBag params;
    params.set(QStringLiteral("sprogram"), Value::text(row.sprogram));
    params.set(QStringLiteral("sproc"), Value::text(row.sproc));
    params.set(QStringLiteral("sobjpath"), Value::text(row.sobjpath));
    params.set(QStringLiteral("sprop"), Value::text(row.sprop));
    params.set(QStringLiteral("suser"), Value::text(likeLiteral(user)));
    params.set(QStringLiteral("svalue"), Value::text(likeLiteral(row.svalue)));
    QString sql = QStringLiteral("SELECT * FROM q7sett WHERE sprogram = ?oreferenca.sprogram AND sproc = ?oreferenca.sproc "
                                 "AND sobjpath = ?oreferenca.sobjpath AND sprop = ?oreferenca.sprop "
                                 "AND suser LIKE ?oreferenca.suser ESCAPE '!'");
    if (chkvalue) sql += QStringLiteral(" AND svalue LIKE ?oreferenca.svalue ESCAPE '!'");
    sql += QStringLiteral(" ORDER BY q7settid");

    WorkCursor work; // gives the alias and brings the selected alias back
    const auto adapter = crecursorRW(sql, kKey, kTable, work.alias(), &params);
    engine::Cursor *c = adapter ? adapter->cursor() : nullptr;
    if (!c) return false;
    // When several rows match, only the one with the lowest q7settid is rewritten.
    if (c->recordCount() == 0) {
        if (!c->append()) return false;
    } else {
        c->goTop();
    }
    const std::pair<const char *, QString> values[] = {
        {"sprogram", row.sprogram}, {"sproc", row.sproc}, {"sobjpath", row.sobjpath}, {"sprop", row.sprop},
        {"svalue", row.svalue},     {"skey", row.skey},   {"suser", user},          {"sgrupuser", QString()},
    };
    for (const auto &[field, text] : values) {
        // A field the cursor lacks, or a refused replace, ends the call before the commit.
        const int i = c->fieldIndex(QLatin1String(field));
        if (i < 0 || !c->replace(i, c->fields()[std::size_t(i)].type == engine::Type::Memo ? Value::memo(text)
                                                                                              : Value::text(text)))
            return false;
    }
    return adapter->commit();
}

/// A property value as text, the way the value text form writes the matching value.
QString variantText(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Bool: return engine::valueText(Value::logical(v.toBool()));
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort: return QString::number(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float: {
        // The decimal point becomes a comma, so 2.5 is stored as "2,5".
        QString s = engine::shortestDecimal(v.toDouble());
        return s.replace(QLatin1Char('.'), QLatin1Char(','));
    }
    case QMetaType::QDate: return engine::dateText(v.toDate());
    case QMetaType::QDateTime: return engine::dateTimeText(v.toDateTime());
    default: return v.toString();
    }
}

/// The object at the top of a path: a widget's window, else the top-most parent.
const QObject *pathRoot(const QObject *object)
{
    // A dialog is its own window even when it has a parent, so a widget's path ends at the dialog.
    // A non-widget object climbs past it to the last parent.
    if (const auto *w = qobject_cast<const QWidget *>(object)) return w->window();
    const QObject *top = object;
    while (top->parent()) top = top->parent();
    return top;
}

/// A property of an object by its name in any letter case, dynamic properties included; an
/// invalid value when it has none.
QVariant propertyValue(const QObject *object, const QString &name)
{
    const QMetaObject *meta = object->metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty p = meta->property(i);
        if (QString::fromLatin1(p.name()).compare(name, Qt::CaseInsensitive) == 0) return p.read(object);
    }
    for (const QByteArray &dynamic : object->dynamicPropertyNames())
        if (QString::fromUtf8(dynamic).compare(name, Qt::CaseInsensitive) == 0) return object->property(dynamic.constData());
    return {};
}

// The object name, else the class name after its last ":"; "ui::Panel" gives "Panel", and a name
// without ":" stays whole because lastIndexOf returns -1.
QString nameOf(const QObject *o)
{
    if (!o->objectName().isEmpty()) return o->objectName();
    const QString cls = QString::fromLatin1(o->metaObject()->className());
    return cls.mid(cls.lastIndexOf(QLatin1Char(':')) + 1);
}

} // namespace

// sproc and sobjpath stay empty, which keeps plain values apart from object properties. With
// `chkvalue`, saving 1 and then 2 under one name leaves two rows; without it the second call
// overwrites the first.
bool SaveSetting(const Value &value, const QString &name, bool chkvalue, bool lchkuser, bool lchkprogram)
{
    const QString n = name.isEmpty() ? QStringLiteral("Varijabla") : name;
    SettingRow row;
    row.sprogram = applicationCode().trimmed().toLower();
    row.sprop = n.toLower();
    row.svalue = engine::valueText(value);
    row.skey = n;
    return storeSetting(row, chkvalue, lchkuser, lchkprogram);
}

bool SaveSetting(const QObject *object, const QString &property, bool chkvalue, bool lchkuser, bool lchkprogram)
{
    if (!object) return false;
    const QString n = property.isEmpty() ? QStringLiteral("Value") : property;
    const QVariant v = propertyValue(object, n);
    // An unknown property reads as an invalid value and must not be stored as empty text.
    if (!v.isValid()) return false;
    SettingRow row;
    row.sprogram = applicationCode().trimmed().toLower();
    row.sproc = settingModuleName(object).toLower();
    row.sobjpath = settingObjectPath(object).toLower();
    row.sprop = n.toLower();
    row.svalue = variantText(v).trimmed();
    return storeSetting(row, chkvalue, lchkuser, lchkprogram);
}

QString RestoreSetting(const QString &condition, const engine::PropertyBag *oreferenca, bool lchkuser, bool lchkprogram)
{
    if (!settingsConnection()) return {};
    engine::PropertyBag params;
    // Works on a copy, as the names q7settuser and q7settprogram are added below; a condition
    // should not use them for values of its own.
    if (oreferenca) params = *oreferenca;
    QStringList terms;
    // The parentheses keep an OR in the condition from bypassing the user and program terms: "a OR
    // b" becomes "(a OR b) AND suser LIKE ...".
    if (!condition.trimmed().isEmpty()) terms << QLatin1Char('(') + condition + QLatin1Char(')');
    if (lchkuser) {
        params.set(QStringLiteral("q7settuser"), Value::text(likeLiteral(engine::rtrim(oappset().ckorisnik))));
        terms << QStringLiteral("suser LIKE ?oreferenca.q7settuser ESCAPE '!'");
    }
    if (lchkprogram) {
        params.set(QStringLiteral("q7settprogram"), Value::text(applicationCode().leftJustified(15)));
        terms << QStringLiteral("sprogram = ?oreferenca.q7settprogram");
    }
    QString sql = QStringLiteral("SELECT * FROM q7sett");
    if (!terms.isEmpty()) sql += QStringLiteral(" WHERE ") + terms.join(QStringLiteral(" AND "));
    sql += QStringLiteral(" ORDER BY q7settid");
    WorkCursor work;
    // No row and no cursor both give empty text, which a caller cannot tell from a stored empty
    // value.
    if (crecursor(sql, work.alias(), &params) <= 0 || !work.cursor()) return {};
    engine::Cursor *c = work.cursor();
    c->goTop();
    const auto svalue = c->value(QStringLiteral("svalue"));
    return svalue ? svalue->toText() : QString();
}

// Unnamed siblings of one class get the same path, e.g. "frmMain.box.QLineEdit" twice, and so
// share a row. Renaming or moving an object changes its key, and its earlier row is no longer
// found.
QString settingObjectPath(const QObject *object)
{
    if (!object) return {};
    const QObject *root = pathRoot(object);
    QStringList names;
    for (const QObject *o = object; o; o = o->parent()) {
        names.prepend(nameOf(o));
        if (o == root) break;
    }
    return names.join(QLatin1Char('.'));
}

// Uses the class name even when the window has an object name, so windows of one class share their
// module.
QString settingModuleName(const QObject *object)
{
    if (!object) return {};
    const QString cls = QString::fromLatin1(pathRoot(object)->metaObject()->className());
    return cls.mid(cls.lastIndexOf(QLatin1Char(':')) + 1);
}

} // namespace base
