/*
 * Gives each test a fresh engine session with four fixed article rows and takes it down
 * afterwards. SetUp creates and fills both tables and leaves art selected on its first row;
 * derived fixtures call it first and build their grids on that state. The sums, orders and search
 * results expected by the tests rest on these rows, so changing a value here changes them too.
 */
#pragma once

// A data session of its own with a small table of every field kind ("art") and a second alias
// ("grupa") whose current row the first one's grid shows beside its own fields.

#include "engine/cursor.h"
#include "engine/datasession.h"

#include <QDate>
#include <QDateTime>

#include <gtest/gtest.h>

#include <memory>

class GridFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        guard_ = std::make_unique<engine::SessionGuard>(session);
        QString error;
        art = session.create(QStringLiteral("art"),
                             QStringLiteral("sifra C(6), naziv C(20), kol N(10,2), kom I, datum D, vrijeme T, "
                                            "iznos Y, aktivan L, opis M"),
                             &error);
        ASSERT_TRUE(art) << error.toStdString();
        using engine::Value;
        // The kol values add up to 2,55, the kom values to 3 + 0 + 7 + 1 = 11. B2 has no date and
        // a kom of 0, which a filter such as kom > 0 hides.
        addArt("A1", "Euro kabel", 0.1, 3, QDate(2024, 2, 29), true, "prvi\nred");
        addArt("B2", "dolar", 0.1, 0, QDate(), false, "drugi");
        addArt("C3", "EUROPALETA", 0.1, 7, QDate(2024, 1, 15), false, "");
        addArt("D4", "euribor", 2.25, 1, QDate(2023, 12, 31), true, "x");
        grupa = session.create(QStringLiteral("grupa"), QStringLiteral("naziv C(15)"), &error);
        ASSERT_TRUE(grupa) << error.toStdString();
        ASSERT_TRUE(grupa->append());
        ASSERT_TRUE(grupa->replace(0, engine::Value::text(QStringLiteral("Roba"))));
        // Filling the tables moved the selection and the record position, so both are set back.
        session.select(QStringLiteral("art"));
        art->goTop();
    }
    void TearDown() override
    {
        // The tables are closed while the guard still stands; the session object itself goes
        // later, with the fixture.
        session.closeAll();
        guard_.reset();
    }

    // Fills one new record. iznos is ten times kol, so 2.25 gives 22.5.
    void addArt(const char *sifra, const char *naziv, double kol, int kom, const QDate &datum, bool aktivan, const char *opis)
    {
        using engine::Value;
        ASSERT_TRUE(art->append());
        ASSERT_TRUE(art->replace(QStringLiteral("sifra"), Value::text(QString::fromUtf8(sifra))));
        ASSERT_TRUE(art->replace(QStringLiteral("naziv"), Value::text(QString::fromUtf8(naziv))));
        ASSERT_TRUE(art->replace(QStringLiteral("kol"), Value::number(kol, 2)));
        ASSERT_TRUE(art->replace(QStringLiteral("kom"), Value::integer(kom)));
        ASSERT_TRUE(art->replace(QStringLiteral("datum"), Value::date(datum)));
        ASSERT_TRUE(art->replace(QStringLiteral("vrijeme"), Value::dateTime(QDateTime(QDate(2024, 3, 1), QTime(13, 45)))));
        ASSERT_TRUE(art->replace(QStringLiteral("iznos"), Value::currency(kol * 10)));
        ASSERT_TRUE(art->replace(QStringLiteral("aktivan"), Value::logical(aktivan)));
        ASSERT_TRUE(art->replace(QStringLiteral("opis"), Value::memo(QString::fromUtf8(opis))));
    }

    engine::DataSession session;
    // Borrowed from the session: neither pointer may be used after closeAll().
    engine::Cursor *art = nullptr;
    engine::Cursor *grupa = nullptr;

private:
    std::unique_ptr<engine::SessionGuard> guard_;
};
