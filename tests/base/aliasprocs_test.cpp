/*
 * Checks two procedures that find their data by alias name: one fills a document-number template
 * from a cursor's current row, the other recodes a cursor's character fields between code pages.
 * Each test therefore makes its own session current through a SessionGuard before it builds any
 * cursor.
 */
#include "base/aliasprocs.h"

#include "noticerecorder.h"

#include "engine/datasession.h"

#include <gtest/gtest.h>

namespace {

using engine::Value;

TEST(AliasProcs, DocumentNumberTemplate)
{
    engine::DataSession session;
    engine::SessionGuard guard(session);
    engine::Cursor *c = session.create("dok", "datdok D, sifrasklad C(5), ozndok C(4), brojdok C(8)");
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(c->append());
    ASSERT_TRUE(c->replace("datdok", Value::date(QDate(2024, 3, 5))));
    ASSERT_TRUE(c->replace("sifrasklad", Value::text(" 7")));
    ASSERT_TRUE(c->replace("ozndok", Value::text("UR")));
    ASSERT_TRUE(c->replace("brojdok", Value::text("123456")));
    // Creating another cursor moves the selection off dok, so the selectedAlias check below proves
    // that the calls leave the selection alone.
    session.create("drugi", "a C(1)");

    // " 7" is trimmed and zero-filled to three places, 2024 gives only its last digit 4, and six
    // digits pass uncut although shorter numbers are filled to five.
    EXPECT_EQ(base::_BROJDOKSTRING("dok", "#SIFRASKLAD-#OZNDOK/#GG-#BROJDOK"), "007-UR/4-123456");
    EXPECT_EQ(base::_BROJDOKSTRING("DOK", "#GG#GG"), "44");
    ASSERT_TRUE(c->replace("brojdok", Value::text("42")));
    ASSERT_TRUE(c->replace("datdok", Value::date(QDate())));
    EXPECT_EQ(base::_BROJDOKSTRING("dok", "#GG/#BROJDOK"), "0/00042");
    EXPECT_EQ(session.selectedAlias(), "drugi");

    session.create("bez", "brojdok C(5)");
    // A placeholder without a matching field stays as written, while an empty brojdok becomes five
    // zeros.
    EXPECT_EQ(base::_BROJDOKSTRING("bez", "#SIFRASKLAD-#BROJDOK"), "#SIFRASKLAD-00000");
    EXPECT_EQ(base::_BROJDOKSTRING("nema", "#BROJDOK"), "#BROJDOK");
}

TEST(AliasProcs, CodePageConversionOfTheTextFields)
{
    engine::DataSession session;
    engine::SessionGuard guard(session);
    engine::Cursor *c = session.create("uvoz", "naziv C(10), kol N(5), opis C(3)");
    ASSERT_NE(c, nullptr);
    // "Čaša" written in code page 852 (Č 0xAC, š 0xE7), read a byte per character
    const QString bytes852 = QString::fromLatin1("\xAC" "a\xE7" "a");
    for (const Value &v : {Value::text(bytes852), Value::null(engine::Type::Character)}) {
        ASSERT_TRUE(c->append());
        ASSERT_TRUE(c->replace("naziv", v));
    }
    ASSERT_TRUE(c->replace("opis", Value::text("ž"))); // not a byte text: stays
    NoticeRecorder rec;
    ASSERT_TRUE(base::CP_CONVERT_DATA("uvoz", 852, 1250));
    EXPECT_EQ(c->valueAt(1, 0).toText(), QString::fromLatin1("\xC8" "a\x9A" "a      "));
    EXPECT_EQ(c->valueAt(2, 0).toText(), QString(10, ' '));
    EXPECT_EQ(c->valueAt(2, 2).toText(), "ž  ");
    // One notice per character field; the numeric kol gets none.
    EXPECT_EQ(rec.log, (QStringList{"show:Konverzija kodne strane za :naziv ... ", "show:Konverzija kodne strane za :opis ... "}));

    EXPECT_FALSE(base::CP_CONVERT_DATA("uvoz", 852, 4711));
    EXPECT_FALSE(base::CP_CONVERT_DATA("nema", 852, 1250));
}

} // namespace
