/*
 * Asks the user for five base amounts in a modal dialog and hands them back only after a
 * successful save. `ask` builds the dialog on a copy of the caller's data and waits in a local
 * event loop until the dialog object is destroyed. `initsect2` writes the copy into the boxes, and
 * `saveform` reads it back once the five texts are valid. Both the live colouring and the saving
 * go through `basevalue`, so a box that is not red is one that can be saved.
 */
#include "basesdialog.h"

#include "engine/value.h"

#include <QApplication>
#include <QEventLoop>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>

#include <cmath>

namespace tariff {

namespace {

// Written without points this limit takes 12 characters, the same length that `box` lets the user
// type.
constexpr double kLargestBase = 99999999.999;

QLineEdit *box(QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setMaxLength(12);
    e->setAlignment(Qt::AlignRight);
    return e;
}

QLabel *label(QWidget *parent, const char *name)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

QString shown(double v) { return engine::numberText(v, 3); }

} // namespace

// Blank text, a lone minus and a lone comma count as 0, so a cleared or half-typed box is not an
// error; nullopt is kept for text that cannot be a number.
std::optional<double> basevalue(const QString &text)
{
    QString t = text.trimmed();
    if (t.isEmpty()) return 0.0;
    // A decimal comma; points only part the thousands, in groups of three ("1.234,5"). A point
    // anywhere else is refused rather than dropped: "1.5" is not 15.
    static const QRegularExpression form(QStringLiteral("^-?([0-9]{1,3}(\\.[0-9]{3})+|[0-9]*)(,[0-9]*)?$"));
    // The first alternative wants complete groups, so "12.34" and "1234.567" fail, while
    // "1234567,8" passes as plain digits. Digits may be missing on either side of the comma: "12,"
    // and ",5" are accepted.
    if (!form.match(t).hasMatch()) return std::nullopt;
    // The points must go before the comma becomes one, or the decimal point would be removed too:
    // "1.234,5" turns into "1234,5" and then "1234.5".
    t.remove(QLatin1Char('.'));
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t == QLatin1String("-") || t == QLatin1String(".") ? 0.0 : t.toDouble(&ok);
    if (!ok && !t.isEmpty() && t != QLatin1String("-") && t != QLatin1String(".")) return std::nullopt;
    // The limit is tested on the rounded value, the one that is returned: 99999999,9996 rounds up
    // to 100000000 and is refused. The absolute value applies the same limit to negative numbers.
    if (std::abs(engine::roundHalfAway(v, 3)) > kLargestBase) return std::nullopt;
    return engine::roundHalfAway(v, 3);
}

inpdavosn::inpdavosn(const basesdata &data, QWidget *parent) : component::xfrmstddlg2(parent), Data(data)
{
    setObjectName(QStringLiteral("inpdavosn"));
    setCaption(data.caption.isEmpty() ? QStringLiteral("Unos osnovica za obračun") : data.caption);
    auto *grid = new QGridLayout(this);
    lblPRL = label(this, "lblPRL");
    lblPRLOsn = label(this, "lblPRLOsn");
    fldPRLOsn = box(this, "fldPRLOsn");
    lblTRI = label(this, "lblTRI");
    lblTRIOsn = label(this, "lblTRIOsn");
    fldTRIOsn = box(this, "fldTRIOsn");
    lblTRTOsn = label(this, "lblTRTOsn");
    fldTRTOsn = box(this, "fldTRTOsn");
    lblOKI = label(this, "lblOKI");
    lblOKIKol = label(this, "lblOKIKol");
    fldOKIKol = box(this, "fldOKIKol");
    lblOKIOsn = label(this, "lblOKIOsn");
    fldOKIOsn = box(this, "fldOKIOsn");
    cmdsave = new QPushButton(QStringLiteral("Snimi"), this);
    cmdsave->setObjectName(QStringLiteral("cmdsave"));
    int r = 0;
    grid->addWidget(lblPRL, r++, 0, 1, 2);
    grid->addWidget(lblPRLOsn, r, 0);
    grid->addWidget(fldPRLOsn, r++, 1);
    grid->addWidget(lblTRI, r++, 0, 1, 2);
    grid->addWidget(lblTRIOsn, r, 0);
    grid->addWidget(fldTRIOsn, r++, 1);
    grid->addWidget(lblTRTOsn, r, 0);
    grid->addWidget(fldTRTOsn, r++, 1);
    grid->addWidget(lblOKI, r++, 0, 1, 2);
    grid->addWidget(lblOKIKol, r, 0);
    grid->addWidget(fldOKIKol, r++, 1);
    grid->addWidget(lblOKIOsn, r, 0);
    grid->addWidget(fldOKIOsn, r++, 1);
    grid->addWidget(cmdsave, r, 1);
    for (QLineEdit *e : {fldPRLOsn, fldTRIOsn, fldTRTOsn, fldOKIKol, fldOKIOsn})
        connect(e, &QLineEdit::textChanged, this, [e] { e->setStyleSheet(basevalue(e->text()) ? QString() : QStringLiteral("color: red")); });
    // `saved` must be set before `close()`, and this connection must be made before the one in
    // `ask`: slots run in the order they were connected, and the later one reads the flag.
    connect(cmdsave, &QPushButton::clicked, this, [this] {
        if (saveform()) {
            saved = true;
            close();
        }
    });
    setWindowState(Qt::WindowNoState);
    // Comes last because it writes into the widgets created above; with `textChanged` already
    // connected, the filled-in values are coloured as well.
    initsect2();
}

void inpdavosn::initsect2()
{
    lblPRL->setText(Data.lblPRL);
    lblPRLOsn->setText(Data.lblPRLOsn);
    fldPRLOsn->setText(shown(Data.fldPRLOsn));
    lblTRI->setText(Data.lblTRI);
    lblTRIOsn->setText(Data.lblTRIOsn);
    fldTRIOsn->setText(shown(Data.fldTRIOsn));
    lblTRTOsn->setText(Data.lblTRTOsn);
    fldTRTOsn->setText(shown(Data.fldTRTOsn));
    lblOKI->setText(Data.lblOKI);
    lblOKIKol->setText(Data.lblOKIKol);
    fldOKIKol->setText(shown(Data.fldOKIKol));
    lblOKIOsn->setText(Data.lblOKIOsn);
    fldOKIOsn->setText(shown(Data.fldOKIOsn));
    for (QWidget *w : std::initializer_list<QWidget *>{lblPRL, lblPRLOsn, fldPRLOsn}) w->setVisible(Data.VisiblePRL);
    for (QWidget *w : std::initializer_list<QWidget *>{lblTRI, lblTRIOsn, fldTRIOsn}) w->setVisible(Data.VisibleTRI);
    // This pair belongs to the TRI group and needs both flags. Hidden boxes keep their text, and
    // `saveform` still reads them.
    for (QWidget *w : std::initializer_list<QWidget *>{lblTRTOsn, fldTRTOsn}) w->setVisible(Data.VisibleTRI && Data.VisibleTRT);
    for (QWidget *w : std::initializer_list<QWidget *>{lblOKI, lblOKIKol, fldOKIKol, lblOKIOsn, fldOKIOsn}) w->setVisible(Data.VisibleOKI);
}

bool inpdavosn::saveform()
{
    bool ok = true;
    // Every box is checked before anything is copied, so a refusal leaves `Data` as it was and
    // marks all bad boxes at once.
    for (QLineEdit *e : {fldPRLOsn, fldTRIOsn, fldTRTOsn, fldOKIKol, fldOKIOsn})
        if (!basevalue(e->text())) {
            e->setStyleSheet(QStringLiteral("color: red"));
            ok = false;
        }
    if (!ok) return false;
    Data.fldPRLOsn = *basevalue(fldPRLOsn->text());
    Data.fldTRIOsn = *basevalue(fldTRIOsn->text());
    Data.fldTRTOsn = *basevalue(fldTRTOsn->text());
    Data.fldOKIKol = *basevalue(fldOKIKol->text());
    Data.fldOKIOsn = *basevalue(fldOKIOsn->text());
    return true;
}

bool inpdavosn::KeyPress(QKeyEvent *event)
{
    if (event->modifiers() == Qt::NoModifier && event->key() == Qt::Key_Escape) {
        close();
        return true;
    }
    return component::xfrmstddlg2::KeyPress(event);
}

bool inpdavosnasker::ask(basesdata &data)
{
    QPointer<inpdavosn> dialog = new inpdavosn(data, QApplication::activeWindow());
    dialog->Init();
    dialog->setWindowFlags(Qt::Dialog);
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->show();
    bool saved = false;
    // Answers are collected here, because the dialog no longer exists when the loop ends.
    basesdata answered = data;
    QEventLoop loop;
    QObject::connect(dialog.data(), &QObject::destroyed, &loop, &QEventLoop::quit);
    // With `loop` as the context object the connection ends together with the loop, so the
    // captured locals are never used after this call.
    QObject::connect(dialog->cmdsave, &QPushButton::clicked, &loop, [&] {
        if (dialog && dialog->saved) {
            saved = true;
            answered = dialog->Data;
        }
    });
    // The wait ends on `destroyed`, not on hiding, so closing the dialog must also delete it. If
    // it were already gone, the signal would have passed and the loop would not quit.
    if (dialog) loop.exec();
    if (saved) data = answered;
    return saved;
}

} // namespace tariff
