#pragma once
// The mail screens' shared fixture: a signed-in container on the fake cloud, the paths of one
// mailbox, and JSON for mailboxes, folders, listings and whole messages.

#include <QTest>

#include <memory>

#include "core/qv_dialogs.h"
#include "core/qv_snackbar.h"
#include "models/mail.h"
#include "models/user_site.h"
#include "session_harness.h"

namespace qv::test {

inline const QString kBoxes = QStringLiteral("/api/me/mailboxes");

inline QString boxPath(const char *site, const char *box, const QString &rest)
{
    return QStringLiteral("/api/me/sites/%1/mail/boxes/%2/").arg(QLatin1String(site), QLatin1String(box)) + rest;
}
inline QString foldersPath(const char *site = "s1", const char *box = "b1") { return boxPath(site, box, QStringLiteral("folders")); }
inline QString listPath(const char *site = "s1", const char *box = "b1") { return boxPath(site, box, QStringLiteral("messages")); }
inline QString messagePath(qint64 uid, const QString &action = {}, const char *site = "s1", const char *box = "b1")
{
    return boxPath(site, box, QStringLiteral("messages/%1").arg(uid) + (action.isEmpty() ? QString() : QLatin1Char('/') + action));
}

inline UserSite mailSite() { return UserSite::fromJson(Json{{"id", "s1"}, {"name", "Trattoria"}}); }

inline Json boxJson(const char *id, const char *address, const char *site = "s1", const char *status = "active",
                    const char *scope = "shared")
{
    return Json{{"id", id}, {"address", address}, {"siteId", site}, {"siteName", "Trattoria Da Gino"},
                {"scope", scope}, {"status", status}};
}

inline MailBox mailBox(const char *id = "b1", const char *address = "info@dagino.it", const char *site = "s1")
{
    return MailBox::fromJson(boxJson(id, address, site));
}

inline Json folderJson(const char *path, const char *name, int unseen = 0)
{
    return Json{{"path", path}, {"name", name}, {"unseen", unseen}};
}

inline Json metaJson(qint64 uid, const char *subject = "Prenotazione", Json from = Json{{"name", "Marta Riva"}, {"address", "marta@example.it"}},
                     bool seen = false)
{
    return Json{{"uid", uid},           {"subject", subject},   {"from", from},  {"date", "2025-03-08T19:30:00Z"},
                {"seen", seen},         {"flagged", false},     {"snippet", "Buonasera, vorrei…"},
                {"hasAttachments", false}};
}

inline Json listJson(std::initializer_list<qint64> uids)
{
    Json messages = Json::array();
    for (qint64 uid : uids)
        messages.push_back(metaJson(uid));
    return Json{{"messages", messages}};
}

inline Json messageJson(qint64 uid, Json extra = Json::object())
{
    Json m{{"uid", uid},
           {"subject", "Prenotazione sabato"},
           {"from", Json{{"name", "Marta Riva"}, {"address", "marta@example.it"}}},
           {"date", "2025-03-08T19:30:00Z"},
           {"flagged", false},
           {"text", "Buonasera, vorrei un tavolo."},
           {"attachments", Json::array()}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        m[it.key()] = it.value();
    return m;
}

struct MailFixture {
    MailFixture() { h.storeSession(QStringLiteral("T1")); }
    QString snack() { return h.c.read(snackbarProvider)->text(); }
    QvDialogs &dialogs() { return *h.c.read(dialogsProvider); }
    QVariantMap topDialog() { return dialogs().top() ? dialogs().top()->props() : QVariantMap(); }
    void answerTop(const QVariant &result) { dialogs().top()->finish(result); }
    SessionHarness h;
};

}  // namespace qv::test
