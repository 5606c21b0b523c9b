#pragma once

#include "bookdatebox.h"
#include "booktext.h"

#include "forms/grid.h"
#include "forms/reportform.h"

#include <QPointer>
#include <QPushButton>

class QGridLayout;

namespace engine {
class Connection;
class Cursor;
class DataSession;
} // namespace engine

namespace invoicing {

/// A register window over one result cursor: the period boxes, "Kreiraj izvještaj", a read-only
/// grid with one column per field of the cursor, and F2 to the print manager with the window's
/// print form, which prints the cursor as it stands.
class BookWindow : public forms::ReportFormWidget {
    Q_OBJECT
public:
    /// What a register is called and prints, and how its period boxes look.
    struct Settings {
        QString caption;
        QString alias;     ///< the result cursor
        QString printForm; ///< its print form
        QString periodLabel;
        QChar dateSeparator;
    };
    BookWindow(const Settings &settings, QWidget *parent = nullptr);

    BookDateBox *startDate() const { return start_; }
    BookDateBox *endDate() const { return end_; }
    QPushButton *runButton() const { return run_; }
    forms::xgrdstd *grid() const { return grid_; }
    /// The result cursor the grid shows; null when none is open.
    engine::Cursor *book();

    /// "Kreiraj izvještaj": the book of the period typed replaces the result cursor and the grid
    /// shows it. False (and the user told) when a date cannot be read or the query failed; the
    /// book is then empty.
    bool runQuery();

protected:
    /// Reads the rest of a book that was filled only in part (before a print, for the last
    /// row); a book read whole has nothing to do.
    virtual void readWholeBook() {}
    /// Makes the result cursor `alias` of `session` empty, in the query's columns.
    virtual engine::Cursor *createEmptyBook(engine::DataSession &session, const QString &alias) = 0;
    /// Replaces the result cursor with the book of `period`; `error` set when the query failed.
    virtual engine::Cursor *createBook(engine::DataSession &session, engine::Connection &conn, const BookPeriod &period,
                                       QString *error, const QString &alias) = 0;
    /// The row under the period where a register puts its own options.
    QGridLayout *optionsRow() const { return options_; }
    /// Binds the grid to the result cursor, one column per field.
    void bindGrid();
    /// Creates the empty book and shows it; the window's load step.
    void loadEmptyBook();
    /// The one-row cursor `razdoblje` (`period_od`, `period_do`) that the print forms head the
    /// book with: the period of the last book made, empty before the first.
    void notePeriod(const BookPeriod &period);

private:
    Settings settings_;
    QPointer<BookDateBox> start_;
    QPointer<BookDateBox> end_;
    QPointer<QPushButton> run_;
    QPointer<forms::xgrdstd> grid_;
    QGridLayout *options_ = nullptr;
};

} // namespace invoicing
