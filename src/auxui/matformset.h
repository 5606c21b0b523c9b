#pragma once

#include "base/ubxtextbox.h"
#include "shell/baseform.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class QLineEdit;
class QPushButton;
class QTabWidget;

namespace auxui {

class rtool;
class sgrid;
class tbar;

/// The master-file form as a set of windows: the list window `MATFORM`, the entry window
/// `ADDEDIT` and the data toolbar `Tbar1`, which calls the set's operations. The set works on the
/// current cursor. A save or delete that another user's change or a failure refuses is said; a
/// refused save leaves the entry window open with what was typed, a refused delete brings the
/// row back.
class matformset : public QWidget {
    Q_OBJECT
public:
    explicit matformset(QWidget *parent = nullptr);
    ~matformset() override;

    QString expinpdata, expinpkey, expinpnewfilds;
    bool PREKID = false;

    shell::UbxForm *MATFORM = nullptr;
    sgrid *Sgrid1 = nullptr;
    shell::UbxForm *ADDEDIT = nullptr;
    QPushButton *snimiButton = nullptr;
    QPushButton *odustajemButton = nullptr;
    tbar *Tbar1 = nullptr;

    /// The opening: the alias, its order and filter; a lookup box to return the row to.
    void init(base::ubxtextbox *lookupobj = nullptr, const QString &lookuptable = {}, const QString &lookuporder = {},
              const QString &lookupfilter = {});
    /// Shows the list window.
    void showSet();

    Q_INVOKABLE void izlaz();
    Q_INVOKABLE void izmjena();
    Q_INVOKABLE void novizap();
    Q_INVOKABLE bool snimi();
    Q_INVOKABLE void odustajem();
    Q_INVOKABLE void brisi();
    Q_INVOKABLE void prvi();
    Q_INVOKABLE void nazad();
    Q_INVOKABLE void naprijed();
    Q_INVOKABLE void zadnji();
    Q_INVOKABLE void trazi();
    Q_INVOKABLE bool exportdata();
    Q_INVOKABLE bool inportdata();

    bool editing() const { return editing_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    /// The list window; a subclass builds its own.
    virtual void buildListWindow();
    void setToolbarEnabled(bool on);
    void refreshList();
    /// After a save: the toolbar enabled again (a subclass may keep it off).
    virtual bool toolbarAfterSave() const { return true; }

    QPointer<base::ubxtextbox> lookupobj_;

private:
    void startEntry(bool append);
    void endEntry(bool toolbar);
    const QEvent *seen_ = nullptr;
    bool editing_ = false;
};

/// A document layout on the pattern of the form set: its list window is the document window
/// `docform` (header and items pages, the two record toolbars, the total box), with the entry
/// window `addEDIT` and the data toolbar `Tbar1`. A save leaves the data toolbar disabled.
class onetomany_v1 : public matformset {
    Q_OBJECT
public:
    explicit onetomany_v1(QWidget *parent = nullptr);

    shell::UbxForm *docform = nullptr;
    shell::UbxForm *addEDIT = nullptr;
    sgrid *zaglavlj = nullptr;
    sgrid *stavke = nullptr;
    rtool *tool_zag = nullptr;
    rtool *tool_stav = nullptr;
    QLineEdit *ukupno = nullptr;

protected:
    void buildListWindow() override;
    bool toolbarAfterSave() const override { return false; }
};

} // namespace auxui
