/*
 * Moves a cursor to the first row that begins with the text typed so far. handlekey() drops the
 * old text after a long pause, edits it and calls search(), which seeks in an index tag if one is
 * set and available and otherwise scans the column's field. The record source and control source
 * must be set before settag() can find a tag.
 */
#include "typeaheadsearch.h"

#include "auxcontrols.h"

#include "engine/cursor.h"
#include "engine/datasession.h"

namespace forms {

TypeAheadSearch::TypeAheadSearch(Clock clock) : clock_(std::move(clock)) { lastPress_ = now(); }

QDateTime TypeAheadSearch::now() const
{
    QDateTime t = clock_ ? clock_() : QDateTime::currentDateTime();
    // Cutting to whole seconds makes pauses whole numbers: with a timeout of 1.5, a difference of
    // 1 keeps the text and 2 clears it.
    t.setTime(QTime(t.time().hour(), t.time().minute(), t.time().second()));
    return t;
}

void TypeAheadSearch::setRecordSource(engine::DataSession *session, const QString &alias)
{
    session_ = session;
    alias_ = alias.trimmed();
}

void TypeAheadSearch::setControlSource(const QString &controlSource)
{
    const QString source = controlSource.trimmed();
    // Without a dot lastIndexOf() gives -1, so the whole text is taken as the field.
    field_ = source.mid(source.lastIndexOf(QLatin1Char('.')) + 1);
}

engine::Cursor *TypeAheadSearch::cursor() const { return session_ ? session_->cursor(alias_) : nullptr; }

void TypeAheadSearch::touch() { lastPress_ = now(); }

bool TypeAheadSearch::handlekey(int keyCode)
{
    if (!isTypingKey(keyCode)) {
        search_.clear();
        return false;
    }
    if (double(lastPress_.secsTo(now())) > timeout_) search_.clear();
    if (keyCode == keycode::Delete) {
        search_.clear();
        return true;
    }
    if (keyCode == keycode::Backspace) {
        // Removing the last character leaves nothing to seek, so the cursor stays where it is.
        if (search_.size() <= 1) {
            search_.clear();
            return true;
        }
        search_.chop(1);
    } else {
        search_ += QChar(char16_t(keyCode));
    }
    search();
    lastPress_ = now();
    return true;
}

void TypeAheadSearch::search()
{
    engine::Cursor *c = cursor();
    if (!c || search_.isEmpty()) return;
    engine::SessionGuard guard(*session_);
    const int start = c->recno();
    const bool startEof = c->eof();
    const QString sought = search_.toUpper();
    bool found = false;
    if (!tag_.isEmpty() && c->hasTag(tag_)) {
        // Sought in the tag as a key beginning with the text, whatever the exact setting.
        const QString order = c->order();
        // The order and the exact setting belong to the shared cursor and session, so both are put
        // back after the seek, found or not.
        const engine::Exactness exact = session_->settings().exact;
        session_->settings().exact = engine::Exactness::Off;
        c->setOrder(tag_);
        found = c->seek(engine::Value::text(sought));
        c->setOrder(order);
        session_->settings().exact = exact;
    } else {
        const int fieldNo = c->fieldIndex(field_);
        if (fieldNo >= 0) {
            // Over a table read in chunks the table is asked for the rows that can begin so.
            const auto row = [fieldNo, sought](const engine::Cursor &l, int recno) {
                return engine::valueText(l.valueAt(recno, fieldNo)).toUpper().startsWith(sought);
            };
            found = c->findNarrowed(row, c->prefixCondition(fieldNo, {sought, engine::TextPrefix::Trim::None, true}),
                                    engine::Cursor::FindFrom::Top);
        }
    }
    if (!found) {
        // Past the last row there is no record to go back to, so the end-of-file position is
        // rebuilt by stepping beyond the bottom row.
        if (startEof) {
            c->goBottom();
            c->skip(1);
        } else {
            c->goTo(start);
        }
    }
}

void TypeAheadSearch::settag()
{
    engine::Cursor *c = cursor();
    if (c && !field_.isEmpty() && c->hasTag(field_)) tag_ = field_;
}

} // namespace forms
