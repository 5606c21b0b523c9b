/*
 * Builds three forms for long text: a viewer that loads a whole file and paints it onto a printer,
 * and two editors over a memo of the selected alias. Each editor loads the memo while it is being
 * built, so the alias has to be selected and standing on a row before the form is made. Neither
 * keeps a cursor pointer; the cursor is looked up again in the current data session at each write.
 * The plain editor writes on every text change, the rich one when its save button is pressed. The
 * viewer reads its file name from a public member, so that is set first and init() called
 * afterwards.
 */
#include "txtforms.h"

#include "engine/cursor.h"
#include "engine/datasession.h"
#include "forms/parseparam.h"
#include "printing/reportfolder.h"
#include "printing/reportformprompt.h"

#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace auxui {

namespace {

// The style hint and the fixed pitch steer Qt to another monospaced font where the named family is
// not installed, so columns in the text still line up.
QFont fixedFont(int points)
{
    QFont font(QStringLiteral("DejaVu Sans Mono"), points);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    return font;
}

} // namespace

// Returns a reference to one function-local static, so a function assigned through it serves every
// viewer from then on. A replacement has to set up the printer it is handed, because print()
// paints on that same object.
std::function<bool(QPrinter &, QWidget *)> &txtview::printerDialog()
{
    static std::function<bool(QPrinter &, QWidget *)> dialog = [](QPrinter &printer, QWidget *parent) {
        QPrintDialog box(&printer, parent);
        return box.exec() == QDialog::Accepted;
    };
    return dialog;
}

txtview::txtview(QWidget *parent) : shell::UbxForm(parent)
{
    setWindowTitle(QStringLiteral("Pregled datoteke "));
    setModal(true);
    setWindowState(Qt::WindowMaximized);
    auto *layout = new QVBoxLayout(this);
    auto *buttons = new QHBoxLayout;
    ispis = new QPushButton(QStringLiteral("Ispis"), this);
    izlaz = new QPushButton(QStringLiteral("Izlaz"), this);
    buttons->addWidget(ispis);
    buttons->addWidget(izlaz);
    buttons->addStretch();
    layout->addLayout(buttons);
    edit = new QPlainTextEdit(this);
    edit->setReadOnly(true);
    edit->setFont(fixedFont(8));
    edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(edit, 1);
    connect(ispis, &QPushButton::clicked, this, [this] { print(); });
    connect(izlaz, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
}

// The bytes are decoded as UTF-8. A second call replaces the text, so a viewer can be reused by
// changing `ctxtfile` first.
void txtview::init()
{
    QFile file(ctxtfile);
    edit->setPlainText(file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString());
}

void txtview::print()
{
    QPrinter printer;
    printer.setDocName(QFileInfo(ctxtfile).fileName());
    if (!printerDialog()(printer, this)) return;
    printTo(printer);
}

// Here y is the baseline of a line, not its top. With a page height of 1000, an ascent of 12 and a
// line spacing of 15, baselines run 12, 27 and so on to 987, which makes 66 lines; the next would
// be 1002, so a new page starts and y returns to 12.
bool txtview::printTo(QPrinter &printer) const
{
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    painter.setFont(fixedFont(10));
    // Page size and font metrics are taken after begin() and setFont(), because both depend on the
    // printer's resolution and the font in use; screen metrics would give wrong line steps on
    // paper.
    const QRect page = painter.viewport();
    const int lineHeight = painter.fontMetrics().lineSpacing();
    int y = painter.fontMetrics().ascent();
    const QStringList lines = edit->toPlainText().split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        if (y > page.height()) {
            if (!printer.newPage()) return false;
            y = painter.fontMetrics().ascent();
        }
        painter.drawText(0, y, QString(line).remove(QLatin1Char('\r')));
        y += lineHeight;
    }
    return painter.end();
}

txtaddform::txtaddform(const QString &field, QWidget *parent) : addform(parent), field_(field)
{
    TEKST = new QPlainTextEdit(this);
    TEKST->setObjectName(QStringLiteral("TEKST"));
    TEKST->setFont(fixedFont(10));
    body()->addWidget(TEKST, 1);
    ispis = new QPushButton(QStringLiteral("Ispis"), this);
    ispis->setObjectName(QStringLiteral("ispis"));
    // An auto-default button in a dialog can be pressed by Enter; switching that off keeps the key
    // from starting a print.
    ispis->setAutoDefault(false);
    body()->addWidget(ispis, 0, Qt::AlignLeft);
    engine::DataSession &session = engine::DataSession::current();
    if (engine::Cursor *c = session.cursor(session.selectedAlias()); c && !c->eof()) {
        if (const auto v = c->value(field_)) TEKST->setPlainText(v->toText());
    }
    // Connected after the memo has been loaded, so filling the box does not write the text
    // straight back and mark the row as changed.
    connect(TEKST, &QPlainTextEdit::textChanged, this, [this] {
        engine::DataSession &s = engine::DataSession::current();
        if (engine::Cursor *c = s.cursor(s.selectedAlias()); c && !c->eof()) c->replace(field_, engine::Value::memo(TEKST->toPlainText()));
    });
    connect(ispis, &QPushButton::clicked, this, [this] { print(); });
}

