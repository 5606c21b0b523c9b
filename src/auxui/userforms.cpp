/*
 * Holds the user and rights forms: a grid of right flags and the dialog that edits it for a
 * folder, a card of the current user, a login and a password change. They share the application
 * settings and the cursors of the current data session, which they find by alias. Edits of rights
 * and passwords are put into a cursor field by field and then go through one helper that commits
 * them or takes them back. The login has to run before the password change, since that dialog
 * finds its row by the user name and row key the login left in the settings.
 */
#include "userforms.h"

#include "lookupcontrols.h"

#include "base/appset.h"
#include "base/datacursor.h"
#include "base/passwordhash.h"
#include "base/querycursor.h"
#include "base/ubxtextbox.h"
#include "engine/connection.h"
#include "engine/cursor.h"
#include "engine/datasession.h"
#include "shell/messagedialog.h"

#include <QCheckBox>
#include <QDateTime>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace auxui {

namespace {

/// The cursor and field of "alias.field" in the current data session.
std::pair<engine::Cursor *, int> fieldOf(const QString &qualified)
{
    // For "vfolder.permissions" the dot is at 7, giving the alias "vfolder" and the field
    // "permissions". No dot, or a dot in first place, yields a null cursor. An unknown field does
    // too, so callers need to test just the pointer.
    const int dot = qualified.indexOf(QLatin1Char('.'));
    if (dot <= 0) return {nullptr, -1};
    engine::Cursor *c = engine::DataSession::current().cursor(qualified.left(dot).trimmed());
    const int f = c ? c->fieldIndex(qualified.mid(dot + 1).trimmed()) : -1;
    return {f < 0 ? nullptr : c, f};
}

// Gives an empty text for a null cursor, for a cursor with no current row and for a missing value,
// so the result of a cursor lookup can be passed in unchecked. A blank field and an absent one
// look the same to the caller.
QString fieldText(engine::Cursor *c, const QString &name)
{
    if (!c || c->eof() || c->bof()) return QString();
    const auto v = c->value(name);
    return v ? v->toText().trimmed() : QString();
}

/// A text without its trailing blanks.
QString chopped(const QString &text)
{
    // Unlike trimmed(), this keeps leading blanks: " ab  " becomes " ab". The login and the
    // password change both pass passwords through here, so the text that is hashed and the text
    // that is checked are cut alike.
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1).isSpace()) --n;
    return text.left(n);
}

// Login and password change both build their boxes here, so a password that can be set can also be
// typed at login. Keep the length limit common to both.
QLineEdit *passwordBox(QWidget *parent, const QString &name)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setMaxLength(8);
    box->setEchoMode(QLineEdit::Password);
    return box;
}

/// Writes a buffered cursor back through the adapter that owns it; a refusal is said, the
/// cursor's changes are reverted and false comes back.
bool writeOrRevert(const QString &alias)
{
    engine::DataSession &session = engine::DataSession::current();
    engine::Cursor *c = session.cursor(alias);
    base::datacursor *adapter = base::datacursor::owning(session, alias);
    // With no cursor, or no adapter owning it, false comes back without a message and without a
    // revert.
    if (!c || !adapter) return false;
    if (adapter->commit()) return true;
    shell::dialog(QStringLiteral(" Podatak postoji promjena nije snimljena ! \n") + adapter->lastError(),
                  QStringLiteral("Pazite"), QStringLiteral(" Ok "));
    // Without the revert the refused values would stay in the buffer and go out again with the
    // next commit. The adapter's error text has been shown by this point.
    c->revertAll();
    return false;
}

} // namespace

// --- permissions -------------------------------------------------------------------------------

