#pragma once

#include "forms/stdcontrols.h"

#include <QDate>

#include <optional>

namespace invoicing {

/// A period box of the register windows: day, month and four-digit year between `separator`s,
/// typed as digits over the places; not bound to a field; emptied it holds the empty date.
class BookDateBox : public forms::StdTextBox {
    Q_OBJECT
public:
    explicit BookDateBox(QChar separator, QWidget *parent = nullptr);

    /// Shows a date (an invalid one as the empty date).
    void setDate(const QDate &date);
    /// The date typed: an invalid QDate for an emptied box, nullopt when the text is no date.
    std::optional<QDate> date() const;

private:
    QString format() const;
    QChar separator_;
};

} // namespace invoicing
