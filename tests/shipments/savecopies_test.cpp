// What a single consignment's save copies between its two rows and stamps on both, over cursors
// of the tables' own fields.

#include "shipments/savecopies.h"

#include "engine/cursor.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace shipments;
using engine::Value;

// Runs applySaveCopies on in-memory cursors, one row for the consignment and one for its
// transport, with a profile deciding which way the figures travel. Under the received single
// profile the counts and weights go from consignment to transport, while declaration, vehicle and
// forwarder references go the other way. Under the air waybill profile the declared figures on the
// transport supply the consignment. A refusal returns false with a message and must leave both
// rows as they were.
std::string s(const QString &q) { return q.toStdString(); }

TEST(SaveCopies, TheTransportTakesTheWeightsTheConsignmentTheDeclarationAndBothTheStamps)
{
    // Field widths matter here. The consignment's counts are N(5) and its weights N(11,2), one
    // digit narrower than the transport's N(6) and N(12,2), so copying towards the transport fits
    // while the other direction may not.
    auto consignment = engine::Cursor::fromFieldList(
        QStringLiteral("pojpos_z"),
        QStringLiteral("uq_id C(10), uq_iduzbpos C(10), item_id C(10), oper_id C(10), oper_sign N(2), id_pojpos C(20), brkoleta N(5), "
                       "brutto N(11,2), sklbrkol N(5), sklbrutto N(11,2), ci_pr_kontbr C(21), ci_pr_datum D, ci_prijave_id C(5), "
                       "ci_prijave_tx C(100), vozilo_regbr C(10), vozilo_regbr_prik C(10), inosped_pozicija C(20)"));
    auto transport = engine::Cursor::fromFieldList(
        QStringLiteral("zbpos_z"),
        QStringLiteral("uq_id C(10), item_id C(10), oper_id C(10), oper_sign N(2), zbirpos_id C(20), pristiglo_koleta N(6), "
                       "pristiglo_brutto N(12,2), sklbrutto N(12,2), sklbrkol N(6), ci_pr_kontbr C(21), ci_pr_datum D, "
                       "ci_prijave_id C(5), ci_prijave_tx C(100), vozilo_regbr C(10), vozilo_regbr_prik C(10), inosped_pozicija C(20)"));
    ASSERT_TRUE(consignment && transport);
    // Each cursor needs a row before replace can fill it and before the copies can run.
    ASSERT_TRUE(consignment->append() && transport->append());
    // This key is what the consignment must receive in uq_iduzbpos as its link to the transport.
    transport->replace(QStringLiteral("uq_id"), Value::text(QStringLiteral("0200000077")));
    // The old control number is there to be overwritten, which shows that the transport's value
    // wins for the declaration.
    for (auto [f, v] : std::initializer_list<std::pair<const char *, Value>>{
             {"id_pojpos", Value::text(QStringLiteral("OBB-1"))}, {"brkoleta", Value::number(12)},
             {"brutto", Value::number(812.35)}, {"sklbrkol", Value::number(7)}, {"sklbrutto", Value::number(400.5)},
             {"ci_pr_kontbr", Value::text(QStringLiteral("old"))}})
        ASSERT_TRUE(consignment->replace(QString::fromLatin1(f), v)) << f;
    // 99 packages and a weight of 1 differ from the consignment's 12 and 812.35, so a copy that
    // was skipped or ran backwards would show.
    for (auto [f, v] : std::initializer_list<std::pair<const char *, Value>>{
             {"pristiglo_koleta", Value::number(99)}, {"pristiglo_brutto", Value::number(1)},
             {"ci_pr_kontbr", Value::text(QStringLiteral("10214/ABC/    12/2021"))}, {"ci_pr_datum", Value::date(QDate(2021, 5, 6))},
             {"ci_prijave_id", Value::text(QStringLiteral("10214"))}, {"ci_prijave_tx", Value::text(QStringLiteral("CI Zagreb"))},
             {"vozilo_regbr", Value::text(QStringLiteral("ZG-1"))}, {"vozilo_regbr_prik", Value::text(QStringLiteral("ZG-2"))},
             {"inosped_pozicija", Value::text(QStringLiteral("INO-9"))}})
        ASSERT_TRUE(transport->replace(QString::fromLatin1(f), v)) << f;

    QString error;
    ASSERT_TRUE(applySaveCopies(receivedSingleProfile(), *consignment, *transport, &error)) << s(error);
    // Character fields come back padded with blanks to their width, hence the trimming in both
    // helpers.
    const auto t = [&](const char *f) { return transport->value(QString::fromLatin1(f))->toText().trimmed(); };
    const auto c = [&](const char *f) { return consignment->value(QString::fromLatin1(f))->toText().trimmed(); };
    // No trimming is needed, as the ten characters fill the C(10) field.
    EXPECT_EQ(s(consignment->value(QStringLiteral("uq_iduzbpos"))->toText()), "0200000077");
    EXPECT_EQ(s(t("zbirpos_id")), "OBB-1");
    EXPECT_EQ(transport->value(QStringLiteral("pristiglo_brutto"))->toNumber(), 812.35);
    EXPECT_EQ(transport->value(QStringLiteral("pristiglo_koleta"))->toNumber(), 12);
    EXPECT_EQ(transport->value(QStringLiteral("sklbrutto"))->toNumber(), 400.5);
    EXPECT_EQ(transport->value(QStringLiteral("sklbrkol"))->toNumber(), 7);
    EXPECT_EQ(s(c("ci_pr_kontbr")), "10214/ABC/    12/2021");
    EXPECT_EQ(consignment->value(QStringLiteral("ci_pr_datum"))->toDate(), QDate(2021, 5, 6));
    // Comparing row with row suffices here, because the transport's values were set above and the
    // consignment's were left blank.
    for (const char *f : {"ci_prijave_id", "ci_prijave_tx", "vozilo_regbr", "vozilo_regbr_prik", "inosped_pozicija"})
        EXPECT_EQ(c(f), t(f)) << f;
    // Neither row was given these three fields beforehand, so the values can only come from the
    // save. POJPOS is compared untrimmed, with the four blanks that fill its ten places.
    for (engine::Cursor *row : {consignment.get(), transport.get()}) {
        EXPECT_EQ(s(row->value(QStringLiteral("item_id"))->toText()), "POJPOS    ");
        EXPECT_EQ(s(row->value(QStringLiteral("oper_id"))->toText().trimmed()), "ULAZ");
        EXPECT_EQ(row->value(QStringLiteral("oper_sign"))->toNumber(), 1);
    }
}