// Copies the text into a one-row cursor for the report, so what is printed is the box as it
// stands. The selected alias is remembered first and restored last, because the textChanged
// handler writes to whichever alias is selected at that moment.
void txtaddform::print()
{
    engine::DataSession &session = engine::DataSession::current();
    const QString selected = session.selectedAlias();
    session.close(QStringLiteral("print_tekst"));
    engine::Cursor *text = session.create(QStringLiteral("print_tekst"), QStringLiteral("tekst M"));
    if (!text) return;
    text->append();
    text->replace(0, engine::Value::memo(TEKST->toPlainText()));
    session.select(QStringLiteral("print_tekst"));
    // Changing a window flag hides a Qt window, hence the show() after each change. A form that
    // was not visible to begin with stays hidden.
    const bool shown = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, false);
    if (shown) show();
    std::vector<forms::ParamRow> rows = forms::controlArray(20);
    forms::setControlRow(rows, QStringLiteral("cReportName"), engine::Value::text(printing::reportFolder() + QStringLiteral("/tekst.rpt")));
    // `print_tekst` is closed soon after this returns, so the report must have finished with its
    // data by then.
    printing::openReportFormPrompt(rows);
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    if (shown) show();
    session.close(QStringLiteral("print_tekst"));
    session.select(selected);
}

rtfaddform::rtfaddform(const QString &field, QWidget *parent) : addform(parent), field_(field)
{
    setWindowState(Qt::WindowMaximized);
    auto *bar = new QHBoxLayout;
    tekst = new QTextEdit(this);
    tekst->setObjectName(QStringLiteral("tekst"));
    tekst->setAcceptRichText(true);
    struct Style { const char *name; const char *caption; };
    for (const Style &s : {Style{"bold", "B"}, Style{"italic", "I"}, Style{"underline", "U"}}) {
        auto *b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(s.name));
        b->setText(QString::fromLatin1(s.caption));
        b->setCheckable(true);
        bar->addWidget(b);
        const QString name = QString::fromLatin1(s.name);
        // One handler serves the three buttons and tells them apart by name. Focus goes back to
        // the editor so that the next typed characters take the new format.
        connect(b, &QToolButton::toggled, this, [this, name](bool on) {
            if (name == QLatin1String("bold")) tekst->setFontWeight(on ? QFont::Bold : QFont::Normal);
            else if (name == QLatin1String("italic")) tekst->setFontItalic(on);
            else tekst->setFontUnderline(on);
            tekst->setFocus();
        });
    }
    sirina = new QSpinBox(this);
    sirina->setObjectName(QStringLiteral("sirina"));
    sirina->setRange(0, 2000);
    sirina->setValue(0);
    sirina->setPrefix(QStringLiteral("Širina "));
    bar->addWidget(sirina);
    bar->addStretch();
    body()->addLayout(bar);
    body()->addWidget(tekst, 1);
    // The right margin comes from the width field: 0 lets the text take the editor's width.
    const auto applyWidth = [this](int width) {
        // A width of 600 wraps the text at 600 pixels whatever the window size; 0 goes back to
        // wrapping at the editor's edge.
        tekst->setLineWrapMode(width > 0 ? QTextEdit::FixedPixelWidth : QTextEdit::WidgetWidth);
        if (width > 0) tekst->setLineWrapColumnOrWidth(width);
    };
    connect(sirina, &QSpinBox::valueChanged, this, applyWidth);
    // The spin box signals changes only, and its 0 was set before the connection, so the starting
    // mode is applied by hand.
    applyWidth(sirina->value());
    engine::DataSession &session = engine::DataSession::current();
    if (engine::Cursor *c = session.cursor(session.selectedAlias()); c && !c->eof()) {
        if (const auto v = c->value(field_)) tekst->setHtml(v->toText());
    }
    // Drops the click connections already made to this form, so that a click runs saveText() alone
    // and the HTML is in the memo before save() starts.
    disconnect(snimi, &QPushButton::clicked, this, nullptr);
    connect(snimi, &QPushButton::clicked, this, [this] { saveText(); });
}

// Without a current row, or when the memo refuses the text, save() is not reached and false comes
// back.
bool rtfaddform::saveText()
{
    engine::DataSession &session = engine::DataSession::current();
    engine::Cursor *c = session.cursor(session.selectedAlias());
    if (!c || c->eof() || !c->replace(field_, engine::Value::memo(tekst->toHtml()))) return false;
    return save();
}

} // namespace auxui
