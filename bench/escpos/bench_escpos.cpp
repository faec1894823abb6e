// Building whole print jobs in memory: a 40-line kitchen ticket and a 30-line pre-bill, on
// both paper widths, against the goal of 100,000 jobs a second on one core; and the print
// service's pre-bill with a 512-dot logo, decoded and rastered for every job as the service
// does, against the goal of 2 ms a job.

#include <benchmark/benchmark.h>

#include <QList>
#include <QString>
#include <QStringBuilder>

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include "base/json.h"
#include "models/tavoli.h"
#include "printing/escpos.h"
#include "printing/print_layout.h"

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
    state.counters["goal_jobs_per_s"] = 100000;
    state.SetLabel("jobs");
}

// A receipt logo as the station page stores it: base64 of a PNG file, 512 dots wide.
QString logo()
{
    QImage image(512, 160, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::black);
    painter.drawEllipse(QRect(16, 16, 128, 128));
    painter.fillRect(QRect(176, 40, 320, 24), Qt::black);
    painter.fillRect(QRect(176, 88, 240, 16), Qt::darkGray);
    painter.end();
    QBuffer file;
    file.open(QIODevice::WriteOnly);
    image.save(&file, "PNG");
    return QString::fromLatin1(file.data().toBase64());
}

qv::TableBill logoBill()
{
    qv::Json items = qv::Json::array();
    for (const auto &line : billLines())
        items.push_back({{"name", qv::toStd(line.name)}, {"quantity", line.qty.toInt()}, {"priceCents", 850}});
    return qv::TableBill::fromJson(
        qv::Json{{"orders", qv::Json::array({{{"id", "o1"}, {"items", items}}})}, {"totalCents", 25500}});
}

// The pre-bill as the print service builds it: logo decoded, scaled to the paper and
// rastered, header, rows, total.
void BM_LogoPreBill(benchmark::State &state)
{
    const int widthMm = int(state.range(0));
    const qv::PrintersSetup setup({}, qv::PrinterProfile(true, u"192.0.2.1"_qs, 9100, widthMm),
                                  u"Trattoria da Gino\nVia Roma 12, 00100 Roma\nP. IVA 01234567890"_qs, logo());
    const qv::TableBill bill = logoBill();
    const QDateTime now = QDateTime::currentDateTime();
    for (auto _ : state) {
        qv::EscPos job = qv::EscPos::forPaperWidth(widthMm);
        job.init();
        qv::print_layout::preBill(job, setup, bill, u"12"_qs, now);
        job.cut();
        benchmark::DoNotOptimize(job.build());
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["ms_per_job"] =
        benchmark::Counter(double(state.iterations()) / 1000, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["goal_ms"] = 2;
    state.SetLabel(widthMm == 58 ? "jobs, logo scaled to 384 dots" : "jobs, logo at 512 dots");
}

void BM_KitchenTicket(benchmark::State &state) { buildJobs(state, kitchenTicket, kitchenLines()); }

void BM_PreBill(benchmark::State &state) { buildJobs(state, preBill, billLines()); }

}  // namespace

BENCHMARK(BM_KitchenTicket)->Arg(qv::EscPos::kColumns58mm)->Arg(qv::EscPos::kColumns80mm);
BENCHMARK(BM_PreBill)->Arg(qv::EscPos::kColumns58mm)->Arg(qv::EscPos::kColumns80mm);
BENCHMARK(BM_LogoPreBill)->Arg(80)->Arg(58)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
