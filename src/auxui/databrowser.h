#pragma once

#include "matform.h"

#include "engine/datasession.h"
#include "engine/lifetime.h"

#include <QPointer>
#include <QString>

#include <functional>

class QPushButton;

namespace auxui {

class jgrid;

/// The data browser "Pregled podataka": a master-file form that shows, read-only, a copy of the
/// rows of the cursor current when it opens in a grid wrapper, modeless, maximised and on top.
/// The toolbar moves, filters, exports and copies; the browser never changes a row. The
/// caller's alias keeps its own cursor, filter and row; the copy lives under an alias of its
/// own and ends with the browser.
class databrowser : public matform {
    Q_OBJECT
public:
    explicit databrowser(QWidget *parent = nullptr);
    ~databrowser() override;

    jgrid *Jgrid1 = nullptr;

    /// Opens the browser over the current cursor: its rows that are not deleted, whatever its
    /// filter, copied in stored order into a new cursor under a new alias (`ctable`), bound to
    /// the grid; the caption gives the row count; the browser shows maximised. False (and said)
    /// when no cursor is current.
    bool browse();
    /// The master-file form's opening is replaced by `browse` (its arguments mean nothing here).
    void init(base::ubxtextbox *lookupobj = nullptr, const QString &lookuptable = {}, const QString &lookuporder = {},
              const QString &lookupfilter = {}, const std::optional<engine::Value> &lookuprefparam = std::nullopt) override;

    /// The alias the browser was opened from (empty before it opened).
    const QString &sourceAlias() const { return source_; }

    /// Writes the rows the browsed cursor's filter lets through, in its order, to the file the
    /// save dialog names; its extension, compared in upper case letter for letter, names the
    /// type (DBF, DBASE_DBF, XML, XLS, TXT). Any other, a lower-case one too, is said and
    /// nothing is written. 1 when a file was written, 0 otherwise.
    Q_INVOKABLE int exportdata();
    /// Puts the grid's selected rows on the clipboard; the alias is ignored.
    Q_INVOKABLE bool copytoclipboard(const QString &cpalias = {});
    /// The filter dialog over the browsed cursor: the export follows it, the grid keeps every row.
    Q_INVOKABLE void filter();
    /// The browser never changes its rows: these do nothing.
    Q_INVOKABLE int izmjena() override { return 1; }
    Q_INVOKABLE int novizap() override { return 1; }
    Q_INVOKABLE int brisi(bool = false) { return 1; }
    Q_INVOKABLE int inportdata() { return 1; }

    /// The save dialog of the export: the proposed path and the type list in, the chosen path
    /// out (empty when cancelled).
    static QString askExportPath(QWidget *parent, const QString &proposed);

    void done(int result) override;

protected:
    /// The master-file form's keys do nothing here; keys reach the controls as usual.
    bool mapKey(int, Qt::KeyboardModifiers) override { return false; }

    /// Shows the browser maximised.
    void showFull();
    /// Closes the copy and selects the caller's alias again.
    void closeCopy();

private:
    engine::Watch<engine::DataSession> session_;
    QString source_;
};

/// A data browser for a concrete report: no data toolbar, "Upit" runs the report's query
/// routine (with the browser as `ohostform`) and "Izlaz" closes it. The opening runs only when
/// `ctable` is set; otherwise the grid stays empty until the query fills it.
class reportbrowser : public databrowser {
    Q_OBJECT
public:
    explicit reportbrowser(QWidget *parent = nullptr);
    ~reportbrowser() override;

    /// The query of the concrete report; it fills the grid (cursortorecordset and Init).
    std::function<void(reportbrowser &ohostform)> runprgcmd;
    QString reportdata;

    QPushButton *ubxcommand_upit = nullptr;
    QPushButton *Ubxcommandbutton1 = nullptr;

    void init(base::ubxtextbox *lookupobj = nullptr, const QString &lookuptable = {}, const QString &lookuporder = {},
              const QString &lookupfilter = {}, const std::optional<engine::Value> &lookuprefparam = std::nullopt) override;
    /// "Upit": runs `runprgcmd`; nothing without one.
    void upit();
    /// The report browser whose query runs now; null outside a query.
    static reportbrowser *ohostform();
};

/// A plain maximised form with a grid wrapper, "Upit" running the report's query routine in the
/// form's context and "Izlaz" closing it; its grid stays empty until the query fills it.
class reportbrowser1 : public shell::UbxForm {
    Q_OBJECT
public:
    explicit reportbrowser1(QWidget *parent = nullptr);

    std::function<void(reportbrowser1 &form)> runprgcmd;
    jgrid *Jgrid1 = nullptr;
    QPushButton *ubxcommand_upit = nullptr;
    QPushButton *Ubxcommandbutton1 = nullptr;

    void upit();
};

} // namespace auxui
