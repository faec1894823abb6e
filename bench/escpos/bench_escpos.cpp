// Building whole print jobs in memory: a 40-line kitchen ticket and a 30-line pre-bill, on
// both paper widths. Reported as jobs per second.

#include <benchmark/benchmark.h>

#include <QList>
#include <QString>
#include <QStringBuilder>

#include "printing/escpos.h"

namespace {

struct Dish {
    QString qty;
    QString name;
    QString extra;  // empty: none
    QString note;   // empty: none
    QString amount;
};

QList<Dish> kitchenLines()
{
    const QList<Dish> base = {
        {u"2"_qs, u"Spaghetti alla carbonara"_qs, u"+ guanciale croccante, senza pecorino"_qs, u"cottura al dente…"_qs, {}},
        {u"1"_qs, u"Pizza Margherita"_qs, u"Maxi · doppia mozzarella"_qs, {}, {}},
        {u"3"_qs, u"Tagliata di manzo con rucola e grana"_qs, {}, u"una al sangue, due ben cotte"_qs, {}},
        {u"1"_qs, u"Caffè"_qs, {}, {}, {}},
        {u"4"_qs, u"Tiramisù della casa"_qs, u"senza cacao"_qs, {}, {}},
    };
    QList<Dish> lines;
    while (lines.size() < 20)
        lines += base;
    lines.resize(20);
    return lines;
}

QList<Dish> billLines()
{
    const QList<Dish> base = {
        {u"2"_qs, u"Spaghetti alla carbonara"_qs, {}, {}, u"24,00\u00A0€"_qs},
        {u"1"_qs, u"Pizza Margherita"_qs, {}, {}, u"8,50\u00A0€"_qs},
        {u"3"_qs, u"Tagliata di manzo con rucola e scaglie di grana"_qs, {}, {}, u"66,00\u00A0€"_qs},
        {u"1"_qs, u"Acqua naturale 0,75 l"_qs, {}, {}, u"2,50\u00A0€"_qs},
        {u"4"_qs, u"Caffè"_qs, {}, {}, u"6,00\u00A0€"_qs},
    };
    QList<Dish> lines;
    while (lines.size() < 30)
        lines += base;
    lines.resize(30);
    return lines;
}

// 40 printed lines under the header: 20 dishes with their extras and notes.
QByteArray kitchenTicket(int columns, const QList<Dish> &dishes)
{
    qv::EscPos job(columns);
    job.init();
    job.text(u"COMANDA"_qs, {.big = true, .center = true});
    job.text(u"Tavolo 12 · Sala interna"_qs, {.bold = true, .center = true});
    job.text(u"20:41"_qs, {.center = true});
    job.hr();
    int printed = 0;
    for (const auto &dish : dishes) {
        if (printed >= 40)
            break;
        job.text(dish.qty % u"x "_qs % dish.name, {.bold = true});
        ++printed;
        if (!dish.extra.isEmpty() && printed < 40) {
            job.text(u"   "_qs % dish.extra);
            ++printed;
        }
        if (!dish.note.isEmpty() && printed < 40) {
            job.text(u"   Nota: "_qs % dish.note);
            ++printed;
        }
    }
    while (printed++ < 40)
        job.text(u"1x Pane e coperto"_qs, {.bold = true});
    job.hr();
    job.cut();
    return job.build();
}

QByteArray preBill(int columns, const QList<Dish> &items)
{
    qv::EscPos job(columns);
    job.init();
    job.text(u"Trattoria da Gino"_qs, {.bold = true, .center = true});
    job.text(u"Via Roma 12, 00100 Roma"_qs, {.center = true});
    job.text(u"P. IVA 01234567890"_qs, {.center = true});
    job.feed(1);
    job.text(u"PRE-CONTO"_qs, {.big = true, .center = true});
    job.text(u"Tavolo 12"_qs, {.bold = true, .center = true});
    job.text(u"14/03/2025 21:05"_qs, {.center = true});
    job.hr();
    for (const auto &item : items)
        job.row(item.qty % u"x "_qs % item.name, item.amount);
    job.hr();
    job.row(u"TOTALE"_qs, u"321,00\u00A0€"_qs, {.bold = true});
    job.feed(1);
    job.text(u"Documento non fiscale"_qs, {.center = true});
    job.cut();
    return job.build();
}

void buildJobs(benchmark::State &state, QByteArray (*build)(int, const QList<Dish> &), const QList<Dish> &lines)
{
    const int columns = int(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(build(columns, lines));
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("jobs");
}

void BM_KitchenTicket(benchmark::State &state)
{
    buildJobs(state, kitchenTicket, kitchenLines());
}

void BM_PreBill(benchmark::State &state)
{
    buildJobs(state, preBill, billLines());
}

}  // namespace

BENCHMARK(BM_KitchenTicket)->Arg(qv::EscPos::kColumns58mm)->Arg(qv::EscPos::kColumns80mm);
BENCHMARK(BM_PreBill)->Arg(qv::EscPos::kColumns58mm)->Arg(qv::EscPos::kColumns80mm);

BENCHMARK_MAIN();
