#pragma once

#include "matform.h"

#include <QString>

#include <functional>

class QPlainTextEdit;
class QPrinter;
class QSpinBox;
class QTextEdit;

namespace auxui {

/// The text-file viewer "Pregled datoteke ": the whole text of `ctxtfile` read-only, "Ispis"
/// printing it on the printer the user chooses, "Izlaz" closing the form.
class txtview : public shell::UbxForm {
    Q_OBJECT
public:
    explicit txtview(QWidget *parent = nullptr);

    QString ctxtfile;
    QPlainTextEdit *edit = nullptr;
    QPushButton *ispis = nullptr;
    QPushButton *izlaz = nullptr;

    /// Reads `ctxtfile` into the box; a missing file shows an empty text.
    void init();
    /// "Ispis": the printer dialog, then the text on the printer chosen.
    void print();
    /// The text painted in a fixed-pitch font, page after page; false when the printer fails.
    bool printTo(QPrinter &printer) const;

    /// The printer dialog: true when the user chose a printer. Tests put their own in.
    static std::function<bool(QPrinter &, QWidget *)> &printerDialog();
};

/// The plain-text entry form: the box `TEKST` over a memo of the selected alias in a fixed-pitch
/// font; "Ispis" prints the text with the layout "tekst" of the report folder through the
/// printer-choice dialog.
class txtaddform : public addform {
    Q_OBJECT
public:
    /// Edits the memo `field` of the current row of the selected alias.
    explicit txtaddform(const QString &field, QWidget *parent = nullptr);

    QPlainTextEdit *TEKST = nullptr;
    QPushButton *ispis = nullptr;

    /// "Ispis": the text goes to the report as `print_tekst`; the form is not on top meanwhile.
    void print();

private:
    QString field_;
};

/// The rich-text entry form: an editor `tekst` over a memo of the selected alias with a small
/// formatting bar (bold, italic, underline and the width of the text); the memo holds the
/// editor's rich-text HTML, written by "Snimi".
class rtfaddform : public addform {
    Q_OBJECT
public:
    /// Edits the memo `field` of the current row of the selected alias.
    explicit rtfaddform(const QString &field, QWidget *parent = nullptr);

    QTextEdit *tekst = nullptr;
    QSpinBox *sirina = nullptr; ///< the right margin of the text, in pixels

    /// Puts the editor's text into the memo and saves as "Snimi" does.
    bool saveText();

private:
    QString field_;
};

} // namespace auxui
