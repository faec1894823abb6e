#pragma once
// A restaurant with an orderable menu in the local store, the order entry of table 5 on it,
// and the cloud's answers to the pushed operations scripted per test.

#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

#include <memory>

#include "../tavoli/tavoli_fixture.h"
#include "comanda_menu.h"
#include "features/comanda/comanda_page.h"
#include "features/comanda/scelta_sheet.h"

namespace qv::test {

inline const QString kOpsPath = QStringLiteral("/api/me/sites/s1/sync/ops");

inline MenuOrderableItem dish(const char *json) { return MenuOrderableItem::fromJson(Json::parse(json)); }

class ComandaFixture : public TavoliFixture {
public:
    ComandaFixture()
    {
        put("catalog", demoMenu());
        for (FakeCloud *cloud : {&h.cloud, &h.devCloud})
            cloud->on("POST", kOpsPath, CloudReply::json(Json{{"results", Json::array()}}));
    }
    ~ComandaFixture()
    {
        dialogs()->closeAll();
        if (page)
            page->pageClosed();
    }

    // Every pushed operation answered with `outcome` (and `extra` keys); the first push held
    // until released when `hold`.
    void answerOps(const char *outcome, Json extra = Json::object(), bool hold = false)
    {
        auto held = std::make_shared<bool>(hold);
        for (FakeCloud *cloud : {&h.cloud, &h.devCloud})
            cloud->onHandler("POST", kOpsPath, [outcome, extra, held](const RecordedRequest &r) {
                Json results = Json::array();
                const Json body = r.json();
                for (const Json &op : body.at("ops")) {
                    Json one{{"opId", op.at("opId")}, {"outcome", outcome}};
                    for (auto it = extra.begin(); it != extra.end(); ++it)
                        one[it.key()] = it.value();
                    results.push_back(one);
                }
                CloudReply reply = CloudReply::json(Json{{"results", results}});
                return std::exchange(*held, false) ? CloudReply::held(reply) : reply;
            });
    }
    QList<RecordedRequest> pushes() const { return h.cloud.requestsTo("POST", kOpsPath) + h.devCloud.requestsTo("POST", kOpsPath); }

    // The order entry of table 5 with its menu read.
    ComandaPageState *open()
    {
        page = std::make_unique<ComandaPageState>(h.c, tablesSite(), QStringLiteral("t5"), QStringLiteral("5"));
        results = std::make_unique<QSignalSpy>(page.get(), &PageState::resultSet);
        if (!QTest::qWaitFor([&] { return page->view() != QLatin1String("loading"); }, 10000))
            qWarning("the menu did not load in time");
        return page.get();
    }
    MenuOrderableItem menuDish(const QString &id) const
    {
        for (const MenuOrderableItem &d : page->matchingDishes())
            if (d.id() == id)
                return d;
        return {};
    }
    // Opens the choice sheet of `id`, lets `choose` pick, confirms.
    template<class Choose>
    void addWithChoices(const QString &id, Choose choose)
    {
        page->add(menuDish(id));
        QvDialogRequest *sheet = dialogs()->top();
        auto *scelta = sheet->props()["sceltaState"].value<SceltaSheetState *>();
        choose(*scelta);
        sheet->finish(true);
    }
    // Two Margherita Grande with Bufala and without basilico, one Tiramisù.
    void tableFiveOrder()
    {
        addWithChoices(QStringLiteral("menu:m3"), [](SceltaSheetState &s) {
            s.chooseSize(QStringLiteral("s-g"));
            s.setExtra(QStringLiteral("e-buf"), true);
            s.setRemoved(QStringLiteral("basilico"), true);
            s.raise();
        });
        page->add(menuDish(QStringLiteral("menu:m9")));
    }
    // The summary open and the comanda sent; true once the send is over.
    bool sendAndWait(int ms = 10000)
    {
        page->riepilogo();
        page->invia();
        return QTest::qWaitFor([&] { return !page->sending(); }, ms);
    }

    std::unique_ptr<ComandaPageState> page;
    std::unique_ptr<QSignalSpy> results;
};

inline Json printerAt(quint16 port)
{
    return Json{{"enabled", true}, {"ip", "127.0.0.1"}, {"port", port}, {"widthMm", 80}, {"copies", 1}};
}

}  // namespace qv::test
