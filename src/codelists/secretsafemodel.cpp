/*
 * Builds the XML export of a cursor's visible rows without the columns listed in secrets_. A
 * request for another format goes to the base model unchanged.
 */
#include "secretsafemodel.h"

#include "engine/cursor.h"
#include "engine/cursorxml.h"
#include "engine/cursorxmlio.h"

namespace codelists {

int secretsafemodel::getdata(const component::ParamObject &request, component::ParamObject &result)
{
    const QString format = request.value(QStringLiteral("format")).toText().trimmed().toUpper();
    if (format != QLatin1String("XML")) return component::model::getdata(request, result);
    const QString given = request.value(QStringLiteral("alias")).toText().trimmed();
    // A blank alias falls back to the model's default one; a given " partner " is looked up as
    // "PARTNER".
    const QString alias = given.isEmpty() ? getdefaultalias() : given.toUpper();
    const engine::Cursor *c = cursorOf(alias);
    // Without a cursor the answer is 0 and result stays untouched.
    if (!c) return 0;
    std::vector<engine::FieldDef> fields;
    // Positions of the exported columns, used to cut each row the same way as the field list. With
    // three fields and the second one secret, kept is {0, 2}, so values and definitions stay
    // aligned.
    std::vector<std::size_t> kept;
    for (std::size_t i = 0; i < c->fields().size(); ++i) {
        // Entries of secrets_ must be lower case: the comparison is case-sensitive and lowers just
        // the cursor's field name.
        if (secrets_.contains(c->fields()[i].name.toLower())) continue;
        fields.push_back(c->fields()[i]);
        kept.push_back(i);
    }
    std::vector<std::vector<engine::Value>> rows;
    for (const std::vector<engine::Value> &row : engine::visibleRowValues(*c)) {
        std::vector<engine::Value> out;
        for (std::size_t i : kept) out.push_back(row[i]);
        rows.push_back(std::move(out));
    }
    result.set(QStringLiteral("data"), engine::Value::memo(engine::writeElementXml(fields, rows, alias.toLower(), true)));
    return 1;
}

} // namespace codelists
