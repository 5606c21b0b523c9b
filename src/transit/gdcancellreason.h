#pragma once

#include <QDialog>
#include <QString>

#include <optional>

class QPlainTextEdit;
class QPushButton;

namespace ncts {

/// The dialog that asks why a registered declaration is cancelled: the free text `edreason` and
/// "Snimi" (`Xcmdstd21`). "Snimi" with an empty reason is refused and the dialog stays; any other
/// way of closing it (Esc, the window's close button) cancels.
class gdcancellreason : public QDialog {
    Q_OBJECT
public:
    explicit gdcancellreason(QWidget *parent = nullptr);

    /// Shows the dialog modally: the reason as typed after "Snimi", nullopt when cancelled.
    static std::optional<QString> ask(QWidget *parent);

    QPlainTextEdit *edreason = nullptr;
    QPushButton *Xcmdstd21 = nullptr;

    /// The text the refusal of an empty reason shows.
    static QString emptyreason() { return QStringLiteral("Upišite razlog poništenja."); }

private:
    void save();
};

} // namespace ncts
