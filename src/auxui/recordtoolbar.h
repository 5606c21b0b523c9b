#pragma once

#include <QString>
#include <QToolBar>
#include <QWidget>

#include <functional>
#include <optional>

class QToolButton;

namespace auxui {

/// The record toolbar: icon buttons that add, edit and delete rows of the table `ctable` (an
/// alias opened by DBOpenAlias in the current data session) through the edit form `ceditform`,
/// and forward print, exit, filter and copy.
class rtool : public QWidget {
    Q_OBJECT
public:
    explicit rtool(QWidget *parent = nullptr);

    QString ctable;
    QString ceditform;     ///< a window class of the class registry (module "auxui"); empty: none
    QString cdefaultvalue; ///< "field=expression;field=expression" for a new row
    bool ldeleteall = false;
    bool appendmod = false;
    QString editsetfocus, addsetfocus;

    /// Appends a row, fills its defaults and runs the edit form; false (and said) when the
    /// append or a default fails, the row then taken back.
    bool recordadd();
    void recordedit();
    /// Deletes the current row and writes it; a refused write is said and the row comes back.
    bool recorddelete();
    /// Deletes every row the table shows in one transaction; a refused write is said and every
    /// row comes back.
    bool recorddeleteall();
    /// Fills the current row from `cdefaultvalue`; false with `error` naming the entry that fails.
    bool replacedefaultvalue(QString *error = nullptr);
    /// The print button: an empty hook an embedding form may fill.
    std::function<void()> recordprint;
    /// Chooses the printer of the program's following output; a cancel changes nothing.
    void chooseprinter();
    void izlaz();

    /// The delete buttons as the user presses them: the question first, then the delete.
    void deleteClicked();
    void deleteAllClicked();

    QToolButton *button(const QString &name) const;

    /// The printer chooser: the printer's name, or nullopt when cancelled. Tests put their own in.
    static std::function<std::optional<QString>(QWidget *)> &printerChooser();

signals:
    /// The part of the window that holds the bar should show the table anew.
    void refreshed();

private:
    void refresh() { emit refreshed(); }
    /// Opens the edit form `ceditform` names (modal when it is a dialog); none without a name.
    void openeditform();
};

/// The data toolbar "Zahvat": buttons that call methods of the same meaning on the active form,
/// or on the form set that made it (`lhostformset`). It sits at the top of the form that makes it.
class tbar : public QToolBar {
    Q_OBJECT
public:
    /// Made by `owner` (a main window gets it in its top area, another form at the top of its
    /// layout).
    explicit tbar(QWidget *owner);

    bool lhostformset = false;

    /// The method a button calls: on the form set when `lhostformset`, else on the active form;
    /// empty where the button calls nothing.
    QString methodOf(const QString &button) const;
    /// Runs a button's method on its receiver; false when the receiver has no such method.
    bool press(const QString &button);
    QToolButton *button(const QString &name) const;

private:
    QWidget *owner_;
};

} // namespace auxui
