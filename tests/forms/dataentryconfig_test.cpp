/*
 * Checks where a data-entry box takes its settings from when it is initialised: an argument to
 * init, else its own comment, else the field dictionary stored in the database. The fixture writes
 * dictionary rows for one field and installs a dictionary over them globally, and each test binds
 * a new box to that field. The sources are not merged, so a test also checks that settings from
 * the losing sources are absent.
 */
#include "../shell/schematestsupport.h"

#include "engine/datasession.h"
#include "forms/dataentrybox.h"
#include "shell/datadictionary.h"

#include <gtest/gtest.h>

namespace {

using engine::Value;

std::string str(const QString &s) { return s.toStdString(); }

/// The application's schema with the field dictionary of `valuta.tekst` filled and installed.
class DataEntryConfigTest : public AppSchemaTest {
protected:
    void SetUp() override
    {
        AppSchemaTest::SetUp();
        // A fatal assertion in the base SetUp returns from that function alone, so the failure has
        // to be asked for before the connection is used.
        if (HasFatalFailure()) return;
        // Values are stored as text beside a type letter; "2" with type N, for instance, must
        // arrive in the box as the number 2.
        const struct {
            const char *attr, *text, *type;
        } rows[] = {
            {"lookup_id", "VALUTE", "C"},
            {"lmustbeinlookup", ".T.", "L"},
            {"ninsertpoint", "2", "N"},
            {"comment", "cconvertcodes=U", "M"},
            {"statusbartext", "Oznaka valute", "C"},
            {"mustbeunique", ".T.", "L"},
            {"caption", "Tekst", "C"}, // not an extra attribute: never configures a box
        };
        int key = 0;
        for (const auto &r : rows)
            run(QStringLiteral("INSERT INTO datadictionary (uq_id, objpath, objname, objtype, attrname, attrtxt, attrtype) "
                               "VALUES (?, 'DATA!VALUTA', 'TEKST', 'FIELD', ?, ?, ?)"),
                {Value::integer(++key), Value::text(QString::fromLatin1(r.attr)), Value::text(QString::fromLatin1(r.text)),
                 Value::text(QString::fromLatin1(r.type))});
        dictionary_ = std::make_unique<shell::DataDictionary>(conn, dbSession_);
        // The dictionary is a process-wide setting. The one it replaces is kept so that TearDown
        // can put it back.
        previous_ = shell::setDataDictionary(dictionary_.get());
    }
    void TearDown() override
    {
        // The previous dictionary goes back first, so that nothing can reach this fixture's own
        // one while its session and database are being closed.
        shell::setDataDictionary(previous_);
        dbSession_.closeAll();
        AppSchemaTest::TearDown();
    }

    /// A box bound to valuta.tekst with the given comment.
    std::unique_ptr<forms::DataEntryBox> box(const QString &comment = QString())
    {
        auto b = std::make_unique<forms::DataEntryBox>();
        // The binding to valuta.tekst is what leads the box to the rows stored under DATA!VALUTA
        // and TEKST.
        b->setControlSource(QStringLiteral("valuta.tekst"));
        b->setComment(comment);
        return b;
    }

private:
    // Declared before the dictionary that is built on it, so it is destroyed after it.
    engine::DataSession dbSession_;
    std::unique_ptr<shell::DataDictionary> dictionary_;
    shell::DataDictionary *previous_ = nullptr;
};

TEST_P(DataEntryConfigTest, TheDictionaryConfiguresABoxWithoutSettingsOrComment)
{
    auto b = box();
    // Called without an argument, which is not the same as passing an empty one.
    b->init();
    EXPECT_EQ(str(b->lookup_id), "VALUTE");
    EXPECT_TRUE(b->lmustbeinlookup);
    EXPECT_EQ(b->ninsertpoint, 2);
    EXPECT_EQ(str(b->statusTip()), "Oznaka valute");
    // The dictionary's comment becomes the box's comment and is not read as settings.
    EXPECT_EQ(str(b->comment()), "cconvertcodes=U");
    EXPECT_EQ(str(b->cconvertcodes), "");
}

TEST_P(DataEntryConfigTest, ACommentWinsOverTheDictionary)
{
    // Settings are name=value pairs, one to a line.
    auto b = box(QStringLiteral("lookup_id=IZKOMENTARA\nlautocomplete=.T.\nInputMask=!!!"));
    b->init();
    EXPECT_EQ(str(b->lookup_id), "IZKOMENTARA");
    EXPECT_TRUE(b->lautocomplete);
    EXPECT_EQ(str(b->entryMask()), "!!!") << "standard properties are set by name too";
    EXPECT_FALSE(b->lmustbeinlookup) << "the dictionary is not read";
    // The dictionary holds 2 for this setting; 0 shows that a comment replaces the dictionary as a
    // whole and does not just override the names it mentions.
    EXPECT_EQ(b->ninsertpoint, 0);
}

TEST_P(DataEntryConfigTest, AnIniArgumentEvenAnEmptyOneWinsOverCommentAndDictionary)
{
    auto empty = box(QStringLiteral("lookup_id=IZKOMENTARA"));
    // An empty argument counts as given: it sets nothing, yet it keeps both the comment and the
    // dictionary from being read.
    empty->init(QString());
    EXPECT_EQ(str(empty->lookup_id), "");
    EXPECT_FALSE(empty->lmustbeinlookup);

    auto given = box(QStringLiteral("lookup_id=IZKOMENTARA"));
    given->init(QStringLiteral("lookup_id=IZMREZE\nlcanbeempty=.F.\nmustbeunique=.T.\n.SpecialEffect=1\nnepoznato=5"));
    EXPECT_EQ(str(given->lookup_id), "IZMREZE");
    EXPECT_FALSE(given->lcanbeempty);
    // The argument does not mention this setting and the dictionary says .T., so false proves that
    // the gaps are not filled from there.
    EXPECT_FALSE(given->lmustbeinlookup);
    // Configuration runs once: a second call changes nothing.
    given->init(QStringLiteral("lookup_id=DRUGI"));
    EXPECT_EQ(str(given->lookup_id), "IZMREZE");
}

// The TEST_P bodies above run once they are instantiated, here for each of the two database
// engines.
DBTEST_ON_BOTH_ENGINES(DataEntryConfigTest);

} // namespace
