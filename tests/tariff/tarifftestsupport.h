#pragma once

// Fixture of the tariff tests: the application's schema on each engine, with helpers that write
// rows of the tariff tables (keys from each table's key source), and the notices and failure
// reports of the run caught.

#include "../component/componenttestsupport.h"

#include "base/caerrormessage.h"
#include "engine/runtimeerror.h"
#include "shell/dialoganswerer.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace tartest {

using engine::Value;
using fields = std::vector<std::pair<QString, Value>>;

inline Value T(const char *s) { return Value::text(QString::fromUtf8(s)); }
inline Value N(double v) { return Value::number(v, 3); }
inline Value L(bool b) { return Value::logical(b); }

class TariffTest : public comptest::ComponentDbTest {
protected:
    void SetUp() override
    {
        ComponentDbTest::SetUp();
        if (HasFatalFailure()) return;
        previousHandler_ = engine::setRuntimeErrorHandler([this](const QString &m) { reported << m; });
        previousAnswerer_ = shell::setDialogAnswerer([this](const shell::DialogRequest &r) {
            reported << r.message;
            return 1;
        });
    }
    void TearDown() override
    {
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        shell::setDialogAnswerer(previousAnswerer_);
        engine::setRuntimeErrorHandler(previousHandler_);
        ComponentDbTest::TearDown();
    }

    /// Inserts a row with its key from the table's key source.
    void insert(const QString &table, const fields &values)
    {
        const auto drawn = conn().nextKey(table, QStringLiteral("uq_id"));
        ASSERT_TRUE(drawn) << conn().lastError().toStdString();
        QStringList names{QStringLiteral("uq_id")};
        QStringList marks{QStringLiteral("?")};
        std::vector<Value> bound{Value::integer(int(*drawn))};
        for (const auto &[n, v] : values) {
            names << n;
            marks << QStringLiteral("?");
            bound.push_back(v);
        }
        run(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
            bound);
    }
    /// A tariff number with its duty text and VAT text; further fields as given.
    void tariff(const char *tarbr, const char *duty, const char *vat = "23", fields more = {})
    {
        fields f{{QStringLiteral("tarbr"), T(tarbr)}, {QStringLiteral("wto_stopa"), T(duty)}, {QStringLiteral("pdv_stope"), T(vat)}};
        f.insert(f.end(), more.begin(), more.end());
        insert(QStringLiteral("custtariff"), f);
    }
    void contract(const char *prilog, const char *tarbr, const char *stopa, const char *kstopa = "")
    {
        insert(QStringLiteral("custtariffquote"), {{QStringLiteral("prilog"), T(prilog)}, {QStringLiteral("tarbr"), T(tarbr)},
                                                   {QStringLiteral("stopa"), T(stopa)}, {QStringLiteral("kstopa"), T(kstopa)}});
    }
    void sensitive(const char *tarbr, const char *dtarbr, double quantity, double minimum, bool unused = false)
    {
        insert(QStringLiteral("sensgoods"), {{QStringLiteral("tarbr"), T(tarbr)}, {QStringLiteral("dtarbr"), T(dtarbr)},
                                             {QStringLiteral("ne_koristi"), L(unused)}, {QStringLiteral("minkolizn"), N(quantity)},
                                             {QStringLiteral("minkolmje"), T("KG")}, {QStringLiteral("mingarizn"), N(minimum)},
                                             {QStringLiteral("mingarimj"), T("KG")}});
    }
    void excisegroup(const char *sifra, const char *uvjet, const char *tekst, double iznos, const char *carSif)
    {
        insert(QStringLiteral("trosgrp"), {{QStringLiteral("sifra"), T(sifra)}, {QStringLiteral("uvjet"), T(uvjet)},
                                           {QStringLiteral("tekst"), T(tekst)}, {QStringLiteral("iznos"), N(iznos)},
                                           {QStringLiteral("car_sif"), T(carSif)}});
    }

    /// The notices shown since the last call, each as the recorder logs it.
    QStringList takeNotices()
    {
        QStringList out = notices.log;
        notices.log.clear();
        return out;
    }

    QStringList reported;

private:
    engine::RuntimeErrorHandler previousHandler_;
    shell::DialogAnswerer previousAnswerer_;
};

/// A six-line rate form from its lines.
inline QString form(const char *rate, const char *levy = "", const char *maxrate = "", const char *maxlevy = "",
                    const char *coefficient = "", const char *unit = "")
{
    return QStringList{QString::fromUtf8(rate),    QString::fromUtf8(levy),        QString::fromUtf8(maxrate),
                       QString::fromUtf8(maxlevy), QString::fromUtf8(coefficient), QString::fromUtf8(unit)}
        .join(QLatin1Char('\r'));
}

/// The notice of a rate that cannot be found, as the recorder logs it.
inline QString checkNotice(const char *tarbr) { return QStringLiteral("show:Provjerite stope za tar. br. ") + QString::fromUtf8(tarbr); }

} // namespace tartest
