#pragma once

#include "adaptervalues.h"

#include "engine/datasession.h"
#include "engine/lifetime.h"
#include "engine/propertybag.h"

#include <QString>

#include <functional>

class QKeyEvent;

namespace base {
class datacursor;
}

namespace auxui {

class sgrid;

/// The type-ahead search of a character column of an init-string grid: typed characters
/// gather, in upper case, in the column's header; Enter searches the record source for the
/// first row whose column begins with them (in any case). Nothing searches while the user
/// types. The data never changes.
class ingrid {
public:
    ingrid(sgrid *grid, int column);

    QString clocateexpression; ///< the searched source; rewritten once to its upper-case form
    QString csearchstring;     ///< the typed text, in upper case
    int nholdrecord = 0;       ///< record current at the last key
    bool lingridactive = true;
    bool lsearchpreview = true;
    bool lSeekMode = false;    ///< the last search moved the pointer; the next focus gain clears it
    bool lsqlsearch = false;   ///< taken from the grid's lsqlfiltermode when the box is made

    /// Handles a key in the box's cell; true when the key was taken (its default action suppressed).
    bool keyPress(QKeyEvent *event);
    ~ingrid();

    /// The search for the gathered text; true when a row was found.
    bool keyseek();
    /// The search through the record source's cursor adapter: its clauses get a prefix condition
    /// on the column (the pattern a bound value) and it is queried again; a search without rows
    /// asks whether to go back ("Vrati") or show every row ("Prikaži sve"). False without an
    /// adapter or a usable condition.
    bool keysqlseek();

    /// The search of the dialog "Traži" (inputsearch): the adapter's HAVING clause becomes the
    /// column's name (after the dot of the locate expression) equal to the trimmed `value`, a
    /// bound text; the adapter is queried again between the grid's saved and restored status;
    /// without rows the question of keysqlseek is asked ("Vrati" gives back the earlier HAVING
    /// clause, "Prikaži sve" empties it) and the adapter queried once more. False without an
    /// adapter.
    bool havingseek(const QString &value);

    /// The names under which the pattern and the dialog's value are bound in the adapter's clauses.
    static const QString kPatternName;
    static const QString kValueName;
    void gotFocus();
    void lostFocus();

    /// The bell of Backspace on an empty text; QApplication::beep unless replaced. Returns the
    /// previous one.
    using Bell = std::function<void()>;
    static Bell setBell(Bell bell);
    /// Whether Backspace on an empty text rings: the stored setting "Environment/bell", on
    /// unless the user switched it off.
    static bool bellEnabled();
    /// Stores the bell setting.
    static void setBellEnabled(bool on);

private:
    bool localSeek();
    void showSearch();
    void dropSearch();

    sgrid *grid_;
    int column_;
    /// The values the adapter binds while a condition of this box stands in its clauses: the
    /// caller's own (copied), the pattern and the dialog's value.
    AdapterValues adapterValues_{{kPatternName, kValueName}};
};

} // namespace auxui
