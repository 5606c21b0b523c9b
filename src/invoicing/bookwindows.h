#pragma once

#include "arrivalbook.h"
#include "bookwindow.h"
#include "issuedinvoicebook.h"

class QCheckBox;

namespace invoicing {

/// "Knjiga prispjeća" (`forms/knjprisp`): the shipment headers of a period with their figures and
/// their consignments counted by delivery term and foreign forwarder; prints "ZBIRKNJPRISP".
class ArrivalBookWindow : public BookWindow {
    Q_OBJECT
public:
    explicit ArrivalBookWindow(QWidget *parent = nullptr);

protected:
    engine::Cursor *createEmptyBook(engine::DataSession &session, const QString &alias) override;
    engine::Cursor *createBook(engine::DataSession &session, engine::Connection &conn, const BookPeriod &period,
                               QString *error, const QString &alias) override;
};

/// "Knjiga izdanih računa" (`forms/knjizdfakt`): the invoices of a period with their tax bases in
/// the book's columns, for the own branch or all, for the ticked groups of kinds; prints
/// "KNJIZDFAKT".
class IssuedInvoiceBookWindow : public BookWindow {
    Q_OBJECT
public:
    explicit IssuedInvoiceBookWindow(QWidget *parent = nullptr);

    QCheckBox *allBranches() const { return all_; }
    QCheckBox *avio() const { return avio_; }
    QCheckBox *sped() const { return sped_; }
    QCheckBox *brod() const { return brod_; }

    /// Rows the book reads first, and on each later read as the grid scrolls to its end.
    static constexpr int kFirstRows = kIssuedInvoiceBookFirstRows;
    /// Whether every row of the last book made is in its cursor.
    bool bookComplete() const { return complete_; }

protected:
    engine::Cursor *createEmptyBook(engine::DataSession &session, const QString &alias) override;
    engine::Cursor *createBook(engine::DataSession &session, engine::Connection &conn, const BookPeriod &period,
                               QString *error, const QString &alias) override;
    void readWholeBook() override;
    /// The keys that go to the last row (End, Ctrl+End) read the book whole first.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    /// Reads on `count` rows of the book (0: all the rest) after those the cursor holds.
    void readMore(int count);

    IssuedInvoiceBookRequest request_;
    qint64 loaded_ = 0;
    bool complete_ = true;
    bool reading_ = false;
    QCheckBox *all_ = nullptr;
    QCheckBox *avio_ = nullptr;
    QCheckBox *sped_ = nullptr;
    QCheckBox *brod_ = nullptr;
};

/// Registers both register windows under the names the menu's commands open.
void registerBookWindows();

} // namespace invoicing
