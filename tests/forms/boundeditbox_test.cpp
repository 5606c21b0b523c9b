// The bound edit box of the entry forms over a text field of fixed width: what the user types or
// pastes is what the field holds, never a text the field cuts unseen when it is written.

#include "gridtestsupport.h"

#include "engine/cursor.h"
#include "engine/datasession.h"
#include "forms/boundcontrols.h"

#include <QApplication>
#include <QClipboard>
#include <QTextCursor>

#include <gtest/gtest.h>

#include <functional>

namespace {

std::string str(const QString &s) { return s.toStdString(); }

/// One road of the user into the box: what stood in the field, and what the user does.
struct EditCase {
    const char *what;
    const char *fieldList;
    const char *before;
    std::function<void(forms::BoundEditBox &)> act;
    const char *shown; ///< what the box shows afterwards, and the field holds after leaving it
};

void typeLines(forms::BoundEditBox &box, const QStringList &lines)
{
    for (int i = 0; i < lines.size(); ++i) {
        if (i > 0) pressKey(&box, Qt::Key_Return, QStringLiteral("\r"));
        typeText(&box, lines[i]);
    }
}

void paste(forms::BoundEditBox &box, const QString &text)
{
    QApplication::clipboard()->setText(text);
    pressKey(&box, Qt::Key_V, QString(), Qt::ControlModifier);
}

TEST(BoundEditBox, ATextFieldTakesNoMoreCharactersThanItHoldsAndAMemoTakesAll)
{
    const std::vector<EditCase> cases = {
        {"typed past the width: the keys beyond it are not taken", "adr C(12)", "",
         [](forms::BoundEditBox &b) { typeLines(b, {QStringLiteral("Ilica 1"), QStringLiteral("Zagreb 10000")}); },
         "Ilica 1\nZagr"},
        {"typed up to the width exactly", "adr C(12)", "",
         [](forms::BoundEditBox &b) { typeLines(b, {QStringLiteral("Ilica 1"), QStringLiteral("Zagr")}); }, "Ilica 1\nZagr"},
        {"a paste that does not fit is not taken", "adr C(12)", "Ilica 1",
         [](forms::BoundEditBox &b) {
             b.moveCursor(QTextCursor::End);
             paste(b, QStringLiteral(", 10000 Zagreb"));
         },
         "Ilica 1"},
        {"a paste that fits is taken", "adr C(12)", "Ilica 1",
         [](forms::BoundEditBox &b) {
             b.moveCursor(QTextCursor::End);
             paste(b, QStringLiteral(", ZG"));
         },
         "Ilica 1, ZG"},
        {"a memo takes a long text whole", "adr M", "",
         [](forms::BoundEditBox &b) { typeLines(b, {QStringLiteral("Ilica 1"), QStringLiteral("Zagreb 10000")}); },
         "Ilica 1\nZagreb 10000"},
    };
    for (const EditCase &c : cases) {
        SCOPED_TRACE(c.what);
        engine::DataSession session;
        engine::Cursor *cursor = session.create(QStringLiteral("adrese"), QString::fromLatin1(c.fieldList));
        ASSERT_NE(cursor, nullptr);
        ASSERT_TRUE(cursor->append());
        const bool memo = QString::fromLatin1(c.fieldList).endsWith(QLatin1Char('M'));
        const QString before = QString::fromLatin1(c.before);
        ASSERT_TRUE(cursor->replace(0, memo ? engine::Value::memo(before) : engine::Value::text(before)));

        forms::BoundEditBox box;
        box.setDataSession(&session);
        box.setControlSource(QStringLiteral("adrese.adr"));
        box.init(QString());
        box.show();
        QApplication::setActiveWindow(&box);
        box.setFocus();
        ASSERT_EQ(str(box.toPlainText()), c.before);
        box.moveCursor(QTextCursor::End);
        c.act(box);
        EXPECT_EQ(str(box.toPlainText()), c.shown) << "what the box shows";
        box.Valid();
        EXPECT_EQ(str(engine::rtrim(cursor->value(0).toText())), c.shown) << "what the field holds is what was shown";
        EXPECT_EQ(str(box.toPlainText()), c.shown);
    }
}

} // namespace
