#pragma once

#include "partyaddress.h"

#include "component/appfactory.h"
#include "component/appviews.h"
#include "component/plainbound.h"
#include "component/xpgfstd2.h"
#include "component/xtxtstd2.h"

namespace codelists {

// The table components of the users, the branches and the firm's own data.

/// The users' factory "Korisnici": in stored order; the browser shows every field but the
/// password hash `sifra`, and an export leaves it out.
class operaterifactory : public component::factory {
    Q_OBJECT
public:
    explicit operaterifactory(QObject *parent = nullptr);
    void initsect1() override;
    component::GridConfigRef createviewgridconfigurationdata(const QString &table, QObject *controller) override;
};

/// The password box of the user editor: masked, empty whenever a user is shown, never showing
/// the stored hash. A typed password (blanks at both ends removed) is written into `sifra` as
/// its Argon2id hash when the box is left or the editor saves; a box left blank keeps `sifra`.
/// Typing in it changes the editor as any field control does.
class passwordbox : public component::xtxtstd2 {
    Q_OBJECT
public:
    explicit passwordbox(QWidget *parent = nullptr);
    void InteractiveChange() override;
    bool procdataentry() override;
    /// What the field holds (the hash); the typed password never leaves the box.
    engine::Value value() const override;

protected:
    void showValue(const engine::Value &v) override;
    void keyPressEvent(QKeyEvent *event) override { QLineEdit::keyPressEvent(event); }

private:
    QString hashed_; ///< the typed text whose hash the field holds now
};

/// The user editor "Korisnici".
class operatorieditorview : public component::editorview {
    Q_OBJECT
public:
    explicit operatorieditorview(QWidget *parent = nullptr);
    passwordbox *sifra = nullptr;
};

/// The branches' factory "Poslovnice", in stored order.
class poslovnicefactory : public component::factory {
    Q_OBJECT
public:
    explicit poslovnicefactory(QObject *parent = nullptr);
};

/// The branch editor "Poslovnice": the telephone is a plain box.
class poslovniceeditorview : public component::editorview {
    Q_OBJECT
public:
    explicit poslovniceeditorview(QWidget *parent = nullptr);
    component::xplaintxt2 *tel1 = nullptr;
};

/// The firm's factory "Podaci o poduzeću"; its editor always opens on "Osnovni podaci".
class companyfactory : public component::factory {
    Q_OBJECT
public:
    explicit companyfactory(QObject *parent = nullptr);
    QObject *create(const QString &componentId) override;
};

/// The firm's editor: the pages "Osnovni podaci" (the firm, its addresses, the responsible
/// persons) and "Ostalo" (the bank guarantee in the frame "Bankovno jamstvo").
class companyeditorview : public component::editorview {
    Q_OBJECT
public:
    explicit companyeditorview(QWidget *parent = nullptr);
    component::xpgfstd2 *pages = nullptr;
    component::xplaintxt2 *oib = nullptr;
    partyaddress address;
    component::ctlsimple *guatype = nullptr;
    component::ctlsimple *guarefnum = nullptr;
};

/// Registers the users', branches' and firm's components under their modules.
void registerPartyComponents();

} // namespace codelists
