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
    std::optional<std::vector<std::vector<engine::Value>>> moreRows(engine::Connection &conn, int count,
                                                                   QString *error) override;

private:
    BookPeriod period_;
    ArrivalBookGroups groups_;
    /// Where the book read so far ends; the next read starts after it.
    std::optional<ArrivalBookPosition> last_;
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

protected:
    engine::Cursor *createEmptyBook(engine::DataSession &session, const QString &alias) override;
    engine::Cursor *createBook(engine::DataSession &session, engine::Connection &conn, const BookPeriod &period,
                               QString *error, const QString &alias) override;
    std::optional<std::vector<std::vector<engine::Value>>> moreRows(engine::Connection &conn, int count,
                                                                   QString *error) override;

private:
    IssuedInvoiceBookRequest request_;
    /// The last row read of the book; the next read starts after it.
    std::optional<IssuedInvoiceBookPosition> last_;
    QCheckBox *all_ = nullptr;
    QCheckBox *avio_ = nullptr;
    QCheckBox *sped_ = nullptr;
    QCheckBox *brod_ = nullptr;
};

/// Registers both register windows under the names the menu's commands open.
void registerBookWindows();

} // namespace invoicing
