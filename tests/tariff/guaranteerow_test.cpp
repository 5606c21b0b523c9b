// The guarantee amount of a calculation row on both engines: the worked cases through a
// change of the row's value, the amounts over grids against integer arithmetic of the test's
// own, the exchange rates of a row over the lists of two banks, the change of the tariff
// number with its dialogs answered, and a value that does not fit its field.

#include "tarifftestsupport.h"

#include "engine/cursor.h"
#include "engine/cursorxml.h"
#include "engine/fielddef.h"
#include "engine/value.h"
#include "tariff/gdavrow.h"
#include "tariff/guarow.h"

#include <cmath>
#include <map>

using namespace tartest;
using tariff::calc2var;
using tariff::gdavrowcalc;

namespace {

// Rounds to two decimals first and to whole cents after scaling, so amounts are compared as
// integers and a tiny binary remainder cannot shift them.
long long cents(double v) { return std::llround(engine::roundHalfAway(v, 2) * 100); }

/// Answers the bases dialog: records what it was shown, then saves the given values or, with
/// `escape`, leaves the dialog.
class recordingasker : public tariff::basesasker {
public:
    // The data is recorded before anything is written to it, so `shown` holds the start values the
    // dialog was opened with. On escape the data is returned untouched together with false.
    bool ask(tariff::basesdata &data) override
    {
        ++asked;
        shown = data;
        if (escape) return false;
        // Saving writes the five bases at once, including those whose fields the dialog would not
        // show. What reaches the row is decided later by the rates.
        data.fldPRLOsn = prl;
        data.fldTRIOsn = tri;
        data.fldTRTOsn = trt;
        data.fldOKIKol = okikol;
        data.fldOKIOsn = okiosn;
        return true;
    }
    int asked = 0;
    bool escape = false;
    double prl = 0, tri = 0, trt = 0, okikol = 0, okiosn = 0;
    tariff::basesdata shown;
};

class recordingchooser : public tariff::subgroupchooser {
public:
    // Leaves the list on its first row, which stands for the user's choice. The tests here look
    // just at how often it was called.
    void choose(engine::Cursor &list) override
    {
        ++asked;
        list.goTop();
    }
    int asked = 0;
};

// Each test runs once per database engine and starts with a single appended row, which most of
// them refill between cases.
class GuaranteeRow : public TariffTest {
protected:
    void SetUp() override
    {
        TariffTest::SetUp();
        // A fatal failure in the base SetUp returns from that function alone. Without this check
        // the cursor would be created on a half-prepared session.
        if (HasFatalFailure()) return;
        QString error;
        row = tariff::createGuaranteeRowCursor(session, QStringLiteral("ca__gditemguaamtcalc"), &error);
        ASSERT_NE(row, nullptr) << error.toStdString();
        ASSERT_TRUE(row->append());
    }

    // Writes into the current row without any recalculation; amounts change when valproc or recalc
    // is called. A failing ASSERT leaves this helper, and the test goes on.
    void set(const char *field, const Value &v) { ASSERT_TRUE(row->replace(QString::fromLatin1(field), v)) << field; }
    double num(const char *field) const { return row->value(QString::fromLatin1(field))->toNumber(); }
    QString text(const char *field) const { return engine::rtrim(row->value(QString::fromLatin1(field))->toText()); }

    /// A rate list of a bank with its rates (numeric code, middle rate, unit).
    void ratelist(const char *bank, const QDate &date, std::vector<std::tuple<const char *, double, double>> rates)
    {
        // The key links the two tables: it is the uq_id of the list and the id_liste of its rates,
        // so the list row has to be inserted under the same key.
        const auto key = conn().nextKey(QStringLiteral("teclist"), QStringLiteral("uq_id"));
        ASSERT_TRUE(key);
        run(QStringLiteral("INSERT INTO teclist (uq_id, id_banke, brliste, datum, cid_val, nid_val) VALUES (?,?,?,?,?,?)"),
            {Value::integer(int(*key)), T(bank), T("1"), Value::date(date), T("HRK"), T("191")});
        for (const auto &[nid, stecaj, unit] : rates)
            insert(QStringLiteral("tecaji"), {{QStringLiteral("id_liste"), Value::integer(int(*key))},
                                              {QStringLiteral("nid_val"), T(nid)},
                                              {QStringLiteral("stecaj"), Value::number(stecaj, 8)},
                                              {QStringLiteral("jedinica"), Value::number(unit, 0)}});
    }

