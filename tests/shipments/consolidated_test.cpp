// The transport step of the consolidated shipments on both engines, received and dispatched:
// consignment numbers from the highest sequence in use, the four totals kept by increments
// inside the consignment's transaction, deletes, and two workstations saving consignments of
// one transport at once.

#include "shipmentfixture.h"

#include "shipments/consolidatednumber.h"
#include "shipments/consolidatedtotals.h"

#include <atomic>
#include <cmath>
#include <thread>

namespace {

using namespace shipments;
using engine::Value;

std::string s(const QString &q) { return q.toStdString(); }

/// Both directions: each test runs once per profile, over transports of its own.
const ConsolidatedProfile *const kProfiles[] = {&receivedConsolidatedProfile(), &dispatchConsolidatedProfile()};

TEST(ConsolidatedNumber, IsThePositionAndTheSequenceInTwoCharacters)
{
    struct Case {
        const char *position;
        int sequence;
        const char *number;
    } cases[] = {
        {"517", 1, "517/ 1"},   {"517       ", 2, "517/ 2"}, {" 517", 10, "517/10"},
        {"517", 99, "517/99"},  {"517", 100, ""},            {"517", 0, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(s(consolidatedNumber(QString::fromUtf8(c.position), c.sequence)), c.number)
            << c.position << " " << c.sequence;

    struct Parse {
        const char *id;
        int sequence;
    } parses[] = {{"517/ 1", 1}, {"517/10", 10}, {"517/ 7   ", 7}, {"5170/ 1", 0}, {"517/AB", 0}, {"", 0}, {"51/ 1", 0}};
    for (const Parse &p : parses)
        EXPECT_EQ(consolidatedSequenceOf(QStringLiteral("517 "), QString::fromUtf8(p.id)), p.sequence) << p.id;
}

TEST(ConsolidatedTotals, GrossMovesToTheCentAndPackagesByTheWholePartOfTheirChange)
{
    const HeaderTotalsChange c = totalsChange({100.1, 3, 0.3, 2}, {120.2, 4.9, 0.1, 1.5});
    EXPECT_EQ(c.pristigloBruttoCents, 2010);
    EXPECT_EQ(c.pristigloKoleta, 1);
    EXPECT_EQ(c.sklbruttoCents, -20);
    EXPECT_EQ(c.sklbrkol, 0);
    EXPECT_TRUE(totalsChange({5, 5, 5, 5}, {5, 5, 5, 5}).isZero());
}

class ConsolidatedTest : public ShipmentDbTest {
protected:
    /// Two transports of the profile's kind and direction: `header` with a stored gross of 200.
    void begin(const ConsolidatedProfile &p)
    {
        profile_ = &p;
        const QByteArray oper = p.operId.toLatin1();
        header = add("zbpos_z", {{"item_id", txt("ZBPOS")}, {"oper_id", txt(oper.constData())}, {"pozicija", txt("517")},
                                 {"pristiglo_brutto", num(200)}});
        other = add("zbpos_z", {{"item_id", txt("ZBPOS")}, {"oper_id", txt(oper.constData())}, {"pozicija", txt("517")}});
    }
    const ConsolidatedProfile &profile() const { return *profile_; }

    /// Saves a consignment of `transport` with these quantities through the transport step,
    /// writing its row as the window's buffer would (insert when new, else update).
    ConsolidatedSaveResult save(engine::Connection &c, Value &key, ConsignmentQuantities q, QString id = QString(),
                                bool proposed = false, bool failWrite = false, Value transport = Value())
    {
        if (transport.isNull()) transport = header;
        const bool isNew = key.isNull();
        if (isNew) key = *c.drawKey(QStringLiteral("pojpos_z"), QStringLiteral("uq_id"));
        ConsolidatedSave in{transport, key, QStringLiteral("517"), id, proposed, 0, q};
        const auto result = saveConsolidatedConsignment(c, profile(), in, [&](const QString &number, QString *error) {
            if (failWrite) {
                *error = QStringLiteral("injected");
                return false;
            }
            const std::vector<Value> values{txt(number.toUtf8().constData()), num(q.brutto), num(q.brkoleta),
                                            num(q.sklbrutto), num(q.sklbrkol), transport, key};
            const bool ok = isNew ? c.exec(QStringLiteral("INSERT INTO pojpos_z (id_pojpos, brutto, brkoleta, sklbrutto, "
                                                          "sklbrkol, %1, uq_id) VALUES (?, ?, ?, ?, ?, ?, ?)")
                                               .arg(profile().linkField),
                                           values)
                                  : c.exec(QStringLiteral("UPDATE pojpos_z SET id_pojpos = ?, brutto = ?, brkoleta = ?, "
                                                          "sklbrutto = ?, sklbrkol = ?, %1 = ? WHERE uq_id = ?")
                                               .arg(profile().linkField),
                                           values);
            if (!ok) *error = c.lastError();
            return ok;
        });
        if (isNew && !result.ok) key = Value();
        return result;
    }

    /// The header's stored totals: arrived gross, packages, warehouse gross, packages, count.
    std::vector<double> totals(const Value &h)
    {
        const auto rows = conn.query(QStringLiteral("SELECT pristiglo_brutto, pristiglo_koleta, sklbrutto, sklbrkol, "
                                                    "pristiglo_posiljki FROM zbpos_z WHERE uq_id = ?"),
                                     {h});
        EXPECT_TRUE(rows && rows->rows.size() == 1) << s(conn.lastError());
        std::vector<double> out;
        if (rows && rows->rows.size() == 1)
            for (const Value &v : rows->rows.front()) out.push_back(v.isNull() ? 0 : std::round(v.toNumber() * 100) / 100);
        return out;
    }

    const ConsolidatedProfile *profile_ = nullptr;
    Value header, other;
};

TEST_P(ConsolidatedTest, TheTotalsMoveByEachConsignmentsChangeAgainstItsStoredValues)
{
    for (const ConsolidatedProfile *p : kProfiles) {
        SCOPED_TRACE(s(p->name));
        begin(*p);
        using T = std::vector<double>;
        Value a, b;
        // A new 50 on a stored 200 gives 250 (whatever a window shows); the count is taken.
        ASSERT_TRUE(save(conn, a, {50, 3, 50, 3}, QStringLiteral("517/ 1")).ok);
        EXPECT_EQ(totals(header), (T{250, 3, 50, 3, 1}));

        // A stored gross 50 → 120 adds 70, packages 3 → 4 add 1.
        ASSERT_TRUE(save(conn, a, {120, 4, 120, 4}, QStringLiteral("517/ 1")).ok);
        EXPECT_EQ(totals(header), (T{320, 4, 120, 4, 1}));

        // Saving again unchanged adds nothing.
        ASSERT_TRUE(save(conn, a, {120, 4, 120, 4}, QStringLiteral("517/ 1")).ok);
        EXPECT_EQ(totals(header), (T{320, 4, 120, 4, 1}));

        // A failed save changes nothing; the successful one after it adds once.
        EXPECT_FALSE(save(conn, a, {130.25, 4, 130.25, 4}, QStringLiteral("517/ 1"), false, true).ok);
        EXPECT_EQ(totals(header), (T{320, 4, 120, 4, 1}));
        ASSERT_TRUE(save(conn, a, {130.25, 4, 130.25, 4}, QStringLiteral("517/ 1")).ok);
        EXPECT_EQ(totals(header), (T{330.25, 4, 130.25, 4, 1}));

        // A warehouse value typed after the arrived one moves only the warehouse total.
        ASSERT_TRUE(save(conn, a, {130.25, 4, 100.1, 2}, QStringLiteral("517/ 1")).ok);
        EXPECT_EQ(totals(header), (T{330.25, 4, 100.1, 2, 1}));

        // A total typed into the header and saved is the base of the next save.
        run(QStringLiteral("UPDATE zbpos_z SET pristiglo_brutto = 1000 WHERE uq_id = ?"), {header});
        ASSERT_TRUE(save(conn, b, {0.1, 1, 0.2, 1}, QStringLiteral("517/ 2")).ok);
        EXPECT_EQ(totals(header), (T{1000.1, 5, 100.3, 3, 2}));

        // A delete subtracts the stored values and recounts; the other transport never moved.
        QString error;
        ASSERT_TRUE(deleteConsolidatedConsignment(conn, profile(), header, a, &error)) << s(error);
        EXPECT_EQ(totals(header), (T{869.85, 1, 0.2, 1, 1}));
        EXPECT_EQ(totals(other), (T{0, 0, 0, 0, 0}));
    }
}

TEST_P(ConsolidatedTest, NumbersComeFromTheHighestSequenceInUseAndAProposedOneTakenMeanwhileIsReplaced)
{
    for (const ConsolidatedProfile *p : kProfiles) {
        SCOPED_TRACE(s(p->name));
        begin(*p);
        Value k1, k2, k3, foreign;
        ASSERT_TRUE(save(conn, k1, {}, consolidatedNumber(QStringLiteral("517"), 1)).ok);
        ASSERT_TRUE(save(conn, k2, {}, consolidatedNumber(QStringLiteral("517"), 2)).ok);
        ASSERT_TRUE(save(conn, k3, {}, consolidatedNumber(QStringLiteral("517"), 3)).ok);
        ASSERT_TRUE(save(conn, foreign, {}, QStringLiteral("517/50"), false, false, other).ok);

        // Deleting the middle of three: the next is 4, not a repeated 3; pending ids count too.
        ASSERT_TRUE(deleteConsolidatedConsignment(conn, profile(), header, k2));
        EXPECT_EQ(totals(header).back(), 2);
        EXPECT_EQ(highestConsolidatedSequence(conn, profile(), header, QStringLiteral("517  "), {}), 3);
        EXPECT_EQ(highestConsolidatedSequence(conn, profile(), header, QStringLiteral("517"), {QStringLiteral("517/ 7")}), 7);

        // A proposed number stored meanwhile is replaced by the next free one; a typed one is kept.
        Value k4, k5;
        const auto proposed = save(conn, k4, {}, QStringLiteral("517/ 3"), true);
        ASSERT_TRUE(proposed.ok) << s(proposed.error);
        EXPECT_TRUE(proposed.renumbered);
        EXPECT_EQ(s(proposed.id), "517/ 4");
        const auto typed = save(conn, k5, {}, QStringLiteral("517/ 3"), false);
        ASSERT_TRUE(typed.ok);
        EXPECT_FALSE(typed.renumbered);
        EXPECT_EQ(s(typed.id), "517/ 3");
        // Its own stored number is not "taken" when the consignment is saved again.
        const auto again = save(conn, k4, {}, QStringLiteral("517/ 4"), true);
        EXPECT_TRUE(again.ok && !again.renumbered) << s(again.id);

        // At 99 a proposed number cannot be replaced: the save is refused, nothing stored.
        run(QStringLiteral("UPDATE pojpos_z SET id_pojpos = '517/99' WHERE uq_id = ?"), {k1});
        EXPECT_EQ(s(consolidatedNumber(QStringLiteral("517"), *highestConsolidatedSequence(conn, profile(), header,
                                                                                            QStringLiteral("517"), {}) + 1)),
                  "");
        Value k6;
        const auto full = save(conn, k6, {10, 1, 10, 1}, QStringLiteral("517/ 4"), true);
        EXPECT_FALSE(full.ok);
        EXPECT_NE(full.error.indexOf(QStringLiteral("upišite broj")), -1) << s(full.error);
        EXPECT_EQ(totals(header)[0], 200) << "the refused save added nothing";
    }
}

TEST_P(ConsolidatedTest, AReplacementNumberWiderThanItsFieldRefusesTheSaveAndIsNeverCut)
{
    for (const ConsolidatedProfile *p : kProfiles) {
        SCOPED_TRACE(s(p->name));
        begin(*p);
        Value k1;
        ASSERT_TRUE(save(conn, k1, {}, QStringLiteral("517/ 1")).ok);
        // The transport's position grew to 18 characters after "517/ 1" was proposed: the next
        // free number "OBB-2022-1201-ZG-1/ 1" has 21 characters for a field of 20.
        const Value key = *conn.drawKey(QStringLiteral("pojpos_z"), QStringLiteral("uq_id"));
        bool written = false;
        ConsolidatedSave in{header, key, QStringLiteral("OBB-2022-1201-ZG-1"), QStringLiteral("517/ 1"), true, 20, {10, 1, 10, 1}};
        const auto result = saveConsolidatedConsignment(conn, profile(), in, [&](const QString &, QString *) {
            written = true;
            return true;
        });
        EXPECT_FALSE(result.ok);
        EXPECT_FALSE(written) << "nothing reaches the table";
        EXPECT_EQ(s(result.error), "Broj pošiljke OBB-2022-1201-ZG-1/ 1 ne stane u polje: skratite poziciju prijevoza.");
        EXPECT_EQ(totals(header), (std::vector<double>{200, 0, 0, 0, 1})) << "the refused save added nothing";
        // Without a limit the same save goes through under the whole number.
        in.idWidth = 0;
        std::vector<QString> ids;
        const auto free = saveConsolidatedConsignment(conn, profile(), in, [&](const QString &id, QString *) {
            ids.push_back(id);
            return true;
        });
        EXPECT_TRUE(free.ok) << s(free.error);
        EXPECT_EQ(s(free.id), "OBB-2022-1201-ZG-1/ 1");
        EXPECT_EQ(ids.size(), 1u);
        run(QStringLiteral("DELETE FROM pojpos_z"));
        run(QStringLiteral("DELETE FROM zbpos_z"));
    }
}

TEST_P(ConsolidatedTest, AHeaderDeleteTakesItsConsignmentsInOneTransaction)
{
    for (const ConsolidatedProfile *p : kProfiles) {
        SCOPED_TRACE(s(p->name));
        run(QStringLiteral("DELETE FROM pojpos_z"));
        run(QStringLiteral("DELETE FROM zbpos_z"));
        begin(*p);
        Value k1, k2, k3;
        ASSERT_TRUE(save(conn, k1, {1, 1, 1, 1}, QStringLiteral("517/ 1")).ok);
        ASSERT_TRUE(save(conn, k2, {1, 1, 1, 1}, QStringLiteral("517/ 2")).ok);
        ASSERT_TRUE(save(conn, k3, {1, 1, 1, 1}, QStringLiteral("517/ 1"), false, false, other).ok);
        const auto count = [this](const char *where) {
            const auto r = conn.query(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromUtf8(where)));
            return r ? int(r->rows.front().at(0).toNumber()) : -1;
        };

        // The header's own delete fails: its consignments stay stored with it.
        conn.setStatementHook([](const QString &sql, const std::vector<Value> &) {
            return !sql.startsWith(QLatin1String("DELETE FROM zbpos_z"));
        });
        QString error;
        EXPECT_FALSE(deleteConsolidatedHeader(conn, profile(), header, &error));
        conn.setStatementHook({});
        EXPECT_EQ(count("zbpos_z"), 2);
        EXPECT_EQ(count("pojpos_z"), 3);

        ASSERT_TRUE(deleteConsolidatedHeader(conn, profile(), header, &error)) << s(error);
        EXPECT_EQ(count("zbpos_z"), 1);
        EXPECT_EQ(count("pojpos_z"), 1) << "the other transport's consignment stays";

        // A consignment whose transport is gone is refused and not stored.
        Value lost;
        const auto orphan = save(conn, lost, {5, 1, 5, 1}, QStringLiteral("517/ 1"), false, false, header);
        EXPECT_FALSE(orphan.ok);
        EXPECT_EQ(count("pojpos_z"), 1);
    }
}

DBTEST_ON_BOTH_ENGINES(ConsolidatedTest);

// Two workstations save new consignments of one transport at the same moment, round after
// round: every increment and the count are stored and each gets a number of its own.
class ConsolidatedConcurrencyTest : public ConsolidatedTest {};

TEST_P(ConsolidatedConcurrencyTest, TwoWorkstationsSavingConsignmentsOfOneTransportLoseNoIncrement)
{
    for (const ConsolidatedProfile *p : kProfiles) {
        SCOPED_TRACE(s(p->name));
        begin(*p);
        constexpr int rounds = 40;
        QString errors[2];
        int renumbered[2] = {0, 0};
        std::atomic<int> ready{0};
        std::atomic<bool> stop{false};
        auto work = [&](int which) {
            engine::Connection c;
            if (!db_->open(c)) {
                errors[which] = db_->error();
                stop = true;
                return;
            }
            for (int i = 0; i < rounds; ++i) {
                // Both propose the number that follows what they see, then save at once.
                const auto highest = highestConsolidatedSequence(c, profile(), header, QStringLiteral("517"), {});
                if (!highest) {
                    errors[which] = c.lastError();
                    stop = true;
                    return;
                }
                ++ready;
                while (ready.load() < 2 * (i + 1) && !stop) std::this_thread::yield();
                Value key;
                const auto r = save(c, key, {1.25, 2, 0.5, 1}, consolidatedNumber(QStringLiteral("517"), *highest + 1), true);
                if (!r.ok) {
                    errors[which] = r.error;
                    stop = true;
                    return;
                }
                if (r.renumbered) ++renumbered[which];
            }
        };
        std::thread first(work, 0), second(work, 1);
        first.join();
        second.join();
        ASSERT_TRUE(errors[0].isEmpty() && errors[1].isEmpty()) << s(errors[0]) << " / " << s(errors[1]);

        EXPECT_EQ(totals(header), (std::vector<double>{200 + 2 * rounds * 1.25, 2 * rounds * 2, 2 * rounds * 0.5, 2 * rounds, 2 * rounds}));
        const auto ids = conn.query(
            QStringLiteral("SELECT COUNT(DISTINCT id_pojpos), MAX(id_pojpos) FROM pojpos_z WHERE %1 = ?").arg(p->linkField), {header});
        ASSERT_TRUE(ids) << s(conn.lastError());
        EXPECT_EQ(ids->rows.front().at(0).toNumber(), 2 * rounds);
        EXPECT_EQ(s(ids->rows.front().at(1).toText().trimmed()), "517/80");
        EXPECT_GT(renumbered[0] + renumbered[1], 0) << "the two drew one number at least once";
    }
}

INSTANTIATE_TEST_SUITE_P(Postgres, ConsolidatedConcurrencyTest, ::testing::Values(std::string("odbc")),
                         dbtest::engineCaseName);

} // namespace