permissions::permissions(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("permissions"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    permissions_group = new QGroupBox(this);
    permissions_group->setObjectName(QStringLiteral("permissions_group"));
    // The grid starts out as a display; a form that lets the user change rights enables the group
    // itself, as ed_permissions does.
    permissions_group->setEnabled(false);
    auto *grid = new QGridLayout(permissions_group);
    const QStringList who = {QStringLiteral("Vlasnik"), QStringLiteral("Grupa"), QStringLiteral("Ostali")};
    const QStringList prefixes = {QStringLiteral("o"), QStringLiteral("g"), QStringLiteral("t")};
    const QStringList rights = {QStringLiteral("New"), QStringLiteral("Read"), QStringLiteral("Edit"), QStringLiteral("Delete")};
    const QStringList captions = {QStringLiteral("Novi"), QStringLiteral("Čitanje"), QStringLiteral("Izmjena"),
                                  QStringLiteral("Brisanje")};
    // The boxes are appended row by row, so a box's index is row * 4 + column and is also its
    // position in the stored text. The group's edit right, "gEdit", is 1 * 4 + 2 = 6. Reordering
    // the rows or columns would change the meaning of every text already stored.
    for (int row = 0; row < 3; ++row) {
        grid->addWidget(new QLabel(who.at(row), permissions_group), row, 0);
        for (int col = 0; col < 4; ++col) {
            auto *box = new QCheckBox(captions.at(col), permissions_group);
            box->setObjectName(prefixes.at(row) + rights.at(col));
            grid->addWidget(box, row, col + 1);
            boxes << box;
        }
    }
    layout->addWidget(permissions_group);
}

// Positions beyond the end of the text count as not granted: "11" ticks the first two boxes and
// clears the other ten. A cursor without a current row clears them all, while an unset or unknown
// `cpermissions` leaves the boxes as they are.
void permissions::start()
{
    if (cpermissions.isEmpty()) return;
    const auto [c, f] = fieldOf(cpermissions);
    if (!c) return;
    const QString text = c->eof() || c->bof() ? QString() : c->value(f).toText();
    for (int i = 0; i < boxes.size(); ++i) boxes.at(i)->setChecked(i < text.size() && text.at(i) == QLatin1Char('1'));
}

// The inverse of start(): always 12 characters, each 1 or 0. All rights for the owner and reading
// for the group give "111101000000".
QString permissions::permissionString() const
{
    QString out;
    for (const QCheckBox *box : boxes) out += box->isChecked() ? QLatin1Char('1') : QLatin1Char('0');
    return out;
}

// --- ed_permissions ----------------------------------------------------------------------------

ed_permissions::ed_permissions(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ed_permissions"));
    setWindowTitle(QStringLiteral("Promjena ovlasti"));
    setModal(true);
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    auto *layout = new QVBoxLayout(this);
    Permissions1 = new permissions(this);
    Permissions1->setObjectName(QStringLiteral("Permissions1"));
    // Set before start() runs below, which reads it; save() later takes the alias to write from
    // the part before the dot.
    Permissions1->cpermissions = QStringLiteral("vfolder.permissions");
    Permissions1->permissions_group->setEnabled(true);
    layout->addWidget(Permissions1);

    auto *fields = new QFormLayout;
    owner_id = new base::ubxtextbox(this);
    owner_id->setObjectName(QStringLiteral("owner_id"));
    owner_id->setMaxLength(8);
    owner_id->llookup = true;
    owner_id->clookupform = QStringLiteral("d_korpreg");
    owner_id->clookuptable = QStringLiteral("wxtuser");
    owner_id->clookupreturnvalue = QStringLiteral("korisnik");
    // F5 opens the user list form of the class registry over wxtuser.
    base::ubxtextbox::registerLookupForm(
        owner_id->clookupform, [](base::ubxtextbox *caller, const QString &table, const QString &order,
                                  const QString &filter, const std::optional<engine::Value> &) {
            runLookupForm(caller, QStringLiteral("d_korpreg"), table, order, filter);
        });
    fields->addRow(QStringLiteral("Šifra vlasnika"), owner_id);
    Lookup_kornivo = new lookup_combo(this);
    Lookup_kornivo->setObjectName(QStringLiteral("Lookup_kornivo"));
    fields->addRow(QStringLiteral("Primarna korisnička grupa"), Lookup_kornivo);
    sifkornivo = new QLineEdit(this);
    sifkornivo->setObjectName(QStringLiteral("sifkornivo"));
    sifkornivo->setEnabled(false);
    fields->addRow(QString(), sifkornivo);
    layout->addLayout(fields);

    auto *buttons = new QHBoxLayout;
    snimi = new QPushButton(QStringLiteral("Snimi"), this);
    odustajem = new QPushButton(QStringLiteral("Odustajem"), this);
    buttons->addStretch(1);
    buttons->addWidget(snimi);
    buttons->addWidget(odustajem);
    layout->addLayout(buttons);
    connect(snimi, &QPushButton::clicked, this, &ed_permissions::save);
    connect(odustajem, &QPushButton::clicked, this, &QDialog::reject);

    Permissions1->start();
    engine::Cursor *folder = engine::DataSession::current().cursor(QStringLiteral("vfolder"));
    const QString owner = fieldText(folder, QStringLiteral("owner_id"));
    owner_id->setText(owner);
    // Others than an `nadmin` of "1" see the owner but cannot change it; save() still reads this
    // box, so for them the same code is written back.
    owner_id->setEnabled(base::oappset().nadmin.trimmed() == QLatin1String("1"));

    // The owner's groups, the owner code bound; a membership of a missing group stays listed.
    groupQuery_.set(QStringLiteral("owner"), engine::Value::text(owner));
    // The combo holds a pointer to this object and its query takes the owner from it. So the value
    // is set before Requery(), and the object is a member that lives on after the constructor.
    Lookup_kornivo->oreferenca = &groupQuery_;
    Lookup_kornivo->cselect = QStringLiteral(
        "SELECT kornivo.naziv AS naziv_kornivo, grupuser.sifkornivo AS sifkornivo FROM grupuser "
        "LEFT JOIN kornivo ON kornivo.sifkornivo = grupuser.sifkornivo "
        "WHERE grupuser.sifkorisnika = ?oreferenca.owner ORDER BY grupuser.sifkornivo");
    // save() takes the group code from the `sifkornivo` box and not from the combo, so this
    // mapping has to go on naming that box.
    Lookup_kornivo->storedvalues = QStringLiteral("sifkornivo=this.parent.sifkornivo");
    Lookup_kornivo->cthisalias = QStringLiteral("Lookupkn");
    Lookup_kornivo->cadditem.clear();
    Lookup_kornivo->Requery();
    // The query works under an alias of its own, `Lookupkn`; selecting `vfolder` here makes the
    // folder the selected alias again whatever Requery() did.
    engine::DataSession::current().select(QStringLiteral("vfolder"));
    Lookup_kornivo->setValue(fieldText(folder, QStringLiteral("naziv_kornivo")));
    // Comes last so that the box shows the code stored in the folder row, even when the list has
    // no entry matching the stored group name.
    sifkornivo->setText(fieldText(folder, QStringLiteral("sifkornivo")));
}

// Checks the owner code against the user table before touching the folder row. A missing
// connection, a failed query, an unknown code and a folder cursor without a row all end in the
// same message and reject(), with no field changed.
void ed_permissions::save()
{
    const QString rights = Permissions1->permissionString();
    const QString owner = chopped(owner_id->text());
    engine::Connection *conn = base::oappset().connection;
    const auto found = conn ? conn->query(QStringLiteral("SELECT korisnik FROM wxtuser WHERE korisnik = ?"),
                                          {engine::Value::text(owner)})
                            : std::nullopt;
    const QString alias = Permissions1->cpermissions.section(QLatin1Char('.'), 0, 0);
    engine::DataSession &session = engine::DataSession::current();
    session.select(alias);
    engine::Cursor *folder = session.cursor(alias);
    if (!found || found->rows.empty() || !folder || folder->eof() || folder->bof()) {
        shell::dialog(QStringLiteral("Pogrešna šifra korisnika !"));
        reject();
        return;
    }
    using engine::Value;
    folder->replace(QStringLiteral("owner_id"), Value::text(owner));
    folder->replace(QStringLiteral("permissions"), Value::text(rights));
    folder->replace(QStringLiteral("sifkornivo"), Value::text(sifkornivo->text()));
    // These three fields record who made the change, its kind and its time; they go out in the
    // same commit as the rights.
    folder->replace(QStringLiteral("KORISNIK"), Value::text(base::oappset().ckorisnik));
    folder->replace(QStringLiteral("TIP_UPD"), Value::text(QStringLiteral("I")));
    folder->replace(QStringLiteral("DATUM_UPD"), Value::dateTime(QDateTime::currentDateTime()));
    // The dialog closes with accept() on either outcome, a refusal having been shown and reverted
    // by the helper. What was stored is to be read from the cursor, not from the dialog's result.
    writeOrRevert(alias);
    accept();
}

// --- user_prop ---------------------------------------------------------------------------------

user_prop::user_prop(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("user_prop"));
    auto *layout = new QHBoxLayout(this);
    korisnik_slika = new QLabel(this);
    korisnik_slika->setObjectName(QStringLiteral("korisnik_slika"));
    korisnik_slika->setScaledContents(true);
    korisnik_slika->setFixedSize(64, 64);
    layout->addWidget(korisnik_slika);
    auto *fields = new QVBoxLayout;
    auto box = [&](const QString &name) {
        auto *b = new QLineEdit(this);
        b->setObjectName(name);
        b->setEnabled(false);
        fields->addWidget(b);
        return b;
    };
    korisnik = box(QStringLiteral("korisnik"));
    korisnik_ime = box(QStringLiteral("korisnik_ime"));
    korisnik_prezime = box(QStringLiteral("korisnik_prezime"));
    kornivo = box(QStringLiteral("kornivo"));
    layout->addLayout(fields, 1);

    engine::Cursor *user = engine::DataSession::current().cursor(QStringLiteral("CKORISNIK"));
    // Without the cursor of the current user the four boxes say so and the picture stays empty.
    if (!user) {
        for (QLineEdit *b : {korisnik, korisnik_ime, korisnik_prezime, kornivo}) b->setText(QStringLiteral("Nepoznat"));
        return;
    }
    user->goTop();
    korisnik->setText(fieldText(user, QStringLiteral("korisnik")));
    korisnik_ime->setText(fieldText(user, QStringLiteral("ime")));
    korisnik_prezime->setText(fieldText(user, QStringLiteral("prezime")));
    QPixmap photo;
    // The photo is kept as base64 text. With no row, no value or data Qt cannot read as an image,
    // the pixmap stays null and the label blank.
    if (const auto foto = user->eof() ? std::nullopt : user->value(QStringLiteral("foto")))
        photo.loadFromData(QByteArray::fromBase64(foto->toText().toLatin1()));
    korisnik_slika->setPixmap(photo);
    const base::AppSettings &settings = base::oappset();
    // With a primary group of 3 and secondary groups "5;7" this shows "(3) - 5,7". The replacement
    // works on a copy, because QString::replace edits in place and the settings are shared.
    kornivo->setText(QStringLiteral("(") + settings.nprigrupa + QStringLiteral(") - ")
                     + QString(settings.nsecgrupa).replace(QLatin1Char(';'), QLatin1Char(',')));
}

