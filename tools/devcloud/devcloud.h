#pragma once
// devcloud's shared pieces: the demo account's sign-in state, the request helpers every route
// uses, and the registrar through which each domain's routes (a demo_*.cpp of this folder) are
// added to the server:
//
//   QV_DEVCLOUD_ROUTES(profile) { cloud.onHandler("GET", "/api/me/profile", ...); }
//
// Every registered domain is scripted once per server, in name order.

#include <QHash>
#include <QSet>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "fake_cloud.h"

namespace devcloud {

using qv::Json;
using qv::test::CloudReply;
using qv::test::FakeCloud;
using qv::test::RecordedRequest;

extern const char *const kEmail;
extern const char *const kName;
// The demo restaurant's kitchen: a department user of the same site, with the same password.
extern const char *const kKitchenEmail;
extern const char *const kKitchenName;
bool isDemoAccount(const std::string &email);

// The demo accounts: their password, the last e-mailed code, and who is signed in: the bearer
// tokens with their account and the devices that passed a code check. Those two are held as
// digests, as a server holds them; with a state file they are kept there, so a session outlives
// a restart.
class Demo {
public:
    QString password;
    QString code;

    // Takes who is signed in from the state file and keeps it there from now on; a missing or
    // unreadable file is an empty state.
    void useStateFile(const QString &path);

    QString issueToken(const std::string &email = kEmail);
    // Adds a token of the owner's account made elsewhere (a client started with a stored session).
    void acceptToken(const QString &token, const std::string &email = kEmail);
    void revokeToken(const QString &token);
    QString issueDevice();
    bool knowsDevice(const QString &device) const;

    bool authorized(const RecordedRequest &r) const;
    // The e-mail of the account whose valid token the request carries; empty without one.
    std::string accountOf(const RecordedRequest &r) const;
    Json session(const QString &token) const;

private:
    void save() const;

    QHash<QByteArray, std::string> m_tokens;  // digest -> account
    QSet<QByteArray> m_devices;
    QString m_stateFile;
};

// Whether a request carries a valid bearer token of the demo account.
using Authorized = std::function<bool(const RecordedRequest &)>;

class DemoSites;
// The demo sites' data, filled as a new server finds it (demo_sync.h).
std::shared_ptr<DemoSites> makeDemoSites();

struct Context {
    std::shared_ptr<Demo> demo;
    Authorized authorized;
    std::shared_ptr<DemoSites> sites = makeDemoSites();
};

QString randomHex(int bytes);
// A line on the console, where the demo password and codes are read.
void say(const QString &line);
// The request's JSON body; an empty object when it is none.
Json bodyOf(const RecordedRequest &r);
// The string at `key`; `fallback` when missing or not a string.
std::string textAt(const Json &body, const char *key, const std::string &fallback = {});
CloudReply unauthorized();
// The {siteId} of /api/me/sites/{siteId}/...
QString siteIdOf(const RecordedRequest &r);

using Script = void (*)(FakeCloud &, const Context &);
const std::map<std::string, Script> &domains();
// Adds every registered domain's routes to `cloud`.
void scriptAll(FakeCloud &cloud, const Context &context);

struct Registrar {
    Registrar(const char *name, Script script);
};

}  // namespace devcloud

#define QV_DEVCLOUD_ROUTES(name)                                                                                                 \
    static void qvDevcloud_##name(::devcloud::FakeCloud &cloud, const ::devcloud::Context &context);                             \
    static const ::devcloud::Registrar qvDevcloudRegistrar_##name(#name, &qvDevcloud_##name);                                    \
    static void qvDevcloud_##name([[maybe_unused]] ::devcloud::FakeCloud &cloud,                                                 \
                                  [[maybe_unused]] const ::devcloud::Context &context)
