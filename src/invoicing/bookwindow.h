#pragma once

#include <map>

#include "bookdatebox.h"
#include "booktext.h"

#include "forms/grid.h"
#include "forms/reportform.h"

#include <QPointer>
#include <QPushButton>

#include <optional>
#include <vector>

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
        /// The Croatian heading of each column of the result cursor, by field name.
        std::map<QString, QString> headings = {};
    };
    BookWindow(const Settings &settings, QWidget *parent = nullptr);

    BookDateBox *startDate() const { return start_; }
    BookDateBox *endDate() const { return end_; }
    QPushButton *runButton() const { return run_; }
    forms::xgrdstd *grid() const { return grid_; }
    /// The result cursor the grid shows; null when none is open.
    engine::Cursor *book();

    /// Rows a book reads first, and on each later read as the grid scrolls to its end.
    static constexpr int kFirstRows = kBookFirstRows;
    /// Whether every row of the last book made is in its cursor.
    bool bookComplete() const { return complete_; }

    /// "Kreiraj izvještaj": the book of the period typed replaces the result cursor and the grid
    /// shows it. False (and the user told) when a date cannot be read or the query failed; the
    /// book is then empty.
    bool runQuery();

protected:
    /// The next `count` rows of a book filled only in part (0: all the rest), after those read
    /// so far; nullopt with `error` when the query fails. A book read whole has none.
    virtual std::optional<std::vector<std::vector<engine::Value>>> moreRows(engine::Connection &conn, int count,
                                                                           QString *error);
    /// Whether the book just made holds all its rows; when it does not, the grid reads on as it
    /// scrolls to its end, and the last row (End, Ctrl+End) and a print read the rest.
    void setBookComplete(bool complete) { complete_ = complete; }
    /// The keys that go to the last row read the book whole first.
    bool eventFilter(QObject *watched, QEvent *event) override;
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
    /// Reads on `count` rows of the book (0: all the rest) into its cursor.
    void readMore(int count);

    Settings settings_;
    QPointer<BookDateBox> start_;
    QPointer<BookDateBox> end_;
    QPointer<QPushButton> run_;
    QPointer<forms::xgrdstd> grid_;
    QGridLayout *options_ = nullptr;
    bool complete_ = true;
    bool reading_ = false;
};

} // namespace invoicing