    engine::Cursor *row = nullptr;
};

// In the levy case the duty is 640 and the levy 2000 / 100 × 176,8 × 7,5 = 26520. VAT of 23 % on
// 32160 is 7396,80, together 34556,80. An empty coefficient or one of 0 divides by 1, so a base of
// 20 gives the same amount.
TEST_P(GuaranteeRow, WorkedCasesOfAChangedValue)
{
    struct Case {
        const char *what;
        const char *tarbr;
        const char *stopa;
        const char *osn;
        double value;
        double euro;
        double izndav, izntar, iznmin;
        const char *kind;
    };
    // The car cases all have 110000 as value plus duty, on which the progressive excise is 17800.
    // A new car pays it once, a used one up to 1600 one and a half times (26700) and above that
    // twice (35600). For used motorcycles the same step lies at 250. The 200000 of the aircraft
    // and the vessel is exactly the upper limit of a band: 27000 + 28 % of 50000 = 41000.
    const std::vector<Case> cases = {
        {"flat rate", "", "", "", 10000, 0, 3000.00, 0, 0, "P"},
        {"duty and VAT", "0001000001", "CAR=10:PDV=23:", "", 10000, 0, 3530.00, 3530.00, 0, "T"},
        {"levy", "0406100000", "CAR=12,8:PRL=176,8:MXC=:MXP=:PRK=100:PRM=KG:PDV=23:", "PRL=2000:", 5000, 7.5, 34556.80, 34556.80, 0, "T"},
        {"empty levy coefficient", "0406100000", "CAR=12,8:PRL=176,8:MXC=:MXP=:PRK=:PRM=KG:PDV=23:", "PRL=20:", 5000, 7.5, 34556.80,
         34556.80, 0, "T"},
        {"levy coefficient 0", "0406100000", "CAR=12,8:PRL=176,8:PRK=0:PRM=KG:PDV=23:", "PRL=20:", 5000, 7.5, 34556.80, 34556.80, 0, "T"},
        // 500 duty + 7500 levy capped at 1000: top-up 500, VAT on 6000.
        {"maximum caps duty and levy", "1701991000", "CAR=10:PRL=50:MXC=20:PRK=100:PRM=KG:PDV=23:", "PRL=2000:", 5000, 7.5, 2380.00,
         2380.00, 0, "T"},
        {"used car above 1600", "8703231900", "CAR=10:TRS=T87:TRI=0,00:TRM=11:TRT=AR:PDV=23:", "TRT=2000:", 100000, 0, 79088.00, 79088.00,
         0, "T"},
        {"used car at 1600", "8703231900", "CAR=10:TRT=AR:PDV=23:", "TRT=1600:", 100000, 0, 68141.00, 68141.00, 0, "T"},
        {"new car", "8703241000", "CAR=10:TRT=AN:PDV=23:", "", 100000, 0, 57194.00, 57194.00, 0, "T"},
        {"car without excise items", "8703241000", "CAR=10:PDV=23:", "", 100000, 0, 57194.00, 57194.00, 0, "T"},
        {"used motorcycle at 250", "8711209800", "CAR=10:TRT=MR:PDV=23:", "TRT=250:", 100000, 0, 68141.00, 68141.00, 0, "T"},
        {"used motorcycle at 251", "8711209800", "CAR=10:TRT=MR:PDV=23:", "TRT=251:", 100000, 0, 79088.00, 79088.00, 0, "T"},
        {"aircraft", "8802110000", "CAR=0:PDV=0:", "", 200000, 0, 41000.00, 41000.00, 0, "T"},
        {"vessel", "8903100000", "CAR=0:PDV=0:", "", 200000, 0, 41000.00, 41000.00, 0, "T"},
        {"minimum above the threshold", "0001000001", "CAR=10:PDV=23:OKI=100:OKM=KG:OGI=3,75:OGM=KG:", "OKI=101:OGI=1000:", 10000, 0,
         3750.00, 3530.00, 3750.00, "M"},
        {"minimum at the threshold", "0001000001", "CAR=10:PDV=23:OKI=100:OKM=KG:OGI=3,75:OGM=KG:", "OKI=100:OGI=1000:", 10000, 0,
         3530.00, 3530.00, 3750.00, "T"},
        {"minimum over a tariff amount of 0", "0001000001", "CAR=0:PDV=0:OKI=100:OGI=2:", "OKI=50:OGI=10:", 10000, 0, 20.00, 0, 20.00,
         "M"},
        {"neither flat nor duty", "0001000001", "PDV=23:", "", 10000, 0, 0, 0, 0, ""},
    };
    // A changed value opens no dialog, so the calculator works here without a chooser and an
    // asker.
    gdavrowcalc calc(nullptr, nullptr);
    for (const Case &c : cases) {
        set("tar_br", T(c.tarbr));
        set("stopa", T(c.stopa));
        set("osn", T(c.osn));
        set("tecajeur", Value::number(c.euro, 8));
        set("fakvrido", Value::number(c.value, 2));
        // The field is set first and its name passed afterwards: valproc reads the new value from
        // the row. Every case sets all five inputs, so nothing is carried over from the case
        // before.
        EXPECT_TRUE(calc.valproc(*row, QStringLiteral("fakvrido"), QDate(2011, 3, 14))) << c.what;
        EXPECT_EQ(cents(num("izndav")), cents(c.izndav)) << c.what;
        EXPECT_EQ(cents(num("izntar")), cents(c.izntar)) << c.what;
        EXPECT_EQ(cents(num("iznmin")), cents(c.iznmin)) << c.what;
        // The row does not show which way its debt was reached, so the kind is taken from the
        // calculation itself with the same inputs: P for flat, T for the tariff amount, M for the
        // minimum and empty for neither.
        EXPECT_EQ(calc2var(text("tar_br"), num("fakvrido"), num("tecajeur"), text("osn"), text("stopa")).tip, QString::fromLatin1(c.kind))
            << c.what;
    }
    EXPECT_EQ(text("stopa"), QStringLiteral("PDV=23:"));
    // The flat row got its rates at its first change.
    set("stopa", T(""));
    set("tar_br", T(""));
    calc.valproc(*row, QStringLiteral("fakvrido"), QDate(2011, 3, 14));
    // An empty tariff number with no rates is given the default flat rate, and the rate is stored
    // in the row as well as used for the debt.
    EXPECT_EQ(text("stopa"), QStringLiteral("UST=30:"));
    EXPECT_TRUE(takeNotices().isEmpty());
    EXPECT_TRUE(reported.isEmpty()) << reported.join(QLatin1Char('\n')).toStdString();
}

// The lists are set so that each wrong choice shows: an older list of the same bank, a list dated
// one day too late, and another bank's list that is nearer to the date.
TEST_P(GuaranteeRow, RatesComeFromTheLatestListOfTheBankOnOrBeforeTheDate)
{
    const QDate day(2011, 3, 14);
    ratelist("HNB", QDate(2011, 3, 1), {{"978", 7.3, 1}});
    // The last rate is quoted for 100 units, so it must be divided: 3,6 / 100 = 0,036, and a
    // foreign value of 1000 becomes 36 kuna.
    ratelist("HNB", QDate(2011, 3, 10), {{"978", 7.5, 1}, {"840", 5.4, 1}, {"348", 3.6, 100}});
    ratelist("HNB", QDate(2011, 3, 15), {{"978", 7.7, 1}, {"756", 6.0, 1}});
    ratelist("PBZ", QDate(2011, 3, 13), {{"978", 9.9, 1}, {"840", 9.9, 1}, {"756", 9.9, 1}});
    struct Case {
        const char *currency;
        QDate date;
        double tecaj, tecajeur;
        double fakvrido; // of a foreign value of 1000
        bool missing;
    };
    // Currency 191 is the kuna itself: its rate is 1 even on a date before the first list. The
    // euro rate is then 0, and that alone brings no message.
    const std::vector<Case> cases = {
        {"978", day, 7.5, 7.5, 7500, false},
        {"840", day, 5.4, 7.5, 5400, false},
        {"348", day, 0.036, 7.5, 36, false},  // per 100
        {"191", day, 1, 7.5, 1000, false},
        {"756", day, 0, 7.5, 0, true},        // only in the next day's list and another bank's
        {"978", QDate(2011, 3, 15), 7.7, 7.7, 7700, false},
        {"840", QDate(2011, 3, 5), 0, 7.3, 0, true},
        {"191", QDate(2011, 2, 1), 1, 0, 1000, false},
    };
    gdavrowcalc calc(nullptr, nullptr);
    set("stopa", T("CAR=10:PDV=23:"));
    set("tar_br", T("0001000001"));
    set("fakvrival", Value::number(1000, 2));
    for (const Case &c : cases) {
        // Each case starts from the euro's rate, so a missing rate cannot keep it.
        set("tecaj", Value::number(7.5, 8));
        set("tecajeur", Value::number(7.5, 8));
        set("valuta", T(c.currency));
        // The return value is left unchecked here; the row and the notices show the outcome,
        // including the cases where the rate is missing and the value falls to 0.
        calc.valproc(*row, QStringLiteral("valuta"), c.date);
        const QString label = QString::fromLatin1(c.currency) + QLatin1Char(' ') + c.date.toString(Qt::ISODate);
        EXPECT_NEAR(num("tecaj"), c.tecaj, 1e-9) << label.toStdString();
        EXPECT_NEAR(num("tecajeur"), c.tecajeur, 1e-9) << label.toStdString();
        EXPECT_EQ(cents(num("fakvrido")), cents(c.fakvrido)) << label.toStdString();
        // 10 % duty and 23 % VAT on the kuna value: the debt follows the rate.
        const long long v = cents(c.fakvrido) / 100;
        // For 36 kuna the duty is 360 cents, the base of 39,60 rounds to 40 and the VAT is 920, so
        // the debt is 1280. A missing rate gives v = 0 and a debt of 0.
        EXPECT_EQ(cents(num("izndav")), v * 10 + ((v * 110 + 50) / 100) * 23) << label.toStdString();
        // Taking the notices also empties them, so a message of one case does not reach the next.
        // It has to be done in every round, also where none is expected.
        const QStringList shown = takeNotices();
        if (c.missing)
            EXPECT_EQ(shown, QStringList{QStringLiteral("box:") + tariff::missingratemessage(QString::fromLatin1(c.currency), c.date)})
                << label.toStdString();
        else
            EXPECT_TRUE(shown.isEmpty()) << label.toStdString() << shown.join(QLatin1Char('|')).toStdString();
    }
    EXPECT_EQ(tariff::missingratemessage(QStringLiteral("840"), day), QStringLiteral("Za valutu 840 nema tečaja na dan 14.03.2011."));

    // A value typed in kuna on a row with a levy takes the day's euro rate, and stores it.
    set("valuta", T(""));
    set("tecaj", Value::number(0, 8));
    set("tecajeur", Value::number(0, 8));
    set("tar_br", T("0406100000"));
    set("stopa", T("CAR=12,8:PRL=176,8:MXC=:MXP=:PRK=100:PRM=KG:PDV=23:"));
    set("osn", T("PRL=2000:"));
    set("fakvrido", Value::number(5000, 2));
    // The stored euro rate is 0 and the row has a levy, so the rate is fetched from the list for
    // this date. Left at 0 it would drop the levy of 26520 and the VAT on it.
    EXPECT_TRUE(calc.valproc(*row, QStringLiteral("fakvrido"), day));
    EXPECT_NEAR(num("tecajeur"), 7.5, 1e-9);
    EXPECT_EQ(cents(num("izndav")), 3455680);
    EXPECT_TRUE(takeNotices().isEmpty());
}

TEST_P(GuaranteeRow, ForeignValueTimesRateGivesWholeKunaOverAGrid)
{
    gdavrowcalc calc(nullptr, nullptr);
    set("stopa", T("CAR=0:PDV=0:"));
    set("tar_br", T("0001000001"));
    // The values reach from one cent to over a million kuna. The largest product, 123456789 ×
    // 1234567, is about 1,5 × 10^14 and stays well within a long long.
    for (long long valueCents : {1LL, 49LL, 10010LL, 123457LL, 999999LL, 4000050LL, 123456789LL}) {
        for (long long rate4 : {1LL, 5000LL, 75000LL, 74652LL, 100000LL, 1234567LL}) { // rate in 1/10000
            set("fakvrival", Value::number(double(valueCents) / 100, 2));
            set("tecaj", Value::number(double(rate4) / 10000, 8));
            calc.valproc(*row, QStringLiteral("fakvrival"), QDate(2011, 3, 14));
            const long long micro = valueCents * rate4; // kuna in 1/1000000
            // Adding half a kuna before the integer division rounds to the nearest whole kuna. For
            // 100,10 × 7,5 the product is 750750000 millionths, which gives 751; for 0,49 × 0,5 it
            // gives 0.
            const long long kuna = (micro + 500000) / 1000000;
            EXPECT_EQ(cents(num("fakvrido")), kuna * 100) << valueCents << " × " << rate4;
        }
    }
}

TEST_P(GuaranteeRow, AChangeOfTheNumberAsksTheSubGroupThenTheBases)
{
    // The first number has a levy per 100 kg and needs a base from the user; the second has a
    // plain percentage and needs none.
    tariff("0406100000", "12,8 + 176,8 €/100 kg", "23");
    tariff("0001000001", "10", "23");
    recordingchooser chooser;
    recordingasker asker;
    gdavrowcalc calc(&chooser, &asker);
    set("tecajeur", Value::number(7.5, 8));
    set("fakvrido", Value::number(5000, 2));
    set("tar_br", T("0406100000"));
    // What the dialog will answer has to be set before valproc is called, because the question is
    // asked inside that call.
    asker.prl = 2000;
    EXPECT_TRUE(calc.valproc(*row, QStringLiteral("tar_br"), QDate(2011, 3, 14)));
    EXPECT_EQ(asker.asked, 1);
    EXPECT_EQ(asker.shown.caption, QStringLiteral("Unos osnovica za obračun"));
    // Just the fields that the rates call for are shown: these have a levy but no excise and no
    // minimum.
    EXPECT_TRUE(asker.shown.VisiblePRL);
    EXPECT_FALSE(asker.shown.VisibleTRI);
    EXPECT_FALSE(asker.shown.VisibleOKI);
    EXPECT_EQ(asker.shown.lblPRL, QStringLiteral("Prelevman 176,8 EUR/100KG"));
    EXPECT_EQ(asker.shown.lblPRLOsn, QStringLiteral("Osnovica za prelevman (KG): "));
    EXPECT_EQ(text("stopa"), QStringLiteral("CAR=12,8:PRL=176,8:MXC=:MXP=:PRK=100:PRM=KG:PDV=23:"));
    // A base is stored 12 places wide with three decimals and a comma, and so keeps its leading
    // blanks inside the item.
    EXPECT_EQ(text("osn"), QStringLiteral("PRL=    2000,000:"));
    EXPECT_EQ(cents(num("izndav")), 3455680);

    // Esc keeps the start values: the bases the row had.
    asker.escape = true;
    // A different answer is prepared on purpose: were it used in spite of the escape, the stored
    // base and the debt would change.
    asker.prl = 9999;
    EXPECT_TRUE(calc.valproc(*row, QStringLiteral("tar_br"), QDate(2011, 3, 14)));
    EXPECT_EQ(asker.asked, 2);
    // The second dialog is opened with the base read back from the row's text, blanks and comma
    // included.
    EXPECT_EQ(asker.shown.fldPRLOsn, 2000);
    EXPECT_EQ(text("osn"), QStringLiteral("PRL=    2000,000:"));
    EXPECT_EQ(cents(num("izndav")), 3455680);

    // Rates without bases open no dialog; the old bases stay.
    set("tar_br", T("0001000001"));
    set("fakvrido", Value::number(10000, 2));
    EXPECT_TRUE(calc.valproc(*row, QStringLiteral("tar_br"), QDate(2011, 3, 14)));
    EXPECT_EQ(asker.asked, 2);
    EXPECT_EQ(text("stopa"), QStringLiteral("CAR=10:PDV=23:"));
    // The leftover PRL base does no harm to the amount: the new rates have no PRL item, so the
    // debt is duty 1000 plus VAT 2530.
    EXPECT_EQ(text("osn"), QStringLiteral("PRL=    2000,000:"));
    EXPECT_EQ(cents(num("izndav")), 353000);
    EXPECT_TRUE(takeNotices().isEmpty());

    // A number missing from the tariff is said once.
    set("tar_br", T("5555000000"));
    // An unknown number is no failure: the call returns true, the user is told and the debt
    // becomes 0.
    EXPECT_TRUE(calc.valproc(*row, QStringLiteral("tar_br"), QDate(2011, 3, 14)));
    EXPECT_EQ(takeNotices(), QStringList{QStringLiteral("box:Tarifni broj 5555000000 nije u carinskoj tarifi: carina i PDV računaju se kao 0.")});
    EXPECT_EQ(cents(num("izndav")), 0);
    EXPECT_EQ(chooser.asked, 0); // none of these numbers has sub-groups
}

// The product 999999 × 1000000 has twelve digits before the decimal point. The refusal must come
// before any amount is stored, or the row would hold a debt that belongs to another value.
TEST_P(GuaranteeRow, AValueThatDoesNotFitLeavesTheRow)
{
    gdavrowcalc calc(nullptr, nullptr);
    set("stopa", T("CAR=10:PDV=23:"));
    set("tar_br", T("0001000001"));
    set("fakvrido", Value::number(10000, 2));
    ASSERT_TRUE(calc.valproc(*row, QStringLiteral("fakvrido"), QDate(2011, 3, 14)));
    ASSERT_EQ(cents(num("izndav")), 353000);
    set("tecaj", Value::number(1000000, 8));
    set("fakvrival", Value::number(999999, 2));
    // False reports the refusal. The value in kuna and the debt are those of the calculation
    // before, and the user gets one message.
    EXPECT_FALSE(calc.valproc(*row, QStringLiteral("fakvrival"), QDate(2011, 3, 14)));
    EXPECT_EQ(cents(num("fakvrido")), 1000000);
    EXPECT_EQ(cents(num("izndav")), 353000);
    EXPECT_EQ(takeNotices().size(), 1);
}

TEST_P(GuaranteeRow, RatesOrBasesTooLongForTheRowAreRefusedAndARateNotFoundIsSaid)
{
    tariff("0406100000", "12,8 + 176,8 €/100 kg", "23");
    tariff("0101100000", "PRILOG 77");
    recordingasker asker;
    asker.prl = 2000;
    // The chooser may be null here, since the numbers used have no sub-groups; the asker is needed
    // for the levy's base.
    gdavrowcalc calc(nullptr, &asker);
    // Bases of other keys fill the row's bases nearly to their 254 characters.
    const QString full = QStringLiteral("ZZZ=") + QString(245, QLatin1Char('A')) + QLatin1Char(':');
    set("osn", Value::text(full));
    set("tecajeur", Value::number(7.5, 8));
    set("stopa", T("CAR=10:PDV=23:"));
    set("fakvrido", Value::number(10000, 2));
    set("tar_br", T("0001000001"));
    // A successful calculation first gives the row known amounts, 3530,00, so that the refusal
    // below has something to preserve.
    ASSERT_TRUE(calc.valproc(*row, QStringLiteral("fakvrido"), QDate(2011, 3, 14)));
    ASSERT_EQ(cents(num("izndav")), 353000);
    set("tar_br", T("0406100000"));
    // The question is asked before the length is known, so the dialog appears although its answer
    // is then refused. Rates, bases and amounts stay together as they were, so the row never holds
    // new rates with old bases.
    EXPECT_FALSE(calc.valproc(*row, QStringLiteral("tar_br"), QDate(2011, 3, 14)));
    EXPECT_EQ(asker.asked, 1);
    EXPECT_EQ(text("stopa"), QStringLiteral("CAR=10:PDV=23:"));
    EXPECT_EQ(text("osn"), full);
    EXPECT_EQ(cents(num("izndav")), 353000);
    const QStringList said = takeNotices();
    EXPECT_EQ(said, QStringList{QStringLiteral("box:Stope ili osnovice tarifnog broja 0406100000 ne stanu u redak izračuna (najviše 254 znaka).")});

    // A rate text that reads as no number.
    set("osn", T(""));
    set("tar_br", T("0101100000"));
    EXPECT_TRUE(calc.valproc(*row, QStringLiteral("tar_br"), QDate(2011, 3, 14)));
    // Checked with contains, so further messages at this step would not fail the test.
    EXPECT_TRUE(takeNotices().contains(QStringLiteral("box:Provjerite stope za tar. br. 0101100000: carina se računa kao 0.")));
    // The duty item stays in the text with an empty value and counts as 0. VAT is still computed,
    // on the bare value: 23 % of 10000 is 2300,00.
    EXPECT_EQ(text("stopa"), QStringLiteral("CAR=:PDV=23:"));
    EXPECT_EQ(cents(num("izndav")), 230000); // VAT alone
}

// Pins down how far a change spreads: a rate typed by hand recalculates nothing, a value changes
// the amounts, a currency also changes the rates, and a new number changes the tariff rates.
TEST_P(GuaranteeRow, EachChangedFieldChangesItsOwnFieldsOfTheRow)
{
    ratelist("HNB", QDate(2011, 3, 10), {{"978", 7.5, 1}, {"840", 5.4, 1}});
    tariff("0001000001", "10", "23");
    // Amounts of 10 % duty (or 5 %) and 23 % VAT on a whole kuna value, in cents.
    const auto debt = [](long long v, long long car) { return v * car + ((v * (100 + car) + 50) / 100) * 23; };
    struct Case {
        const char *field;
        const char *stopa; // as the row holds it before
        // Amounts and rates are given times 100, as cents() reads them. For "stopa" the number
        // means nothing; the mere presence of the key says that the text is expected to change.
        std::map<QString, double> changed; // every field not named here keeps its start value
    };
    // The three kuna values tell the source apart: 6000 is the value as it stands, 7000 is 1000 ×
    // the row's own rate of 7, and 5400 is 1000 × the rate from the list.
    const std::vector<Case> cases = {
        {"tecaj", "CAR=5:PDV=23:", {}},
        {"tecajeur", "CAR=5:PDV=23:", {}},
        {"fakvrido", "CAR=5:PDV=23:", {{"izndav", debt(6000, 5)}, {"izntar", debt(6000, 5)}, {"iznmin", 0}}},
        {"fakvrival", "CAR=5:PDV=23:", {{"fakvrido", 700000}, {"izndav", debt(7000, 5)}, {"izntar", debt(7000, 5)}, {"iznmin", 0}}},
        {"valuta", "CAR=5:PDV=23:",
         {{"tecaj", 540}, {"tecajeur", 750}, {"fakvrido", 540000}, {"izndav", debt(5400, 5)}, {"izntar", debt(5400, 5)}, {"iznmin", 0}}},
        {"tar_br", "CAR=5:PDV=23:", {{"stopa", 0}, {"izndav", debt(6000, 10)}, {"izntar", debt(6000, 10)}, {"iznmin", 0}}},
        // A row without rates takes them at its first change, even one that computes nothing.
        {"tecaj", "", {{"stopa", 0}}},
        {"fakvrido", "", {{"stopa", 0}, {"izndav", debt(6000, 10)}, {"izntar", debt(6000, 10)}, {"iznmin", 0}}},
    };
    const char *watched[] = {"tecaj", "tecajeur", "fakvrido", "izndav", "izntar", "iznmin"};
    recordingchooser chooser;
    recordingasker asker;
    gdavrowcalc calc(&chooser, &asker);
    for (const Case &c : cases) {
        set("tar_br", T("0001000001"));
        set("valuta", T("840"));
        set("stopa", T(c.stopa));
        set("osn", T(""));
        set("fakvrival", Value::number(1000, 2));
        set("fakvrido", Value::number(6000, 2));
        set("tecaj", Value::number(7, 8));
        set("tecajeur", Value::number(7, 8));
        set("izndav", Value::number(1, 2));
        set("izntar", Value::number(2, 2));
        set("iznmin", Value::number(3, 2));
        const std::map<QString, long long> start = {{QStringLiteral("tecaj"), 700}, {QStringLiteral("tecajeur"), 700},
                                                    {QStringLiteral("fakvrido"), 600000}, {QStringLiteral("izndav"), 100},
                                                    {QStringLiteral("izntar"), 200}, {QStringLiteral("iznmin"), 300}};
        const std::string label = std::string(c.field) + " on \"" + c.stopa + "\"";
        EXPECT_TRUE(calc.valproc(*row, QString::fromLatin1(c.field), QDate(2011, 3, 14))) << label;
        for (const char *f : watched) {
            const QString name = QString::fromLatin1(f);
            const auto it = c.changed.find(name);
            // A field the case does not name must still have its start value, so an unwanted side
            // effect fails just like a wrong amount.
            EXPECT_EQ(cents(num(f)), it == c.changed.end() ? start.at(name) : std::llround(it->second)) << label << ": " << f;
        }
        EXPECT_EQ(text("stopa"), c.changed.count(QStringLiteral("stopa")) ? QStringLiteral("CAR=10:PDV=23:") : QString::fromLatin1(c.stopa))
            << label;
        EXPECT_EQ(text("osn"), QString()) << label;
        // The foreign value is an input in every case and is never written back from the kuna
        // value.
        EXPECT_EQ(cents(num("fakvrival")), 100000) << label;
    }
    EXPECT_EQ(asker.asked, 0);
    EXPECT_TRUE(takeNotices().isEmpty());
}

// The rates of all rows are fetched anew for the date and the amounts follow from them. The stale
// rate of 9 marks rows that were passed over.
TEST_P(GuaranteeRow, RecomputingAllRowsTakesTheDaysRatesAndSaysAMissingOneOnce)
{
    const QDate day(2011, 3, 14);
    ratelist("HNB", QDate(2011, 3, 10), {{"978", 7.5, 1}, {"840", 5.4, 1}, {"348", 3.6, 100}});
    struct Case {
        const char *currency;
        double foreign, kuna; // as stored before
        double tecaj, tecajeur, fakvrido; // after
    };
    // A row without a currency has no foreign value to convert, so its kuna value and both its
    // rates must survive. Currency 756 occurs twice, to show that its message is not repeated.
    const std::vector<Case> cases = {
        {"840", 1000, 1, 5.4, 7.5, 5400},
        {"348", 1000, 1, 0.036, 7.5, 36},
        {"", 0, 10000, 9, 9, 10000}, // typed in kuna: the value and the rates stay
        {"756", 1000, 9999, 0, 7.5, 0},
        {"978", 200, 1, 7.5, 7.5, 1500},
        {"756", 50, 9999, 0, 7.5, 0},
    };
    // Removes the row that the fixture appended, so that the row numbers match the positions in
    // the case list.
    row->zap();
    for (const Case &c : cases) {
        ASSERT_TRUE(row->append());
        set("tar_br", T("0001000001"));
        set("stopa", T("CAR=10:PDV=23:"));
        set("valuta", T(c.currency));
        set("fakvrival", Value::number(c.foreign, 2));
        set("fakvrido", Value::number(c.kuna, 2));
        set("tecaj", Value::number(9, 8));
        set("tecajeur", Value::number(9, 8));
    }
    ASSERT_TRUE(session.create(QStringLiteral("c_other"), QStringLiteral("a C(1)")));
    session.select(QStringLiteral("c_other"));
    // Recalculation walks through the whole cursor; the current row and the selected cursor are
    // set to known places here and must be found again afterwards.
    row->goTo(2);
    gdavrowcalc calc(nullptr, nullptr);
    // A missing rate does not count as a failure: the value and debt of such a row become 0 and
    // the result is still true.
    EXPECT_TRUE(calc.recalc(*row, day));
    EXPECT_EQ(row->recno(), 2);
    EXPECT_EQ(session.selectedAlias(), QStringLiteral("c_other"));
    for (int i = 0; i < int(cases.size()); ++i) {
        const Case &c = cases[size_t(i)];
        // Row numbers start at 1 while the case list starts at 0.
        row->goTo(i + 1);
        EXPECT_NEAR(num("tecaj"), c.tecaj, 1e-9) << i;
        EXPECT_NEAR(num("tecajeur"), c.tecajeur, 1e-9) << i;
        EXPECT_EQ(cents(num("fakvrido")), cents(c.fakvrido)) << i;
        const long long v = cents(c.fakvrido) / 100;
        EXPECT_EQ(cents(num("izndav")), v * 10 + ((v * 110 + 50) / 100) * 23) << i;
    }
    EXPECT_EQ(takeNotices(), QStringList{QStringLiteral("box:") + tariff::missingratemessage(QStringLiteral("756"), day)});

    // A row whose value does not fit keeps its amounts; the others are recomputed.
    row->goTo(1);
    set("izndav", Value::number(1, 2));
    row->goTo(5);
    set("fakvrival", Value::number(9999999999.0, 2)); // × 7,5 does not fit the value in kuna
    set("izndav", Value::number(2, 2));
    // One refused row makes the result false but does not stop the run, and the rows before and
    // after it are still handled.
    EXPECT_FALSE(calc.recalc(*row, day));
    row->goTo(1);
    // The amount of 1,00 written over the debt has been replaced by 1906,20, so this row was
    // computed again in the same run.
    EXPECT_EQ(cents(num("izndav")), 5400 * 10 + 5940 * 23);
    row->goTo(5);
    // The refused row keeps the debt of 2,00 set above, and its kuna value is still the 1500,00 of
    // the first run.
    EXPECT_EQ(cents(num("izndav")), 200);
    EXPECT_EQ(cents(num("fakvrido")), 150000);
    // The rate of 756 is still missing, and the value that does not fit is reported as well, which
    // makes two.
    EXPECT_EQ(takeNotices().size(), 2);
}

// The text normally comes from the unit table, trimmed. Some excise types override it, so the type
// has to be passed along with the unit.
TEST_P(GuaranteeRow, UnitTextsOfTheBasesDialog)
{
    for (const auto &[code, label] : std::vector<std::pair<const char *, const char *>>{
             {"KG", "  kilogram  "}, {"12", "tisuću komada"}, {"11", "paket"}, {"LIT", "litra"}})
        insert(QStringLiteral("jedmje"), {{QStringLiteral("sifra"), T(code)}, {QStringLiteral("car_sif"), T(code)},
                                          {QStringLiteral("tekst1"), T(label)}});
    struct Case {
        const char *type, *unit, *expected;
    };
    // Unit 67 is not in the table filled above and still gives the pack text with type C3, so the
    // fixed texts do not depend on the table. Type AR with unit 12 shows that the unit alone does
    // not trigger them.
    const Case cases[] = {
        {"", "KG", "kilogram"},
        {"T17", " KG ", "kilogram"},
        {"", "TNE", ""},               // no such unit
        {"C1", "12", "1000 komada cigareta"},
        {"CG", "11", "paketi} (=20 komada)"},
        {"C3", "67", "paketi} (=20 komada)"},
        {"C2", "LIT", "litra"},         // cigarettes in another unit: the table's text
        {"CI", "KG", "komad"},          // cigars are counted by the piece
        {"AR", "12", "tisuću komada"},  // not cigarettes: the table's text of the code
    };
    ASSERT_TRUE(session.create(QStringLiteral("c_other"), QStringLiteral("a C(1)")));
    session.select(QStringLiteral("c_other"));
    for (const Case &c : cases)
        EXPECT_EQ(gdavrowcalc::f_txtmje(QString::fromUtf8(c.type), QString::fromUtf8(c.unit)), QString::fromUtf8(c.expected))
            << c.type << "/" << c.unit;
    EXPECT_EQ(session.selectedAlias(), QStringLiteral("c_other"));
    // The lookup opens a cursor of its own and must close it, besides leaving the caller's
    // selection as it was.
    EXPECT_EQ(session.cursor(QStringLiteral("c_jedmje")), nullptr);
    EXPECT_TRUE(reported.isEmpty()) << reported.join(QLatin1Char('\n')).toStdString();
}

// Instantiates the parameterised tests above for the two engines. The plain TEST cases that follow
// do not use the fixture and run once.
DBTEST_ON_BOTH_ENGINES(GuaranteeRow);

// Amounts over grids, against the test's own integer arithmetic.

TEST(GuaranteeAmounts, DutyAndVatOverAGrid)
{
    // For v = 1, car = 57 and pdv = 23 the duty is 57 cents, the base of 1,57 rounds to 2 kuna,
    // the VAT is 46 cents and the debt 103. Small values like this make a base left unrounded show
    // at once.
    for (long long v : {0LL, 1LL, 7LL, 333LL, 5000LL, 10001LL, 99999LL, 1234567LL}) {
        for (int car : {0, 1, 5, 10, 12, 25, 57}) {
            for (int pdv : {0, 5, 10, 13, 23, 25}) {
                const QString rates = QStringLiteral("CAR=%1:PDV=%2:").arg(car).arg(pdv);
                const tariff::gdavdetail d = calc2var(QStringLiteral("0001000001"), double(v), 0, QString(), rates);
                const long long duty = v * car;                 // cents
                const long long base = (v * 100 + duty + 50) / 100; // whole kuna
                EXPECT_EQ(cents(d.izncar), duty) << v << " " << car;
                EXPECT_EQ(std::llround(d.osnpdv), base) << v << " " << car;
                EXPECT_EQ(cents(d.iznpdv), base * pdv) << v << " " << car << " " << pdv;
                EXPECT_EQ(cents(d.izndav), duty + base * pdv) << v << " " << car << " " << pdv;
                // The code depends on the rate and not on the amount: a rate of 0 gives 37 even
                // where the base is not 0.
                EXPECT_EQ(d.sifpdv, pdv == 0 ? QStringLiteral("37") : QStringLiteral("36"));
            }
        }
    }
}

TEST(GuaranteeAmounts, FlatRateAndLevyOverAGrid)
{
    for (long long v : {1LL, 3LL, 17LL, 10000LL, 123457LL}) {
        // Flat rate: 30 % when not given, an empty rate reads as 0.
        EXPECT_EQ(cents(calc2var(QString(), double(v), 0, QString(), QStringLiteral("UST=30:")).izndav), v * 30);
        // An item that is present but empty reads as 0 and is not replaced by the default of 30.
        // The extra XXX item must simply be passed over.
        EXPECT_EQ(cents(calc2var(QString(), double(v), 0, QString(), QStringLiteral("XXX=1:UST=:")).izndav), 0);
        EXPECT_EQ(cents(calc2var(QString(), double(v), 0, QString(), QStringLiteral("UST=7:")).izndav), v * 7);
    }
    // Levy: base / PRK (cents) × rate (euro) × euro rate (1/100 kuna).
    for (long long base : {0LL, 1LL, 100LL, 2000LL, 12345LL}) {
        for (long long euroCents : {0LL, 750LL, 742LL, 1000LL}) {
            const QString osn = QStringLiteral("PRL=%1:").arg(base);
            const tariff::gdavdetail d =
                calc2var(QStringLiteral("0406100000"), 0, double(euroCents) / 100, osn, QStringLiteral("CAR=0:PRL=50:PRK=100:PRM=KG:PDV=0:"));
            // base/100 with two decimals: base is whole, so base/100 is exact in cents.
            const long long levy = base * 50 * euroCents / 100; // cents
            EXPECT_EQ(cents(d.iznprl), levy) << base << " " << euroCents;
            // Without a levy the code is two blanks and not an empty text, so the comparison must
            // keep them.
            EXPECT_EQ(d.sifprl, levy != 0 ? QStringLiteral("16") : QStringLiteral("  ")) << base << " " << euroCents;
        }
    }
}

TEST(GuaranteeAmounts, ProgressiveExciseOverAGrid)
{
    struct band {
        long long upto, percent, base;
    };
    // The base of a band is the excise reached at its lower limit, for example 6500 + 18 % of
    // 50000 = 15500, so the amounts meet at the limits without a jump. The last limit is just a
    // number larger than any value tested.
    const band bands[] = {{50000, 13, 0},       {100000, 18, 6500},   {150000, 23, 15500},  {200000, 28, 27000},
                          {250000, 33, 41000},  {300000, 38, 57500},  {350000, 43, 76500},  {400000, 48, 98000},
                          {450000, 53, 122000}, {500000, 58, 148500}, {1LL << 40, 63, 177500}};
    // No step of 7919 lands on a limit except the start at 0, which is why the limits have checks
    // of their own after the loop.
    for (long long w = 0; w <= 800000; w += 7919) {
        long long lower = 0, expected = 0;
        for (const band &b : bands) {
            // The upper limit belongs to its band. For w = 55433 the second band applies: 5433 ×
            // 18 + 650000 = 747794 cents.
            if (w <= b.upto) {
                expected = (w - lower) * b.percent + b.base * 100; // cents
                break;
            }
            lower = b.upto;
        }
        EXPECT_EQ(cents(tariff::trosprom(double(w))), expected) << w;
    }
    EXPECT_DOUBLE_EQ(engine::roundHalfAway(tariff::trosprom(50000), 4), 6500);
    // One cent above the limit is taxed at 18 % on that cent alone, 0,0018. Four decimals are
    // needed to see it.
    EXPECT_DOUBLE_EQ(engine::roundHalfAway(tariff::trosprom(50000.01), 4), 6500.0018);
    EXPECT_DOUBLE_EQ(engine::roundHalfAway(tariff::trosprom(500000), 4), 177500);
}

// Duty is 30 % of 5000 = 1500 and the maximum 20 % = 1000, so the top-up is -500. The levy of 7500
// that the bases would give no longer matters once the maximum applies.
TEST(GuaranteeAmounts, TheDutyCapMakesATopUp)
{
    // Duty alone above the maximum: the top-up is negative and duty plus top-up is the maximum.
    const tariff::gdavdetail d = calc2var(QStringLiteral("1701991000"), 5000, 7.5, QStringLiteral("PRL=2000:"),
                                          QStringLiteral("CAR=30:PRL=50:MXC=20:PRK=100:PRM=KG:PDV=0:"));
    // A capped levy has the code 17 in place of 16, and its base and rate are then those of the
    // maximum: the value of 5000 and 20 %.
    EXPECT_EQ(d.sifprl, QStringLiteral("17"));
    EXPECT_EQ(cents(d.iznprl), -50000);
    EXPECT_EQ(cents(d.izncar + d.iznprl), 100000);
    EXPECT_EQ(cents(d.osnprl), 500000);
    EXPECT_EQ(cents(d.stoprl), 2000);
}

TEST(GuaranteeBases, StoresTwelveWideItemsInTheirOrder)
{
    tariff::basesdata d;
    d.fldPRLOsn = 2000;
    d.fldTRIOsn = 12.5;
    d.fldTRTOsn = 1998;
    d.fldOKIKol = 1000.25;
    // The largest number that fits: eight digits, a comma and three decimals fill the 12 places
    // without a leading blank.
    d.fldOKIOsn = 99999999.999;
    const QString all = QStringLiteral("CAR=10:PRL=50:PRK=100:PRM=KG:ZPL=10:TRS=T17:TRI=0,75:TRT=AR:NCI=1,2:NAI=0,05:PDV=23:OKI=1000:OGI=0,35:");
    // The order of the stored items is fixed and does not follow the rates, which have ZPL near
    // the front and OKI at the end. One answer can serve several keys: ZPL takes the levy base,
    // and NAI and NCI take the excise base.
    const QString osn = gdavrowcalc::sav_davosn(QString(), all, d);
    EXPECT_EQ(osn, QStringLiteral("PRL=    2000,000:OKI=    1000,250:OGI=99999999,999:TRI=      12,500:NAI=      12,500:"
                                  "NCI=      12,500:TRT=    1998,000:ZPL=    2000,000:"));
    // Eight items of 17 characters each: a four-character key part, 12 places and the colon. That
    // is more than a field of 120 could hold.
    EXPECT_EQ(osn.size(), 136);
    // Keys the rates do not name stay; keys already there are set in place.
    EXPECT_EQ(gdavrowcalc::sav_davosn(QStringLiteral("XYZ=1:PRL=5:"), QStringLiteral("CAR=1:PRL=2:"), d),
              QStringLiteral("XYZ=1:PRL=    2000,000:"));
    // The row keeps all of it.
    engine::DataSession session;
    engine::SessionGuard guard(session);
    engine::Cursor *row = tariff::createGuaranteeRowCursor(session, QStringLiteral("c_row"));
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(row->append());
    ASSERT_TRUE(row->replace(QStringLiteral("osn"), Value::text(osn)));
    EXPECT_EQ(engine::rtrim(row->value(QStringLiteral("osn"))->toText()), osn);

    // Through the item's memo and back, and an older memo of 120-character rates read as it was.
    const auto &defs = tariff::guaranteeRowDefs();
    std::vector<Value> values;
    // The values are collected by field index, which is the order of the definitions they are
    // written with next.
    for (int i = 0; i < row->fieldCount(); ++i) values.push_back(row->value(i));
    QString error;
    // The leading blanks inside the items must survive being written as XML and read back; losing
    // them would change the stored text.
    const auto back = engine::readElementXmlInto(engine::writeElementXml(defs, {values}, QStringLiteral("row")), defs, &error);
    ASSERT_TRUE(back) << error.toStdString();
    ASSERT_EQ(back->size(), 1u);
    EXPECT_EQ(engine::rtrim((*back)[0][size_t(row->fieldIndex(QStringLiteral("osn")))].toText()), osn);
    // A layout with four fields and narrower texts stands for the stored memo. It is written with
    // its own definitions and read into the current ones, so fields are matched although the two
    // lists differ in number and width.
    const auto old = engine::parseFieldList(QStringLiteral("tar_br C(10), stopa C(120), osn C(120), fakvrido N(13,2)"));
    ASSERT_TRUE(old);
    const QString oldRates = QStringLiteral("CAR=12,8:PRL=176,8:MXC=:MXP=:PRK=100:PRM=KG:PDV=23:");
    const auto fromOld = engine::readElementXmlInto(
        engine::writeElementXml(*old, {{Value::text(QStringLiteral("0406100000")), Value::text(oldRates), Value::text(QStringLiteral("PRL=    2000,000:")),
                                        Value::number(5000, 2)}},
                                QStringLiteral("row")),
        defs, &error);
    ASSERT_TRUE(fromOld) << error.toStdString();
    EXPECT_EQ(engine::rtrim((*fromOld)[0][size_t(row->fieldIndex(QStringLiteral("stopa")))].toText()), oldRates);
    EXPECT_EQ(engine::rtrim((*fromOld)[0][size_t(row->fieldIndex(QStringLiteral("osn")))].toText()), QStringLiteral("PRL=    2000,000:"));
}

} // namespace
