/*
 * Fills name/value rows and turns them into property assignments. Rows apply in order, with a
 * template's entries set at the place of the row naming it, so later rows are set after them.
 * Template text comes through a replaceable reader; the default one opens its table just for the
 * lookup.
 */
#include "parseparam.h"

#include "searchtest.h"

#include "engine/array.h"
#include "engine/cursor.h"
#include "engine/datasession.h"
#include "engine/inistring.h"
#include "shell/tableaccess.h"

#include <QSet>

namespace forms {

// A negative count gives an empty array; cast to an unsigned size it would ask for a huge one.
std::vector<ParamRow> controlArray(int rows) { return std::vector<ParamRow>(std::size_t(std::max(rows, 0))); }

namespace {

ParamRow *firstFree(std::vector<ParamRow> &array)
{
    for (ParamRow &row : array)
        if (row.name.isEmpty()) return &row;
    return nullptr;
}

void apply(Properties &target, const std::vector<ParamRow> &rows, const TemplateReader &templates,
           QSet<QString> &active)
{
    for (const ParamRow &row : rows) {
        if (row.name.isEmpty()) continue;
        if (row.name.toUpper() == QLatin1String("TEMPLATE")) {
            if (!templates) continue;
            const QString name = row.value.toText();
            if (active.contains(name)) continue; // a template naming itself adds nothing
            const std::optional<QString> data = templates(name);
            if (!data) continue;
            engine::Array entries;
            if (engine::ParseIniStr(*data, QString(), QString(), &entries) <= 0) continue;
            std::vector<ParamRow> inner;
            for (int r = 0; r < entries.rows(); ++r)
                inner.push_back(ParamRow{entries.at(r, 0).toText(), entries.at(r, 1), nullptr});
            // A name is active only while its entries are applied: A naming B naming A stops at
            // the second A, yet two separate rows naming A both expand it.
            active.insert(name);
            apply(target, inner, templates, active);
            active.remove(name);
            continue;
        }
        // A null object falls back to the row's value, which the object overload of setControlRow
        // leaves as empty text.
        if (row.object)
            target.setObject(row.name, row.object);
        else
            target.setValue(row.name, row.value);
    }
}

} // namespace

// The array never grows: after controlArray(2), a third named row is refused. An empty name leaves
// its row free, so the next call overwrites it.
bool setControlRow(std::vector<ParamRow> &array, const QString &name, const engine::Value &value)
{
    ParamRow *row = firstFree(array);
    if (!row) return false;
    *row = ParamRow{name, value, nullptr};
    return true;
}

bool setControlRow(std::vector<ParamRow> &array, const QString &name, QObject *object)
{
    ParamRow *row = firstFree(array);
    if (!row) return false;
    *row = ParamRow{name, engine::Value::text(QString()), object};
    return true;
}

std::optional<QString> readLookTemplate(const QString &templateName)
{
    engine::DataSession &session = engine::DataSession::current();
    const QString previous = session.selectedAlias();
    const QString alias = QStringLiteral("looktmpl");
    std::optional<QString> result;
    if (shell::DBOpenAlias(QStringLiteral("data!looktmpl"), alias)) {
        engine::Cursor *c = session.cursor(alias);
        // A null cursor gives -1, which skips the search but still reaches the close below.
        const int nameField = c ? c->fieldIndex(QStringLiteral("templatename")) : -1;
        const int dataField = c ? c->fieldIndex(QStringLiteral("templatedata")) : -1;
        if (nameField >= 0 && dataField >= 0 && findTrimmedText(*c, nameField, templateName)) result = c->value(dataField).toText();
        shell::DBCloseAlias(alias);
    }
    session.select(previous);
    return result;
}

void parseparam(Properties &target, const std::vector<ParamRow> &rows, const TemplateReader &templates)
{
    QSet<QString> active;
    apply(target, rows, templates, active);
}

} // namespace forms
