/*
 * Gives the data-entry box tests a code list and a box that can be observed. The box puts its
 * request into the list's properties and calls the find; the list moves its cursor to the matching
 * row, and the data call then returns that row as an array, which reaches the box's hooks. So the
 * data call depends on where the last find or move left the cursor.
 */
#pragma once

// A code-list window stand-in for the data-entry box tests: it answers the lookup protocol over
// a small currency cursor of its own and records what the box asked of it.

#include "forms/dataentrybox.h"
#include "forms/dataentrylookup.h"
#include "forms/formproperties.h"

#include "engine/cursor.h"

#include <QObject>
#include <QStringList>

#include <memory>

class FakeLookup : public QObject, public forms::PropertyOwner, public forms::LookupWindow {
public:
    FakeLookup()
    {
        cursor = engine::Cursor::fromFieldList(QStringLiteral("valuta"), QStringLiteral("sifra C(3), tekst C(3)"));
        // The order matters: HRK is the first record, and a search for an empty beginning must end
        // on it.
        for (const auto &[sifra, tekst] : {std::pair{"191", "HRK"}, {"978", "EUR"}, {"840", "USD"}}) {
            cursor->append();
            cursor->replace(0, engine::Value::text(QString::fromLatin1(sifra)));
            cursor->replace(1, engine::Value::text(QString::fromLatin1(tekst)));
        }
        // Appending leaves the cursor on the last row, so it is moved back to the first.
        cursor->goTop();
        props.setValue(QStringLiteral("RetMode"), engine::Value::text(QStringLiteral("RC")));
        props.setValue(QStringLiteral("StartMode"), engine::Value::text(QString()));
    }

    forms::Properties &properties() override { return props; }

    bool lookupSetStartMode() override
    {
        // Logs the mode as it is at this moment, which shows whether the caller set the property
        // before the call.
        log << QStringLiteral("setstartmode:") + props.text(QStringLiteral("StartMode"));
        // Any mode other than STEALTH counts as visible, the empty one included; letter case does
        // not matter.
        shown = props.text(QStringLiteral("StartMode")).toUpper() != QLatin1String("STEALTH");
        return true;
    }
    bool lookupRefresh() override
    {
        log << QStringLiteral("refresh");
        return true;
    }
    // The search arguments arrive through the properties, not as parameters, so the caller must
    // set all three beforehand. A miss leaves the cursor where it was.
    bool lookupFind() override
    {
        const QString mode = props.text(QStringLiteral("searchmode"));
        const QString field = props.text(QStringLiteral("searchfld"));
        const QString wanted = props.value(QStringLiteral("searchval")).toText();
        // Logged before the field is looked up, so a request for an unknown column is recorded as
        // well.
        log << QStringLiteral("find:%1:%2:[%3]").arg(mode, field, wanted);
        const int index = cursor->fieldIndex(field);
        if (index < 0) return false;
        for (int recno : cursor->visibleRows()) {
            const QString stored = cursor->valueAt(recno, index).toText();
            // PART compares the raw beginning, with letter case and blanks counting: "EU" matches
            // "EUR", but "EU " would not. Any other mode wants the whole value, ignoring trailing
            // blanks.
            const bool match = mode == QLatin1String("PART") ? stored.startsWith(wanted)
                                                             : engine::rtrim(stored) == engine::rtrim(wanted);
            // The first match in row order wins, and moving there is what makes lookupGetData
            // return this record.
            if (match) return cursor->goTo(recno);
        }
        return false;
    }
    void lookupMoveFirst() override
    {
        log << QStringLiteral("movefirst");
        cursor->goTop();
    }
    // Replaces the caller's array with two rows, upper-case column names above the values of the
    // current record. On the second row that is SIFRA, TEKST over 978, EUR.
    int lookupGetData(engine::Array &result) override
    {
        result = engine::Array::twoDim(2, cursor->fieldCount());
        for (int f = 0; f < cursor->fieldCount(); ++f) {
            result.at(0, f) = engine::Value::text(cursor->fields()[std::size_t(f)].name.toUpper());
            result.at(1, f) = cursor->value(f);
        }
        return 1;
    }
    void showLookup() override
    {
        log << QStringLiteral("show");
        shown = true;
    }
    void releaseLookup() override
    {
        log << QStringLiteral("release");
        // Sets a flag and deletes nothing; the object still belongs to the test that made it.
        released = true;
    }

    /// The finds the box asked for, without the other calls.
    QStringList finds() const { return log.filter(QStringLiteral("find:")); }

    forms::Properties props;
    std::unique_ptr<engine::Cursor> cursor;
    QStringList log;
    bool shown = false;
    bool released = false;
};

/// A data-entry box whose hooks record the record they receive and answer as told.
class HookedBox : public forms::DataEntryBox {
public:
    using DataEntryBox::DataEntryBox;
    bool validAnswer = true;
    bool rulesAnswer = true;
    int validCalls = 0;
    int rulesCalls = 0;
    // The record from the latest hook call; when both hooks run, the second overwrites what the
    // first stored.
    engine::Array lastRecord;

    bool datavalid(engine::Array &result) override
    {
        ++validCalls;
        // A copy is kept, so the test can read the record after the validation has returned.
        lastRecord = result;
        return validAnswer;
    }
    bool updateruledobjects(engine::Array &result) override
    {
        ++rulesCalls;
        lastRecord = result;
        return rulesAnswer;
    }
};

/// The value of a column of a lookup result array as text ("<none>" when no column is named so).
inline QString recordField(const engine::Array &record, const QString &name)
{
    const std::optional<engine::Value> v = forms::lookupResultValue(record, name);
    // The marker keeps a missing column apart from a column whose value is empty.
    return v ? v->toText() : QStringLiteral("<none>");
}
