#pragma once

#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QToolButton>
#include <QWidget>

class QMenu;

namespace auxui {

/// Plain captioned buttons for forms to reuse; the form that uses one supplies its click.
class novi : public QPushButton {
    Q_OBJECT
public:
    explicit novi(QWidget *parent = nullptr) : QPushButton(QStringLiteral("Novi"), parent) {}
};
class izmjena : public QPushButton {
    Q_OBJECT
public:
    explicit izmjena(QWidget *parent = nullptr) : QPushButton(QStringLiteral("Izmjena"), parent) {}
};
class brisanje : public QPushButton {
    Q_OBJECT
public:
    explicit brisanje(QWidget *parent = nullptr) : QPushButton(QStringLiteral("brisanje"), parent) {}
};
class odustajem : public QPushButton {
    Q_OBJECT
public:
    explicit odustajem(QWidget *parent = nullptr) : QPushButton(QStringLiteral("Odustajem"), parent) {}
};
class opcije : public QPushButton {
    Q_OBJECT
public:
    explicit opcije(QWidget *parent = nullptr);
};

/// A button that opens the file `cdatoteka` with the program the desktop registers for it.
class shellexec : public QToolButton {
    Q_OBJECT
public:
    explicit shellexec(QWidget *parent = nullptr);
    QString cdatoteka;
};

/// The options button with its shortcut menu: `xmenuitem` holds "caption,id;caption,id"; the id
/// of the entry chosen goes to `xmenu`, and `xmenuChanged` tells the opener.
class opcije_con : public QWidget {
    Q_OBJECT
public:
    explicit opcije_con(QWidget *parent = nullptr);

    QString xmenuitem;
    QString xmenu;
    QPointer<QObject> cbmenu; ///< a command-bar menu serving instead; none by default
    opcije *Opcije = nullptr;

    /// The menu of `xmenuitem` (null when there is none to show); each entry sets `xmenu`.
    QMenu *buildMenu(QWidget *parent);
    /// The click of the button: the menu at the mouse position.
    void showMenu();
    /// The fixed menu of the form that holds the container: "&Center" (centres the form on its
    /// screen), "&Font..." (the font dialog sets the form's font), "&Minimize", a separator and
    /// "E&xit" (closes the form).
    QMenu *buildFormMenu(QWidget *parent);
    /// Shows the fixed menu at the mouse position.
    void additem();

signals:
    void xmenuChanged(const QString &id);
};

/// A button that fills a document field from a text template and opens its text editor. The
/// template is the row of the opener's cursor `vtempldoc` whose `sifratdok` is `csifradok`;
/// its text is the field `cizpolja`; placeholders "<<field>>" or "<<alias.field>>" take the
/// values of the current row of the document field's cursor, and one that names no field stays
/// as written. The editor is the window class `rundok` ("ed_tekst" when empty) of the class
/// registry (module "auxui"), given the field's name as its property "cpolje".
class tekst : public QToolButton {
    Q_OBJECT
public:
    explicit tekst(QWidget *parent = nullptr);

    QString csifradok;
    QString cizpolja = QStringLiteral("cdokumenti.tekst");
    QString cupolje;
    QString rundok;

    /// Finds the template; a missing one is said and gives false.
    bool locatedok();
    /// Fills the field from the template when `force` and it is found, then opens the editor.
    void gendok(bool force);
    /// The template text with its placeholders merged (the document cursor's current row).
    QString merged(const QString &templateText) const;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};

} // namespace auxui
