#pragma once

#include "engine/value.h"

#include <QDialog>
#include <QPointer>
#include <QString>

#include <optional>

class QLineEdit;

namespace forms {

class StandardForm;
class xgrdstd;

/// What the search dialog needs of the object that searches for it (the data formset): the
/// search settings it leaves behind and the two searches over an alias.
class SearchHost {
public:
    virtual ~SearchHost() = default;
    virtual void setSearchmode(const QString &mode) = 0;
    virtual void setSearchfld(const QString &field) = 0;
    virtual void setSearchval(const engine::Value &value) = 0;
    /// The first row of the alias (its data source when none is given) that matches the
    /// search; true when one was found and made current.
    virtual bool finddata(const std::optional<QString> &alias = std::nullopt) = 0;
    /// The next matching row after the current one; true when found.
    virtual bool findnextdata(const std::optional<QString> &alias = std::nullopt) = 0;
};

/// The search window "Traženje" (`xfrmsrch`) over a grid: as the user types it looks, through
/// its provider, for the first row whose field under the grid's active column begins with the
/// text, and brings that row into the grid. Enter searches once more and closes, Esc closes.
/// Modeless and always on top of its window.
class xfrmsrch : public QDialog {
    Q_OBJECT
public:
    /// Creation (`Init`): stores the grid, the provider and the display position (from 1) of
    /// the grid's active column, keeps the window inside the usable screen area and prepares.
    xfrmsrch(xgrdstd *grid, SearchHost *provider, int gridColumn, QWidget *parent = nullptr);

    xgrdstd *ocallerid() const;
    SearchHost *odataprovider() const { return provider_; }
    int ngridcolumn() const { return ngridcolumn_; }
    QString srchalias() const { return srchalias_; }
    QString srchmode() const { return srchmode_; }
    QString srchfld() const { return srchfld_; }
    QLineEdit *Text1() const { return text1_; }

    /// Works out alias, mode and field from the grid: the field is the control source of the
    /// column shown at position `ngridcolumn`.
    void prepare();
    /// Runs one search with the current text; true when a row was found.
    bool search();

    /// The form's task "SEARCH": opens the dialog over `grid` (a standard grid) with the form's
    /// formset as provider, closing the one the form held before. Null when the grid or the
    /// provider is missing.
    static xfrmsrch *open(StandardForm &form, QObject *grid);
    /// Makes open() the standard form's search dialog (it is by default).
    static void install();
    /// The object that searches for a form: its formset when that searches, else the nearest
    /// owner of the form that does (the data formset of a member form); null when none.
    static SearchHost *providerOf(StandardForm &form);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<xgrdstd> grid_;
    SearchHost *provider_;
    int ngridcolumn_;
    QString srchalias_;
    QString srchmode_;
    QString srchfld_;
    QLineEdit *text1_;
};

} // namespace forms
