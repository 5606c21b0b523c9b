/*
 * Runs the windows that maintain one table of codes, each driven by a CodeListDefinition.
 * registerCodeList registers two factories that both go through openCodeList, which builds a
 * CodeListFormset, loads its table and puts a LookupFormsetWindow over it in the work area. On a
 * save, beforesave checks the table's pending rows against the dictionary's rules before the
 * definition's own hook may run. On a delete, deletequestion has codeUses search the dictionary
 * and the database for rows that name the current code, and codeListDeleteQuestion turns the
 * counts into a sentence.
 */
#include "codelistwindow.h"

#include "dataentrylookup.h"
#include "engine/array.h"
#include "engine/connection.h"
#include "shell/datadictionary.h"
#include "shell/messagebox2.h"
#include "shell/classregistry.h"
#include "shell/componentlaunch.h"
#include "shell/tableaccess.h"

#include <algorithm>
#include <map>

namespace forms {

namespace {

/// A row's key as text, whatever its type.
QString keyText(const engine::Value &v) { return (v.isText() ? v.toText() : engine::valueText(v)).trimmed(); }

/// How the office names the rows of a table that name codes, in the plural.
QString rowsNoun(const QString &table)
{
    // The nouns hold letters outside Latin-1 and are therefore read as UTF-8. A table missing here
    // still gets a readable, general noun from the last line, so an entry is needed only for a
    // name of its own.
    static const std::pair<const char *, const char *> nouns[] = {
        {"faktura_z", "računi"},
        {"faktura_s", "stavke računa"},
        {"usluge", "usluge"},
        {"obracun_z", "obračuni"},
        {"obracun_s", "stavke obračuna"},
        {"schobr_s", "stavke shema obračuna"},
        {"tecaji", "tečajevi"},
        {"teclist", "tečajne liste"},
        {"ugo_zagl", "ugovori"},
        {"ugo_col", "stavke ugovora"},
        {"pojpos_z", "pošiljke"},
        {"zbpos_z", "zbirne pošiljke"},
        {"por_tarifa", "porezne tarife"},
        {"mjesta", "mjesta"},
        {"distance", "udaljenosti"},
        {"rivora", "partneri"},
        {"company", "podaci tvrtke"},
    };
    for (const auto &[name, noun] : nouns)
        if (table.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return QString::fromUtf8(noun);
    return QStringLiteral("drugi podaci");
}

} // namespace

CodeListFormset::CodeListFormset(CodeListDefinition definition, QObject *parent)
    : xfrmsetdatalookup(parent), definition_(std::move(definition))
{
    setCaption(definition_.caption);
}

bool CodeListFormset::load()
{
    if (!shell::DBOpenAlias(QStringLiteral("data!") + definition_.table, definition_.table, shell::TableRows::None))
        return false;
    engine::Cursor *table = session().cursor(definition_.table);
    // Buffering is switched only when the cursor's mode differs from the one the definition asks
    // for. If the switch fails, the alias opened above is closed again, so that a failed load does
    // not leave the table open.
    if (table && table->bufferMode() != definition_.buffering && !shell::tableSetBuffering(definition_.table, definition_.buffering)) {
        shell::DBCloseAlias(definition_.table);
        return false;
    }
    return true;
}

// Saves of other aliases pass untouched. For the list's own table the order matters: the
// definition's hook, which may change the pending rows, runs only once the required and unique
// codes have been accepted.
bool CodeListFormset::beforesave(const QString &alias)
{
    if (alias.compare(definition_.table, Qt::CaseInsensitive) != 0) return true;
    engine::Cursor *table = session().cursor(definition_.table);
    if (!table) return true;
    if (!requiredAndUnique(*table)) return false;
    return !definition_.beforeSave || definition_.beforeSave(*table);
}

bool CodeListFormset::boxRefusesBlank(const QString &field) const
{
    // The first entry with the field's name decides. A field that is not on the entry form gives
    // false, which makes requiredAndUnique refuse its blank value itself.
    for (const EntryField &f : definition_.fields)
        if (f.field.compare(field, Qt::CaseInsensitive) == 0)
            return f.kind == EntryField::Kind::ByType || f.kind == EntryField::Kind::Box;
    return false;
}

QString CodeListFormset::fieldCaption(const QString &field) const
{
    // An entry whose caption is blank is passed over in favour of the dictionary's, and the bare
    // field name is the last resort. Trailing colons go, so "Šifra :" becomes "Šifra" inside a
    // message.
    for (const EntryField &f : definition_.fields)
        if (f.field.compare(field, Qt::CaseInsensitive) == 0 && !f.caption.trimmed().isEmpty()) {
            QString caption = f.caption.trimmed();
            while (caption.endsWith(QLatin1Char(':'))) caption.chop(1);
            return caption.trimmed();
        }
    const engine::Value v = shell::DBGetFldProp(definition_.table + QLatin1Char('.') + field, QStringLiteral("CAPTION"));
    return v.isText() && !v.toText().trimmed().isEmpty() ? v.toText().trimmed() : field;
}

// Works field by field over the text fields: reads the field's rules, gathers the codes the save
// will write, then looks for twins among them and in the stored table. The first offence shows its
// message and ends the check, so the user sees one refusal per save.
bool CodeListFormset::requiredAndUnique(engine::Cursor &table)
{
    const std::vector<engine::PendingRow> pending = table.pendingRows();
    if (pending.empty()) return true;
    // Negative when the table has no uq_id. Stored rows then cannot be told from the rows being
    // saved, so only the codes within the save are compared with one another.
    const int key = table.fieldIndex(QStringLiteral("uq_id"));
    const QString title = definition_.caption.isEmpty() ? caption() : definition_.caption;
    const auto refuse = [&](const QString &message) {
        shell::messagebox2(message, 48, title);
        return false;
    };
    for (std::size_t f = 0; f < table.fields().size(); ++f) {
        const engine::FieldDef &def = table.fields()[f];
        if (!engine::isTextType(def.type)) continue;
        const QString source = definition_.table + QLatin1Char('.') + def.name;
        // The dictionary says which codes a row must have and no other row may share.
        engine::Array rules;
        // Both start false for each field, so a field without these dictionary entries is skipped.
        // The first rule is stated the other way round: lcanbeempty false makes the field
        // required.
        bool required = false, mustBeUnique = false;
        if (shell::DBGetFldExPropColl2Array(source, rules) > 0)
            for (int r = 0; r < rules.rows(); ++r) {
                const QString name = rules.at(r, 0).toText().trimmed();
                const engine::Value v = rules.at(r, 1);
                // A rule counts only when its value is logical; a value of another type leaves the
                // default in force.
                if (v.type() != engine::Type::Logical) continue;
                if (name.compare(QLatin1String("lcanbeempty"), Qt::CaseInsensitive) == 0) required = !v.toBool();
                if (name.compare(QLatin1String("mustbeunique"), Qt::CaseInsensitive) == 0) mustBeUnique = v.toBool();
            }
        if (!required && !mustBeUnique) continue;
        std::vector<std::pair<int, QString>> written; // the rows this save writes, with their codes
        QStringList writtenKeys;
        for (const engine::PendingRow &row : pending) {
            // Rows on their way out need no code and cannot clash with the ones that stay.
            if (row.action == engine::PendingAction::Delete || table.isDeleted(row.recno)) continue;
            // Trailing blanks are dropped before comparing, so "EUR  " and "EUR" are the same
            // code; upper and lower case stay different among the rows of the save.
            const QString code = engine::rtrim(table.valueAt(row.recno, int(f)).toText());
            // A blank one is refused by its box, which reads the same rule; a row written by
            // another road is refused here.
            if (required && code.trimmed().isEmpty() && !boxRefusesBlank(def.name))
                return refuse(QStringLiteral("Podaci nisu spremljeni: polje %1 mora biti upisano.").arg(def.name.toUpper()));
            written.emplace_back(row.recno, code);
            // All keys are gathered before the stored rows are searched. If a save swaps the codes
            // of two rows, each new code is still stored in the other row, and only that row's key
            // in this list keeps it from counting as a twin.
            if (key >= 0) writtenKeys << keyText(table.valueAt(row.recno, key));
        }
        if (!mustBeUnique) continue;
        engine::Connection *conn = connection();
        for (std::size_t i = 0; i < written.size(); ++i) {
            const QString &code = written[i].second;
            // Uniqueness does not apply to blanks: several rows may leave a code empty when it is
            // not required.
            if (code.trimmed().isEmpty()) continue;
            bool twin = false;
            // Looking only at earlier rows is enough, since a pair is found when its later row is
            // reached. A twin found here also spares the query below.
            for (std::size_t j = 0; j < i && !twin; ++j) twin = written[j].second == code;
            if (!twin && conn && key >= 0) {
                // Another stored row with the code; a row this save writes anew does not count.
                const auto rows = conn->query(QStringLiteral("SELECT uq_id FROM %1 WHERE %2 = ?").arg(definition_.table, def.name),
                                              {engine::Value::text(code)});
                if (rows)
                    for (const auto &r : rows->rows)
                        if (!writtenKeys.contains(keyText(r.front()))) twin = true;
            }
            // The three texts go in with one arg call, so a percent sign in a code or caption is
            // not taken for a placeholder.
            if (twin)
                return refuse(QStringLiteral("%1 \"%2\" već postoji u šifarniku \"%3\": upišite drugu.")
                                  .arg(fieldCaption(def.name), code.trimmed(), title));
        }
    }
    return true;
}

QString CodeListFormset::deletequestion(const QString &alias)
{
    engine::Cursor *table = session().cursor(alias);
    engine::Connection *conn = connection();
    // Without a current row, a connection or the list's own table there is no code to search for,
    // and the inherited question is used.
    if (!table || !conn || alias.compare(definition_.table, Qt::CaseInsensitive) != 0 || table->eof())
        return xfrmsetdatalookup::deletequestion(alias);
    return codeListDeleteQuestion(definition_.rowNoun, codeUses(*conn, definition_.name, *table));
}

void CodeListFormset::unload() { shell::DBCloseAlias(definition_.table); }

// Works in three passes: collects the fields that name the row, grouped by table; picks the code
// to show; counts the rows table by table. If the lookup query fails, the result is empty and the
// delete question stays the plain one.
CodeUses codeUses(engine::Connection &conn, const QString &listName, const engine::Cursor &table)
{
    // The fields that name the row, by table: each with the list's field whose value it holds.
    struct Naming {
        QString field, listField, code;
    };
    std::vector<std::pair<QString, std::vector<Naming>>> byTable;
    // The lookups the list's window serves, and the fields that look codes up through them.
    const auto lookups = conn.query(QStringLiteral("SELECT lookup_id FROM lookup WHERE UPPER(formsetname) = ?"),
                                    {engine::Value::text(listName.toUpper())});
    if (!lookups) return {};
    for (const auto &lookup : lookups->rows) {
        const QString id = lookup.front().toText().trimmed();
        if (id.isEmpty()) continue;
        const auto fields = conn.query(
            QStringLiteral("SELECT objpath, objname FROM datadictionary WHERE UPPER(attrname) = 'LOOKUP_ID' AND UPPER(attrtxt) = ?"),
            {engine::Value::text(id.toUpper())});
        if (!fields) continue;
        for (const auto &f : fields->rows) {
            const QString path = f[0].toText().trimmed(), field = f[1].toText().trimmed().toLower();
            // Drops the database part: "data!usluge" gives "usluge". A path without an exclamation
            // mark stays whole, because indexOf gives -1 and the text is then taken from position
            // 0.
            const QString other = path.mid(path.indexOf(QLatin1Char('!')) + 1).toLower();
            const auto ret = conn.query(QStringLiteral("SELECT attrtxt FROM datadictionary WHERE objpath = ? AND objname = ? "
                                                       "AND UPPER(attrname) = 'LOOKUP_RETFLD'"),
                                        {engine::Value::text(path), engine::Value::text(f[1].toText().trimmed())});
            if (!ret || ret->rows.empty()) continue;
            const QString listField = ret->rows.front().front().toText().trimmed();
            const int at = table.fieldIndex(listField);
            if (at < 0) continue;
            const engine::Value value = table.value(at);
            const QString code = (value.isText() ? value.toText() : engine::valueText(value)).trimmed();
            // A blank value names nothing; searching for it would count rows whose own field is
            // simply empty.
            if (code.isEmpty()) continue;
            // Fields of one table share an entry, so that the table is counted by a single query
            // later. New tables go to the end, which keeps the order in which the dictionary named
            // them.
            auto same = std::find_if(byTable.begin(), byTable.end(), [&](const auto &t) { return t.first == other; });
            if (same == byTable.end()) same = byTable.insert(byTable.end(), {other, {}});
            same->second.push_back({field, listField, code});
        }
    }
    // The code the question shows: the value of the list's field most tables name it by.
    std::map<QString, int> tablesByListField;
    // A list field counts once per table, however many of that table's fields hold it. If one
    // table names the row twice by its code and another once by its code, the tally is 2, not 3.
    for (const auto &entry : byTable) {
        QStringList seen;
        for (const Naming &n : entry.second)
            if (!seen.contains(n.listField)) {
                seen << n.listField;
                ++tablesByListField[n.listField];
            }
    }
    CodeUses uses;
    int most = 0;
    for (const auto &entry : byTable)
        for (const Naming &n : entry.second)
            if (tablesByListField[n.listField] > most) {
                most = tablesByListField[n.listField];
                uses.code = n.code;
            }
    for (const auto &[other, namings] : byTable) {
        // A table this installation does not hold names nothing.
        if (conn.tableExists(other) != std::optional<bool>(true)) continue;
        QStringList where;
        std::vector<engine::Value> values;
        // Conditions and values grow together, one value for each placeholder. Joined with OR,
        // they let a row that matches by two fields be counted once.
        for (const Naming &n : namings) {
            where << QStringLiteral("%1 = ?").arg(n.field);
            values.push_back(engine::Value::text(n.code));
        }
        const auto counted =
            conn.query(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(other, where.join(QStringLiteral(" OR "))), values);
        if (!counted || counted->rows.empty()) continue;
        const int rows = int(counted->rows.front().front().toInteger());
        if (rows > 0) uses.tables.emplace_back(other, rows);
    }
    // A stable sort leaves tables with equal counts in the order they were found.
    std::stable_sort(uses.tables.begin(), uses.tables.end(), [](const auto &a, const auto &b) { return a.second > b.second; });
    return uses;
}

QString codeListDeleteQuestion(const QString &rowNoun, const CodeUses &uses)
{
    const QString question = QStringLiteral("Želite obrisati podatak ?");
    if (uses.tables.empty()) return question;
    QStringList named;
    for (const auto &[table, rows] : uses.tables) named << QStringLiteral("%1 (%2)").arg(rowsNoun(table)).arg(rows);
    // The list is not empty here, since no uses returned above. The last name is split off for the
    // "i": three tables read "računi (6), ugovori (2) i usluge (1)", one table stands alone.
    const QString last = named.takeLast();
    const QString who = named.isEmpty() ? last : named.join(QStringLiteral(", ")) + QStringLiteral(" i ") + last;
    const QString noun = rowNoun.trimmed().isEmpty() ? QStringLiteral("Šifru") : rowNoun.trimmed();
    return QStringLiteral("%1 %2 koriste %3. %4").arg(noun, uses.code, who, question);
}

LookupFormsetWindow *openCodeList(const CodeListDefinition &given, const std::vector<ParamRow> &ctrlArray)
{
    // A list without a caption of its own is named as the menu names it, also when it opens as
    // a box's lookup.
    CodeListDefinition definition = given;
    // Must be settled before the formset is built, because its constructor takes the caption from
    // the definition. The caption of the opening in progress goes before the one found in the menu
    // by the form's name.
    if (definition.caption.trimmed().isEmpty())
        definition.caption = shell::openingCaption().isEmpty() ? shell::menuCaptionOfForm(definition.name) : shell::openingCaption();
    auto *formset = new CodeListFormset(definition);
    // The formset has no parent and no window yet, so a failed load must delete it here.
    if (!formset->Load()) {
        delete formset;
        return nullptr;
    }
    auto *window = new LookupFormsetWindow(formset, definition.table, definition.fields, nullptr, definition.style);
    window->setObjectName(definition.name);
    window->setWindowTitle(definition.caption);
    for (const QString &field : definition.hiddenColumns) window->hideListColumn(field);
    // A document window of the work area, hidden until the formset shows it.
    QWidget *frame = shell::placeInWorkArea(window);
    if (definition.style.maximized && frame) frame->setWindowState(frame->windowState() | Qt::WindowMaximized);
    // Started last, when the window is complete and placed, because starting hands over the
    // caller's control array.
    formset->start(ctrlArray);
    return window;
}

void registerCodeList(const CodeListDefinition &definition)
{
    // Both functions capture a copy of the definition, since they run long after this call
    // returns. This one opens without a control array and gives back the window; the one below
    // passes the caller's array on and gives back the formset.
    shell::ClassRegistry::addWidget(QString::fromLatin1(shell::kFormModule), definition.name,
                                    [definition](QWidget *parent) -> QWidget * {
                                        LookupFormsetWindow *window = openCodeList(definition);
                                        if (window && parent) window->setParent(parent);
                                        return window;
                                    });
    registerLookupWindow(definition.name, [definition](const std::vector<ParamRow> &ctrlArray) -> QObject * {
        LookupFormsetWindow *window = openCodeList(definition, ctrlArray);
        return window ? &window->formset() : nullptr;
    });
}

} // namespace forms
