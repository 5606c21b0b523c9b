/*
 * Switches the form's list between the live table and its archive by rewriting the query parts of
 * the table's adapter and requerying it. A first getarhiva call keeps the live query, caption and
 * current key in saves_ and points the adapter at the archive; the next call puts them back and
 * looks the kept row up again. arhivamod tells which of the two is in force, and arhivauvid
 * refuses to work unless it is set. archiveFrom does the text work of redirecting the FROM clause.
 */
#include "matform.h"

#include "recordtoolbar.h"
#include "sgrid.h"

#include "base/datacursor.h"
#include "engine/cursor.h"
#include "engine/datasession.h"
#include "shell/messagedialog.h"

#include <QToolButton>

namespace auxui {

namespace {

// The words of a clause: blanks separate them outside quoted literals; a literal stays one word.
QStringList clauseWords(const QString &text)
{
    QStringList words;
    QString word;
    QChar quote;
    for (const QChar ch : text) {
        // A literal ends at the character that opened it, so the other kind of quote inside it is
        // plain text. A doubled quote closes and reopens the literal with no blank between, so
        // 'a''b c' is still one word.
        if (!quote.isNull()) {
            word += ch;
            if (ch == quote) quote = QChar();
            continue;
        }
        if (ch == QLatin1Char('\'') || ch == QLatin1Char('"')) {
            quote = ch;
            word += ch;
        } else if (ch.isSpace()) {
            if (!word.isEmpty()) words << word;
            word.clear();
        } else {
            word += ch;
        }
    }
    if (!word.isEmpty()) words << word;
    return words;
}

// Tells whether the word after a table name shows that the table has no alias there. An empty word
// stands for the end of the clause. Words not listed count as an alias or as AS before one, so
// both "ROBA r" and "ROBA AS r" give false.
bool endsTableName(const QString &next)
{
    static const QStringList keywords = {QStringLiteral("LEFT"), QStringLiteral("RIGHT"), QStringLiteral("INNER"),
                                         QStringLiteral("OUTER"), QStringLiteral("FULL"), QStringLiteral("CROSS"),
                                         QStringLiteral("JOIN"), QStringLiteral("ON"), QStringLiteral(","),
                                         QStringLiteral(")"), QStringLiteral("WHERE")};
    return next.isEmpty() || keywords.contains(next.toUpper());
}

} // namespace

QString matform::archiveFrom(const QString &from, const QString &table)
{
    const QStringList words = clauseWords(from);
    QStringList out;
    const QString name = table.trimmed();
    for (int i = 0; i < words.size(); ++i) {
        const QString &w = words[i];
        // Names match as whole words: for the table roba, ROBA matches, while robagrupa and
        // roba.id are copied unchanged.
        if (w.compare(name, Qt::CaseInsensitive) != 0) {
            out << w;
            continue;
        }
        const QString next = i + 1 < words.size() ? words[i + 1] : QString();
        // For the table ROBA, "ROBA LEFT JOIN GRUPA g" becomes "_ROBA ROBA LEFT JOIN GRUPA g", so
        // references such as ROBA.ID still resolve; "ROBA r" becomes "_ROBA r".
        out << QLatin1Char('_') + w;
        // Without an alias of its own the archive takes the table's name as its alias.
        if (endsTableName(next)) out << w;
    }
    return out.join(QLatin1Char(' ')) + QLatin1Char(' ');
}

// Each successful pass flips arhivamod. carhsqlupit becomes the archive's WHERE and params its
// parameters; both are ignored on the way back. Returns false when no adapter owns ctable,
// otherwise the result of the requery.
bool matform::getarhiva(const QString &carhsqlupit, const engine::PropertyBag &params)
{
    engine::DataSession &session = engine::DataSession::current();
    base::datacursor *adapter = base::datacursor::owning(session, ctable);
    if (!adapter) return false;
    session.select(ctable);
    engine::Cursor *c = adapter->cursor();
    if (!arhivamod) {
        saves_.sql = adapter->csqlparserstring();
        saves_.updatetable = adapter->cupdatetable();
        saves_.keyfield = adapter->ckeyfield();
        saves_.where = adapter->cwhere();
        saves_.orderby = adapter->corderby();
        saves_.caption = windowTitle();
        saves_.parameters = adapter->parameterObject();
        saves_.key = engine::Value();
        // The key is taken before the requery. At end of file, or when the key field is missing,
        // it stays null and the way back stops at the first row.
        if (c && !c->eof() && c->fieldIndex(saves_.keyfield) >= 0) saves_.key = *c->value(saves_.keyfield);
        // The adapter is handed a pointer to the parameters, so they are copied into a member that
        // outlives this call.
        archiveParams_ = params;
        adapter->setCfrom(archiveFrom(adapter->cfrom(), saves_.updatetable));
        // archiveFrom has already used the table name from saves_. While the update table is
        // empty, exportdata and inportdata return 0, so the archive is not exchanged with files.
        adapter->setCupdatetable(QString());
        adapter->setCkeyfield(QString());
        adapter->setCwhere(carhsqlupit);
        adapter->setCorderby(QString());
        adapter->setParameterObject(&archiveParams_);
        arhivamod = true;
        setToolbarEnabled(false);
        setWindowTitle(QStringLiteral("*ARHIVA*"));
    } else {
        adapter->setCsqlparserstring(saves_.sql);
        adapter->setCupdatetable(saves_.updatetable);
        adapter->setCkeyfield(saves_.keyfield);
        adapter->setCwhere(saves_.where);
        adapter->setCorderby(saves_.orderby);
        adapter->setParameterObject(saves_.parameters);
        arhivamod = false;
        setToolbarEnabled(true);
        setWindowTitle(saves_.caption);
    }
    const bool filled = adapter->requeryca(true);
    if (Grid1) Grid1->gridini(ctable);
    session.select(ctable);
    c = adapter->cursor();
    if (!arhivamod && c) {
        c->goTop();
        const int key = c->fieldIndex(saves_.keyfield);
        if (key >= 0 && !saves_.key.isNull()) {
            // If the kept key is no longer among the visible rows, the cursor stays on the first
            // row, where goTop put it.
            for (int recno : c->visibleRows()) {
                if (engine::valueText(c->valueAt(recno, key)) == engine::valueText(saves_.key)) {
                    c->goTo(recno);
                    break;
                }
            }
        }
    }
    refreshForm();
    if (Grid1) Grid1->setFocus();
    return filled;
}

// Shows the FILDCHANGE text of the current archive row. When the field is missing or the cursor is
// at end of file, the heading is shown with nothing below it.
void matform::arhivauvid()
{
    engine::Cursor *c = tableCursor();
    if (!arhivamod || !c) {
        shell::dialog(QStringLiteral(" Opcija je dostupna samo kroz arhivu ! "), QStringLiteral("Poruka"));
        return;
    }
    const auto changed = c->value(QStringLiteral("FILDCHANGE"));
    shell::dialog(QStringLiteral("Promjenjeni podaci su :\n") + (changed && !c->eof() ? engine::rtrim(changed->toText()) : QString()),
                  QStringLiteral("Poruka"));
}

} // namespace auxui