TEST(SaveCopies, DeclaredPackagesWiderThanTheConsignmentsFieldRefuseTheSaveWithBothRowsUnchanged)
{
    // Both cursors share this tail of fields, so the references have equal types and widths on
    // either side. The lists it is appended to therefore end in a comma.
    const QString references = QStringLiteral("ci_pr_kontbr C(21), ci_pr_datum D, ci_prijave_id C(5), ci_prijave_tx C(100), vozilo_regbr C(10), "
                                              "vozilo_regbr_prik C(10), inosped_pozicija C(20)");
    // N(5) holds at most 99999, so that is the last count accepted. 100000 still fits the
    // transport's N(6) and can be typed there, but it has no room in brkoleta.
    struct Case {
        double declared;
        const char *error; ///< empty: the save goes on
    } const cases[] = {
        {12, ""},
        {99999, ""},
        {100000, "Prijavljeni broj koleta 100000 ne stane u broj koleta pošiljke (najviše 99999)."},
        {123456, "Prijavljeni broj koleta 123456 ne stane u broj koleta pošiljke (najviše 99999)."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.declared);
        // Fresh cursors for each case keep the counts copied by an accepted save from reaching the
        // next one, where 3 and 0 are expected after a refusal.
        auto consignment = engine::Cursor::fromFieldList(
            QStringLiteral("pojpos_z"), QStringLiteral("uq_id C(10), uq_iduzbpos C(10), item_id C(10), oper_id C(10), oper_sign N(2), "
                                                       "id_pojpos C(20), brkoleta N(5), brutto N(11,2), sklbrkol N(5), sklbrutto N(11,2), ") +
                                            references);
        auto transport = engine::Cursor::fromFieldList(
            QStringLiteral("zbpos_z"), QStringLiteral("uq_id C(10), item_id C(10), oper_id C(10), oper_sign N(2), zbirpos_id C(20), "
                                                      "prijavljeno_posiljki N(6), prijavljeno_koleta N(6), prijavljeno_brutto N(11,2), "
                                                      "pristiglo_posiljki N(6), pristiglo_koleta N(6), pristiglo_brutto N(12,2), "
                                                      "sklbrutto N(12,2), sklbrkol N(6), ") +
                                           references);
        ASSERT_TRUE(consignment && transport);
        ASSERT_TRUE(consignment->append() && transport->append());
        // 3 is neither a blank field's 0 nor one of the declared counts, so an untouched field can
        // be told from an overwritten or emptied one.
        ASSERT_TRUE(consignment->replace(QStringLiteral("brkoleta"), Value::number(3)));
        ASSERT_TRUE(transport->replace(QStringLiteral("prijavljeno_koleta"), Value::number(c.declared)));
        // This weight would fit by itself. If brutto stays 0 after a refusal, the package count
        // has stopped the whole save and not just its own copy.
        ASSERT_TRUE(transport->replace(QStringLiteral("prijavljeno_brutto"), Value::number(250.5)));
        QString error;
        const bool ok = applySaveCopies(airWaybillImportProfile(), *consignment, *transport, &error);
        // An empty expected message has the terminating zero as its first character, so the save
        // must succeed exactly when no message is listed.
        EXPECT_EQ(ok, !*c.error);
        EXPECT_EQ(s(error), c.error);
        const auto n = [](engine::Cursor &row, const char *f) { return row.value(QString::fromLatin1(f))->toNumber(); };
        EXPECT_EQ(n(*consignment, "brkoleta"), ok ? c.declared : 3) << "never cut";
        // The declared count also becomes the arrived count on the transport: 12 gives 12, while
        // 100000 leaves the 0 of the new row.
        EXPECT_EQ(n(*transport, "pristiglo_koleta"), ok ? c.declared : 0) << "nothing copied before the refusal";
        EXPECT_EQ(n(*transport, "prijavljeno_koleta"), c.declared) << "the typing is kept";
        EXPECT_EQ(n(*consignment, "brutto"), ok ? 250.5 : 0);
    }
}

TEST(SaveCopies, AConsignmentWithoutItsTransportRowIsRefused)
{
    auto consignment = engine::Cursor::fromFieldList(QStringLiteral("pojpos_z"), QStringLiteral("uq_id C(10), uq_iduzbpos C(10)"));
    auto transport = engine::Cursor::fromFieldList(QStringLiteral("zbpos_z"), QStringLiteral("uq_id C(10)"));
    // Only the consignment gets a row; the transport cursor stays empty.
    ASSERT_TRUE(consignment->append());
    QString error;
    EXPECT_FALSE(applySaveCopies(receivedSingleProfile(), *consignment, *transport, &error));
    // The wording is left open, but a refusal has to give the caller something to show.
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