// --- login -------------------------------------------------------------------------------------

login::login(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("login"));
    setWindowTitle(QStringLiteral("Prijava korisnika"));
    setModal(true);
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    auto *layout = new QVBoxLayout(this);
    auto *fields = new QFormLayout;
    usrname = new QLineEdit(this);
    usrname->setObjectName(QStringLiteral("usrname"));
    usrname->setMaxLength(16);
    pwd = passwordBox(this, QStringLiteral("pwd"));
    fields->addRow(QStringLiteral("Korisničko ime"), usrname);
    fields->addRow(QStringLiteral("Korisničko šifra"), pwd);
    layout->addLayout(fields);
    auto *buttons = new QHBoxLayout;
    prijavi = new QPushButton(QStringLiteral("Prijavi"), this);
    prijavi->setDefault(true);
    odustajem = new QPushButton(QStringLiteral("Odustajem"), this);
    buttons->addStretch(1);
    buttons->addWidget(prijavi);
    buttons->addWidget(odustajem);
    layout->addLayout(buttons);

    // The dialog accepts whether or not the login matched. The outcome is in the settings:
    // `cpassword` holds the key of the user's row, or nothing when no single row fitted, while
    // `cusername` keeps the typed name in both cases.
    connect(prijavi, &QPushButton::clicked, this, [this] {
        base::AppSettings &settings = base::oappset();
        const QString name = chopped(usrname->text());
        const QString password = chopped(pwd->text());
        settings.cusername = name.isEmpty() ? QString() : name;
        // Cleared before the query, so that a failed or missing connection cannot leave the key of
        // an earlier login in place.
        settings.cpassword = QString();
        // The name is bound; each of its rows' hashes is checked against the typed password.
        QStringList keys;
        if (engine::Connection *conn = settings.connection; conn && !name.isEmpty()) {
            if (const auto rs = conn->query(QStringLiteral("SELECT wxtuserID, pwd FROM wxtuser WHERE usrname = ?"),
                                            {engine::Value::text(name)}))
                for (const auto &row : rs->rows)
                    if (base::verifyPassword(row.at(1).toText(), password))
                        keys << QString::number(row.at(0).toInteger());
        }
        // Several rows may carry the same user name, and the password decides between them. If row
        // 12 alone verifies, "12" is stored; if 12 and 15 both do, the user is ambiguous and no
        // key is set.
        if (keys.size() == 1) settings.cpassword = keys.first();
        usrname->clear();
        pwd->clear();
        accept();
    });
    // Cancelling also wipes the name and key of an earlier login from the settings, not just the
    // two boxes.
    connect(odustajem, &QPushButton::clicked, this, [this] {
        usrname->clear();
        pwd->clear();
        base::oappset().cusername = QString();
        base::oappset().cpassword = QString();
        reject();
    });
}

