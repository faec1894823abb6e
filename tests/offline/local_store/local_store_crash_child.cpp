// Writes numbered batches into a store until it is killed; prints each number once its batch
// call has returned. Used by tst_local_store_crash.
#include "offline/local_store.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>
#include <string>

namespace {

constexpr int rowsPerBatch = 20;

QCoro::Task<void> writeForever(qv::LocalStore *store, int first)
{
    const std::string pad(300, 'x');
    for (int n = first;; ++n) {
        // Named, not a temporary inside the co_await: GCC 12 would destroy it twice.
        std::function<void(qv::LocalStore::Batch &)> build = [n, &pad](qv::LocalStore::Batch &b) {
            for (int i = 0; i < rowsPerBatch; ++i)
                b.putRow(QStringLiteral("orders"),
                         qv::Json{{"id", "b" + std::to_string(n) + "-" + std::to_string(i)}, {"batch", n}, {"pad", pad}});
            b.putBlob(QStringLiteral("progress"), n);
            b.enqueue(qv::OutboxOp(QStringLiteral("op-%1").arg(n), QStringLiteral("site"), QStringLiteral("prova"),
                                   qv::Json{{"batch", n}}, QStringLiteral("2024-01-01T00:00:00.000Z"), QStringLiteral("pending"),
                                   std::nullopt, std::nullopt));
        };
        co_await store->batch(QStringLiteral("site"), std::move(build));
        std::printf("%d\n", n);
        std::fflush(stdout);
    }
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    qv::LocalStore store(QString::fromLocal8Bit(argv[1]));
    const int first = std::atoi(argv[2]);
    QTimer::singleShot(0, &app, [&store, first] { writeForever(&store, first); });
    return app.exec();
}
