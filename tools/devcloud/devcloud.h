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

// The demo account: its password, the last e-mailed code, the bearer tokens and the devices
// that passed a code check.
struct Demo {
    QString password;
    QString code;
    QSet<QString> tokens;
    QSet<QString> devices;

    QString issueToken();
    bool authorized(const RecordedRequest &r) const;
    Json session(const QString &token) const;
};

// Whether a request carries a valid bearer token of the demo account.
using Authorized = std::function<bool(const RecordedRequest &)>;

struct Context {
    std::shared_ptr<Demo> demo;
    Authorized authorized;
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