// --- change_pwd --------------------------------------------------------------------------------

change_pwd::change_pwd(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("change_pwd"));
    setWindowTitle(QStringLiteral("Promjena šifre"));
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    auto *fields = new QFormLayout;
    korisnik = new QLineEdit(this);
    korisnik->setObjectName(QStringLiteral("korisnik"));
    korisnik->setMaxLength(8);
    korisnik->setEnabled(false);
    pwd = passwordBox(this, QStringLiteral("pwd"));
    pwdcon = passwordBox(this, QStringLiteral("pwdcon"));
    fields->addRow(QStringLiteral("Šifra korisnika"), korisnik);
    fields->addRow(QStringLiteral("Šifra"), pwd);
    fields->addRow(QStringLiteral("Potvrda šifre"), pwdcon);
    layout->addLayout(fields);
    auto *buttons = new QHBoxLayout;
    prihvati = new QPushButton(QStringLiteral("Prihvati"), this);
    odustajem = new QPushButton(QStringLiteral("Odustajem"), this);
    buttons->addStretch(1);
    buttons->addWidget(prihvati);
    buttons->addWidget(odustajem);
    layout->addLayout(buttons);
    connect(prihvati, &QPushButton::clicked, this, &change_pwd::accept_);
    connect(odustajem, &QPushButton::clicked, this, &QDialog::reject);

    // The row of the login: its key stands where the password stood, and the name must match.
    const base::AppSettings &settings = base::oappset();
    bool numeric = false;
    const qint64 key = settings.cpassword.toLongLong(&numeric);
    // Returning here leaves `ckorsif_` empty, which is how exec() and accept_() learn that there
    // is no row to change.
    if (!numeric || settings.cusername.isEmpty()) return;
    keys_.set(QStringLiteral("key"), engine::Value::integer(key));
    keys_.set(QStringLiteral("name"), engine::Value::text(settings.cusername));
    // The cursor gets a pointer to `keys_`, from which the two bound values are read, so both are
    // set first and `keys_` is a member like the cursor.
    auto cursor = base::crecursorRW(QStringLiteral("SELECT wxtuserID, korisnik, usrname, pwd, tip_upd, datum_upd "
                                                   "FROM wxtuser WHERE wxtuserID = ?oreferenca.key "
                                                   "AND usrname = ?oreferenca.name"),
                                    QStringLiteral("wxtuserID"), QStringLiteral("wxtuser"), QStringLiteral("ckorsif"),
                                    &keys_);
    // Anything but exactly one row counts as no user. The cursor is then still held by the local
    // variable and is dropped on return; ownership passes to the member on the next line.
    if (!cursor || !cursor->cursor() || cursor->cursor()->recordCount() != 1) return;
    ckorsif_ = std::move(cursor);
    ckorsif_->cursor()->goTop();
    korisnik->setText(fieldText(ckorsif_->cursor(), QStringLiteral("korisnik")));
}

// Defined here, where the header of the data cursor is included, so that its full type is known
// when the member is destroyed.
change_pwd::~change_pwd() = default;

// Without a row the dialog is not shown at all; reject() still sets the result and emits the
// signal, as a cancel by the user would.
int change_pwd::exec()
{
    if (!ckorsif_) {
        reject();
        return QDialog::Rejected;
    }
    return QDialog::exec();
}

// An empty password is the one case that leaves the dialog open for another try. A missing row
// rejects; a mismatch, a hashing error, a refused write and a success all clear both boxes and
// close with accept().
void change_pwd::accept_()
{
    const QString entered = chopped(pwd->text());
    if (entered.trimmed().isEmpty()) {
        shell::dialog(QStringLiteral("Šifra korisnika ne smije biti prazna !"), QStringLiteral("Poruka"));
        return;
    }
    engine::Cursor *row = ckorsif_ ? ckorsif_->cursor() : nullptr;
    if (!row) {
        reject();
        return;
    }
    // Trailing blanks are cut on both sides, so "abc" and "abc " count as the same entry, while a
    // difference in leading blanks does not pass.
    if (entered == chopped(pwdcon->text())) {
        QString error;
        // Hashing comes before any replace(), so when it fails the row is still unchanged and
        // there is nothing to revert.
        const auto hash = base::hashPassword(entered, &error);
        if (!hash) {
            shell::dialog(QStringLiteral(" Podatak postoji promjena nije snimljena ! \n") + error, QStringLiteral("Pazite"),
                          QStringLiteral(" Ok "));
        } else {
            using engine::Value;
            // A row with no user code is stamped "U", one with a code "I".
            const bool noCode = fieldText(row, QStringLiteral("korisnik")).isEmpty();
            row->replace(QStringLiteral("pwd"), Value::text(*hash));
            row->replace(QStringLiteral("TIP_UPD"), Value::text(noCode ? QStringLiteral("U") : QStringLiteral("I")));
            row->replace(QStringLiteral("DATUM_UPD"), Value::dateTime(QDateTime::currentDateTime()));
            // A change another user made meanwhile is refused, never overwritten.
            if (writeOrRevert(QStringLiteral("ckorsif")))
                shell::dialog(QStringLiteral("Šifra korisnika prihvaćena !"), QStringLiteral("Poruka"));
        }
    } else {
        shell::dialog(QStringLiteral("Šifra korisnika nije dva puta isto upisana !"), QStringLiteral("Poruka"));
    }
    pwd->clear();
    pwdcon->clear();
    accept();
}

} // namespace auxui
